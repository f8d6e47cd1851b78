// AllLanguages: the tables are built once, from the first good folder, whether by an explicit
// load or by the first touch of a table, and a broken folder builds nothing. Each case runs
// in a fresh process, since the tables of this one may be built already.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "localisation/language_folders.h"
#include "state/modules.h"

namespace tramvolta {
namespace {

using test_support::EnglishCopies;

// Doubles as the position of ru.json among the language files and as the index of the Russian
// entry in a built table.
constexpr int kRussian = 1;

// Changes one entry and leaves the rest of the English file as it was, so a load that fails or
// differs can be put down to menuShop alone.
std::string WithShop(const std::string& english, const std::string& shop) {
  nlohmann::json file = nlohmann::json::parse(english);
  file["menuShop"] = shop;
  return file.dump();
}

class AllLanguagesDeathTest : public ::testing::Test {
 protected:
  // A fresh process for each case: the child runs this test alone.
  AllLanguagesDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AllLanguagesDeathTest, ABrokenFolderBuildsNothingAndTheFirstGoodOneStays) {
  // The block runs in the child process, so it folds each result into ok and reports through the
  // exit code: 0 when all held, 1 otherwise. The third folder is valid too and its load returns no
  // problem, yet menuShop keeps the text of the second, which shows that a later load doesn't
  // rebuild.
  EXPECT_EXIT(
      {
        EnglishCopies broken;
        broken.Write(kRussian, "{}");
        const std::string problems = AllLanguages::Load(broken.Path());
        bool ok = problems.find("ru.json: menuShop: expected a text, found nothing") !=
                      std::string::npos &&
                  !AllLanguages::Loaded();
        EnglishCopies good;
        good.Write(kRussian, WithShop(good.English(), "МАГАЗИН"));
        ok = ok && AllLanguages::Load(good.Path()).empty() && AllLanguages::Loaded();
        EnglishCopies later;
        later.Write(kRussian, WithShop(later.English(), "ANDERS"));
        ok = ok && AllLanguages::Load(later.Path()).empty() &&
             AllLanguages::menuShop()[kRussian] == "МАГАЗИН";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AllLanguagesDeathTest, TheFirstTouchFromManyThreadsBuildsTheShippedTablesOnce) {
  // Each thread writes to its own slot of seen, so the writes need no lock, and the joins come
  // before the slots are read. Tables built twice would give two addresses and a set larger than
  // 1.
  EXPECT_EXIT(
      {
        std::vector<std::thread> readers;
        std::vector<const AllLanguages::Texts*> seen(8);
        for (std::size_t i = 0; i < seen.size(); ++i)
          readers.emplace_back([&seen, i] { seen[i] = &AllLanguages::menuTapToPlay(); });
        for (std::thread& reader : readers)
          reader.join();
        const std::set<const AllLanguages::Texts*> tables(seen.begin(), seen.end());
        const bool ok = tables.size() == 1 && AllLanguages::Loaded() &&
                        AllLanguages::menuTapToPlay()[0] == "Tap to play";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(AllLanguagesTest, TheCurrentEntryFollowsTheLanguageAndReadsEnglishOutOfRange) {
  ASSERT_EQ(AllLanguages::Load(test_support::ShippedLanguages()), "");
  const AllLanguages::Texts& table = AllLanguages::menuLanguage();
  // 11 is one past the last language and -1 one before the first; both must read entry 0. The loop
  // compares addresses, so two languages with the same text can't be mistaken for each other.
  const struct {
    int index;
    int expected;
  } cases[] = {{0, 0}, {6, 6}, {10, 10}, {11, 0}, {-1, 0}};
  for (const auto& c : cases) {
    Modules::indexLanguage = c.index;
    EXPECT_EQ(&AllLanguages::Current(table), &table[c.expected]) << c.index;
  }
  // The index is shared by the whole process, so it goes back to English for the tests that
  // follow.
  Modules::indexLanguage = 0;
}

TEST(AllLanguagesTest, FontsAreNullUntilTheListsAreFilled) {
  const auto saved = AllLanguages::listFontLangB;
  AllLanguages::listFontLangB.clear();
  EXPECT_EQ(AllLanguages::NoteFont(3), nullptr);
  auto font = std::make_shared<platform::Font>();
  // Just entry 0 gets a font, so the lookup with kLanguageCount below can succeed only by falling
  // back to English.
  AllLanguages::listFontLangB.assign(AllLanguages::kLanguageCount, nullptr);
  AllLanguages::listFontLangB[0] = font;
  EXPECT_EQ(AllLanguages::NoteFont(AllLanguages::kLanguageCount), font);
  AllLanguages::listFontLangB = saved;
}

TEST(AllLanguagesTest, CheckAssetsReadsTheLanguageFilesAsTheGameDoes) {
  test_support::TempDir assets;
  std::filesystem::create_directories(assets / "languages");
  EnglishCopies files;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    std::filesystem::copy_file(LanguageFile(files.Path(), language),
                               LanguageFile(assets / "languages", language));
  }
  EXPECT_TRUE(content::CheckAssets(assets.path()).empty());
  // The stream is a temporary that closes at the end of this statement, so the new text is on disk
  // before CheckAssets reads it.
  std::ofstream(LanguageFile(assets / "languages", kRussian)) << WithShop(files.English(), "");
  const std::vector<std::string> problems = content::CheckAssets(assets.path());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("ru.json: menuShop: expected a text that is not empty"),
            std::string::npos)
      << problems[0];
}

}  // namespace
}  // namespace tramvolta
