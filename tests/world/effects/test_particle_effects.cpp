// Particle effects with sounds: a one-shot effect plays its sound (a coin's with the coin
// pitch) and goes after its time; a pooled one plays its children again on call.
#include "world/effects/particle_effects.h"

#include <memory>
#include <string>

#include "effects_test.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_system.h"

namespace tramvolta {
namespace {

class ParticleEffectsTest : public test_support::EffectsTest {
 protected:
  ParticleEffectsTest() {
    Modules::CreateAudioSourcePool(pool, 1);
    // A coin sound right after another is dropped; the game clock starts past the last one.
    Seconds(1);
  }
  static ClipRef Clip(const char* name) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(4410, 0);
    return clip;
  }
  platform::AudioSource& Source() { return *Modules::audioSource.at(0).Get(); }
  // An effect object, made as a track item makes one, started in the next frame.
  DestroyParticle& Effect(float timeMore, ClipRef sound, float particleDuration = -1) {
    platform::SceneObject& o = world.CreateObject("Effect");
    if (particleDuration >= 0)
      o.AddBehaviour<platform::ParticleSystem>().duration = particleDuration;
    DestroyParticle& effect = o.AddBehaviour<DestroyParticle>();
    effect.timeMore = timeMore;
    effect.sound = std::move(sound);
    return effect;
  }

  platform::SceneObject& pool = world.CreateObject("Sounds");
  ClipRef coin = Clip("EatCoin");
  ClipRef crash = Clip("Crash");
};

TEST_F(ParticleEffectsTest, AnEffectWithANegativeTimePlaysItsSoundAndStays) {
  DestroyParticle& effect = Effect(-1, crash, 0.5f);
  Seconds(3);
  EXPECT_EQ(Source().Clip(), crash);
  EXPECT_FLOAT_EQ(Source().Pitch(), 1);
  EXPECT_FALSE(effect.Object().IsDestroyPending());
}

TEST_F(ParticleEffectsTest, AnEffectGoesAfterItsTimePlusItsParticlesDuration) {
  struct Case {
    float timeMore, duration, gone;
  };
  for (const Case& c : {Case{0, -1, 0}, Case{0.5f, -1, 0.5f}, Case{0.5f, 1, 1.5f}}) {
    SCOPED_TRACE(c.gone);
    platform::ObjectHandle effect = Effect(c.timeMore, crash, c.duration).Object().Handle();
    Steps(1);  // it starts
    const double started = world.GetTime().time;
    while (effect.Get() != nullptr && world.GetTime().time < started + 5)
      Steps(1);
    EXPECT_NEAR(world.GetTime().time - started, c.gone, 0.05);
  }
}

TEST_F(ParticleEffectsTest, OnlyTheCoinClipPlaysAsACoin) {
  Effect(-1, coin);
  Steps(1);
  EXPECT_EQ(Source().Clip(), coin);
  EXPECT_FLOAT_EQ(Source().Pitch(), Modules::minPitchCoin);
  Effect(-1, nullptr);  // no clip: no sound, and nothing breaks
  Steps(1);
  EXPECT_EQ(Source().Clip(), coin);
}

TEST_F(ParticleEffectsTest, AListOfSoundsGivesOneOfThemEachTime) {
  bool heard[2] = {false, false};
  for (int i = 0; i < 30; ++i) {
    DestroyParticle& effect = Effect(-1, nullptr);
    effect.listSound = {crash, Clip("Glass")};
    Steps(1);
    ASSERT_NE(Source().Clip(), nullptr);
    heard[Source().Clip()->name == "Crash" ? 0 : 1] = true;
    EXPECT_EQ(effect.sound, Source().Clip());
  }
  EXPECT_TRUE(heard[0]);
  EXPECT_TRUE(heard[1]);
}

TEST_F(ParticleEffectsTest, APooledEffectPlaysItsChildrenAndTellsWhetherTheFirstStillPlays) {
  platform::SceneObject& o = world.CreateObject("CoinBurst");
  PlayParticle& effect = o.AddBehaviour<PlayParticle>();
  effect.audioPlay = coin;
  platform::ParticleSystem* systems[2];
  for (auto*& system : systems) {
    system = &world.CreateObject("Sparks", &o).AddBehaviour<platform::ParticleSystem>();
    system->playOnStart = false;
    system->looping = false;
    system->duration = 0.2f;
    system->lifetime = 0.2f;
  }
  Steps(1);
  EXPECT_FALSE(effect.IsPlay());
  effect.Play(true);
  EXPECT_TRUE(systems[0]->IsPlaying());
  EXPECT_TRUE(systems[1]->IsPlaying());
  EXPECT_TRUE(effect.IsPlay());
  EXPECT_EQ(Source().Clip(), coin);
  EXPECT_FLOAT_EQ(Source().Pitch(), Modules::minPitchCoin);
  Seconds(1);
  EXPECT_FALSE(effect.IsPlay());
}

}  // namespace
}  // namespace tramvolta
