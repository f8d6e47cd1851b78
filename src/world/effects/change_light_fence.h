// A fence's signal light: red, then green, then (once, when it has one) yellow, then red
// again, each for a random time, for as long as the fence exists.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace tramvolta {

class ChangeLightFence final : public platform::BehaviourOf<ChangeLightFence> {
 public:
  platform::MaterialRef lightRed;
  platform::MaterialRef lightGreen;
  platform::MaterialRef lightYellow;    // may be absent
  platform::Vector2 timeChange{5, 10};  // seconds, shortest and longest
  bool lightRedNow = true;
  bool lightYellowNow = false;
  platform::BehaviourRef<platform::MeshRenderer> myMesh;

  static void DeclareFields(platform::FieldsOf<ChangeLightFence>& f);
  static void DeclareRoutines(platform::RoutinesOf<ChangeLightFence>& r);

  void OnStart() override;

  // The next light, and the call of the one after it.
  void UpdateNewLight();

 private:
  void Show(const platform::MaterialRef& light);
  void ScheduleNext();
};

}  // namespace tramvolta
