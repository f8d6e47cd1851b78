/*
 * Keeps the text of a one-line entry and passes each change on. SetValue, SetValueWithoutNotify,
 * Type and Press with backspace all go through Assign, which cleans, cuts and stores the text and
 * refreshes the labels. Submitting goes to EndEdit, which drops the focus and reports the text.
 */
#include "platform/ui/input_field.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/utf8.h"

namespace tramvolta::platform {

namespace {

bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// Bytes of the first `characters` code points of valid UTF-8 text.
std::size_t PrefixBytes(std::string_view utf8, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < utf8.size(); ++n) {
    char32_t cp;
    std::size_t length = Utf8SequenceLength(utf8.substr(at), &cp);
    // Stepping at least one byte keeps the loop moving when no sequence is recognised.
    at += length == 0 ? 1 : length;
  }
  return at;
}

}  // namespace

std::string CleanTypedText(std::string_view utf8) {
  std::string clean;
  while (!utf8.empty()) {
    char32_t cp;
    std::size_t length = Utf8SequenceLength(utf8, &cp);
    if (length == 0) {
      // Only one byte goes, so a valid character right after a broken one is still found.
      utf8.remove_prefix(1);
      continue;
    }
    if (!IsControl(cp)) clean.append(utf8.substr(0, length));
    utf8.remove_prefix(length);
  }
  return clean;
}

std::size_t CharacterCount(std::string_view utf8) {
  // Every byte but a continuation byte starts a character.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

void InputField::SetValue(std::string_view text) {
  if (Assign(std::string(text))) InvokeAll(onValueChanged, Object(), MessageArg{value_});
}

void InputField::SetValueWithoutNotify(std::string_view text) {
  Assign(std::string(text));
}

// Cleaning comes before the cut, so removed characters don't count towards the limit: with a limit
// of 3, "a", tab, "bcd" gives "abc". False means nothing changed, and SetValue then calls no
// routine.
bool InputField::Assign(std::string text) {
  text = CleanTypedText(text);
  if (characterLimit > 0) {
    text.resize(PrefixBytes(text, static_cast<std::size_t>(characterLimit)));
  }
  if (text == value_) return false;
  value_ = std::move(text);
  Show();
  return true;
}

void InputField::Type(std::string_view utf8) {
  if (!IsFocused() || !IsInteractable()) return;
  SetValue(value_ + std::string(utf8));
}

void InputField::Press(EditKey key) {
  if (!IsFocused() || !IsInteractable()) return;
  switch (key) {
    case EditKey::backspace: {
      if (value_.empty()) return;
      // Steps back over continuation bytes to remove one whole code point: in "aé" (3 bytes) cut
      // goes from 2 to 1.
      std::size_t cut = value_.size() - 1;
      while (cut > 0 && (static_cast<unsigned char>(value_[cut]) & 0xC0u) == 0x80u)
        --cut;
      SetValue(std::string_view(value_).substr(0, cut));
      return;
    }
    case EditKey::submit:
      EndEdit();
      return;
  }
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the routines run, so a submit from inside one does nothing.
  focused_ = false;
  InvokeAll(onEndEdit, Object(), MessageArg{value_});
}

void InputField::Show() {
  if (Text* label = textComponent.Get()) {
    label->text = value_;
    label->richText = false;
  }
  if (Text* hint = placeholder.Get()) hint->SetEnabled(value_.empty());
}

}  // namespace tramvolta::platform
