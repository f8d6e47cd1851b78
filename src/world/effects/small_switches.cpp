// The small page switches.
#include "world/effects/small_switches.h"

#include "platform/animation/animator.h"
#include "platform/core/world.h"
#include "state/modules.h"

namespace tramvolta {

// These behaviours switch page objects on and off and share no state with one another. One polls
// an image each physics step, one waits for a call, and one passes its own enabling and disabling
// on to Modules::poolTerrains. The panel fires animator triggers and destroys its own object after
// a delay.
void AutoDisableMe::DeclareFields(platform::FieldsOf<AutoDisableMe>& f) {
  f.Add("imageCheck", &AutoDisableMe::imageCheck);
}

void AutoDisableMe::OnFixedStep() {
  const platform::Image* image = imageCheck.Get();
  // An unset or lost image reference leaves the object shown.
  if (image != nullptr && image->sprite) Object().SetActive(false);
}

void DisableMe::DeclareRoutines(platform::RoutinesOf<DisableMe>& r) {
  r.Add("DisableObjects", &DisableMe::DisableObjects);
}

void DisableMe::DisableObjects() {
  Object().SetActive(false);
}

void CheckActiveMain::OnEnabled() {
  if (platform::SceneObject* pool = Modules::poolTerrains.Get()) pool->SetActive(true);
}

void CheckActiveMain::OnDisabled() {
  if (platform::SceneObject* pool = Modules::poolTerrains.Get()) pool->SetActive(false);
}

void RunEffectPanel::DeclareFields(platform::FieldsOf<RunEffectPanel>& f) {
  f.Add("startOpen", &RunEffectPanel::startOpen).Add("timeRun", &RunEffectPanel::timeRun);
}

void RunEffectPanel::DeclareRoutines(platform::RoutinesOf<RunEffectPanel>& r) {
  r.Add("CallClose", &RunEffectPanel::CallClose).Add("DestroyPanel", &RunEffectPanel::DestroyPanel);
}

void RunEffectPanel::OnStart() {
  // Without startOpen there is neither an opening trigger nor a timed removal.
  if (!startOpen) return;
  FireTrigger(kTriggerOpen);
  // The name must stay the same as the one registered in DeclareRoutines. The delay counts from
  // the start, whether or not CallClose is called meanwhile.
  Invoke("DestroyPanel", timeRun);
}

void RunEffectPanel::CallClose() {
  // This only starts the animation; the object goes when DestroyPanel runs.
  FireTrigger(kTriggerClose);
}

void RunEffectPanel::DestroyPanel() {
  GetWorld().Destroy(Object());
}

void RunEffectPanel::FireTrigger(const char* trigger) {
  if (auto* animator = Object().GetBehaviour<platform::Animator>()) animator->SetTrigger(trigger);
}

}  // namespace tramvolta
