// The language files and the checking reader that turns them into the game's tables. Each
// file, assets/languages/<tag>.json, is one flat JSON object keyed by table name: a text
// table's entry is a string, a table of tables' a list of strings with the table's item
// count. English is the reference: every other file has exactly its tables, and keeps the
// colour markup of each English entry, so that a translation colours the same words.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/all_languages.h"

namespace tramvolta {

// Where a text table's entries come from.
enum class TableSource {
  file,      // one entry per language file
  invite,    // the same, with the invite bonus put in for kInvitePlaceholder
  gameName,  // not in the files: every entry is the game's title
};

struct TextTableName {
  std::string_view name;
  TableSource source;
};
struct ListTableName {
  std::string_view name;
  std::size_t items;
};

#define TRAMVOLTA_TEXT_TABLE_NAME(name, source) TextTableName{#name, TableSource::source},
#define TRAMVOLTA_NO_TABLE_NAME(name, detail)
inline constexpr std::array kTextTables{
    TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_TEXT_TABLE_NAME, TRAMVOLTA_NO_TABLE_NAME)};
#undef TRAMVOLTA_TEXT_TABLE_NAME

#define TRAMVOLTA_LIST_TABLE_NAME(name, items) ListTableName{#name, items},
inline constexpr std::array kListTables{
    TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_NO_TABLE_NAME, TRAMVOLTA_LIST_TABLE_NAME)};
#undef TRAMVOLTA_LIST_TABLE_NAME
#undef TRAMVOLTA_NO_TABLE_NAME

// Positions in the tables below, by name.
#define TRAMVOLTA_TABLE_POSITION(name, detail) name,
#define TRAMVOLTA_NO_TABLE_POSITION(name, detail)
enum class TextTableIndex : std::size_t {
  TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_TABLE_POSITION, TRAMVOLTA_NO_TABLE_POSITION)
};
enum class ListTableIndex : std::size_t {
  TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_NO_TABLE_POSITION, TRAMVOLTA_TABLE_POSITION)
};
#undef TRAMVOLTA_TABLE_POSITION
#undef TRAMVOLTA_NO_TABLE_POSITION

// The invite note carries this once; the tables hold the bonus in decimal in its place.
inline constexpr std::string_view kInvitePlaceholder = "{coinBonusInvite}";
// Far above any real language file: a larger one is refused before it is parsed.
inline constexpr std::size_t kMaxLanguageFileBytes = 1 << 20;

struct LanguageTables {
  std::array<AllLanguages::Texts, kTextTables.size()> texts;
  std::array<std::vector<AllLanguages::Texts>, kListTables.size()> lists;

  const AllLanguages::Texts& Text(TextTableIndex table) const {
    return texts[static_cast<std::size_t>(table)];
  }
  const std::vector<AllLanguages::Texts>& List(ListTableIndex table) const {
    return lists[static_cast<std::size_t>(table)];
  }
};

struct LanguageTablesRead {
  std::unique_ptr<const LanguageTables> tables;  // null when any file has a problem
  std::vector<std::string> problems;             // of every file, one a line
};

// The file of a language in `languagesDir`.
std::filesystem::path LanguageFile(const std::filesystem::path& languagesDir, int language);

// Reads and checks the eleven files; the invite note gets `coinBonusInvite`.
LanguageTablesRead ReadLanguageTables(const std::filesystem::path& languagesDir,
                                      int coinBonusInvite);

// The colour markup of a text: its opening tags (as written) and closing tags, in order.
std::vector<std::string> ColourTags(std::string_view text);

}  // namespace tramvolta
