// One font file serves every face, size and language that uses it: the faces of a CJK collection
// share one rasteriser yet keep their own regional glyphs, whatever order they are opened in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/text/font_face.h"
#include "support/temp_dir.h"
#include "text_test_support.h"

namespace tramvolta::platform {
namespace {

// Characters drawn differently in Japan and in mainland China.
constexpr const char* kRegionalText = "直骨";

// Fallbacks are off so that the given font alone supplies the glyphs, and the fixed size lets
// pixels from different layouts be compared.
TextStyle StyleIn(const Font& font, const char* language) {
  TextStyle style;
  style.font = font;
  style.language = language;
  style.size = 40;
  style.systemFallbacks = false;
  return style;
}

// Glyph ids belong to a font file, so the tests compare them only between layouts whose faces come
// from one file.
std::vector<std::uint32_t> Glyphs(const TextLayout& layout) {
  std::vector<std::uint32_t> glyphs;
  for (const GlyphQuad& quad : layout.quads)
    glyphs.push_back(quad.glyph);
  return glyphs;
}

// The pixels under every quad, one after the other.
std::vector<std::uint8_t> Pixels(const TextSystem& text, const TextLayout& layout) {
  std::vector<std::uint8_t> out;
  // Quad corners are fractions of a page, and this one size scales both axes: on a 1024 pixel
  // page, u0 = 0.25 starts at column 256.
  const auto size = static_cast<float>(text.Atlas().PageSize());
  for (const GlyphQuad& quad : layout.quads) {
    const Picture& page = text.Atlas().Page(quad.page);
    for (int y = static_cast<int>(quad.v0 * size); y < static_cast<int>(quad.v1 * size); ++y) {
      for (int x = static_cast<int>(quad.u0 * size); x < static_cast<int>(quad.u1 * size); ++x) {
        const auto channels = static_cast<std::size_t>(page.channels);
        // Rows lie one after the other: with a width of 1024 and 4 channels, x = 3 and y = 2 give
        // (2 * 1024 + 3) * 4 = 8204.
        const std::size_t at = (static_cast<std::size_t>(y) * page.width + x) * channels;
        // Only channel values are kept, not positions, so a glyph packed at different places in
        // two atlases still compares equal.
        out.insert(out.end(), page.rgba.begin() + at, page.rgba.begin() + at + channels);
      }
    }
  }
  return out;
}

TEST(FontSharing, CjkFacesOfOneCollectionKeepTheirOwnGlyphsInAnyOrder) {
  TextSystem fresh;
  Font japanese;
  Font chinese;
  TRAMVOLTA_NEED_FAMILY(fresh, "Noto Sans CJK JP", japanese);
  TRAMVOLTA_NEED_FAMILY(fresh, "Noto Sans CJK SC", chinese);
  // With separate files nothing would be shared between the faces, and the checks below would
  // prove nothing.
  if (japanese.file != chinese.file) GTEST_SKIP() << "the CJK faces are not one collection here";

  // The reference result: this system lays out the Japanese face without having laid out the
  // Chinese one.
  const TextLayout alone = fresh.Layout(kRegionalText, StyleIn(japanese, "ja"));
  ASSERT_EQ(alone.quads.size(), 2u);

  TextSystem both;  // the Chinese face first, then the Japanese one from the same file
  const TextLayout zh = both.Layout(kRegionalText, StyleIn(chinese, "zh-Hans"));
  const TextLayout ja = both.Layout(kRegionalText, StyleIn(japanese, "ja"));
  ASSERT_EQ(zh.quads.size(), 2u);
  EXPECT_NE(Glyphs(zh), Glyphs(ja)) << "each region keeps its own forms";
  EXPECT_EQ(Glyphs(ja), Glyphs(alone));
  // Each layout is read from the atlas of the system that made it, because its quads point into
  // that system's pages.
  EXPECT_EQ(Pixels(both, ja), Pixels(fresh, alone)) << "the shared rasteriser draws them alike";
  EXPECT_NE(Pixels(both, ja), Pixels(both, zh));
}

TEST(FontSharing, BoldAndRegularOfOneFamilyAreDrawnApart) {
  TextSystem text;
  Font regular;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans CJK JP", regular);
  const std::optional<Font> bold = text.Fonts().FindFamily("Noto Sans CJK JP", FontWeight::bold);
  ASSERT_TRUE(bold);
  const TextLayout thin = text.Layout(kRegionalText, StyleIn(regular, "ja"));
  const TextLayout thick = text.Layout(kRegionalText, StyleIn(*bold, "ja"));
  // Pixels are compared and not glyph ids, since two weights of a family can number their glyphs
  // alike.
  EXPECT_NE(Pixels(text, thin), Pixels(text, thick));
}

TEST(FontSharing, FallbackFacesOpenOnlyForCharactersTheFontsBeforeLack) {
  TextSystem text;
  Font latin;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", latin);
  if (!text_test::FamilyInstalled("Noto Sans CJK SC")) GTEST_SKIP() << "needs Noto Sans CJK SC";
  struct Case {
    const char* text;
    bool needsCjk;
  };
  // Accented Vietnamese must not bring in a CJK face, two Chinese characters after Latin text
  // must, and empty text must still lay out without error.
  const Case cases[] = {
      {"Tap to play", false}, {"Tiếng Việt", false}, {"Tap 中文", true}, {"", false}};
  for (const Case& c : cases) {
    TextStyle style = StyleIn(latin, "en");
    // StyleIn turned fallbacks off; this test is about when they are used.
    style.systemFallbacks = true;
    const TextLayout layout = text.Layout(c.text, style);
    ASSERT_TRUE(layout.Ok()) << c.text;
    // The requested font stays first even for the empty string, so the list must never be empty
    // here.
    EXPECT_EQ(layout.fonts.front().file, latin.file) << c.text;
    const bool cjk = std::any_of(layout.fonts.begin(), layout.fonts.end(), [](const Font& f) {
      return f.name.find("CJK") != std::string::npos;
    });
    EXPECT_EQ(cjk, c.needsCjk) << c.text;
    // Shows that the fallback really covered the characters, not just that it was opened.
    EXPECT_EQ(layout.missingGlyphs, 0) << c.text;
  }
}

TEST(FontFile, ReadsWhatIsThereAndNothingPastTheEnd) {
  test_support::TempDir folder;
  const std::string path = (folder / "bytes.bin").string();
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("0123456789", out);
    // Closing flushes the buffered bytes to disk before Open reads the file. fputs writes no
    // terminating null, hence a size of 10.
    std::fclose(out);
  }
  std::string error;
  const std::shared_ptr<text::FontFile> file = text::FontFile::Open(path, &error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->Size(), 10u);
  struct Case {
    std::size_t offset, count;
    std::size_t read;
    const char* bytes;
  };
  // A read inside the file, one across its end, one at the end and one beyond it. From offset 7
  // only 3 of the 10 bytes asked for remain, so Read returns 3.
  const Case cases[] = {{0, 4, 4, "0123"}, {7, 10, 3, "789"}, {10, 4, 0, ""}, {50, 4, 0, ""}};
  for (const Case& c : cases) {
    // The buffer holds the full count asked for, while only the bytes reported as read are
    // compared.
    std::vector<unsigned char> buffer(c.count, 0);
    ASSERT_EQ(file->Read(c.offset, buffer.data(), c.count), c.read) << c.offset;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(c.read)), c.bytes);
  }

  // A missing file gives a null pointer and a message in error.
  EXPECT_EQ(text::FontFile::Open((folder / "none.ttf").string(), &error), nullptr);
  EXPECT_NE(error.find("could not be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace tramvolta::platform
