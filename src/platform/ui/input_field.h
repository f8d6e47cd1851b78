// A one-line text entry. A press on it gives it the keyboard focus; text typed while it has the
// focus goes into it, within the character limit. Its text label shows what was typed, as
// typed (markup in it is not interpreted); the placeholder label shows while it is empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/routine_binding.h"
#include "platform/ui/text.h"

namespace tramvolta::platform {

class UserInterface;

enum class EditKey { backspace, submit };

// The text with every malformed UTF-8 sequence and every control character (line breaks and
// tabs included) taken out.
std::string CleanTypedText(std::string_view utf8);
// The number of characters (code points) of valid UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

class InputField final : public BehaviourOf<InputField>, public PointerHandler {
 public:
  BehaviourRef<Text> textComponent;
  BehaviourRef<Text> placeholder;
  int characterLimit = 0;  // in characters; 0 for none
  bool interactable = true;
  // Called with the text, as a string, after each change and when editing ends.
  std::vector<RoutineBinding> onValueChanged;
  std::vector<RoutineBinding> onEndEdit;

  static void DeclareFields(FieldsOf<InputField>& f) {
    f.Add("textComponent", &InputField::textComponent);
    f.Add("placeholder", &InputField::placeholder);
    f.Add("characterLimit", &InputField::characterLimit);
    f.Add("interactable", &InputField::interactable);
    f.Add("onValueChanged", &InputField::onValueChanged, DeclareRoutineBindingFields);
    f.Add("onEndEdit", &InputField::onEndEdit, DeclareRoutineBindingFields);
    f.AddCustom(
        "value",
        [](InputField& field, const JsonValue& v, FieldContext&) {
          if (auto text = v.String()) field.SetValueWithoutNotify(*text);
        },
        [](const InputField& field, JsonWriter& w) { w.String(field.Value()); });
  }

  const std::string& Value() const { return value_; }
  // Cleaned and cut to the limit as typed text is; a change calls onValueChanged.
  void SetValue(std::string_view text);
  void SetValueWithoutNotify(std::string_view text);
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  bool IsFocused() const { return focused_ && IsActiveAndEnabled(); }

  // Editing, as the user interface delivers it to the focused field.
  void Type(std::string_view utf8);
  void Press(EditKey key);

  void OnEnabled() override { Show(); }
  void OnDisabled() override { focused_ = false; }

 private:
  friend class UserInterface;
  void Focus() { focused_ = true; }
  void EndEdit();
  bool Assign(std::string text);
  void Show();

  std::string value_;
  bool focused_ = false;
};

}  // namespace tramvolta::platform
