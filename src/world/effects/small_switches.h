// Small switches on page objects: hide once a picture has arrived, hide on call, show the
// track pool exactly while a page is shown, and open (and later close) a panel's animation.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace tramvolta {

// Deactivates its object as soon as the watched image has a picture (a loading spinner over
// a downloaded player picture).
class AutoDisableMe final : public platform::BehaviourOf<AutoDisableMe> {
 public:
  platform::BehaviourRef<platform::Image> imageCheck;

  static void DeclareFields(platform::FieldsOf<AutoDisableMe>& f);
  void OnFixedStep() override;
};

// Deactivates its object when a scene binding calls DisableObjects.
class DisableMe final : public platform::BehaviourOf<DisableMe> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<DisableMe>& r);
  void DisableObjects();
};

// Keeps the registry's track pool shown exactly while its own object is.
class CheckActiveMain final : public platform::BehaviourOf<CheckActiveMain> {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
};

// A panel that opens with its animation on start and is removed after timeRun seconds;
// CallClose plays its closing animation.
class RunEffectPanel final : public platform::BehaviourOf<RunEffectPanel> {
 public:
  static constexpr const char* kTriggerOpen = "TriOpen";
  static constexpr const char* kTriggerClose = "TriClose";

  bool startOpen = true;
  float timeRun = 1.1f;  // seconds

  static void DeclareFields(platform::FieldsOf<RunEffectPanel>& f);
  static void DeclareRoutines(platform::RoutinesOf<RunEffectPanel>& r);

  void OnStart() override;
  void CallClose();
  void DestroyPanel();

 private:
  void FireTrigger(const char* trigger);
};

}  // namespace tramvolta
