// An in-run item button (head start or score booster) under the HUD's containButtonBuy. The
// main page creates one per stocked item at the start of a run; its code says which item it
// uses. The click that spends the item comes with the shop.
#pragma once

#include <string>

#include "platform/core/behaviour.h"

namespace tramvolta {

class ButtonItemBuy : public platform::BehaviourOf<ButtonItemBuy> {
 public:
  static constexpr const char* kHeadStart = "headStart";
  static constexpr const char* kScoreBooster = "scoreBooster";

  std::string codeItem;  // kHeadStart or kScoreBooster
};

}  // namespace tramvolta
