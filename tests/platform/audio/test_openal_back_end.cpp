// The OpenAL Soft back end on its loopback device, which mixes into memory as the frames ask:
// a clip played through it is playing, comes out as sound, and ends. Skipped, saying why, where
// this OpenAL has no loopback device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal_back_end.h"
#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

ResourceRef<AudioClip> Tone(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 22050;
  auto count = static_cast<std::size_t>(seconds * 22050);
  for (std::size_t i = 0; i < count; ++i) {
    double phase = 2 * std::numbers::pi * 440 * static_cast<double>(i) / 22050;
    clip->samples.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(phase))));
  }
  return clip;
}

TEST(OpenAlBackEnd, PlaysAClipThatComesOutAndEnds) {
  std::string error;
  std::unique_ptr<OpenAlBackEnd> backEnd = OpenAlBackEnd::Open(true, 4, &error);
  if (!backEnd) GTEST_SKIP() << "no OpenAL loopback device here: " << error;
  OpenAlBackEnd& mixer = *backEnd;

  World world;
  AudioSystem audio(std::move(backEnd));
  audio.AttachTo(world);
  EXPECT_FALSE(audio.IsSilent());

  AudioSource& source = world.CreateObject("speaker").AddBehaviour<AudioSource>();
  source.SetClip(Tone(0.2f));
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  world.Frame(kFrame);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_GT(mixer.LoudestRenderedSample(), 1000);

  // Muted, it plays on and nothing audible comes out (past the mixer's short fade; the mixer's
  // dither may leave the last bit moving).
  source.SetMute(true);
  for (int i = 0; i < 3; ++i)
    world.Frame(kFrame);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_LE(mixer.LoudestRenderedSample(), 2);

  for (int i = 0; i < 12 && source.IsPlaying(); ++i)
    world.Frame(kFrame);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(audio.PlayingCount(), 0u);
}

}  // namespace
}  // namespace tramvolta::platform
