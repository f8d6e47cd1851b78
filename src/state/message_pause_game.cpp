// The pause box: stopping the clock, resuming through the countdown, and going home.
#include "state/message_pause_game.h"

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "state/message_box.h"
#include "state/message_time_count.h"
#include "state/modules.h"

namespace tramvolta {

using platform::SceneObject;

// Holds the world's time scale at 0 while the box is up and gives play back through one of two
// exits. Showing the box rearms it, fills its captions, cancels a running countdown and freezes
// the clock. Closing leaves the restart to the countdown box, while going home restores the clock
// itself. Both exits share leaving_, so the first one taken blocks the other until the box is
// shown again.
void MessagePauseGame::DeclareFields(platform::FieldsOf<MessagePauseGame>& f) {
  f.Add("countTimeResume", &MessagePauseGame::countTimeResume)
      .Add("effectCount", &MessagePauseGame::effectCount)
      .Add("butShareVideo", &MessagePauseGame::butShareVideo);
  f.Add("textSetting", &MessagePauseGame::textSetting)
      .Add("textGoHome", &MessagePauseGame::textGoHome)
      .Add("textButUpVideo", &MessagePauseGame::textButUpVideo);
}

void MessagePauseGame::DeclareRoutines(platform::RoutinesOf<MessagePauseGame>& r) {
  r.Add("ShowMessageBox", &MessagePauseGame::ShowMessageBox);
  r.Add("ButtonCloseClick", &MessagePauseGame::ButtonCloseClick);
  r.Add("ButtonHomeClick", &MessagePauseGame::ButtonHomeClick);
  r.Add("ButtonSettingClick", &MessagePauseGame::ButtonSettingClick);
  r.Add("UpdateLanguages", &MessagePauseGame::UpdateLanguages);
}

// The box's own handle wins over the main page's. The result is null when neither is there, so
// callers must check it.
SceneObject* MessagePauseGame::CountBox() const {
  if (SceneObject* box = countTimeResume.Get()) return box;
  PageMainGame* page = FindPageMainGame();
  return page != nullptr ? page->mesCountTime.Get() : nullptr;
}

void MessagePauseGame::ShowMessageBox() {
  leaving_ = false;
  Modules::SetStatusButShareVideo(butShareVideo.Get());
  UpdateLanguages();
  // A countdown still running (a pause asked for during it) would start the clock under the
  // open box.
  if (SceneObject* box = CountBox()) {
    if (auto* count = box->GetBehaviour<MessageTimeCount>(); count != nullptr && count->Counting())
      count->StopCount();
  }
  GetWorld().SetTimeScale(0);
}

void MessagePauseGame::UpdateLanguages() {
  SetBoxLabel(textSetting, AllLanguages::Current(AllLanguages::playSetting()));
  SetBoxLabel(textGoHome, AllLanguages::Current(AllLanguages::playGoHome()));
  SetBoxLabel(textButUpVideo, AllLanguages::Current(AllLanguages::menuUpVideo()));
}

void MessagePauseGame::ButtonCloseClick() {
  if (leaving_) return;
  leaving_ = true;
  CloseMessageBox(&Object());
  SceneObject* box = CountBox();
  auto* count = box != nullptr ? box->GetBehaviour<MessageTimeCount>() : nullptr;
  if (count != nullptr) {
    box->SetActive(true);
    // The count box is already active and gets this box's effect template before StartCount runs.
    count->effectTimeShow = effectCount;
    count->StartCount();
  } else {
    // No countdown in the scene: play goes on at once rather than never.
    GetWorld().SetTimeScale(1);
  }
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

void MessagePauseGame::ButtonHomeClick() {
  if (leaving_) return;
  leaving_ = true;
  // This path skips the countdown, so the 0 set by ShowMessageBox has to be lifted here.
  GetWorld().SetTimeScale(1);
  BankRunAndGoHome(Object());
}

void MessagePauseGame::ButtonSettingClick() {
  if (SceneObject* page = platform::MainCameraObject(GetWorld())) {
    // The click is played here only when SendMessage returns false. leaving_ stays untouched, so
    // the pause can still be closed afterwards.
    if (!page->SendMessage("ButtonSettingClick"))
      Modules::PlayAudioClipFree(Modules::audioButton, false);
  }
}

bool MessagePauseGame::OnBackKey() {
  ButtonCloseClick();
  // True even when leaving_ made the close do nothing.
  return true;
}

}  // namespace tramvolta
