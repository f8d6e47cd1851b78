// An in-run item button (head start or score booster) under the HUD's containButtonBuy. The
// main page creates one per stocked item at the start of a run; its code says which item it
// uses. A click spends one of the stock on the hero (a head start is a hoverbike ride, a score
// booster one more multiplier), the last one slides the button away, and the other button
// drops out of the way when an animation event asks. A head-start button shows its lock while
// the hoverbike is forbidden, and it carries the tutorial's last step.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"

namespace tramvolta {

class ButtonItemBuy final : public platform::BehaviourOf<ButtonItemBuy> {
 public:
  static constexpr const char* kHeadStart = "headStart";
  static constexpr const char* kScoreBooster = "scoreBooster";
  // The push that drops the other button out of the way: down, a hair to the right.
  static constexpr float kDropForceX = 1;
  static constexpr float kDropForceY = -7000;

  ButtonItemBuy();
  // A copy is a new button: it answers the changes made after it, not its original's.
  ButtonItemBuy(const ButtonItemBuy& other);

  std::string codeItem;  // kHeadStart or kScoreBooster

  static void DeclareFields(platform::FieldsOf<ButtonItemBuy>& f);
  static void DeclareRoutines(platform::RoutinesOf<ButtonItemBuy>& r);

  void OnEnabled() override;
  void OnFrame() override;

  // Spends one of the item on the hero, during play only.
  void ClickButton();
  // Drops every other item button under containButtonBuy.
  void AddForeDown();
  // The tutorial's hints hidden, the mission and challenge panels back.
  void RemoveGuide();

 private:
  // Shows or hides the lock when the hoverbike flag changed since the button last looked.
  void FollowHoverbikeFlag();
  // The stock left on the "Number" label; at none the button slides away.
  void ShowStock(int stock);

  // The registry's count of hoverbike flag changes this button has answered.
  std::uint64_t seenHoverbikeChanges_;
};

}  // namespace tramvolta
