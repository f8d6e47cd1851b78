// The main page's menu, start sequence, HUD and touch input.
#include "pages/page_main_game.h"

namespace tramvolta {

void PageMainGame::DeclareFields(platform::FieldsOf<PageMainGame>&) {}
void PageMainGame::DeclareRoutines(platform::RoutinesOf<PageMainGame>&) {}
void PageMainGame::OnCreated() {}
void PageMainGame::OnStart() {}
void PageMainGame::OnFrame() {}
void PageMainGame::ResetGame() {}
void PageMainGame::CheckTapNow() {}
void PageMainGame::ChangeAllLanguage() {}
void PageMainGame::ShowMissionsChallenge() {}
void PageMainGame::CreateButtonItemBuys() {}
void PageMainGame::ReCreateButtonItemBuys() {}
void PageMainGame::UpdateKeys() {}
void PageMainGame::UpdateNeedKeys(int) {}
void PageMainGame::ClickPlayGame(bool) {}
void PageMainGame::StartMainGame() {}
void PageMainGame::SetupCharacterPlay() {}
void PageMainGame::CreateCharacters() {}
void PageMainGame::InputButtonDown() {}
void PageMainGame::InputButtonStay() {}
void PageMainGame::InputButtonUp() {}
void PageMainGame::ButtonPauseGameClick() {}
bool PageMainGame::CheckNoMessageShow() const {
  return true;
}
PageMainGame* FindPageMainGame() {
  return nullptr;
}

}  // namespace tramvolta
