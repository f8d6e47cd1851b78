// The one-shot sounds on the pool of sources, with the coin chime's pitch ramp, and the looped
// music on its holder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "state/modules.h"
#include "state_test.h"

namespace tramvolta {
namespace {

using platform::AudioSource;

constexpr int kPoolSize = 8;

std::shared_ptr<const platform::AudioClip> Clip(const std::string& name, float seconds) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->samples.assign(static_cast<std::size_t>(seconds * 44100.0f), 1000);
  return clip;
}

class OneShotSounds : public test_support::StateTest {
 protected:
  OneShotSounds() {
    audio.AttachTo(world);
    holder = &world.CreateObject("Sounds");
    Modules::CreateAudioSourcePool(*holder, kPoolSize);
    // Every frame moves the game clock on, as a run does between pick-ups.
    world.Frame(kFrame);
  }

  // Advances the game clock by `seconds` in frames of kFrame.
  void Wait(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
      world.Frame(kFrame);
  }

  // The sources that started a sound in this call (a source just started is at its start).
  std::vector<AudioSource*> JustStarted() const {
    std::vector<AudioSource*> started;
    for (const auto& ref : Modules::audioSource) {
      AudioSource* s = ref.Get();
      if (s != nullptr && s->IsPlaying() && s->PlaybackTime() == 0) started.push_back(s);
    }
    return started;
  }

  // Plays a coin; the pitch it played at, or none when it was dropped. The sounds before it
  // are stopped first, so that whatever plays after the call is this coin.
  std::optional<float> Coin() {
    for (const auto& ref : Modules::audioSource)
      ref.Get()->Stop();
    Modules::PlayAudioClipFree(coin, true);
    std::vector<AudioSource*> started = JustStarted();
    if (started.empty()) return std::nullopt;
    EXPECT_EQ(started.size(), 1u);
    return started.front()->Pitch();
  }

  int PlayingCount() const {
    int count = 0;
    for (const auto& ref : Modules::audioSource)
      count += ref.Get() != nullptr && ref.Get()->IsPlaying() ? 1 : 0;
    return count;
  }

  static constexpr float kFrame = 0.05f;
  platform::AudioSystem audio{platform::AudioSettings{platform::AudioOutput::silent, 32}};
  platform::SceneObject* holder = nullptr;
  // Shorter than the gaps between coins, so that each coin finds a free source.
  platform::ResourceRef<platform::AudioClip> coin = Clip("coin", 0.04f);
};

TEST_F(OneShotSounds, ThePoolHasOneSourcePerObject) {
  ASSERT_EQ(Modules::audioSource.size(), static_cast<std::size_t>(kPoolSize));
  EXPECT_EQ(holder->ChildCount(), static_cast<std::size_t>(kPoolSize));
  for (const auto& ref : Modules::audioSource)
    EXPECT_NE(ref.Get(), nullptr);
}

TEST_F(OneShotSounds, WithEffectsOffNothingPlaysAndTheRampStays) {
  Modules::volumeAction = 0;
  Modules::PlayAudioClipFree(coin, true);
  Modules::PlayAudioClipFree(Clip("button", 0.2f), false);
  EXPECT_EQ(PlayingCount(), 0);
  EXPECT_FLOAT_EQ(Modules::pitchCoin, 0.95f);
  EXPECT_EQ(Modules::oldTime, 0.0f);
  EXPECT_EQ(Modules::oldTimePlayCoin, 0.0f);
}

TEST_F(OneShotSounds, NoClipPlaysNothing) {
  Modules::PlayAudioClipFree(nullptr, false);
  Modules::PlayAudioClipFree(nullptr, true);
  EXPECT_EQ(PlayingCount(), 0);
  EXPECT_EQ(Modules::oldTime, 0.0f);
}

TEST_F(OneShotSounds, TheCoinPitchClimbsWithAStreakAndStartsOverAfterAGap) {
  Wait(0.2f);
  struct Step {
    float waitBefore;
    std::optional<float> pitch;  // none: dropped, no sound at all
  };
  // Coins 0.2 s apart climb by 0.04 to the top and stay there.
  std::vector<Step> steps = {{0.0f, 0.75f}, {0.2f, 0.79f}, {0.2f, 0.83f}, {0.2f, 0.87f},
                             {0.2f, 0.91f}, {0.2f, 0.95f}, {0.2f, 0.95f}, {0.2f, 0.95f}};
  // A gap of 0.5 s starts the ramp again.
  steps.push_back({0.5f, 0.75f});
  // Closer than 0.1 s to the last one played: dropped.
  steps.push_back({0.05f, std::nullopt});
  // 0.15 s after the last one played, still within the streak.
  steps.push_back({0.1f, 0.79f});
  steps.push_back({0.6f, 0.75f});
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("coin " + std::to_string(i));
    Wait(steps[i].waitBefore);
    const float rampBefore = Modules::pitchCoin;
    std::optional<float> played = Coin();
    ASSERT_EQ(played.has_value(), steps[i].pitch.has_value());
    if (played) {
      EXPECT_NEAR(*played, *steps[i].pitch, 1e-4f);
      EXPECT_FLOAT_EQ(Modules::pitchCoin, *played);
    } else {
      EXPECT_EQ(Modules::pitchCoin, rampBefore) << "a dropped coin moved the ramp";
    }
  }
}

TEST_F(OneShotSounds, TheRunResetStartsTheRampAtItsLowestPitch) {
  Wait(0.2f);
  Coin();
  Wait(0.2f);
  Coin();
  // What the run's reset does.
  Modules::pitchCoin = 0.95f;
  Modules::oldTime = 0;
  Wait(0.2f);
  std::optional<float> first = Coin();
  ASSERT_TRUE(first.has_value());
  EXPECT_NEAR(*first, 0.75f, 1e-4f);
}

TEST_F(OneShotSounds, OtherSoundsPlayAtTheirOwnPitchOnTheFirstFreeSource) {
  Wait(0.2f);
  Coin();
  auto button = Clip("button", 1.0f);
  Modules::PlayAudioClipFree(button, false);
  std::vector<AudioSource*> started = JustStarted();
  ASSERT_EQ(started.size(), 2u) << "the coin has not had a frame yet";
  AudioSource* second = Modules::audioSource[1].Get();
  EXPECT_EQ(second->Clip(), button);
  EXPECT_EQ(second->Pitch(), 1.0f);
  EXPECT_EQ(second->Volume(), 1.0f);
}

TEST_F(OneShotSounds, WhenEverySourceIsBusyTheFirstIsCutOff) {
  auto longSound = Clip("long", 5.0f);
  for (int i = 0; i < kPoolSize; ++i)
    Modules::PlayAudioClipFree(longSound, false);
  EXPECT_EQ(PlayingCount(), kPoolSize);
  Wait(0.5f);
  auto button = Clip("button", 1.0f);
  Modules::PlayAudioClipFree(button, false);
  AudioSource* first = Modules::audioSource[0].Get();
  EXPECT_EQ(first->Clip(), button);
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_EQ(first->PlaybackTime(), 0.0f);
  for (int i = 1; i < kPoolSize; ++i)
    EXPECT_EQ(Modules::audioSource[static_cast<std::size_t>(i)].Get()->Clip(), longSound);
}

TEST_F(OneShotSounds, AnEmptyPoolPlaysNothing) {
  Modules::audioSource.clear();
  Modules::PlayAudioClipFree(Clip("button", 1.0f), false);
  EXPECT_EQ(PlayingCount(), 0);
}

TEST_F(OneShotSounds, MusicLoopsOnItsHolderAtTheMusicVolume) {
  struct Case {
    int volumeBackground;
    float volume;
  };
  for (const Case& c : {Case{1, 1.0f}, Case{0, 0.0f}}) {
    SCOPED_TRACE(c.volumeBackground);
    Modules::volumeBackground = c.volumeBackground;
    platform::SceneObject& camera = world.CreateObject("Main Camera");
    auto tune = Clip("tune", 2.0f);
    auto bonus = Clip("bonus", 2.0f);
    Modules::PlayAudioClipLoop(tune, &camera);
    Wait(0.5f);
    Modules::PlayAudioClipLoop(bonus, &camera);
    ASSERT_EQ(camera.Behaviours().size(), 1u) << "one music source per holder";
    auto* music = camera.GetBehaviour<AudioSource>();
    EXPECT_EQ(music->Clip(), bonus);
    EXPECT_TRUE(music->Loop());
    EXPECT_TRUE(music->IsPlaying()) << "music switched off plays on unheard";
    EXPECT_EQ(music->PlaybackTime(), 0.0f) << "the new tune starts from its beginning";
    EXPECT_EQ(music->Volume(), c.volume);
    world.Destroy(camera);
  }
}

}  // namespace
}  // namespace tramvolta
