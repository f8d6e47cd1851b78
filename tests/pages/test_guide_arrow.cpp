// The tutorial arrow shows the glyph its turn points at, whatever way the turn is written.
#include "pages/guide_arrow.h"

#include <gtest/gtest.h>

#include <vector>

namespace tramvolta {
namespace {

TEST(GuideArrow, EachQuarterTurnHasItsGlyph) {
  struct Case {
    float degrees;
    std::string_view glyph;
  };
  // The run's turns: 0 for left, 180 right, 270 up, 90 down; and the same written otherwise.
  const std::vector<Case> cases = {
      {0, "⬅️"},    {180, "➡️"},    {270, "⬆️"}, {90, "⬇️"},    {-90, "⬆️"},
      {-180, "➡️"}, {359.9f, "⬅️"}, {450, "⬇️"}, {89.0f, "⬇️"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GuideArrow::GlyphFor(c.degrees), c.glyph) << c.degrees;
}

}  // namespace
}  // namespace tramvolta
