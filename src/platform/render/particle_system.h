// Particles simulated on the CPU on the game clock and drawn as camera-facing squares.
// A system emits from its object's position along its forward (+z), spread over a cone,
// at `rate` particles a second plus `burst` at the start of each cycle, for `duration`
// seconds (again and again when looping). Particles fly straight with gravity, and their
// colour and size blend from the start to the end values over their lifetime. They live in
// world space: moving the emitter leaves the particles already out where they are.
//
// Play starts a cycle; Stop ends the emission and lets the particles out die away. The
// system counts as playing from Play until it is stopped or, when not looping, until its
// duration is over and its last particle has died. The same seed gives the same particles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/render_component.h"

namespace tramvolta::platform {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem final : public BehaviourOf<ParticleSystem>, public RenderComponent {
 public:
  ParticleSystem() : RenderComponent(Kind::particles) {}

  float duration = 1;  // seconds of one cycle of emission
  bool looping = true;
  bool playOnStart = true;   // plays when the behaviour starts
  float rate = 10;           // particles a second while emitting
  int burst = 0;             // particles at the start of each cycle
  float lifetime = 1;        // seconds
  float lifetimeSpread = 0;  // each lifetime varies by up to this fraction either way
  float speed = 5;           // units a second
  float speedSpread = 0;     // each speed varies by up to this fraction either way
  float spreadAngle = 25;    // half the angle of the cone of directions, in degrees
  float emitRadius = 0;      // particles start anywhere within this distance of the emitter
  Vector3 gravity;           // units a second squared
  float startSize = 0.5f;
  float endSize = 0.5f;
  Colour startColour{1, 1, 1, 1};
  Colour endColour{1, 1, 1, 0};
  int maxParticles = 200;  // at most this many at once; more are not emitted
  std::uint64_t seed = 0;
  MaterialRef material;  // blend and texture; none: soft round dots, blended by alpha

  static void DeclareFields(FieldsOf<ParticleSystem>& f) {
    f.Add("duration", &ParticleSystem::duration).Add("looping", &ParticleSystem::looping);
    f.Add("playOnStart", &ParticleSystem::playOnStart).Add("rate", &ParticleSystem::rate);
    f.Add("burst", &ParticleSystem::burst).Add("lifetime", &ParticleSystem::lifetime);
    f.Add("lifetimeSpread", &ParticleSystem::lifetimeSpread).Add("speed", &ParticleSystem::speed);
    f.Add("speedSpread", &ParticleSystem::speedSpread);
    f.Add("spreadAngle", &ParticleSystem::spreadAngle);
    f.Add("emitRadius", &ParticleSystem::emitRadius).Add("gravity", &ParticleSystem::gravity);
    f.Add("startSize", &ParticleSystem::startSize).Add("endSize", &ParticleSystem::endSize);
    f.Add("startColour", &ParticleSystem::startColour);
    f.Add("endColour", &ParticleSystem::endColour);
    f.Add("maxParticles", &ParticleSystem::maxParticles);
    f.AddCustom(
        "seed",
        [](ParticleSystem& p, const JsonValue& v, FieldContext&) {
          if (auto seed = v.Int(0, 2147483647)) p.seed = static_cast<std::uint64_t>(*seed);
        },
        [](const ParticleSystem& p, JsonWriter& w) { w.Int(static_cast<std::int64_t>(p.seed)); });
    f.Add("material", &ParticleSystem::material);
  }

  static void DeclareRoutines(RoutinesOf<ParticleSystem>& r) {
    r.Add("Play", &ParticleSystem::Play).Add("Stop", &ParticleSystem::Stop);
    r.Add("Clear", &ParticleSystem::Clear);
  }

  void OnStart() override;
  void OnFrame() override;

  void Play();
  void Stop();
  void Clear();  // removes the particles that are out, keeps playing or not
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  bool IsAlive() const { return !particles_.empty(); }
  std::size_t ParticleCount() const { return particles_.size(); }
  std::span<const Particle> Particles() const { return particles_; }
  // Advances the particles by `seconds`; the frame hook calls it with the game's frame time.
  void Simulate(float seconds);

  // The colour and size of a particle at a fraction of its life.
  Colour ColourAt(float lifeFraction) const;
  float SizeAt(float lifeFraction) const;

 private:
  void EmitOne();
  void SeedOnce();

  std::vector<Particle> particles_;
  Random random_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;  // fractions of a particle owed by the rate
};

}  // namespace tramvolta::platform
