// What the clip player and the state machine share about playing one clip on one object:
// finding its bones, putting them in the pose of a time, and sending the events that a
// step of time crosses, each once per cycle.
#pragma once

#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/handle.h"

namespace tramvolta::platform {

class SceneObject;

// The time within the clip that a playback time shows: wrapped for a loop, held at the
// ends for a clip played once.
double PoseTime(const AnimationClip& clip, WrapMode wrap, double time);

// The events whose times lie in the step from `from` to `to`, in the order they are met:
// (from, to] going forward, [to, from) going backward. With `includeStart` an event exactly
// at `from` counts too (the step starts a playback). A loop meets its events again every
// length; a once clip only between 0 and its length.
void CollectCrossedEvents(const AnimationClip& clip, WrapMode wrap, double from, double to,
                          bool includeStart, std::vector<const AnimationEvent*>& out);

// Sends an event's routine to the behaviours of the animated object; false (and a warning)
// when none of them takes it.
bool SendAnimationEvent(SceneObject& object, const AnimationClip& clip,
                        const AnimationEvent& event);

// The bones of one clip on one object, looked up by path once and kept as handles. A bone
// that is missing is skipped and looked for again next time, so one attached later is found.
class PoseBinding {
 public:
  // A copy looks its bones up afresh: they belong to the original's object.
  PoseBinding() = default;
  PoseBinding(const PoseBinding&) {}
  PoseBinding& operator=(const PoseBinding& other) {
    if (this != &other) Forget();  // its own bones stay valid for itself
    return *this;
  }

  void Apply(SceneObject& object, const AnimationClip& clip, float time);
  void Forget();

 private:
  const AnimationClip* bound_ = nullptr;
  std::vector<ObjectHandle> bones_;
};

// One step of playback: pose at `to`, then the events crossed. `stillPlaying` is asked
// after every event, since an event may stop, replace or switch off what plays; a false
// answer drops the rest of the step and the whole call returns false. The clip is held by
// value: an event may drop the player's own reference to it.
template <class StillPlaying>
bool PlayStep(SceneObject& object, PoseBinding& binding,
              // NOLINTNEXTLINE(performance-unnecessary-value-param): held by value on purpose
              ResourceRef<AnimationClip> clip, WrapMode wrap, double from, double to,
              bool includeStart, StillPlaying&& stillPlaying) {
  binding.Apply(object, *clip, static_cast<float>(PoseTime(*clip, wrap, to)));
  if (!stillPlaying()) return false;  // an active-flag key may have switched the object off
  std::vector<const AnimationEvent*> crossed;
  CollectCrossedEvents(*clip, wrap, from, to, includeStart, crossed);
  for (const AnimationEvent* event : crossed) {
    SendAnimationEvent(object, *clip, *event);
    if (!stillPlaying()) return false;
  }
  return true;
}

}  // namespace tramvolta::platform
