// The rate box's texts and buttons.
#include "pages/message_rate.h"

#include "localisation/all_languages.h"
#include "pages/social_networks.h"
#include "platform/animation/animator.h"
#include "platform/core/world.h"
#include "platform/ui/user_interface.h"
#include "state/message_box.h"
#include "state/modules.h"

namespace tramvolta {

namespace {}  // namespace

void MessageRate::OnEnabled() {
  closing_ = false;
}

void MessageRate::OnFrame() {
  const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>();
  if (ui != nullptr && ui->BackKeyDown() && !closing_) ButtonCloseClick();
}

// A box closed through its animator is not deactivated by Close, so reopening it need not run
// OnEnabled; the flag is therefore cleared here as well.
void MessageRate::StartShowMessage() {
  closing_ = false;
  SetBoxLabel(textTitle, AllLanguages::Current(AllLanguages::menuRate()));
  SetBoxLabel(textButton, AllLanguages::Current(AllLanguages::menuButtonRate()));
  SetBoxLabel(textNote, AllLanguages::Current(AllLanguages::menuNoteRate()), true);
}

void MessageRate::ButtonRateClick() {
  if (closing_) return;
  SocialNetworks::OpenURL(kStorePageAddress);
  // The saved value of 1 is what stops the main page's CheckTapNow from scheduling the offer
  // again.
  Modules::clickRate = 1;
  Modules::SaveRateGame();
  Close();
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

void MessageRate::ButtonCloseClick() {
  if (closing_) return;
  Close();
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

// The flag goes up before the animation starts, so both buttons and the back key ignore further
// presses. Without an animator there is nothing to wait for and the box is deactivated at once.
void MessageRate::Close() {
  closing_ = true;
  if (auto* animator = Object().GetBehaviour<platform::Animator>()) {
    animator->SetTrigger("TriClose");
  } else {
    Object().SetActive(false);
  }
}

}  // namespace tramvolta
