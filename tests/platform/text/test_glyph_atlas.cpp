// Packing glyphs into atlas pages: no overlaps, new pages when full, a bounded size, pages of
// one byte a pixel for plain glyphs and RGBA for colour ones, and the versions the drawer
// watches.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text/glyph_atlas.h"

namespace tramvolta::platform {
namespace {

// Exercises the atlas directly, with no fonts involved: Allocate hands out regions, Write fills
// them, and the tests read pages, versions and the epoch back to see what changed. Overlap treats
// regions as half-open rectangles, so glyphs that merely touch at an edge do not overlap, and
// neither do regions on different pages. Every atlas here is built from a page size and a page
// cap, and the expected coordinates and page counts follow from those two numbers.
bool Overlap(const AtlasRegion& a, const AtlasRegion& b) {
  return a.page == b.page && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

TEST(GlyphAtlas, PacksGlyphsOfMixedSizesWithoutOverlapAndAddsPagesUpToTheLimit) {
  GlyphAtlas atlas({64, 2});
  EXPECT_EQ(atlas.PageCount(), 0);
  std::vector<AtlasRegion> regions;
  const int sizes[][2] = {{10, 12}, {7, 20}, {12, 12}, {30, 9}, {5, 5}};
  // One round of the five sizes covers 699 pixels, so 200 requests would need 27,960, while two
  // pages of 64 by 64 hold 8,192. The loop therefore has to end through the empty result, not
  // through its counter.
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
    // At 25 pixels a glyph, 8,192 pixels hold at most 327 of them. The bound of 1000 ends the test
    // if Allocate were never to report a full atlas.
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
  // Four RGBA pixels in two rows. Their alphas all differ, so a swapped row or column would show.
  // The 8 passed to Write is the bytes in one source row: two pixels of four bytes.
  const std::uint8_t pixels[2 * 2 * 4] = {255, 255, 255, 10, 255, 255, 255, 20,
                                          255, 255, 255, 30, 255, 255, 255, 40};
  atlas.Write(*region, pixels, 8);
  EXPECT_GT(atlas.Version(), before);
  EXPECT_GT(atlas.PageVersion(0), pageBefore);
  // This reference is read again after Clear, so clearing has to zero the page in place and must
  // not replace it.
  const Picture& page = atlas.Page(0);
  ASSERT_EQ(page.channels, 1) << "a plain glyph's page holds coverage alone";
  // Column 1 of row 1 is the last source pixel, alpha 40. With one byte a pixel the index is row
  // times 32 plus column.
  EXPECT_EQ(page.rgba[static_cast<std::size_t>(region->y + 1) * 32 + region->x + 1], 40);

  const std::uint64_t epoch = atlas.Epoch();
  atlas.Clear();
  EXPECT_EQ(atlas.Epoch(), epoch + 1);
  EXPECT_EQ(page.rgba[static_cast<std::size_t>(region->y + 1) * 32 + region->x + 1], 0);
  const auto again = atlas.Allocate(2, 2);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, region->x) << "a cleared page fills from its start again";
  EXPECT_EQ(again->y, region->y);
}

TEST(GlyphAtlas, PlainAndColourGlyphsGoOnPagesOfTheirOwnKindWithinOnePageCap) {
  GlyphAtlas atlas({32, 3});
  const auto plain = atlas.Allocate(2, 1);
  const auto colour = atlas.Allocate(2, 1, AtlasPixels::colour);
  const auto plainAgain = atlas.Allocate(2, 1);
  ASSERT_TRUE(plain && colour && plainAgain);
  EXPECT_EQ(plain->page, plainAgain->page);
  EXPECT_NE(plain->page, colour->page);
  ASSERT_EQ(atlas.PageCount(), 2);
  EXPECT_EQ(atlas.Page(plain->page).channels, 1);
  EXPECT_EQ(atlas.Page(plain->page).rgba.size(), 32u * 32u) << "a quarter of an RGBA page";
  EXPECT_EQ(atlas.Page(colour->page).channels, 4);
  EXPECT_EQ(atlas.Page(colour->page).rgba.size(), 32u * 32u * 4u);

  // Two pixels of RGBA each: the plain page keeps the alpha, the colour page all four bytes.
  const std::uint8_t pixels[8] = {255, 255, 255, 77, 10, 20, 30, 99};
  atlas.Write(*plain, pixels, 8);
  atlas.Write(*colour, pixels, 8);
  const Picture& plainPage = atlas.Page(plain->page);
  const std::size_t plainAt = static_cast<std::size_t>(plain->y) * 32 + plain->x;
  EXPECT_EQ(plainPage.rgba[plainAt], 77);
  EXPECT_EQ(plainPage.rgba[plainAt + 1], 99);
  const Picture& colourPage = atlas.Page(colour->page);
  // The same position as on a plain page, times four, because each pixel takes four bytes here.
  const std::size_t colourAt = (static_cast<std::size_t>(colour->y) * 32 + colour->x) * 4;
  const std::vector<std::uint8_t> written(colourPage.rgba.begin() + colourAt,
                                          colourPage.rgba.begin() + colourAt + 8);
  EXPECT_EQ(written, std::vector<std::uint8_t>(pixels, pixels + 8));

  // The cap counts pages of both kinds: filling the plain pages leaves no room for a third.
  while (atlas.Allocate(28, 28)) {
  }
  // A second region of 28 by 28 fits neither beside nor below another on a page of 32, so each
  // page takes at most one and the loop soon reaches the cap.
  EXPECT_EQ(atlas.PageCount(), 3);
  EXPECT_EQ(atlas.Page(2).channels, 1);
  EXPECT_FALSE(atlas.Allocate(28, 28, AtlasPixels::colour)) << "the one colour page is used";
  EXPECT_TRUE(atlas.Allocate(2, 2, AtlasPixels::colour)) << "but not full";
}

TEST(GlyphAtlas, AClearedPageTakesTheKindItIsNeededFor) {
  GlyphAtlas atlas({32, 1});
  ASSERT_TRUE(atlas.Allocate(4, 4, AtlasPixels::colour));
  EXPECT_FALSE(atlas.Allocate(4, 4)) << "the only page holds colour glyphs";
  atlas.Clear();
  // Page 0 still exists after Clear. Its version is read before the allocation that turns it from
  // four channels into one.
  const std::uint64_t before = atlas.PageVersion(0);
  const auto region = atlas.Allocate(4, 4);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->page, 0);
  EXPECT_EQ(atlas.Page(0).channels, 1);
  EXPECT_EQ(atlas.Page(0).rgba.size(), 32u * 32u);
  EXPECT_GT(atlas.PageVersion(0), before) << "the drawer must upload the page anew";
}

}  // namespace
}  // namespace tramvolta::platform
