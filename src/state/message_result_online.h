// The duel result box: its OK button banks the run as going home from the pause does (the
// coins, a better score, the restart point) and returns to the menu.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageResultOnline final : public platform::BehaviourOf<MessageResultOnline> {
 public:
  platform::BehaviourRef<platform::Text> textButOkay;

  static void DeclareFields(platform::FieldsOf<MessageResultOnline>& f) {
    f.Add("textButOkay", &MessageResultOnline::textButOkay);
  }
  static void DeclareRoutines(platform::RoutinesOf<MessageResultOnline>& r) {
    r.Add("ShowMessageBox", &MessageResultOnline::ShowMessageBox);
    r.Add("ButtonOkayClick", &MessageResultOnline::ButtonOkayClick);
  }

  void OnEnabled() override { answered_ = false; }

  void ShowMessageBox();
  void ButtonOkayClick();

 private:
  bool answered_ = false;
};

}  // namespace tramvolta
