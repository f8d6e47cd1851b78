// The timer panel: its count, its fill, its closing and the drop of the panels above it.
#include "runner/panel_show_use_item.h"

#include "platform/animation/animator.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/physics2d/rigidbody_2d.h"
#include "platform/ui/image.h"
#include "state/modules.h"
#include "state/type_items_names.h"

namespace tramvolta {

using platform::SceneObject;

void PanelShowUseItem::DeclareFields(platform::FieldsOf<PanelShowUseItem>& f) {
  f.Add("numberSlot", &PanelShowUseItem::numberSlot);
  f.Add("codeItemNow", &PanelShowUseItem::codeItemNow, TypeItemsNames());
  f.Add("timeUseItem", &PanelShowUseItem::timeUseItem);
  f.Add("totalTime", &PanelShowUseItem::totalTime)
      .Add("runTimeCool", &PanelShowUseItem::runTimeCool);
  f.Add("imgProgressBar", &PanelShowUseItem::imgProgressBar);
  f.Add("handleContent", &PanelShowUseItem::handleContent);
}

void PanelShowUseItem::DeclareRoutines(platform::RoutinesOf<PanelShowUseItem>& r) {
  r.Add("RemovePanel", &PanelShowUseItem::RemovePanel);
  r.Add("SetClosePanel", &PanelShowUseItem::SetClosePanel);
  r.Add("DestroyPanel", &PanelShowUseItem::DestroyPanel);
}

void PanelShowUseItem::OnStart() {
  Push();
  ResetTime(timeUseItem);
  if (SceneObject* bar = Modules::GetChildObject(&Object(), "RunTime")) {
    imgProgressBar = platform::BehaviourRef<platform::Image>(bar->Handle());
  }
}

void PanelShowUseItem::OnFixedStep() {
  if (destroyed_) return;
  if (Modules::statusGame == StatusGame::over) {
    // The run's reset clears the power-up flags itself; the other panels go the same way.
    destroyed_ = true;
    CancelInvoke();
    End();
    return;
  }
  platform::Image* bar = imgProgressBar.Get();
  if (runTimeCool < totalTime) {
    if (Counts()) ++runTimeCool;
    if (bar != nullptr) {
      bar->fillAmount = static_cast<float>(totalTime - runTimeCool) / static_cast<float>(totalTime);
    }
  } else {
    if (bar != nullptr) bar->fillAmount = 0;
    SetClosePanel();
  }
}

bool PanelShowUseItem::Counts() const {
  // A flight keeps its own panel going; every other power-up waits while the hero is off the
  // run (a flight, the balloon, the bonus road) or the run is not being played.
  if (codeItemNow == TypeItems::jetpack || codeItemNow == TypeItems::hoverbike) return true;
  return Modules::statusGame == StatusGame::play && !Modules::useRocket && !Modules::useJumper &&
         !Modules::useCable;
}

void PanelShowUseItem::ResetTime(const platform::Vector2& newTime) {
  timeUseItem = newTime;
  const float drawn = platform::Services::GetRandom().Range(newTime.x, newTime.y);
  totalTime = Modules::SecondsToTimePerFrame(Modules::RoundHalfToEven(drawn));
  runTimeCool = 0;
  // A panel picked up again while it was closing stays: its end is called off.
  if (closing_ && !destroyed_) {
    closing_ = false;
    CancelInvoke("DestroyPanel");
  }
}

void PanelShowUseItem::RemovePanel(bool handleContentInput) {
  handleContent = handleContentInput;
  runTimeCool = totalTime;
}

void PanelShowUseItem::SetClosePanel() {
  // Called at every step once the time is up; the panel closes, and ends its power-up, once.
  if (closing_ || destroyed_) return;
  closing_ = true;
  if (auto* animator = Object().GetBehaviour<platform::Animator>())
    animator->SetTrigger("TriClose");
  Invoke("DestroyPanel", kCloseDelay);
}

void PanelShowUseItem::DestroyPanel() {
  if (destroyed_) return;
  destroyed_ = true;
  if (handleContent) EndPowerUp();
  // The panels above this one in its column come down a row into the gap.
  if (SceneObject* container = Modules::containMesItems.Get()) {
    for (const platform::ObjectHandle& handle : container->Children()) {
      SceneObject* other = handle.Get();
      if (other == nullptr || other == &Object() || other->IsDestroyPending()) continue;
      auto* panel = other->GetBehaviour<PanelShowUseItem>();
      if (panel == nullptr || panel->destroyed_) continue;
      if (panel->numberSlot % 2 != numberSlot % 2 || panel->numberSlot <= numberSlot) continue;
      panel->numberSlot -= 2;
      panel->Push();
    }
  }
  End();
}

void PanelShowUseItem::PutAway() {
  if (Pooled()) return;
  destroyed_ = true;
  CancelInvoke();
  End();
}

void PanelShowUseItem::End() {
  Object().SetActive(false);
}

void PanelShowUseItem::Reopen() {
  numberSlot = 0;
  codeItemNow = TypeItems::coin;
  timeUseItem = {0, 0};
  totalTime = 0;
  runTimeCool = 0;
  imgProgressBar = {};
  handleContent = true;
  closing_ = false;
  destroyed_ = false;
  if (auto* body = Object().GetBehaviour<platform::Rigidbody2D>()) {
    body->SetVelocity({0, 0});
  }
  if (auto* animator = Object().GetBehaviour<platform::Animator>()) animator->ResetToDefault();
  GetWorld().Restart(Object());
}

void PanelShowUseItem::EndPowerUp() const {
  SceneObject* hero = Modules::mainCharacter.Get();
  if (hero == nullptr) return;
  switch (codeItemNow) {
    case TypeItems::sneaker:
      hero->SendMessage("RemovePowerItem");
      break;
    case TypeItems::magnet:
      hero->SendMessage("RemoveMagnetItem", true);
      break;
    case TypeItems::xpoint:
      hero->SendMessage("RemoveXPointItem");
      break;
    case TypeItems::hoverboard:
      hero->SendMessage("RemoveSkisItem", true);
      break;
    default:
      // A flight ends when the hero finds no panel of its kind left.
      break;
  }
}

void PanelShowUseItem::Push() {
  if (auto* body = Object().GetBehaviour<platform::Rigidbody2D>()) body->AddForce(kPush);
}

}  // namespace tramvolta
