// The life of one run: reset, save-me, first-game-over bonus, the end of the run and the
// banners.
#include "state/modules.h"

namespace tramvolta {

void Modules::ResetGame() {}
void Modules::RebornGame() {}
bool Modules::HandleReborn() {
  return false;
}
void Modules::ShowBonusFirst() {}
void Modules::HandleGameOver() {}
void Modules::CheckShowAds() {}
void Modules::UpdateIndexRunTerrain() {}
void Modules::ShowMessageBonusRoad(int) {}
void Modules::ShowMessageWinLose(int, std::string_view, int) {}

}  // namespace tramvolta
