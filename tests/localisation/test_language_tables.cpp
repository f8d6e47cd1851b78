// The language tables: the shipped files give every table its eleven entries, and the
// checking reader refuses each kind of broken file, naming the file and the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "localisation/language_folders.h"
#include "localisation/language_tables.h"

namespace tramvolta {
namespace {

using test_support::EnglishCopies;
using test_support::ShippedLanguages;

// These indices pick the file to break and must agree with the names the expected problems begin
// with: ru.json, ja.json and vi.json.
constexpr int kRussian = 1;
constexpr int kJapanese = 7;
constexpr int kVietnamese = 10;

// Gives one text with a newline after each problem, used in failure messages and for searching all
// the problems at once.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

TEST(LanguageTablesTest, TheShippedFilesGiveEveryTableItsElevenEntries) {
  // The second argument is the invite bonus that the reader puts into menuNoteInvite in place of
  // the placeholder.
  LanguageTablesRead read = ReadLanguageTables(ShippedLanguages(), 300);
  // The tables are null when a problem was found, so the test must stop here before it reads
  // through the pointer.
  ASSERT_NE(read.tables, nullptr) << Joined(read.problems);
  // The texts run parallel to kTextTables: the same t selects the name and the entries, followed
  // by the language.
  for (std::size_t t = 0; t < kTextTables.size(); ++t) {
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
      EXPECT_FALSE(read.tables->texts[t][language].empty())
          << kTextTables[t].name << " in " << AllLanguages::listLangTag[language];
    }
  }
  for (std::size_t l = 0; l < kListTables.size(); ++l) {
    // An ASSERT, since the loop below indexes by the expected number of items and would run past
    // the end of a shorter list.
    ASSERT_EQ(read.tables->lists[l].size(), kListTables[l].items) << kListTables[l].name;
    for (std::size_t item = 0; item < kListTables[l].items; ++item) {
      for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
        EXPECT_FALSE(read.tables->lists[l][item][language].empty())
            << kListTables[l].name << "[" << item << "] in " << AllLanguages::listLangTag[language];
      }
    }
  }
}

TEST(LanguageTablesTest, TheNamesListEveryTableOnce) {
  // Text and list tables share one set, so a name used twice, even once in each kind, makes the
  // set smaller than the two counts together.
  std::set<std::string_view> names;
  for (const TextTableName& t : kTextTables)
    names.insert(t.name);
  for (const ListTableName& l : kListTables)
    names.insert(l.name);
  EXPECT_EQ(names.size(), kTextTables.size() + kListTables.size());
  // The files hold every table but the title, which is the game's name everywhere.
  EXPECT_EQ(kTextTables.size(), 123u);
  // The item counts in the order of kListTables. The sizes are compared first because the loop
  // indexes both.
  const std::vector<std::size_t> items{7, 10, 5, 5};
  ASSERT_EQ(kListTables.size(), items.size());
  for (std::size_t l = 0; l < items.size(); ++l)
    EXPECT_EQ(kListTables[l].items, items[l]) << kListTables[l].name;
  const nlohmann::json english =
      nlohmann::json::parse(test_support::ReadBytes(ShippedLanguages() / "en.json"));
  // With 123 text tables and 4 list tables there are 127 names, and the English file has 126
  // entries: all but notifiTitle.
  EXPECT_EQ(english.size(), names.size() - 1);
  EXPECT_FALSE(english.contains("notifiTitle"));
}

TEST(LanguageTablesTest, TheInviteNoteCarriesTheBonusAndTheTitleIsTheGameName) {
  EnglishCopies files;
  // The bonus of 450 differs from the 300 used by the other tests, so a number fixed in a text
  // would be noticed. All the files here are copies of the English one, which is why the same
  // English words are expected for each language.
  LanguageTablesRead read = ReadLanguageTables(files.Path(), 450);
  ASSERT_NE(read.tables, nullptr) << Joined(read.problems);
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    const std::string& note = read.tables->Text(TextTableIndex::menuNoteInvite)[language];
    EXPECT_NE(note.find("(450 coins/ friend)"), std::string::npos) << note;
    EXPECT_EQ(note.find(kInvitePlaceholder), std::string::npos) << note;
    EXPECT_EQ(read.tables->Text(TextTableIndex::notifiTitle)[language], "Tramvolta");
  }
}

// Edits the parsed file and writes it out again, so the result is well-formed JSON and the refusal
// comes from its content. The rewriting changes the layout, so cases that depend on line numbers
// use Replaced.
std::string Edited(const std::string& english, const std::function<void(nlohmann::json&)>& edit) {
  nlohmann::json file = nlohmann::json::parse(english);
  edit(file);
  return file.dump(2);
}

// Works on the raw text, which allows broken JSON or UTF-8 that a JSON writer would not produce.
// It changes the first match alone. When nothing matches, the text comes back unchanged, so a case
// whose search text no longer occurs in the English file ends as a failed refusal test.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One way to break a language file. The field what also becomes the name of the test, so it has to
// stay unique once its punctuation has been replaced.
struct Refusal {
  const char* what;
  int language;
  std::function<std::string(const std::string& english)> edit;
  const char* expected;  // one whole problem line, after the folder
};

// Each case starts from a valid English text and breaks one thing in it. In the UTF-8 case the
// byte C3 opens a two-byte character, but 28 cannot continue one, so the entry is malformed while
// the JSON around it stays intact.
const Refusal kRefusals[] = {
    {"missing key", kRussian,
     [](const std::string& en) { return Edited(en, [](auto& f) { f.erase("menuTapToPlay"); }); },
     "ru.json: menuTapToPlay: expected a text, found nothing"},
    {"extra key", kRussian,
     [](const std::string& en) { return Edited(en, [](auto& f) { f["menuTapToPlai"] = "x"; }); },
     "ru.json: menuTapToPlai: expected only the tables of the English file, found a table the "
     "game does not have"},
    {"the title in a file", kRussian,
     [](const std::string& en) { return Edited(en, [](auto& f) { f["notifiTitle"] = "T"; }); },
     "ru.json: notifiTitle: expected no entry for this table (every entry is the game's title), "
     "found one"},
    {"empty entry", kJapanese,
     [](const std::string& en) { return Edited(en, [](auto& f) { f["menuShop"] = ""; }); },
     "ja.json: menuShop: expected a text that is not empty, found the string \"\""},
    {"number entry", kJapanese,
     [](const std::string& en) { return Edited(en, [](auto& f) { f["menuShop"] = 5; }); },
     "ja.json: menuShop: expected a text, found 5"},
    {"wrong item count", kVietnamese,
     [](const std::string& en) {
       // Removes the last hero, index 6 of 7, which leaves the 6 values the message reports.
       return Edited(en, [](auto& f) { f["heroInfoHero"].erase(f["heroInfoHero"].size() - 1); });
     },
     "vi.json: heroInfoHero: expected a list of 7 texts, found an array of 6 values"},
    {"a table of tables as a text", kVietnamese,
     [](const std::string& en) {
       return Edited(en, [](auto& f) { f["otherNameItemBonus"] = "x"; });
     },
     "vi.json: otherNameItemBonus: expected a list of 5 texts, found the string \"x\""},
    {"empty item", kVietnamese,
     [](const std::string& en) {
       // The index in the expected message counts from 0, so [3] is the fourth item.
       return Edited(en, [](auto& f) { f["heroInfoHoverboard"][3] = ""; });
     },
     "vi.json: heroInfoHoverboard[3]: expected a text that is not empty, found the string \"\""},
    {"bad UTF-8", kRussian,
     [](const std::string& en) { return Replaced(en, "\"SHOP\"", "\"SH\xC3\x28P\""); },
     "ru.json: menuShop: expected UTF-8 text, found a malformed byte in this entry"},
    {"bad JSON", kRussian,
     [](const std::string& en) {
       // Dropping the comma leaves the entry itself readable, and the parser stumbles on what
       // comes after it, hence "after the entry menuShop". Line and column depend on the layout of
       // the shipped English file: adding a line above menuShop shifts them.
       return Replaced(en, "\"menuShop\": \"SHOP\",", "\"menuShop\": \"SHOP\"");
     },
     "ru.json: line 11, column 14: expected valid JSON (after the entry menuShop)"},
    {"not an object", kRussian, [](const std::string&) { return std::string("[]"); },
     "ru.json: expected an object, found an empty array"},
    {"missing placeholder", kRussian,
     [](const std::string& en) { return Replaced(en, "{coinBonusInvite}", "300"); },
     "ru.json: menuNoteInvite: expected the placeholder {coinBonusInvite} exactly once, found it "
     "0 times"},
    {"placeholder twice", kRussian,
     [](const std::string& en) {
       return Replaced(en, "{coinBonusInvite}", "{coinBonusInvite}{coinBonusInvite}");
     },
     "ru.json: menuNoteInvite: expected the placeholder {coinBonusInvite} exactly once, found it "
     "2 times"},
    {"colour tags swapped", kJapanese,
     [](const std::string& en) {
       // Changes the first tag and keeps the text and the second tag, so the message must list
       // both tags in order, not just the one that differs.
       return Replaced(en, "<color=orange>5000</color>", "<color=red>5000</color>");
     },
     "ja.json: playBonusContent: expected the colour tags of the English entry, "
     "<color=orange></color><color=green></color>, found "
     "<color=red></color><color=green></color>"},
    {"colour tag dropped", kJapanese,
     [](const std::string& en) {
       return Replaced(en, "<color=green>HOVERBOARD</color>", "HOVERBOARD");
     },
     "ja.json: menuNoteHoverboard: expected the colour tags of the English entry, "
     "<color=green></color>, found none"},
    {"colour tag in an item", kJapanese,
     [](const std::string& en) {
       // The reverse of a dropped tag: the English item has none, so a tag added by a translation
       // is refused too.
       return Replaced(en, "Name: Max", "<color=red>Name</color>: Max");
     },
     "ja.json: heroInfoHero[0]: expected the colour tags of the English entry, none, found "
     "<color=red></color>"},
};

class LanguageRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(LanguageRefusalTest, NamesTheFileTheEntryAndWhatWasExpected) {
  const Refusal& refusal = GetParam();
  EnglishCopies files;
  // One file is broken and the others stay valid, so the refusal must come from this edit.
  files.Write(refusal.language, refusal.edit(files.English()));
  LanguageTablesRead read = ReadLanguageTables(files.Path(), 300);
  EXPECT_EQ(read.tables, nullptr);
  const std::string file = LanguageFile(files.Path(), refusal.language).string();
  // The line has to start with the full path of the broken file, so the same complaint about
  // another file doesn't count. The expected text begins with the bare file name, which overlaps
  // the end of that path.
  const bool named = std::any_of(read.problems.begin(), read.problems.end(), [&](const auto& line) {
    return line.starts_with(file + ": ") && line.find(refusal.expected) != std::string::npos;
  });
  EXPECT_TRUE(named) << "expected a line with: " << refusal.expected << "\nfound:\n"
                     << Joined(read.problems);
}

INSTANTIATE_TEST_SUITE_P(Refusals, LanguageRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) {
                           // Test names may hold just letters, digits and underscores here, so
                           // "bad UTF-8" becomes "bad_UTF_8".
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(LanguageTablesTest, ReportsEveryProblemOfEveryFile) {
  EnglishCopies files;
  // Three files are broken in different ways, and the Russian one twice. All four problems must
  // appear in one read, which fails if the reader stops at the first bad entry or the first bad
  // file.
  std::filesystem::remove(LanguageFile(files.Path(), kVietnamese));
  files.Write(kRussian, Edited(files.English(), [](auto& f) {
                f.erase("menuHero");
                f["menuShop"] = "";
              }));
  files.Write(kJapanese, "{ \"menuShop\": ");
  LanguageTablesRead read = ReadLanguageTables(files.Path(), 300);
  EXPECT_EQ(read.tables, nullptr);
  const std::string text = Joined(read.problems);
  for (const char* expected :
       {"ru.json: menuHero: expected a text, found nothing",
        "ru.json: menuShop: expected a text that is not empty",
        "ja.json: line 1, column 15: expected valid JSON (after the entry menuShop)",
        "vi.json: expected a language file, found none that can be read"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST(LanguageTablesTest, ColourTagsAreComparedByNameInAnyCase) {
  // Tags come back in order and in lower case, without the text between them. A colour given as a
  // hex value is kept like a named one.
  EXPECT_EQ(ColourTags("a <COLOR=Green>b</Color> c <color=#ff0000>d</color>"),
            (std::vector<std::string>{"<color=green>", "</color>", "<color=#ff0000>", "</color>"}));
  // Angle brackets alone don't make a tag, so plain comparisons in a text are left out.
  EXPECT_TRUE(ColourTags("1 < 2 > 0").empty());
}

}  // namespace
}  // namespace tramvolta
