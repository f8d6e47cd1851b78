#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/world.h"

namespace tramvolta::platform {

namespace {
// A hard cap, whatever a data file asks for, so that a bad value cannot eat the memory.
constexpr int kParticleCap = 10000;
// Rate and duration this small would loop without end within one frame.
constexpr float kShortestCycle = 1e-3f;

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
}  // namespace

void ParticleSystem::OnStart() {
  if (playOnStart) Play();
}

void ParticleSystem::OnFrame() {
  Simulate(GetWorld().GetTime().deltaTime);
}

void ParticleSystem::SeedOnce() {
  if (seeded_) return;
  random_.Seed(seed);
  seeded_ = true;
}

void ParticleSystem::Play() {
  SeedOnce();
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  Emit(burst);
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  SeedOnce();
  for (int i = 0; i < count; ++i)
    EmitOne();
}

void ParticleSystem::EmitOne() {
  int cap = std::clamp(maxParticles, 0, kParticleCap);
  if (particles_.size() >= static_cast<std::size_t>(cap)) return;
  if (particles_.capacity() < static_cast<std::size_t>(cap)) {
    particles_.reserve(static_cast<std::size_t>(cap));
  }
  // A direction in the cone around forward: a tilt off the axis, then a turn about it.
  constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
  float tilt = random_.Range(0.0f, std::clamp(spreadAngle, 0.0f, 180.0f)) * kDegToRad;
  float turn = random_.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  Vector3 local{std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt)};
  Quaternion rotation = Object().Rotation();

  Particle p;
  p.position = Object().Position();
  if (emitRadius > 0) {
    Vector3 offset{random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f),
                   random_.Range(-1.0f, 1.0f)};
    p.position += rotation * (offset * emitRadius);
  }
  float s = speed * (1.0f + random_.Range(-speedSpread, speedSpread));
  p.velocity = rotation * (local * s);
  p.lifetime = std::max(lifetime * (1.0f + random_.Range(-lifetimeSpread, lifetimeSpread)), 1e-3f);
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (IsEmitting()) {
    float cycle = std::max(duration, kShortestCycle);
    float left = seconds;
    // A long frame can cross the end of a cycle; emit up to it, then start the next one.
    while (left > 0 && emitting_) {
      float step = std::min(left, cycle - cycleTime_);
      emitDebt_ =
          std::min(emitDebt_ + std::max(rate, 0.0f) * step, static_cast<float>(kParticleCap));
      int due = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(due);
      Emit(due);
      cycleTime_ += step;
      left -= step;
      if (cycleTime_ >= cycle) {
        if (looping) {
          cycleTime_ = 0;
          Emit(burst);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Colour ParticleSystem::ColourAt(float lifeFraction) const {
  float t = std::clamp(lifeFraction, 0.0f, 1.0f);
  return {Lerp(startColour.r, endColour.r, t), Lerp(startColour.g, endColour.g, t),
          Lerp(startColour.b, endColour.b, t), Lerp(startColour.a, endColour.a, t)};
}

float ParticleSystem::SizeAt(float lifeFraction) const {
  return Lerp(startSize, endSize, std::clamp(lifeFraction, 0.0f, 1.0f));
}

}  // namespace tramvolta::platform
