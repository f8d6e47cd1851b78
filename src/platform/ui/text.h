// A text label. Only what the label is lives here: the string as written (with any rich-text
// colour tags, which the text service reads when it lays the label out), the font, size,
// colour and alignment. Shaping and layout belong to the text service.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/ui/placement.h"

namespace tramvolta::platform {

class Text final : public BehaviourOf<Text> {
 public:
  std::string text;
  ResourceRef<Font> font;
  int fontSize = 14;
  Colour colour{1, 1, 1, 1};
  Alignment alignment{HorizontalAlignment::left, VerticalAlignment::top};
  // Lines break at the rectangle's width; otherwise they run on past it.
  bool wrap = true;
  // Colour tags in `text` are markup; otherwise they are shown as written.
  bool richText = true;
  float lineSpacing = 1;
  // Takes presses and blocks them from what lies beneath.
  bool raycastTarget = true;

  static void DeclareFields(FieldsOf<Text>& f) {
    f.Add("text", &Text::text).Add("font", &Text::font).Add("fontSize", &Text::fontSize);
    f.Add("colour", &Text::colour).Add("alignment", &Text::alignment, DeclareAlignmentFields);
    f.Add("wrap", &Text::wrap).Add("richText", &Text::richText);
    f.Add("lineSpacing", &Text::lineSpacing).Add("raycastTarget", &Text::raycastTarget);
  }
};

}  // namespace tramvolta::platform
