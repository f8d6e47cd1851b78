// The small behaviours of the presentation: the message box's animation events, the bonus
// text's sound and the debug label.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/text.h"
#include "state/deactive_message_box.h"
#include "state/debug_controller.h"
#include "state/modules.h"
#include "state/play_audio_on_enable.h"
#include "state_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// The 44100 non-zero samples make the clip long enough that it is still playing when a test counts
// it a few frames after it starts.
std::shared_ptr<const platform::AudioClip> Clip(const std::string& name) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->samples.assign(44100, 1000);
  return clip;
}

// Gives the world a silent audio output, a pool of four sources and the two clips that the
// behaviours look up in Modules. A test then triggers a behaviour and counts the sources playing
// its clip.
class PresentationBehaviours : public test_support::StateTest {
 protected:
  PresentationBehaviours() {
    audio.AttachTo(world);
    // Four sources leave room for the bonus text's two overlapping sounds. When every source is
    // busy the pool reuses the first one, so with a single source the second sound would cut off
    // the first and the count would stay at 1.
    Modules::CreateAudioSourcePool(world.CreateObject("Sounds"), 4);
    Modules::audioShowMessage = Clip("audioShowMessage");
    Modules::audioBonusText = Clip("audioBonusText");
  }

  // How many sources play this clip now.
  static int Playing(const ClipRef& clip) {
    int count = 0;
    for (const auto& ref : Modules::audioSource) {
      const platform::AudioSource* s = ref.Get();
      count += s != nullptr && s->IsPlaying() && s->Clip() == clip ? 1 : 0;
    }
    return count;
  }

  void Frames(int count, float seconds = 0.02f) {
    for (int i = 0; i < count; ++i)
      world.Frame(seconds);
  }

  platform::AudioSystem audio{platform::AudioSettings{platform::AudioOutput::silent, 32}};
};

// Sends the two events by name, without an animator. The asserted result of SendMessage shows that
// a method of that name was found on the box, so a renamed handler fails here first.
TEST_F(PresentationBehaviours, TheMessageBoxsEventsPlayItsSoundAndSwitchItOff) {
  SceneObject& box = world.CreateObject("MessageBox");
  box.AddBehaviour<DeactiveMessageBox>();
  ASSERT_TRUE(box.SendMessage("PlayAudioShow"));
  EXPECT_EQ(Playing(Modules::audioShowMessage), 1);
  ASSERT_TRUE(box.SendMessage("DeactiveBox"));
  EXPECT_FALSE(box.ActiveSelf());
}

TEST_F(PresentationBehaviours, TheBoxsOwnAnimationEventsOpenWithItsSoundAndSwitchItOff) {
  // The example box's clips call PlayAudioShow as it opens and DeactiveBox once it has shut.
  platform::AnimationLoadResult loaded = platform::LoadAnimationFile(
      std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation" / "example_box.json");
  ASSERT_TRUE(loaded.Ok()) << loaded.error;
  // Built on the world before any frame runs, so that the frames below move the animator on and
  // fire the events in its clips.
  platform::AnimationSystem animation(world);
  SceneObject& box = world.CreateObject("MessageBox");
  world.CreateObject("Panel", &box);
  box.AddBehaviour<DeactiveMessageBox>();
  auto& animator = box.AddBehaviour<platform::Animator>();
  // If no controller has this name the reference stays null, and the assertion after the loop ends
  // the test before a trigger is set.
  for (const auto& controller : loaded.library.controllers) {
    if (controller->name == "ExampleBox") animator.controller = controller;
  }
  ASSERT_NE(animator.controller, nullptr);
  animator.SetTrigger("TriOpen");
  Frames(2);
  EXPECT_EQ(Playing(Modules::audioShowMessage), 1);
  // Together with the two frames before, this is 22 * 0.02 = 0.44 s after the trigger. The box
  // must still be active, so opening alone must not fire DeactiveBox.
  Frames(20);
  EXPECT_TRUE(box.ActiveSelf());
  animator.SetTrigger("TriClose");
  Frames(20);
  EXPECT_FALSE(box.ActiveSelf());
}

// No frame runs in this test, so the sounds already started are still playing at each count.
// Adding the behaviour to an active object enables it at once, which gives the first sound;
// switching off and on gives the second.
TEST_F(PresentationBehaviours, TheBonusTextPlaysItsSoundEachTimeItIsShown) {
  SceneObject& text = world.CreateObject("BonusText");
  text.AddBehaviour<PlayAudioOnEnable>();
  EXPECT_EQ(Playing(Modules::audioBonusText), 1);
  text.SetActive(false);
  text.SetActive(true);
  EXPECT_EQ(Playing(Modules::audioBonusText), 2);
  // Effects off only keeps new sounds from starting: the two already playing go on, so the count
  // stays at 2 rather than dropping to 0.
  Modules::volumeAction = 0;
  text.SetActive(false);
  text.SetActive(true);
  EXPECT_EQ(Playing(Modules::audioBonusText), 2) << "effects are off";
}

class DebugLabel : public test_support::StateTest {
 protected:
  // The text and the controller sit on the same object, so the object's own handle is enough for
  // textDebug to find the text.
  DebugController& Label(bool checkFPS, const std::string& text) {
    SceneObject& object = world.CreateObject("TextDebug");
    object.AddBehaviour<platform::Text>().text = text;
    // Added inactive, so that its fields are set before it is created, as a scene does.
    object.SetActive(false);
    auto& debug = object.AddBehaviour<DebugController>();
    debug.textDebug = platform::BehaviourRef<platform::Text>(object.Handle());
    debug.checkFPS = checkFPS;
    object.SetActive(true);
    return debug;
  }
  // Counts line breaks plus one, so an empty text is one line and a trailing break adds an empty
  // last line.
  static std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  }
  // Adding 0.5 rounds to the nearest whole frame: 0.9 s gives 18 frames even if the float division
  // lands just below 18.
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i)
      world.Frame(0.05f);
  }
};

// The checks fall at 0.9, 1.1 and 3.1 s, a little to either side of the whole seconds, so float
// error in the summed frame times can't shift a line across a check. One line of text grows to 2
// after the first second and to 4 after the third.
TEST_F(DebugLabel, ItRegistersItselfAndGrowsOneFrameRateLineASecond) {
  DebugController& debug = Label(true, "start");
  EXPECT_EQ(Modules::textDebug.Get(), debug.textDebug.Get());
  Seconds(0.9f);
  EXPECT_EQ(debug.textDebug->text, "start");
  Seconds(0.2f);
  EXPECT_EQ(Lines(debug.textDebug->text), 2u);
  Seconds(2.0f);
  const std::string& text = debug.textDebug->text;
  EXPECT_EQ(Lines(text), 4u);
  // Frames of 0.05 s: 20 frames a second.
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "FPS:20");
}

// The label starts with line0 to line39. At 2.9 s all 40 are there; at 3.1 s the first ten are
// gone and line10 leads.
TEST_F(DebugLabel, WithoutTheFrameRateItKeepsTheLastThirtyLinesEveryThreeSeconds) {
  std::string text = "line0";
  for (int i = 1; i < 40; ++i)
    text += "\nline" + std::to_string(i);
  DebugController& debug = Label(false, text);
  Seconds(2.9f);
  EXPECT_EQ(Lines(debug.textDebug->text), 40u) << "trimmed before its time";
  Seconds(0.2f);
  EXPECT_EQ(Lines(debug.textDebug->text), 30u);
  EXPECT_EQ(debug.textDebug->text.substr(0, 7), "line10\n");
  EXPECT_EQ(debug.textDebug->text.find("FPS"), std::string::npos);
}

// A trailing break ends in an empty line that counts towards the number kept: "a\nb\n" is a, b and
// an empty line, so keeping 2 gives "b\n". Three breaks alone are four empty lines, of which the
// last two are joined by one break.
TEST(DebugLabelLines, TheLastLinesAreKeptAsWritten) {
  struct Case {
    std::string text;
    std::size_t keep;
    std::string kept;
  };
  for (const Case& c :
       {Case{"a\nb\nc", 2, "b\nc"}, Case{"a\nb\nc", 3, "a\nb\nc"}, Case{"a\nb\nc", 30, "a\nb\nc"},
        Case{"a\nb\n", 2, "b\n"}, Case{"", 30, ""}, Case{"\n\n\n", 2, "\n"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DebugController::LastLines(c.text, c.keep), c.kept);
  }
}

}  // namespace
}  // namespace tramvolta
