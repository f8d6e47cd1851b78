// The in-run item button: its lock follows the registry's hoverbike flag.
#include "pages/button_item_buy.h"

#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "state/modules.h"

namespace tramvolta {

ButtonItemBuy::ButtonItemBuy() : seenHoverbikeChanges_(Modules::AllowHoverbikeChanges()) {}

ButtonItemBuy::ButtonItemBuy(const ButtonItemBuy& other)
    : BehaviourOf(other),
      codeItem(other.codeItem),
      seenHoverbikeChanges_(Modules::AllowHoverbikeChanges()) {}

void ButtonItemBuy::OnEnabled() {
  // A button hidden while the flag changed catches up before it is drawn again.
  FollowHoverbikeFlag();
}

void ButtonItemBuy::OnFrame() {
  FollowHoverbikeFlag();
}

void ButtonItemBuy::FollowHoverbikeFlag() {
  const std::uint64_t changes = Modules::AllowHoverbikeChanges();
  if (changes == seenHoverbikeChanges_) return;
  seenHoverbikeChanges_ = changes;
  if (codeItem != kHeadStart) return;
  // Until a change, the lock keeps what the page gave it.
  platform::SceneObject* lock = Object().FindChild("IconLock");
  if (lock == nullptr) return;
  const bool locked = !Modules::allowUseHoverbike;
  if (auto* image = lock->GetBehaviour<platform::Image>()) image->SetEnabled(locked);
  for (const platform::ObjectHandle& part : lock->Children()) {
    if (platform::SceneObject* p = part.Get()) p->SetActive(locked);
  }
}

}  // namespace tramvolta
