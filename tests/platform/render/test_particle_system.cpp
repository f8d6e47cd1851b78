// Particles on the game clock, without a GPU: emission by rate and burst, stopping, the end
// of a one-shot system, colour and size over life, and the same particles for the same seed.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/particle_system.h"

namespace tramvolta::platform {
namespace {

// At the fixture's rate of 50 a second, one frame is worth one particle.
constexpr float kFrame = 0.02f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Each call adds a new object to the shared world. The settings go in before any frame has run,
  // and tests change them further before their first Run.
  ParticleSystem& MakeSystem(std::uint64_t seed = 7) {
    SceneObject& object = world.CreateObject("effect");
    ParticleSystem& system = object.AddBehaviour<ParticleSystem>();
    system.seed = seed;
    system.rate = 50;
    system.lifetime = 0.5f;
    system.duration = 1;
    system.spreadAngle = 30;
    system.speedSpread = 0.5f;
    return system;
  }
  // The small slack keeps rounding in the summed t from adding a frame: 0.2 s is ten frames.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame)
      world.Frame(kFrame);
  }

  World world;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndStopsWhenTold) {
  ParticleSystem& system = MakeSystem();
  system.burst = 5;
  Run(0.2f);
  EXPECT_TRUE(system.IsPlaying());
  EXPECT_TRUE(system.IsEmitting());
  // The burst, then 50 a second for 0.2 s (the first frame starts it).
  EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 5 + 50 * 0.18, 1.5);

  system.Stop();
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_FALSE(system.IsEmitting());
  const std::size_t left = system.ParticleCount();
  Run(0.1f);
  EXPECT_LE(system.ParticleCount(), left) << "no new particles after Stop";
  Run(0.5f);
  EXPECT_FALSE(system.IsAlive()) << "the last ones have lived their lifetime";
}

TEST_F(ParticleSystemTest, AOneShotSystemPlaysForItsDurationThenEnds) {
  ParticleSystem& system = MakeSystem();
  system.looping = false;
  // The checks fall at about 0.9, 1.1 and 1.7 s. Emission ends at 1 s, and the last particles live
  // until about 1.5 s.
  Run(0.9f);
  EXPECT_TRUE(system.IsEmitting());
  Run(0.2f);
  EXPECT_FALSE(system.IsEmitting());
  EXPECT_TRUE(system.IsPlaying()) << "still playing while its particles fly";
  EXPECT_TRUE(system.IsAlive());
  Run(0.6f);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_FALSE(system.IsAlive());

  system.Play();
  EXPECT_TRUE(system.IsPlaying());
  Run(0.1f);
  EXPECT_GT(system.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ALoopingSystemBurstsAtEveryCycle) {
  ParticleSystem& system = MakeSystem();
  system.rate = 0;
  system.burst = 3;
  system.duration = 0.5f;
  system.lifetime = 10;
  // With no rate and a lifetime of 10 s, the count is purely the bursts: 3 each at about 0, 0.5
  // and 1 s.
  Run(1.1f);  // the start and the beginnings of two more cycles
  EXPECT_EQ(system.ParticleCount(), 9u);
}

TEST_F(ParticleSystemTest, StandsStillWithTheGameClockAndKeepsToItsCap) {
  ParticleSystem& system = MakeSystem();
  system.lifetime = 100;
  system.maxParticles = 12;
  world.SetTimeScale(0);
  Run(0.5f);
  EXPECT_EQ(system.ParticleCount(), 0u) << "no game time has passed";
  world.SetTimeScale(1);
  // A second at this rate would give about 50 particles, and with a lifetime of 100 s none dies to
  // make room, so the count stays at the cap.
  Run(1.0f);
  EXPECT_EQ(system.ParticleCount(), 12u);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  ParticleSystem& a = MakeSystem(42);
  ParticleSystem& b = MakeSystem(42);
  ParticleSystem& other = MakeSystem(43);
  Run(0.3f);
  ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
  ASSERT_GT(a.ParticleCount(), 0u);
  // One differing velocity is enough, since two seeds may still agree on some particles.
  bool differs = false;
  for (std::size_t i = 0; i < a.ParticleCount(); ++i) {
    EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
    EXPECT_EQ(a.Particles()[i].velocity, b.Particles()[i].velocity);
    differs = differs || !(a.Particles()[i].velocity == other.Particles()[i].velocity);
  }
  EXPECT_TRUE(differs);
}

TEST_F(ParticleSystemTest, FliesFromTheEmitterAlongItsForwardWithGravity) {
  ParticleSystem& system = MakeSystem();
  system.Object().SetPosition({1, 2, 3});
  system.Object().SetEulerAngles({-90, 0, 0});  // forward turned to point up
  system.playOnStart = false;
  system.spreadAngle = 0;
  system.speedSpread = 0;
  system.speed = 4;
  system.gravity = {0, -10, 0};
  // Lets the system start without playing, so the particle from Emit is the only one.
  world.Frame(kFrame);
  system.Emit(1);
  ASSERT_EQ(system.ParticleCount(), 1u);
  EXPECT_NEAR(system.Particles()[0].velocity.y, 4, 1e-4);
  EXPECT_EQ(system.Particles()[0].position, (Vector3{1, 2, 3}));
  system.Simulate(0.1f);
  EXPECT_NEAR(system.Particles()[0].velocity.y, 3, 1e-4);
  // Gravity changes the velocity before the particle moves: 4 − 10 × 0.1 = 3, then 2 + 3 × 0.1 =
  // 2.3. Moving first would give 2.4.
  EXPECT_NEAR(system.Particles()[0].position.y, 2.3, 1e-4);
}

TEST_F(ParticleSystemTest, ColourAndSizeBlendOverLife) {
  ParticleSystem& system = MakeSystem();
  system.startColour = {1, 0, 0, 1};
  system.endColour = {0, 0, 1, 0};
  system.startSize = 1;
  system.endSize = 3;
  EXPECT_EQ(system.ColourAt(0), (Colour{1, 0, 0, 1}));
  EXPECT_EQ(system.ColourAt(0.5f), (Colour{0.5f, 0, 0.5f, 0.5f}));
  // The argument is the share of life passed, and past 1 the end colour holds instead of the blend
  // running on.
  EXPECT_EQ(system.ColourAt(2), (Colour{0, 0, 1, 0}));
  // A quarter of the way from 1 to 3.
  EXPECT_FLOAT_EQ(system.SizeAt(0.25f), 1.5f);
}

TEST_F(ParticleSystemTest, PlayAndStopCanBeCalledByName) {
  ParticleSystem& system = MakeSystem();
  system.playOnStart = false;
  world.Frame(kFrame);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_TRUE(system.Object().SendMessage("Play"));
  EXPECT_TRUE(system.IsPlaying());
  EXPECT_TRUE(system.Object().SendMessage("Stop"));
  EXPECT_FALSE(system.IsPlaying());
}

}  // namespace
}  // namespace tramvolta::platform
