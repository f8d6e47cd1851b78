// The language list box: one row per language, each name in its own language's font and
// beside its flag. A row's click switches the game's language, stores the choice, refreshes
// the views that can be on screen behind the box and closes it; the close button and the back
// key close it without a change.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageListLanguage final : public platform::BehaviourOf<MessageListLanguage> {
 public:
  // The name of the row template under contentList; the rows made from it have other names.
  static constexpr std::string_view kRowTemplate = "Item";

  platform::ObjectHandle settingBox;   // refreshed by "StartShowMessage" after a choice
  platform::ObjectHandle pauseBox;     // refreshed by "UpdateLanguages"
  platform::ObjectHandle contentList;  // holds the row template and the rows
  platform::BehaviourRef<platform::Text> textTitle;

  static void DeclareFields(platform::FieldsOf<MessageListLanguage>& f) {
    f.Add("settingBox", &MessageListLanguage::settingBox)
        .Add("pauseBox", &MessageListLanguage::pauseBox);
    f.Add("contentList", &MessageListLanguage::contentList)
        .Add("textTitle", &MessageListLanguage::textTitle);
  }
  static void DeclareRoutines(platform::RoutinesOf<MessageListLanguage>& r) {
    r.Add("StartShowMessage", &MessageListLanguage::StartShowMessage);
    r.Add("ChangeLanguage", &MessageListLanguage::ChangeLanguage);
    r.Add("CloseListLanguage", &MessageListLanguage::CloseListLanguage);
  }

  // Fills the box: the title, then one row per language that may be chosen. Rows of an
  // earlier opening go first, so the list never grows.
  void StartShowMessage();
  // Switches to the language, stores it, refreshes the views behind the box and closes it.
  void ChangeLanguage(int indexLang);
  // Closes the box without a change.
  void CloseListLanguage();

  void OnEnabled() override;
  // The back key closes the box while it is open.
  void OnFrame() override;

 private:
  // Fires the box's closing animation, or switches the box off at once when it has none.
  void Close();
  // A row's flag, name and language.
  void FillRow(platform::SceneObject& row, int language);

  // Set from a close until the next opening: a second back press while the closing animation
  // plays must not leave a close pending for the next time the box opens.
  bool closing_ = false;
};

}  // namespace tramvolta
