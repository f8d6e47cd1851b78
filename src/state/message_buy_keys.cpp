// The not-enough-keys box: the keys it shows and its two choices.
#include "state/message_buy_keys.h"

#include <string>

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "state/message_box.h"
#include "state/modules.h"

namespace tramvolta {

void MessageBuyKeys::DeclareFields(platform::FieldsOf<MessageBuyKeys>& f) {
  f.Add("textTitle", &MessageBuyKeys::textTitle).Add("textNote", &MessageBuyKeys::textNote);
  f.Add("textNeedKeys", &MessageBuyKeys::textNeedKeys)
      .Add("textTotalKey", &MessageBuyKeys::textTotalKey);
  f.Add("textButApply", &MessageBuyKeys::textButApply)
      .Add("textButCancel", &MessageBuyKeys::textButCancel);
}

// Callers by name depend on these exact strings, so renaming a method must leave its string alone
// or change both sides.
void MessageBuyKeys::DeclareRoutines(platform::RoutinesOf<MessageBuyKeys>& r) {
  r.Add("StartShowMessage", &MessageBuyKeys::StartShowMessage);
  r.Add("ButtonApply", &MessageBuyKeys::ButtonApply);
  r.Add("ButtonCancel", &MessageBuyKeys::ButtonCancel);
}

void MessageBuyKeys::OnEnabled() {
  // Cleared here as well as in StartShowMessage, so the box takes a fresh answer whether it was
  // merely enabled or filled anew.
  answered_ = false;
}

void MessageBuyKeys::StartShowMessage() {
  answered_ = false;
  // Worked out once so that the page and this box's label show the same number: with timeSaveMe at
  // 2, both get 4.
  const int price = SaveMePrice();
  // Without a main page only its own key displays are skipped; the labels below are still filled.
  if (PageMainGame* page = FindPageMainGame()) {
    page->UpdateNeedKeys(price);
    page->UpdateKeys();
  }
  SetBoxLabel(textTitle, AllLanguages::Current(AllLanguages::menuGetKeys()));
  SetBoxLabel(textNote, AllLanguages::Current(AllLanguages::menuNoteKeys()), true);
  SetBoxLabel(textNeedKeys,
              AllLanguages::Current(AllLanguages::playKeyNeed()) + " " + std::to_string(price));
  SetBoxLabel(textTotalKey, std::to_string(Modules::totalKey));
  SetBoxLabel(textButApply, AllLanguages::Current(AllLanguages::menuApply()));
  SetBoxLabel(textButCancel, AllLanguages::Current(AllLanguages::menuCancel()));
}

void MessageBuyKeys::ButtonApply() {
  // Both buttons share this flag, so the first press decides and a later press on either does
  // nothing until the box is opened again.
  if (answered_) return;
  answered_ = true;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Object().SetActive(false);
  // A false result from HandleReborn ends the run by the same route as cancelling, so applying
  // never leaves the player with neither a rebirth nor an ending.
  if (!Modules::HandleReborn()) EndRunThroughOffer();
}

void MessageBuyKeys::ButtonCancel() {
  if (answered_) return;
  answered_ = true;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Object().SetActive(false);
  // May show the one-off bonus box first, in which case the run ends when that box is closed.
  EndRunThroughOffer();
}

}  // namespace tramvolta
