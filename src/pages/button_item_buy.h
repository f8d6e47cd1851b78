// An in-run item button (head start or score booster) under the HUD's containButtonBuy. The
// main page creates one per stocked item at the start of a run; its code says which item it
// uses. A head-start button shows its lock while the hoverbike is forbidden. The click that
// spends the item comes with the shop.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"

namespace tramvolta {

class ButtonItemBuy final : public platform::BehaviourOf<ButtonItemBuy> {
 public:
  static constexpr const char* kHeadStart = "headStart";
  static constexpr const char* kScoreBooster = "scoreBooster";

  ButtonItemBuy();
  // A copy is a new button: it answers the changes made after it, not its original's.
  ButtonItemBuy(const ButtonItemBuy& other);

  std::string codeItem;  // kHeadStart or kScoreBooster

  void OnEnabled() override;
  void OnFrame() override;

 private:
  // Shows or hides the lock when the hoverbike flag changed since the button last looked.
  void FollowHoverbikeFlag();

  // The registry's count of hoverbike flag changes this button has answered.
  std::uint64_t seenHoverbikeChanges_;
};

}  // namespace tramvolta
