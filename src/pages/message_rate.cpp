// The rate box's texts and buttons.
#include "pages/message_rate.h"

#include "localisation/all_languages.h"
#include "pages/social_networks.h"
#include "platform/animation/animator.h"
#include "platform/core/world.h"
#include "platform/ui/user_interface.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

void Show(const platform::BehaviourRef<platform::Text>& label, const AllLanguages::Texts& table,
          bool titleFont) {
  platform::Text* text = label.Get();
  if (text == nullptr) return;
  text->text = AllLanguages::Current(table);
  const int language = Modules::indexLanguage;
  if (auto font = titleFont ? AllLanguages::TitleFont(language) : AllLanguages::NoteFont(language))
    text->font = font;
}

}  // namespace

void MessageRate::OnEnabled() {
  closing_ = false;
}

void MessageRate::OnFrame() {
  const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>();
  if (ui != nullptr && ui->BackKeyDown() && !closing_) ButtonCloseClick();
}

void MessageRate::StartShowMessage() {
  closing_ = false;
  Show(textTitle, AllLanguages::menuRate(), true);
  Show(textButton, AllLanguages::menuButtonRate(), true);
  Show(textNote, AllLanguages::menuNoteRate(), false);
}

void MessageRate::ButtonRateClick() {
  if (closing_) return;
  SocialNetworks::OpenURL(kStorePageAddress);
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

void MessageRate::Close() {
  closing_ = true;
  if (auto* animator = Object().GetBehaviour<platform::Animator>()) {
    animator->SetTrigger("TriClose");
  } else {
    Object().SetActive(false);
  }
}

}  // namespace tramvolta
