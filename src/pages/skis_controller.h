// The description a hoverboard template carries for the selection page: its code, its price
// in coins, which description text it has and an optional sale badge.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/resources.h"

namespace tramvolta {

class SkisController final : public platform::BehaviourOf<SkisController> {
 public:
  std::string idSkis = "001";                        // as in codeSkisUse and listSkisUnlock
  float costSkis = 10000;                            // a whole number of coins
  int noteSkis = 0;                                  // index into heroInfoHoverboard
  platform::ResourceRef<platform::Sprite> iconSale;  // none: not on sale

  static void DeclareFields(platform::FieldsOf<SkisController>& f) {
    f.Add("idSkis", &SkisController::idSkis).Add("costSkis", &SkisController::costSkis);
    f.Add("noteSkis", &SkisController::noteSkis).Add("iconSale", &SkisController::iconSale);
  }
};

}  // namespace tramvolta
