// A language row's click, delivered to its list box by name.
#include "localisation/button_language.h"

#include "platform/core/scene_object.h"

namespace tramvolta {

void ButtonLanguage::ClickButton() {
  if (platform::SceneObject* box = listLanguageBox.Get())
    box->SendMessage("ChangeLanguage", indexLang);
}

}  // namespace tramvolta
