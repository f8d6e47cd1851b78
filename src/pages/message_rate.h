// The rate box: offered on the menu from the third launch until the player rates the game. Its
// rate button opens the game's store page and remembers that the player rated; its close
// button and the back key only close it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageRate final : public platform::BehaviourOf<MessageRate> {
 public:
  platform::BehaviourRef<platform::Text> textTitle;
  platform::BehaviourRef<platform::Text> textButton;
  platform::BehaviourRef<platform::Text> textNote;

  static void DeclareFields(platform::FieldsOf<MessageRate>& f) {
    f.Add("textTitle", &MessageRate::textTitle).Add("textButton", &MessageRate::textButton);
    f.Add("textNote", &MessageRate::textNote);
  }
  static void DeclareRoutines(platform::RoutinesOf<MessageRate>& r) {
    r.Add("StartShowMessage", &MessageRate::StartShowMessage);
    r.Add("ButtonRateClick", &MessageRate::ButtonRateClick);
    r.Add("ButtonCloseClick", &MessageRate::ButtonCloseClick);
  }

  // The texts in the current language.
  void StartShowMessage();
  void ButtonRateClick();
  void ButtonCloseClick();

  void OnEnabled() override;
  void OnFrame() override;

 private:
  void Close();
  // Set from a close until the next opening, so that a second press during the closing
  // animation does nothing.
  bool closing_ = false;
};

}  // namespace tramvolta
