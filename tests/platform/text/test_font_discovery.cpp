// Finding fonts by family, and what stands in when a family is not installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/warning_capture.h"
#include "text_test_support.h"

namespace tramvolta::platform {
namespace {

// Looks fonts up by family name and checks the file, face index and name that come back. The first
// tests ask a TextSystem, so their results depend on the fonts installed on the machine. The
// fixture tests build a FontDiscovery over a temporary folder instead, so the set of fonts is
// known, and check what stands in for a missing family and what an empty folder yields.
TEST(FontDiscovery, FindsInstalledFamiliesWithTheirFileAndFace) {
  TextSystem text;
  struct Case {
    const char* family;
    int faceIndex;  // -1: any
  };
  const Case cases[] = {{"Noto Sans", 0},         {"Noto Sans Arabic", 0}, {"Noto Sans CJK JP", -1},
                        {"Noto Sans CJK KR", -1}, {"Noto Color Emoji", 0}, {"DejaVu Sans", 0}};
  int checked = 0;
  for (const Case& c : cases) {
    // Absent families are passed over, and checked counts the rest, so a machine with none of them
    // reports a skip, not an empty pass.
    if (!text_test::FamilyInstalled(c.family)) continue;
    const std::optional<Font> font = text.Fonts().FindFamily(c.family);
    ASSERT_TRUE(font) << c.family;
    EXPECT_TRUE(std::filesystem::is_regular_file(font->file)) << font->file;
    if (c.faceIndex >= 0) {
      EXPECT_EQ(font->faceIndex, c.faceIndex) << c.family;
    }
    EXPECT_EQ(font->name, c.family);
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "none of the Noto or DejaVu families is installed";
}

TEST(FontDiscovery, TheCjkFacesOfOneFileAreToldApart) {
  TextSystem text;
  Font japanese;
  Font korean;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans CJK JP", japanese);
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans CJK KR", korean);
  // File and index are compared as a pair: two faces may share a file or an index, but not both.
  EXPECT_NE(std::make_pair(japanese.file, japanese.faceIndex),
            std::make_pair(korean.file, korean.faceIndex));
}

TEST(FontDiscovery, AnUnknownFamilyIsNotReplacedByALookAlike) {
  TextSystem text;
  EXPECT_FALSE(text.Fonts().FindFamily("Tramvolta No Such Sans"));
}

TEST(FontDiscovery, BoldAsksForTheBoldFace) {
  TextSystem text;
  Font regular;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", regular);
  const std::optional<Font> bold = text.Fonts().FindFamily("Noto Sans", FontWeight::bold);
  ASSERT_TRUE(bold);
  EXPECT_NE(bold->file, regular.file);
  EXPECT_EQ(bold->name, "Noto Sans Bold");
}

// A font folder holding only some families shows each language's chain at work.
class FontFolder : public ::testing::Test {
 protected:
  // Keeps the font's own file name. create_symlink throws if that name exists, so two faces of one
  // file cannot both be linked.
  void Link(const Font& font) {
    const std::filesystem::path file = font.file;
    std::filesystem::create_symlink(file, folder / file.filename());
  }
  test_support::TempDir folder{"tramvolta-fonts"};
};

TEST_F(FontFolder, AMissingFamilyFallsBackAlongItsLanguageChain) {
  Font dejaVu;
  Font notoSans;
  {
    // This TextSystem only locates the two files; the Font values are declared outside the block
    // to outlast it.
    TextSystem system;
    TRAMVOLTA_NEED_FAMILY(system, "DejaVu Sans", dejaVu);
    TRAMVOLTA_NEED_FAMILY(system, "Noto Sans", notoSans);
  }
  Link(dejaVu);
  Link(notoSans);
  test_support::WarningCapture warnings;
  FontDiscovery fonts({folder.path()});
  struct Case {
    const char* language;
    const char* expected;
  };
  // With only two families linked, "ar", "ja" and "zh-Hant" must all reach Noto Sans and not
  // DejaVu Sans, which comes later in the chain.
  const Case cases[] = {
      {"ar", "Noto Sans"}, {"ja", "Noto Sans"}, {"zh-Hant", "Noto Sans"}, {"en", "Noto Sans"}};
  for (const Case& c : cases) {
    const std::optional<Font> font = fonts.FontForLanguage(c.language);
    ASSERT_TRUE(font) << c.language;
    EXPECT_EQ(font->name, c.expected) << c.language;
  }
  std::vector<std::string> chain;
  for (const Font& font : fonts.FallbackChain("ja"))
    chain.push_back(font.name);
  // Order counts, and families that are not in the folder must leave no entry.
  EXPECT_EQ(chain, (std::vector<std::string>{"Noto Sans", "DejaVu Sans"}));
  bool namedArabic = false;
  for (const std::string& line : warnings.lines) {
    // The quotes are part of the search, so a longer family name that merely starts the same way
    // does not match.
    namedArabic = namedArabic || line.find("\"Noto Sans Arabic\"") != std::string::npos;
  }
  EXPECT_TRUE(namedArabic) << "a missing family is reported by name";
}

TEST_F(FontFolder, NoFontAtAllIsAnAnswerNotACrash) {
  test_support::WarningCapture warnings;
  FontDiscovery fonts({folder.path()});
  EXPECT_FALSE(fonts.FontForLanguage("ja"));
  EXPECT_TRUE(fonts.FallbackChain("en").empty());
}

}  // namespace
}  // namespace tramvolta::platform
