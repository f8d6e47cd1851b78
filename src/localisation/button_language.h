// A row of the language list: a click reports the row's language to the list box, which
// switches the game to it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace tramvolta {

class ButtonLanguage final : public platform::BehaviourOf<ButtonLanguage> {
 public:
  int indexLang = 0;                       // the language the row stands for
  platform::ObjectHandle listLanguageBox;  // the box the row reports to

  static void DeclareFields(platform::FieldsOf<ButtonLanguage>& f) {
    f.Add("indexLang", &ButtonLanguage::indexLang)
        .Add("listLanguageBox", &ButtonLanguage::listLanguageBox);
  }
  static void DeclareRoutines(platform::RoutinesOf<ButtonLanguage>& r) {
    r.Add("ClickButton", &ButtonLanguage::ClickButton);
  }

  // Sends "ChangeLanguage" with indexLang to the box.
  void ClickButton();
};

}  // namespace tramvolta
