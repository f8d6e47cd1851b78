// Small behaviours that dress a model: a copy of a prop added under it, and an animation
// trigger fired at random intervals while the main page is shown (a hero shuffling in the
// menu).
#pragma once

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

// Adds a copy of `objectCheck` under its own object when it first runs.
class AddChangeMesh final : public platform::BehaviourOf<AddChangeMesh> {
 public:
  platform::ObjectHandle objectCheck;

  static void DeclareFields(platform::FieldsOf<AddChangeMesh>& f) {
    f.Add("objectCheck", &AddChangeMesh::objectCheck);
  }

  void OnStart() override;
};

// Fires `nameTrigger` on `myAnimator` after a random pause, again and again.
class CallAniRandom final : public platform::BehaviourOf<CallAniRandom> {
 public:
  platform::BehaviourRef<platform::Animator> myAnimator;
  std::string nameTrigger = "TriPlay";
  platform::Vector2 timeRandom{1, 5};  // shortest and longest pause, seconds

  static void DeclareFields(platform::FieldsOf<CallAniRandom>& f) {
    f.Add("myAnimator", &CallAniRandom::myAnimator).Add("nameTrigger", &CallAniRandom::nameTrigger);
    f.Add("timeRandom", &CallAniRandom::timeRandom);
  }
  static void DeclareRoutines(platform::RoutinesOf<CallAniRandom>& r) {
    r.Add("PlayAnimation", &CallAniRandom::PlayAnimation);
  }

  void OnStart() override;
  // Fires the trigger when the model and the main page are shown, and calls itself again.
  void PlayAnimation();

 private:
  void ArmNext();
};

}  // namespace tramvolta
