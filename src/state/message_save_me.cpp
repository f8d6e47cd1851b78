// The save-me box: its offer, its countdown and its exits.
#include "state/message_save_me.h"

#include <string>

#include "localisation/all_languages.h"
#include "state/message_box.h"
#include "state/modules.h"

namespace tramvolta {

// Runs a timed offer that ends in a paid save or in the end of the run. StartShowMessage fills the
// labels and arms the countdown, and OnFixedStep then advances it and drains the ring. The button,
// the outside press and the timeout all test mesShow and clear it before acting, so whichever
// comes first shuts out the others.
void MessageSaveMe::DeclareFields(platform::FieldsOf<MessageSaveMe>& f) {
  f.Add("iconCooldown", &MessageSaveMe::iconCooldown)
      .Add("textKey", &MessageSaveMe::textKey)
      .Add("totalTextKey", &MessageSaveMe::totalTextKey);
  f.Add("timeCooldown", &MessageSaveMe::timeCooldown)
      .Add("mesShow", &MessageSaveMe::mesShow)
      .Add("totalTime", &MessageSaveMe::totalTime)
      .Add("tunTime", &MessageSaveMe::tunTime);
  f.Add("butShareVideo", &MessageSaveMe::butShareVideo)
      .Add("textSaveMe", &MessageSaveMe::textSaveMe)
      .Add("textButUpVideo", &MessageSaveMe::textButUpVideo);
}

void MessageSaveMe::DeclareRoutines(platform::RoutinesOf<MessageSaveMe>& r) {
  r.Add("StartShowMessage", &MessageSaveMe::StartShowMessage);
  r.Add("ButtonSaveMeClick", &MessageSaveMe::ButtonSaveMeClick);
  r.Add("PanelOutsideClick", &MessageSaveMe::PanelOutsideClick);
}

void MessageSaveMe::StartShowMessage() {
  Modules::SetStatusButShareVideo(butShareVideo.Get());
  SetBoxLabel(textSaveMe, AllLanguages::Current(AllLanguages::playSaveMe()));
  SetBoxLabel(textButUpVideo, AllLanguages::Current(AllLanguages::menuUpVideo()));
  SetBoxLabel(totalTextKey, std::to_string(Modules::totalKey));
  SetBoxLabel(textKey, std::to_string(SaveMePrice()));
  if (platform::Image* ring = iconCooldown.Get()) ring->fillAmount = 1;
  totalTime = Modules::SecondsToTimePerFrame(timeCooldown);
  tunTime = 0;
  mesShow = true;
}

void MessageSaveMe::OnFixedStep() {
  if (!mesShow) return;
  // With totalTime 150, step 75 leaves the ring at 0.5 and step 150 empties it; the offer ends on
  // step 151. A totalTime of 0 ends it on the first step, without reaching the division.
  if (tunTime < totalTime) {
    ++tunTime;
    if (platform::Image* ring = iconCooldown.Get()) {
      const float left = 1.0f - static_cast<float>(tunTime) / static_cast<float>(totalTime);
      ring->fillAmount = std::clamp(left, 0.0f, 1.0f);
    }
    return;
  }
  mesShow = false;
  EndRunThroughOffer();
  Object().SetActive(false);
}

void MessageSaveMe::ButtonSaveMeClick() {
  // The second test refuses a press that lands between the ring emptying and the step that ends
  // the offer.
  if (!mesShow || tunTime >= totalTime) return;
  mesShow = false;
  tunTime = 0;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // mesShow is already false here, so the timeout cannot end the run behind the keys box.
  if (!Modules::HandleReborn()) {
    platform::SceneObject* keys = Modules::mesNotEnoughKey.Get();
    if (keys != nullptr) {
      OpenMessageBox(keys);
      keys->SendMessage("StartShowMessage");
    } else {
      // Nowhere to buy keys: the offer is declined rather than left hanging.
      EndRunThroughOffer();
    }
  }
  CloseMessageBox(&Object());
}

void MessageSaveMe::PanelOutsideClick() {
  if (!mesShow) return;
  mesShow = false;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  EndRunThroughOffer();
  // Declining switches the box off at once, as the timeout does; only the button goes through
  // CloseMessageBox.
  Object().SetActive(false);
}

}  // namespace tramvolta
