// The first-game-over bonus box: shown once per installation, when the first run ends through
// the save-me offer, to say that 5000 coins and a hoverboard were given. Closing it ends the
// run.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageBonusFirst final : public platform::BehaviourOf<MessageBonusFirst> {
 public:
  using TextLabel = platform::BehaviourRef<platform::Text>;

  // Filled in the current language each time the box opens.
  TextLabel textTitle, textContent, textButton;

  static void DeclareFields(platform::FieldsOf<MessageBonusFirst>& f) {
    f.Add("textTitle", &MessageBonusFirst::textTitle)
        .Add("textContent", &MessageBonusFirst::textContent)
        .Add("textButton", &MessageBonusFirst::textButton);
  }
  static void DeclareRoutines(platform::RoutinesOf<MessageBonusFirst>& r) {
    r.Add("ButtonCloseBox", &MessageBonusFirst::ButtonCloseBox);
  }

  void OnEnabled() override;

  // Hides the box and ends the run, once per opening.
  void ButtonCloseBox();

 private:
  bool closed_ = false;
};

}  // namespace tramvolta
