// The duel result box: its caption and its OK button.
#include "state/message_result_online.h"

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/core/scene_object.h"
#include "state/message_box.h"
#include "state/modules.h"

namespace tramvolta {

void MessageResultOnline::ShowMessageBox() {
  answered_ = false;
  SetBoxLabel(textButOkay, AllLanguages::Current(AllLanguages::playBonusButton()));
}

void MessageResultOnline::ButtonOkayClick() {
  if (answered_) return;
  answered_ = true;
  BankRunAndGoHome(Object());
}

}  // namespace tramvolta
