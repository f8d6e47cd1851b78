// The added prop and the model's random animation trigger.
#include "runner/model_presentation.h"

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "state/modules.h"

namespace tramvolta {

void AddChangeMesh::OnStart() {
  if (const platform::SceneObject* prop = objectCheck.Get())
    GetWorld().Instantiate(*prop, &Object());
}

void CallAniRandom::OnStart() {
  ArmNext();
}

void CallAniRandom::PlayAnimation() {
  const platform::SceneObject* parent = Object().Parent();
  const platform::SceneObject* mainPage = Modules::containMainGame.Get();
  // A model under no parent has nothing above it to be hidden by.
  const bool shown = Object().ActiveSelf() && (parent == nullptr || parent->ActiveSelf()) &&
                     mainPage != nullptr && mainPage->ActiveSelf();
  if (shown) {
    if (platform::Animator* animator = myAnimator.Get()) animator->SetTrigger(nameTrigger);
  }
  ArmNext();
}

void CallAniRandom::ArmNext() {
  Invoke("PlayAnimation", platform::Services::GetRandom().Range(timeRandom.x, timeRandom.y));
}

}  // namespace tramvolta
