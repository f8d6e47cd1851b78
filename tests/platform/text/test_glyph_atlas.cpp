// Packing glyphs into atlas pages: no overlaps, new pages when full, a bounded size, and the
// versions the drawer watches.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text/glyph_atlas.h"

namespace tramvolta::platform {
namespace {

bool Overlap(const AtlasRegion& a, const AtlasRegion& b) {
  return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

TEST(GlyphAtlas, PacksGlyphsOfMixedSizesWithoutOverlapAndAddsPagesUpToTheLimit) {
  GlyphAtlas atlas({64, 2});
  EXPECT_EQ(atlas.PageCount(), 0);
  std::vector<AtlasRegion> regions;
  const int sizes[][2] = {{10, 12}, {7, 20}, {12, 12}, {30, 9}, {5, 5}};
  for (int i = 0; i < 200; ++i) {
    const auto region = atlas.Allocate(sizes[i % 5][0], sizes[i % 5][1]);
    if (!region) break;
    EXPECT_GE(region->x, 0);
    EXPECT_GE(region->y, 0);
    EXPECT_LE(region->x + region->width, 64);
    EXPECT_LE(region->y + region->height, 64);
    for (const AtlasRegion& other : regions)
      ASSERT_FALSE(Overlap(*region, other));
    regions.push_back(*region);
  }
  // Small glyphs still fill the gaps the large ones left, until nothing fits any more.
  while (const auto region = atlas.Allocate(5, 5)) {
    for (const AtlasRegion& other : regions)
      ASSERT_FALSE(Overlap(*region, other));
    regions.push_back(*region);
    ASSERT_LT(regions.size(), 1000u) << "two pages of 64 pixels hold far fewer glyphs";
  }
  EXPECT_EQ(atlas.PageCount(), 2);
  EXPECT_FALSE(GlyphAtlas({64, 2}).Allocate(64, 10)) << "wider than a page with its padding";
}

TEST(GlyphAtlas, WritesMoveTheVersionsAndClearingStartsANewEpoch) {
  GlyphAtlas atlas({32, 1});
  const auto region = atlas.Allocate(2, 2);
  ASSERT_TRUE(region);
  const std::uint64_t before = atlas.Version();
  const std::uint64_t pageBefore = atlas.PageVersion(0);
  const std::uint8_t pixels[2 * 2 * 4] = {255, 255, 255, 10, 255, 255, 255, 20,
                                          255, 255, 255, 30, 255, 255, 255, 40};
  atlas.Write(*region, pixels, 8);
  EXPECT_GT(atlas.Version(), before);
  EXPECT_GT(atlas.PageVersion(0), pageBefore);
  const Picture& page = atlas.Page(0);
  EXPECT_EQ(page.rgba[(static_cast<std::size_t>(region->y + 1) * 32 + region->x + 1) * 4 + 3], 40);

  const std::uint64_t epoch = atlas.Epoch();
  atlas.Clear();
  EXPECT_EQ(atlas.Epoch(), epoch + 1);
  EXPECT_EQ(page.rgba[(static_cast<std::size_t>(region->y + 1) * 32 + region->x + 1) * 4 + 3], 0);
  const auto again = atlas.Allocate(2, 2);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, region->x) << "a cleared page fills from its start again";
  EXPECT_EQ(again->y, region->y);
}

}  // namespace
}  // namespace tramvolta::platform
