// The fonts and flags every language's labels are drawn with, as the loader fills them.
#include "localisation/language_resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "localisation/all_languages.h"
#include "platform/text/text_test_support.h"
#include "support/temp_dir.h"
#include "support/warning_capture.h"

namespace tramvolta {
namespace {

// Typed as std::size_t so that it compares with size() without mixing signed and unsigned values.
constexpr std::size_t kCount = AllLanguages::kLanguageCount;

// The lists are process-wide: each test starts and ends with them empty.
class LanguageResources : public testing::Test {
 protected:
  void SetUp() override { Empty(); }
  // Runs after a failed ASSERT as well, so a test that stops early doesn't leave its fonts to the
  // next one.
  void TearDown() override { Empty(); }
  static void Empty() {
    AllLanguages::listFontLangA.clear();
    AllLanguages::listFontLangB.clear();
    AllLanguages::listIconLang.clear();
  }
};

TEST_F(LanguageResources, EveryListHoldsElevenEntriesEvenWhenFilledAgain) {
  platform::FontDiscovery fonts;
  // The second round shows that filling replaces the entries: appending would give 22.
  for (int round = 0; round < 2; ++round) {
    FillLanguageResources(fonts);
    EXPECT_EQ(AllLanguages::listFontLangA.size(), kCount);
    EXPECT_EQ(AllLanguages::listFontLangB.size(), kCount);
    ASSERT_EQ(AllLanguages::listIconLang.size(), kCount);
  }
  for (const auto& flag : AllLanguages::listIconLang) {
    ASSERT_TRUE(flag && flag->picture);
    EXPECT_GT(flag->picture->width, flag->picture->height);
  }
}

TEST_F(LanguageResources, TitlesTakeTheBoldFaceAndNotesTheRegularOne) {
  struct Case {
    int language;
    const char* family;
  };
  const Case cases[] = {{0, "Noto Sans"},        {1, "Noto Sans"},        {10, "Noto Sans"},
                        {6, "Noto Sans Arabic"}, {7, "Noto Sans CJK JP"}, {8, "Noto Sans CJK KR"},
                        {9, "Noto Sans CJK SC"}};
  platform::FontDiscovery fonts;
  FillLanguageResources(fonts);
  // Counts the families that were really compared. A machine without some of them still tests the
  // others, and with none the test is reported as skipped, not as passed.
  int checked = 0;
  for (const Case& c : cases) {
    if (!platform::text_test::FamilyInstalled(c.family)) continue;
    const auto& bold = AllLanguages::listFontLangA[c.language];
    const auto& regular = AllLanguages::listFontLangB[c.language];
    ASSERT_TRUE(bold && regular) << c.family;
    EXPECT_EQ(regular->name, c.family);
    EXPECT_EQ(bold->name, std::string(c.family) + " Bold");
    // File and face index are compared as a pair because one font file can hold several faces: the
    // bold and the regular one may share the file and differ in the index alone.
    EXPECT_NE(std::make_pair(bold->file, bold->faceIndex),
              std::make_pair(regular->file, regular->faceIndex))
        << c.family;
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "none of the Noto families is installed";
}

TEST_F(LanguageResources, LanguagesSetInOneFaceShareOneFont) {
  if (!platform::text_test::FamilyInstalled("Noto Sans")) GTEST_SKIP() << "needs Noto Sans";
  platform::FontDiscovery fonts;
  // The checks below compare pointers, so an equal but separately loaded font would fail the first
  // two.
  FillLanguageResources(fonts);
  // English and French are both set in Noto Sans.
  EXPECT_EQ(AllLanguages::listFontLangA[0].get(), AllLanguages::listFontLangA[2].get());
  EXPECT_EQ(AllLanguages::listFontLangB[0].get(), AllLanguages::listFontLangB[2].get());
  EXPECT_NE(AllLanguages::listFontLangA[0].get(), AllLanguages::listFontLangB[0].get());
}

TEST_F(LanguageResources, WithoutFontsEveryEntryIsNullAndOneWarningNamesTheLanguages) {
  // Discovery is pointed at an empty folder, so the outcome doesn't depend on the fonts installed
  // on the machine.
  test_support::TempDir empty;
  platform::FontDiscovery fonts({empty.path()});
  // Has to exist before the lists are filled, or the warning would be missed.
  test_support::WarningCapture warnings;
  FillLanguageResources(fonts);
  ASSERT_EQ(AllLanguages::listFontLangA.size(), kCount);
  ASSERT_EQ(AllLanguages::listFontLangB.size(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    EXPECT_FALSE(AllLanguages::listFontLangA[i]) << i;
    EXPECT_FALSE(AllLanguages::listFontLangB[i]) << i;
  }
  EXPECT_EQ(AllLanguages::listIconLang.size(), kCount);  // flags need no font
  std::size_t fontWarnings = 0;
  for (const std::string& line : warnings.lines) {
    // Other warnings are passed over. The single matching line must name both English and
    // Japanese, so a warning per language would fail the count at the end.
    if (line.find("no installed font for") == std::string::npos) continue;
    ++fontWarnings;
    EXPECT_NE(line.find("English"), std::string::npos) << line;
    EXPECT_NE(line.find("日本語"), std::string::npos) << line;
  }
  EXPECT_EQ(fontWarnings, 1u);
}

}  // namespace
}  // namespace tramvolta
