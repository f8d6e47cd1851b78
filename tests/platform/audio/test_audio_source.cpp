// Audio sources on the silent back end, driven by the world's frames: a sound starts, loops,
// plays faster or slower with its pitch, stops, and stops with its object, exactly as it would
// with a sound card, and the same way every run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/world.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

ResourceRef<AudioClip> Clip(float seconds, std::string name = "beep") {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = 44100;
  clip->samples.assign(static_cast<std::size_t>(std::lround(seconds * 44100)), 1000);
  return clip;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() { audio.AttachTo(world); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }
  // Frames run until the source stops, counting the frame that starts it (a sound started
  // between frames is heard from the next one on, so a 0.1 s clip is over in its 7th frame).
  int FramesUntilSilent(const AudioSource& source, int limit = 1000) {
    for (int frames = 1; frames <= limit; ++frames) {
      world.Frame(kFrame);
      if (!source.IsPlaying()) return frames;
    }
    return -1;
  }
  AudioSource& NewSource(ResourceRef<AudioClip> clip, std::string name = "speaker") {
    AudioSource& source = world.CreateObject(std::move(name)).AddBehaviour<AudioSource>();
    source.SetClip(std::move(clip));
    return source;
  }

  World world;
  AudioSystem audio{AudioSettings{AudioOutput::silent, 4}};
};

TEST_F(AudioSourceTest, OnceClipPlaysForItsLengthThenEnds) {
  AudioSource& source = NewSource(Clip(0.1f));
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(audio.PlayingCount(), 1u);
  Frames(6);  // the first starts it, five more have played 5/60 s of it
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.PlaybackTime(), 5 * kFrame, 1e-5);
  Frames(1);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.PlaybackTime(), 0);
  EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsAround) {
  AudioSource& source = NewSource(Clip(0.1f));
  source.SetLoop(true);
  source.Play();
  Frames(31);  // 30 frames of playing: 0.5 s, five times round
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.PlaybackTime(), 0, 1e-4);
  Frames(3);
  EXPECT_NEAR(source.PlaybackTime(), 3 * kFrame, 1e-4);
  // Letting go of the loop lets the clip run out.
  source.SetLoop(false);
  EXPECT_EQ(FramesUntilSilent(source), 3);
}

TEST_F(AudioSourceTest, PitchChangesHowLongAClipPlays) {
  struct Case {
    float pitch;
    int frames;  // until silent, counting the starting frame
  };
  for (Case c : {Case{1, 7}, Case{2, 4}, Case{0.5f, 13}, Case{0.75f, 9}}) {
    AudioSource& source = NewSource(Clip(0.1f));
    source.SetPitch(c.pitch);
    source.Play();
    EXPECT_EQ(FramesUntilSilent(source), c.frames) << "pitch " << c.pitch;
  }
}

TEST_F(AudioSourceTest, PitchChangedWhilePlayingTakesEffectAtOnce) {
  AudioSource& source = NewSource(Clip(0.1f));
  source.Play();
  Frames(4);  // 3/60 s played
  source.SetPitch(2);
  // 0.05 s of the clip is left: at double speed that is 1.5 frames.
  EXPECT_EQ(FramesUntilSilent(source), 2);
}

TEST_F(AudioSourceTest, PitchAndVolumeStayInRange) {
  AudioSource& source = NewSource(Clip(0.1f));
  struct Case {
    float given;
    float pitch;
    float volume;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Case c : {Case{1.25f, 1.25f, 1}, Case{-1, AudioSource::kMinimumPitch, 0},
                 Case{0, AudioSource::kMinimumPitch, 0}, Case{100, AudioSource::kMaximumPitch, 1},
                 Case{nan, AudioSource::kMinimumPitch, 0}, Case{0.5f, 0.5f, 0.5f}}) {
    source.SetPitch(c.given);
    source.SetVolume(c.given);
    EXPECT_EQ(source.Pitch(), c.pitch) << c.given;
    EXPECT_EQ(source.Volume(), c.volume) << c.given;
  }
}

TEST_F(AudioSourceTest, StopEndsPlaybackAndPlayStartsAgainFromTheStart) {
  AudioSource& source = NewSource(Clip(0.1f));
  source.Play();
  Frames(4);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio.PlayingCount(), 0u);
  source.Play();
  Frames(2);
  EXPECT_NEAR(source.PlaybackTime(), kFrame, 1e-5);
  // Playing again while playing starts over.
  source.Play();
  EXPECT_EQ(source.PlaybackTime(), 0);
  EXPECT_EQ(FramesUntilSilent(source), 7);
}

TEST_F(AudioSourceTest, ATimeSetWhileStoppedIsWhereTheNextPlayStarts) {
  AudioSource& source = NewSource(Clip(0.1f));
  source.SetPlaybackTime(0.05f);
  EXPECT_EQ(source.PlaybackTime(), 0.05f);
  source.Play();
  EXPECT_NEAR(source.PlaybackTime(), 0.05f, 1e-5);
  EXPECT_EQ(FramesUntilSilent(source), 4);  // 0.05 s left: three frames of playing
  EXPECT_EQ(source.PlaybackTime(), 0);      // and the next Play starts from the beginning

  // A start past the end plays the last sample frame and is over with the first frame played.
  source.SetPlaybackTime(5);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(FramesUntilSilent(source), 2);
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldOne) {
  AudioSource& source = NewSource(Clip(0.1f));
  source.Play();
  source.SetClip(Clip(0.5f, "other"));
  EXPECT_FALSE(source.IsPlaying());
  source.SetClip(nullptr);
  source.Play();  // nothing to play: nothing happens
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, AMutedSourceGoesOnPlaying) {
  AudioSource& source = NewSource(Clip(0.1f));
  source.SetMute(true);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(FramesUntilSilent(source), 7);
}

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhileTheGameIsPaused) {
  AudioSource& source = NewSource(Clip(0.1f));
  world.SetTimeScale(0);
  source.Play();
  EXPECT_EQ(FramesUntilSilent(source), 7);
}

TEST_F(AudioSourceTest, TheObjectGoingAwayStopsItsSound) {
  struct Case {
    const char* what;
    void (*act)(World&, SceneObject& parent, SceneObject& object, AudioSource&);
  };
  const Case cases[] = {
      {"object deactivated",
       [](World&, SceneObject&, SceneObject& o, AudioSource&) { o.SetActive(false); }},
      {"parent deactivated",
       [](World&, SceneObject& p, SceneObject&, AudioSource&) { p.SetActive(false); }},
      {"source disabled",
       [](World&, SceneObject&, SceneObject&, AudioSource& s) { s.SetEnabled(false); }},
      {"object destroyed",
       [](World& w, SceneObject&, SceneObject& o, AudioSource&) { w.Destroy(o); }},
      {"parent destroyed",
       [](World& w, SceneObject& p, SceneObject&, AudioSource&) { w.Destroy(p); }},
  };
  for (const Case& c : cases) {
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& object = world.CreateObject("speaker", &parent);
    AudioSource& source = object.AddBehaviour<AudioSource>();
    source.SetClip(Clip(1));
    source.SetLoop(true);
    source.Play();
    ASSERT_EQ(audio.PlayingCount(), 1u) << c.what;
    ObjectHandle handle = object.Handle();
    ObjectHandle parentHandle = parent.Handle();
    c.act(world, parent, object, source);
    world.Frame(kFrame);
    if (SceneObject* still = handle.Get()) {
      EXPECT_FALSE(still->GetBehaviour<AudioSource>()->IsPlaying()) << c.what;
    }
    EXPECT_EQ(audio.PlayingCount(), 0u) << c.what;
    if (SceneObject* p = parentHandle.Get()) world.Destroy(*p);
    world.Frame(kFrame);
  }
}

TEST_F(AudioSourceTest, AnInactiveSourceRefusesToPlay) {
  AudioSource& source = NewSource(Clip(0.1f, "ding"));
  source.Object().SetActive(false);
  test_support::WarningCapture warnings;
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_EQ(warnings.lines[0],
            "cannot play \"ding\" on \"speaker\": its audio source is not active");
}

TEST_F(AudioSourceTest, ASoundBeyondTheChannelsIsLeftOutUntilOneIsFree) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 6; ++i)
    sources.push_back(&NewSource(Clip(i == 0 ? 0.05f : 1.0f)));
  test_support::WarningCapture warnings;
  for (int i = 0; i < 6; ++i)
    sources[static_cast<std::size_t>(i)]->Play();
  EXPECT_EQ(audio.PlayingCount(), 4u);
  EXPECT_TRUE(sources[3]->IsPlaying());
  EXPECT_FALSE(sources[4]->IsPlaying());
  EXPECT_FALSE(sources[5]->IsPlaying());
  EXPECT_EQ(warnings.lines.size(), 1u);  // one warning, not one per sound
  // The short first sound ends and gives its channel back.
  Frames(5);
  EXPECT_FALSE(sources[0]->IsPlaying());
  sources[4]->Play();
  EXPECT_TRUE(sources[4]->IsPlaying());
  EXPECT_TRUE(sources[1]->IsPlaying());  // an older voice is not disturbed by the reuse
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotThePlayback) {
  AudioSource& source = NewSource(Clip(0.5f));
  source.SetPitch(1.5f);
  source.SetVolume(0.25f);
  source.SetLoop(true);
  source.SetMute(true);
  source.Play();
  SceneObject& copy = world.Instantiate(source.Object());
  AudioSource* copied = copy.GetBehaviour<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Clip(), source.Clip());
  EXPECT_EQ(copied->Pitch(), 1.5f);
  EXPECT_EQ(copied->Volume(), 0.25f);
  EXPECT_TRUE(copied->Loop());
  EXPECT_TRUE(copied->Mute());
  EXPECT_FALSE(copied->IsPlaying());
  EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DataCanPlayAndStopItByName) {
  AudioSource& source = NewSource(Clip(0.5f));
  EXPECT_TRUE(source.Object().SendMessage("Play"));
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_TRUE(source.Object().SendMessage("Stop"));
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSystem, ASourceThatOutlivesTheSystemReadsSilent) {
  World world;
  AudioSource* source = nullptr;
  {
    AudioSystem audio{AudioSettings{AudioOutput::silent, 2}};
    audio.AttachTo(world);
    source = &world.CreateObject("speaker").AddBehaviour<AudioSource>();
    source->SetClip(Clip(1));
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
  }
  EXPECT_FALSE(source->IsPlaying());
  source->SetPitch(2);  // reaches for no system
  source->Stop();
}  // the world's teardown destroys the source after the system: nothing to release

TEST(AudioSystem, WithoutASoundDeviceItPlaysSilentlyAfterOneWarning) {
  test_support::WarningCapture warnings;
  AudioSystem audio{AudioSettings{AudioOutput::device, 4}};
  if (audio.IsSilent()) {
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find("sounds play silently"), std::string::npos)
        << warnings.lines[0];
  } else {
    EXPECT_TRUE(warnings.lines.empty());  // this machine has a sound device
  }
  EXPECT_GE(audio.ChannelCount(), 1);
}

TEST(AudioSystem, HeadlessIsSilentWithoutAWord) {
  test_support::WarningCapture warnings;
  AudioSystem audio{AudioSettings{AudioOutput::silent, 8}};
  EXPECT_TRUE(audio.IsSilent());
  EXPECT_EQ(audio.BackEndName(), "silent");
  EXPECT_EQ(audio.ChannelCount(), 8);
  EXPECT_TRUE(warnings.lines.empty());
}

}  // namespace
}  // namespace tramvolta::platform
