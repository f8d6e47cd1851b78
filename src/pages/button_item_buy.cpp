// The in-run item button: the click that spends a head start or a score booster, the drop of
// the other button, the tutorial's head-start step, and the lock that follows the registry's
// hoverbike flag.
#include "pages/button_item_buy.h"

#include <algorithm>
#include <string>

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/animation/animator.h"
#include "platform/core/scene_object.h"
#include "platform/physics2d/rigidbody_2d.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/hero_controller.h"
#include "state/modules.h"

namespace tramvolta {

using platform::SceneObject;

ButtonItemBuy::ButtonItemBuy() : seenHoverbikeChanges_(Modules::AllowHoverbikeChanges()) {}

ButtonItemBuy::ButtonItemBuy(const ButtonItemBuy& other)
    : BehaviourOf(other),
      codeItem(other.codeItem),
      seenHoverbikeChanges_(Modules::AllowHoverbikeChanges()) {}

void ButtonItemBuy::DeclareFields(platform::FieldsOf<ButtonItemBuy>& f) {
  f.Add("codeItem", &ButtonItemBuy::codeItem);
}

void ButtonItemBuy::DeclareRoutines(platform::RoutinesOf<ButtonItemBuy>& r) {
  r.Add("ClickButton", &ButtonItemBuy::ClickButton);
  r.Add("AddForeDown", &ButtonItemBuy::AddForeDown);
  r.Add("RemoveGuide", &ButtonItemBuy::RemoveGuide);
}

void ButtonItemBuy::OnEnabled() {
  // A button hidden while the flag changed catches up before it is drawn again.
  FollowHoverbikeFlag();
}

void ButtonItemBuy::OnFrame() {
  FollowHoverbikeFlag();
}

void ButtonItemBuy::ClickButton() {
  if (Modules::statusGame != StatusGame::play) return;
  SceneObject* heroObject = Modules::mainCharacter.Get();
  HeroController* hero =
      heroObject != nullptr ? heroObject->GetBehaviour<HeroController>() : nullptr;
  const bool guide = Modules::gameGuide == "YES";

  if (codeItem == kHeadStart) {
    if (!Modules::allowUseHoverbike) return;  // under a roof, or locked by the tutorial
    if (guide) {
      // In the tutorial the head start is its last step, and only that step takes it.
      if (Modules::stepGuide != 5) return;
      Modules::stepGuide = 6;
      if (SceneObject* panel = Modules::panelGameGuide.Get()) {
        if (SceneObject* text = Modules::GetChildObject(panel, "TextGuide")) {
          if (auto* label = text->GetBehaviour<platform::Text>())
            label->text = AllLanguages::Current(AllLanguages::playBeginMove());
        }
        if (SceneObject* icon = Modules::GetChildObject(panel, "IconItemBuy")) {
          if (auto* image = icon->GetBehaviour<platform::Image>()) image->SetEnabled(false);
        }
      }
      Modules::gameGuide = "NO";
      Modules::SaveGameGuide();
      Invoke("RemoveGuide", 1.0f);
    }
    if (Modules::totalHeadStart < 1) return;
    Modules::totalHeadStart -= 1;
    Modules::SaveHeadStart();
    Modules::PlayAudioClipFree(Modules::audioButton, false);
    // A head start is a hoverbike ride from where the hero is.
    if (hero != nullptr)
      hero->RunFunctionItem(TypeItems::hoverbike, heroObject->Position().x, true);
    ShowStock(Modules::totalHeadStart);
  } else if (codeItem == kScoreBooster) {
    if (guide || Modules::totalScoreBooster < 1) return;
    Modules::totalScoreBooster -= 1;
    Modules::SaveScoreBooster();
    Modules::PlayAudioClipFree(Modules::audioButton, false);
    if (hero != nullptr)
      hero->RunFunctionItem(TypeItems::scoreBooster, heroObject->Position().x, true);
    ShowStock(Modules::totalScoreBooster);
  }
}

void ButtonItemBuy::ShowStock(int stock) {
  stock = std::max(stock, 0);
  if (SceneObject* number = Modules::GetChildObject(&Object(), "Number")) {
    if (auto* label = number->GetBehaviour<platform::Text>()) label->text = std::to_string(stock);
  }
  if (stock == 0) {
    if (auto* animator = Object().GetBehaviour<platform::Animator>())
      animator->SetTrigger("TriClose");
  }
}

void ButtonItemBuy::AddForeDown() {
  SceneObject* container = Modules::containButtonBuy.Get();
  if (container == nullptr) return;
  for (const platform::ObjectHandle& handle : container->Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr) continue;
    auto* other = child->GetBehaviour<ButtonItemBuy>();
    if (other == nullptr || other->codeItem == codeItem) continue;
    if (auto* body = child->GetBehaviour<platform::Rigidbody2D>())
      body->AddForce({kDropForceX, kDropForceY});
  }
}

void ButtonItemBuy::RemoveGuide() {
  if (SceneObject* panel = Modules::panelGameGuide.Get()) panel->SetActive(false);
  if (PageMainGame* page = FindPageMainGame()) page->ShowMissionsChallenge();
}

void ButtonItemBuy::FollowHoverbikeFlag() {
  const std::uint64_t changes = Modules::AllowHoverbikeChanges();
  if (changes == seenHoverbikeChanges_) return;
  seenHoverbikeChanges_ = changes;
  if (codeItem != kHeadStart) return;
  // Until a change, the lock keeps what the page gave it.
  SceneObject* lock = Modules::GetChildObject(&Object(), "IconLock");
  if (lock == nullptr) return;
  const bool locked = !Modules::allowUseHoverbike;
  if (auto* image = lock->GetBehaviour<platform::Image>()) image->SetEnabled(locked);
  for (const platform::ObjectHandle& part : lock->Children()) {
    if (SceneObject* p = part.Get()) p->SetActive(locked);
  }
}

}  // namespace tramvolta
