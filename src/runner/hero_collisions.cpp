// What a contact of the hero's body means: ground, a side knock, a head-on hit or a slowing
// obstacle; stumbles, the chaser's distance, the hoverboard that absorbs a crash, and the
// four crash sequences that end a run.
#include "runner/hero_controller.h"

namespace tramvolta {

void HeroController::OnContactBegin(const platform::Contact&) {}
void HeroController::OnContactEnd(const platform::Contact&) {}
void HeroController::ColliderWithBarrier(TypeFalling) {}
void HeroController::ColliderObjectSlowSpeed() {}
void HeroController::RebornSkis() {}
void HeroController::GetCollWhenBack() {}
void HeroController::UpdateFarEnemy() {}
void HeroController::ShowBoxSaveMe() {}
void HeroController::ShowPanelCrack() {}
void HeroController::SetStopGame() {}

}  // namespace tramvolta
