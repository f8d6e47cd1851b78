// The animation service: once a frame, after the frame hooks, it samples every live clip
// player and state machine, on the scaled game clock or, for those that ask, on the real
// clock (a box that counts down while the game clock stands still).
//
// Players and machines join it when they become active and enabled and leave when they stop
// being so; they find it through their world (World::Find). Its turn is the world's
// animation phase. Sampling depends only on the world's frame times, never on the wall clock.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/world.h"

namespace tramvolta::platform {

class AnimationSystem;
class Behaviour;

enum class AnimationUpdateMode {
  scaled,    // the game clock: stands still at time scale 0
  unscaled,  // real time
};

inline const EnumNames<AnimationUpdateMode>& UpdateModeNames() {
  static const EnumNames<AnimationUpdateMode> names{{"scaled", AnimationUpdateMode::scaled},
                                                    {"unscaled", AnimationUpdateMode::unscaled}};
  return names;
}

// The part of a clip player or state machine that the service samples.
class AnimatedBehaviour {
 public:
  AnimatedBehaviour(const AnimatedBehaviour&) {}  // a copy has not joined any service
  AnimatedBehaviour& operator=(const AnimatedBehaviour&) = delete;

 protected:
  AnimatedBehaviour() = default;
  // A behaviour destroyed with its world still leaves the service cleanly.
  ~AnimatedBehaviour();

  // Joins the service of the behaviour's world; without one it does not animate and says so.
  void JoinAnimation(const Behaviour& self);
  void LeaveAnimation();

  virtual void Sample(float deltaTime) = 0;
  virtual AnimationUpdateMode UpdateMode() const = 0;

 private:
  friend class AnimationSystem;
  AnimationSystem* system_ = nullptr;
};

class AnimationSystem final {
 public:
  // Takes the world's AnimationSystem slot and its turn in the animation phase, until it
  // ends; world and service may end in either order.
  explicit AnimationSystem(World& world);
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  World& GetWorld() const { return world_; }
  void SampleAnimation(float deltaTime);
  // How many players and machines are live and sampled.
  std::size_t LiveCount() const;

 private:
  friend class AnimatedBehaviour;
  void Join(AnimatedBehaviour& animated);
  void Leave(AnimatedBehaviour& animated);

  World& world_;
  // In the order they joined, so that a frame samples them in a reproducible order. While
  // sampling, one that leaves is nulled and the list compacted afterwards.
  std::vector<AnimatedBehaviour*> live_;
  bool sampling_ = false;
  ServiceLink link_;
};

}  // namespace tramvolta::platform
