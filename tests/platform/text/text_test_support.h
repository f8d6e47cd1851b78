// Helpers shared by the text service's tests: the fonts a test needs, and what the atlas holds
// under a quad.
#pragma once

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text_system.h"

namespace tramvolta::platform::text_test {

// Whether the system has a face of the family, asked of fontconfig directly so that a fault
// of the discovery under test cannot turn into a skipped test.
inline bool FamilyInstalled(std::string_view family) {
  static std::map<std::string, bool, std::less<>> known;
  if (auto it = known.find(family); it != known.end()) return it->second;
  FcConfig* config = FcInitLoadConfigAndFonts();
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  const bool installed = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return known.emplace(name, installed).first->second;
}

// Skips the test, naming the family, when it is not installed; else finds it through the
// text service, which must then succeed.
#define TRAMVOLTA_NEED_FAMILY(text, family, into)                                             \
  do {                                                                                        \
    if (!::tramvolta::platform::text_test::FamilyInstalled(family)) {                         \
      GTEST_SKIP() << "needs the font family \"" << (family) << "\", which is not installed"; \
    }                                                                                         \
    auto found = (text).Fonts().FindFamily(family);                                           \
    ASSERT_TRUE(found) << "fontconfig lists \"" << (family) << "\" but discovery missed it";  \
    into = *found;                                                                            \
  } while (false)

// The alpha of a page's pixel, of either kind of page.
inline std::uint8_t AlphaAt(const Picture& page, int x, int y) {
  const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                  static_cast<std::size_t>(x);
  return page.channels == 1 ? page.rgba[at] : page.rgba[at * 4 + 3];
}

// Pixels under the quad that are not fully transparent.
inline int InkedPixels(const GlyphAtlas& atlas, const GlyphQuad& quad) {
  const Picture& page = atlas.Page(quad.page);
  const auto size = static_cast<float>(atlas.PageSize());
  int inked = 0;
  for (int y = static_cast<int>(quad.v0 * size); y < static_cast<int>(quad.v1 * size); ++y) {
    for (int x = static_cast<int>(quad.u0 * size); x < static_cast<int>(quad.u1 * size); ++x) {
      if (AlphaAt(page, x, y) > 0) ++inked;
    }
  }
  return inked;
}

// Every quad of the layout lands on inked pixels of the current atlas.
inline void ExpectAllInked(const TextSystem& text, const TextLayout& layout) {
  ASSERT_EQ(layout.atlasEpoch, text.Atlas().Epoch());
  for (const GlyphQuad& quad : layout.quads) {
    EXPECT_GT(InkedPixels(text.Atlas(), quad), 0)
        << "glyph " << quad.glyph << " at byte " << quad.sourceOffset;
  }
}

}  // namespace tramvolta::platform::text_test
