/*
 * Samples the players that have joined the world's animation service, once a frame in the
 * animation phase. AnimatedBehaviour and AnimationSystem point at each other: Join sets both
 * sides, Leave clears both, and whichever is destroyed first detaches the other. Events run during
 * sampling may make players join or leave, so live_ is not shortened until the pass is over.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

AnimatedBehaviour::~AnimatedBehaviour() {
  LeaveAnimation();
}

void AnimatedBehaviour::JoinAnimation(const Behaviour& self) {
  if (system_ != nullptr) return;
  AnimationSystem* system = self.GetWorld().Find<AnimationSystem>();
  if (system == nullptr) {
    Log::Warning("\"" + self.Object().Name() +
                 "\" will not animate: its world has no animation service");
    return;
  }
  system->Join(*this);
}

void AnimatedBehaviour::LeaveAnimation() {
  if (system_ != nullptr) system_->Leave(*this);
}

AnimationSystem::AnimationSystem(World& world) : world_(world), link_(world.Provide(*this)) {
  link_.AddTurn(Phase::animation, "animation",
                [this] { SampleAnimation(world_.GetTime().deltaTime); });
}

// Clears the back pointers so that a player outliving the service does not call Leave on it later.
AnimationSystem::~AnimationSystem() {
  for (AnimatedBehaviour* animated : live_) {
    if (animated != nullptr) animated->system_ = nullptr;
  }
}

void AnimationSystem::Join(AnimatedBehaviour& animated) {
  animated.system_ = this;
  live_.push_back(&animated);
}

void AnimationSystem::Leave(AnimatedBehaviour& animated) {
  animated.system_ = nullptr;
  auto at = std::find(live_.begin(), live_.end(), &animated);
  if (at == live_.end()) return;
  // Erasing now would shift the players behind this one, and the running loop would skip one.
  if (sampling_) {
    *at = nullptr;
  } else {
    live_.erase(at);
  }
}

std::size_t AnimationSystem::LiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(live_.begin(), live_.end(), [](const AnimatedBehaviour* a) { return a; }));
}

void AnimationSystem::SampleAnimation(float deltaTime) {
  const float realDeltaTime = world_.GetTime().unscaledDeltaTime;
  sampling_ = true;
  // Those that join while this runs (an event activated them) start next frame.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Looked up by index each time, since a Join during Sample may reallocate live_.
    AnimatedBehaviour* animated = live_[i];
    if (animated == nullptr) continue;
    animated->Sample(animated->UpdateMode() == AnimationUpdateMode::unscaled ? realDeltaTime
                                                                             : deltaTime);
  }
  sampling_ = false;
  std::erase(live_, nullptr);
}

}  // namespace tramvolta::platform
