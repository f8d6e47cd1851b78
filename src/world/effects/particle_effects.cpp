// One-shot and pooled particle effects with their sounds.
#include "world/effects/particle_effects.h"

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"

namespace tramvolta {

// Plays particle effects along with a sound, in two kinds of lifetime. DestroyParticle works from
// OnStart: it picks and plays the clip, then schedules DestroyEffect to remove its object.
// PlayParticle waits for Play, can be played again, and tells through IsPlay whether it is still
// busy.
void DestroyParticle::DeclareFields(platform::FieldsOf<DestroyParticle>& f) {
  f.Add("sound", &DestroyParticle::sound).Add("listSound", &DestroyParticle::listSound);
  f.Add("timeMore", &DestroyParticle::timeMore);
}

void DestroyParticle::DeclareRoutines(platform::RoutinesOf<DestroyParticle>& r) {
  r.Add("DestroyEffect", &DestroyParticle::DestroyEffect);
}

void DestroyParticle::OnStart() {
  if (!listSound.empty()) {
    const int count = static_cast<int>(listSound.size());
    // The draw has to leave out count itself, since the last valid index is count − 1.
    sound = listSound[static_cast<std::size_t>(platform::Services::GetRandom().Range(0, count))];
  }
  Modules::PlayAudioClipFree(sound, sound != nullptr && sound->name == kCoinClipName);
  // The sound has been requested by now, so a negative timeMore only cancels the removal.
  if (timeMore < 0) return;
  // A timeMore of 1 with a duration of 2 removes the object after 3 seconds; without a particle
  // system it is 1.
  float delay = timeMore;
  if (const auto* particles = Object().GetBehaviour<platform::ParticleSystem>())
    delay += particles->duration;
  Invoke("DestroyEffect", delay);
}

void DestroyParticle::DestroyEffect() {
  GetWorld().Destroy(Object());
}

void PlayParticle::DeclareFields(platform::FieldsOf<PlayParticle>& f) {
  f.Add("audioPlay", &PlayParticle::audioPlay);
}

void PlayParticle::DeclareRoutines(platform::RoutinesOf<PlayParticle>& r) {
  r.Add("Play", &PlayParticle::Play);
}

void PlayParticle::Play(bool isCoins) {
  Modules::PlayAudioClipFree(audioPlay, isCoins);
  // Only direct children are looked at; a system on this object or deeper down is not looked up.
  for (const platform::ObjectHandle& child : Object().Children()) {
    if (const platform::SceneObject* c = child.Get()) {
      if (auto* particles = c->GetBehaviour<platform::ParticleSystem>()) particles->Play();
    }
  }
}

// Only child 0 is asked, so the longest-running system belongs there; otherwise this turns false
// while others still play.
bool PlayParticle::IsPlay() const {
  const platform::SceneObject* first = Object().Child(0);
  if (first == nullptr) return false;
  const auto* particles = first->GetBehaviour<platform::ParticleSystem>();
  return particles != nullptr && particles->IsPlaying();
}

}  // namespace tramvolta
