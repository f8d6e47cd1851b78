// The first-game-over bonus box: its texts and its close button.
#include "state/message_bonus_first.h"

#include "localisation/all_languages.h"
#include "platform/core/scene_object.h"
#include "state/message_box.h"
#include "state/modules.h"

namespace tramvolta {

void MessageBonusFirst::OnEnabled() {
  // Cleared at each enabling because ButtonCloseBox leaves it set, and a box shown again must
  // accept a press.
  closed_ = false;
  SetBoxLabel(textTitle, AllLanguages::Current(AllLanguages::playBonusTitle()));
  SetBoxLabel(textContent, AllLanguages::Current(AllLanguages::playBonusContent()), true);
  SetBoxLabel(textButton, AllLanguages::Current(AllLanguages::playBonusButton()));
}

void MessageBonusFirst::ButtonCloseBox() {
  if (closed_) return;
  // Set before HandleGameOver is called, so a repeated press in the same opening cannot end the
  // run twice.
  closed_ = true;
  Object().SetActive(false);
  Modules::HandleGameOver();
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

}  // namespace tramvolta
