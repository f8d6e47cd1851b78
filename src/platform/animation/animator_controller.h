// The definition of an animation state machine: triggers, and layers of named states with a
// clip each and the transitions between them. Shared and immutable like a clip; every
// Animator that uses it keeps its own current states and triggers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/resources.h"

namespace tramvolta::platform {

// Taken when its trigger is set (if it names one) and the state has played for exitTime of
// its length (if it has one; 1 is the end of the clip, 2 the end of a loop's second cycle).
// Taking it consumes the trigger. A transition is instant: clips are not blended.
struct AnimatorTransition {
  int target = -1;      // index of the target state in the layer
  std::string trigger;  // empty: no trigger needed
  std::optional<float> exitTime;
};

struct AnimatorState {
  std::string name;
  ResourceRef<AnimationClip> clip;  // none: the state holds still and has no length
  float speed = 1;
  WrapMode wrapMode = WrapMode::once;
  // Tried in order; the first whose conditions hold is taken.
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  // Trigger transitions tried from every state first, the target itself included (which
  // restarts it): "open" works whatever the box is doing.
  std::vector<AnimatorTransition> anyState;

  int FindState(std::string_view stateName) const;  // -1 when absent
};

struct AnimatorController : Resource {
  std::vector<std::string> triggers;
  std::vector<AnimatorLayer> layers;  // sampled in order; a later layer's pose wins

  int FindTrigger(std::string_view triggerName) const;  // -1 when absent
};

}  // namespace tramvolta::platform
