// The tutorial arrow's glyph follows its turn.
#include "pages/guide_arrow.h"

#include <array>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

std::string_view GuideArrow::GlyphFor(float degrees) {
  // A quarter turn at a time: left, down, right, up.
  static constexpr std::array<std::string_view, 4> kGlyphs = {"⬅️", "⬇️", "➡️",
                                                              "⬆️"};
  float turn = std::fmod(degrees, 360.0f);
  if (turn < 0) turn += 360.0f;
  const int quarter = static_cast<int>(std::lround(turn / 90.0f)) % 4;
  return kGlyphs[static_cast<std::size_t>(quarter)];
}

void GuideArrow::OnFrame() {
  auto* text = Object().GetBehaviour<platform::Text>();
  if (text == nullptr) return;
  const std::string_view glyph = GlyphFor(Object().LocalEulerAngles().z);
  if (text->text != glyph) text->text = std::string(glyph);
}

}  // namespace tramvolta
