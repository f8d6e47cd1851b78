// A label that sizes its backdrop to its text: the backdrop grows by a fixed width per
// character and the text's rectangle follows it, keeping the margin it started with.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace tramvolta {

class AutoScaleUILabel final : public platform::BehaviourOf<AutoScaleUILabel> {
 public:
  float widthStart = 100;
  float widthPerUnit = 7;
  platform::BehaviourRef<platform::RectTransform> background;
  platform::BehaviourRef<platform::Text> myText;
  float deltaWidth = 0;

  static void DeclareFields(platform::FieldsOf<AutoScaleUILabel>& f);

  void OnStart() override;
  void OnFrame() override;

  // The length of a text in 16-bit units: one per character, two past U+FFFF (an emoji).
  static std::size_t Utf16Length(std::string_view text);
};

}  // namespace tramvolta
