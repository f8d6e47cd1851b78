// The self-sizing label.
#include "world/effects/auto_scale_ui_label.h"

#include "platform/core/utf8.h"

namespace tramvolta {

// Fits a backdrop's width to the text it holds, then fits the text's own rectangle to the
// backdrop. OnStart measures the margin between the two once, and OnFrame recomputes both widths
// from the current text, so a changed string is picked up without a call. The measurement has to
// come before the first OnFrame, which overwrites the sizes it is taken from.
void AutoScaleUILabel::DeclareFields(platform::FieldsOf<AutoScaleUILabel>& f) {
  f.Add("widthStart", &AutoScaleUILabel::widthStart);
  f.Add("widthPerUnit", &AutoScaleUILabel::widthPerUnit);
  f.Add("background", &AutoScaleUILabel::background).Add("myText", &AutoScaleUILabel::myText);
  f.Add("deltaWidth", &AutoScaleUILabel::deltaWidth);
}

// Two letters, "a" and "é", and one emoji count as 1 + 1 + 2 = 4, though they take 7 bytes in
// UTF-8.
std::size_t AutoScaleUILabel::Utf16Length(std::string_view text) {
  std::size_t units = 0;
  while (!text.empty()) {
    char32_t codePoint = 0;
    std::size_t length = platform::Utf8SequenceLength(text, &codePoint);
    if (length == 0) {
      // A malformed byte shows as one replacement character.
      length = 1;
      codePoint = 0xFFFD;
    }
    units += codePoint > 0xFFFF ? 2 : 1;
    // At least one byte goes each round, even for malformed input, so the loop ends.
    text.remove_prefix(length);
  }
  return units;
}

void AutoScaleUILabel::OnStart() {
  if (auto* own = Object().GetBehaviour<platform::Text>())
    myText = platform::BehaviourRef<platform::Text>(*own);
  const auto* backdrop = background.Get();
  const auto* textRect = Object().GetBehaviour<platform::RectTransform>();
  if (backdrop != nullptr && textRect != nullptr)
    deltaWidth = backdrop->Size().x - textRect->Size().x;
}

void AutoScaleUILabel::OnFrame() {
  platform::RectTransform* backdrop = background.Get();
  const platform::Text* text = myText.Get();
  if (backdrop == nullptr || text == nullptr) return;
  // With the defaults, 10 units give 100 + 10 × 7 = 170; a deltaWidth of 20 then leaves 150 for
  // the text.
  const float width = widthStart + static_cast<float>(Utf16Length(text->text)) * widthPerUnit;
  backdrop->SetSizeWithCurrentAnchors(platform::Axis::horizontal, width);
  if (auto* textRect = Object().GetBehaviour<platform::RectTransform>()) {
    textRect->SetSizeWithCurrentAnchors(platform::Axis::horizontal, width - deltaWidth);
    // The margin applies to the width only; the height is taken over whole.
    textRect->SetSizeWithCurrentAnchors(platform::Axis::vertical, backdrop->Size().y);
  }
}

}  // namespace tramvolta
