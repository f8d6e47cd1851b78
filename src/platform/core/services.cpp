/*
 * Holds one process-wide set of service pointers and hands each out as a reference, aborting when
 * it is null. Provide replaces the whole set, so a pointer left null does not keep its earlier
 * value. The set owns nothing: a service must outlive its use here.
 */
#include "platform/core/services.h"

#include <cstdio>
#include <cstdlib>

namespace tramvolta::platform {

namespace {
// Built on first use, so even a call during static initialisation finds a set, with null pointers.
ServiceSet& CurrentSet() {
  static ServiceSet set;
  return set;
}

template <class T>
T& Require(T* service, const char* name) {
  if (service == nullptr) {
    std::fprintf(stderr, "tramvolta: internal error: no %s service was provided\n", name);
    std::abort();
  }
  return *service;
}
}  // namespace

// Refers to the live set, which Provide overwrites; copy it to restore it later.
const ServiceSet& Services::Current() {
  return CurrentSet();
}
void Services::Provide(const ServiceSet& services) {
  CurrentSet() = services;
}
World& Services::GetWorld() {
  return Require(CurrentSet().world, "world");
}
Random& Services::GetRandom() {
  return Require(CurrentSet().random, "random");
}
// Without a track generator this returns the same object as GetRandom, so both kinds of draw
// advance one sequence.
Random& Services::GetTrackRandom() {
  if (CurrentSet().trackRandom != nullptr) return *CurrentSet().trackRandom;
  return Require(CurrentSet().random, "random");
}
PreferenceStore& Services::Store() {
  return Require(CurrentSet().store, "preference store");
}
Device& Services::GetDevice() {
  return Require(CurrentSet().device, "device");
}
PhysicsWorld& Services::GetPhysics() {
  return Require(CurrentSet().physics, "physics");
}
AnimationSystem& Services::GetAnimation() {
  return Require(CurrentSet().animation, "animation");
}
AudioSystem& Services::GetAudio() {
  return Require(CurrentSet().audio, "audio");
}
UserInterface& Services::GetUserInterface() {
  return Require(CurrentSet().ui, "user interface");
}
WebClient& Services::GetWeb() {
  return Require(CurrentSet().web, "web requests");
}

}  // namespace tramvolta::platform
