// The power-ups the hero carries: the hoverboard from stock, the hoverbike ride of a head
// start, the score booster, their models and their endings.
#include "runner/hero_controller.h"

namespace tramvolta {

void HeroController::RunFunctionItem(TypeItems, float, bool) {}
void HeroController::UseSkis() {}
void HeroController::RemoveSkisItem(bool) {}
void HeroController::RemovePowerItem() {}
void HeroController::RemoveMagnetItem(bool) {}
void HeroController::RemoveXPointItem() {}
void HeroController::RemoveRocketItem(bool) {}
void HeroController::RemoveJumperItem(bool) {}
void HeroController::RemoveCableItem(bool) {}
void HeroController::SetBackObjectFollow() {}
void HeroController::CheckCeintBlock() {}
void HeroController::SetLaneFollowItem(float) {}
void HeroController::CreateEffectItemFly(float) {}
void HeroController::RemoveEffectItemFly() {}

}  // namespace tramvolta
