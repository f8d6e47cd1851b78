// The checking reader of the language files. Every file is read whole and every problem of
// every file is reported, so that a translator fixes a file in one go; the tables are built
// only when all eleven are good, never half of them.
#include "localisation/language_tables.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/file_util.h"
#include "platform/core/json_reader.h"

namespace tramvolta {

using platform::JsonDocument;
using platform::JsonObject;
using platform::JsonProblems;
using platform::JsonValue;

namespace {

constexpr int kEnglish = 0;
// Put in for each malformed byte, so that the rest of the file can still be checked and the
// entry that holds the byte named.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What one file holds, table by table; nothing where the file's entry is broken.
struct FileTexts {
  std::array<std::optional<std::string>, kTextTables.size()> texts;
  std::array<std::vector<std::optional<std::string>>, kListTables.size()> lists;
};

// The last table name written as a key ("name" and its colon) before `offset`: where a fault
// in the JSON follows, for a translator looking for it.
std::optional<std::string_view> KeyBefore(std::string_view text, std::size_t offset) {
  std::optional<std::string_view> key;
  std::size_t best = 0;
  auto consider = [&](std::string_view name) {
    const std::string quoted = "\"" + std::string(name) + "\"";
    for (std::size_t at = text.find(quoted); at != std::string_view::npos && at < offset;
         at = text.find(quoted, at + 1)) {
      std::size_t colon = at + quoted.size();
      while (colon < text.size() && std::isspace(static_cast<unsigned char>(text[colon])))
        ++colon;
      if (colon < offset && text[colon] == ':' && (!key || at > best)) {
        best = at;
        key = name;
      }
    }
  };
  for (const TextTableName& t : kTextTables)
    consider(t.name);
  for (const ListTableName& l : kListTables)
    consider(l.name);
  return key;
}

// The text with each malformed byte replaced.
std::string ReplaceMalformedBytes(std::string text) {
  std::size_t from = 0;
  while (auto bad = platform::FirstBadUtf8(std::string_view(text).substr(from))) {
    const std::size_t at = from + *bad;
    text.replace(at, 1, kReplacement);
    from = at + kReplacement.size();
  }
  return text;
}

std::string TagList(const std::vector<std::string>& tags) {
  if (tags.empty()) return "none";
  std::string list;
  for (const std::string& tag : tags)
    list += tag;
  return list;
}

// One entry: a text that is not empty, with the placeholder once when it needs one and the
// colour markup of the English entry.
// `bytesReplaced`: the file had malformed bytes, replaced by kReplacement.
std::optional<std::string> ReadEntry(const JsonValue& value, TableSource source,
                                     const std::optional<std::string>& english,
                                     bool bytesReplaced) {
  if (!value.IsString()) {
    value.Fail("a text");
    return std::nullopt;
  }
  std::optional<std::string> text = value.String();
  if (text->empty()) {
    value.Fail("a text that is not empty");
    return std::nullopt;
  }
  bool good = true;
  if (bytesReplaced && text->find(kReplacement) != std::string::npos) {
    value.Report("expected UTF-8 text, found a malformed byte in this entry");
    good = false;
  }
  if (source == TableSource::invite) {
    std::size_t count = 0;
    for (std::size_t at = text->find(kInvitePlaceholder); at != std::string::npos;
         at = text->find(kInvitePlaceholder, at + kInvitePlaceholder.size())) {
      ++count;
    }
    if (count != 1) {
      value.Report("expected the placeholder " + std::string(kInvitePlaceholder) +
                   " exactly once, found it " + std::to_string(count) + " times");
      good = false;
    }
  }
  if (english) {
    const std::vector<std::string> expected = ColourTags(*english);
    const std::vector<std::string> found = ColourTags(*text);
    if (found != expected) {
      value.Report("expected the colour tags of the English entry, " + TagList(expected) +
                   ", found " + TagList(found));
      good = false;
    }
  }
  return good ? text : std::nullopt;
}

void ReadFileTables(JsonObject& top, const FileTexts* english, bool bytesReplaced, FileTexts& out) {
  for (std::size_t t = 0; t < kTextTables.size(); ++t) {
    const TextTableName& table = kTextTables[t];
    if (table.source == TableSource::gameName) continue;
    JsonValue value = top.Get(table.name);
    out.texts[t] = ReadEntry(value, table.source,
                             english != nullptr ? english->texts[t] : std::nullopt, bytesReplaced);
  }
  for (std::size_t l = 0; l < kListTables.size(); ++l) {
    const ListTableName& table = kListTables[l];
    JsonValue value = top.Get(table.name);
    const std::string what = "a list of " + std::to_string(table.items) + " texts";
    auto items = value.IsArray() ? value.Elements() : std::nullopt;
    if (!items || items->size() != table.items) {
      value.Fail(what);
      continue;
    }
    out.lists[l].resize(table.items);
    for (std::size_t i = 0; i < table.items; ++i) {
      const std::optional<std::string> reference =
          english != nullptr && english->lists[l].size() == table.items ? english->lists[l][i]
                                                                        : std::nullopt;
      out.lists[l][i] = ReadEntry((*items)[i], TableSource::file, reference, bytesReplaced);
    }
  }
  // Keys of no table: a misspelt name would otherwise leave its table without this language.
  for (const std::string& key : top.Keys()) {
    if (key == "comment") continue;
    const auto text = std::find_if(kTextTables.begin(), kTextTables.end(),
                                   [&](const TextTableName& t) { return t.name == key; });
    const bool listed = std::any_of(kListTables.begin(), kListTables.end(),
                                    [&](const ListTableName& l) { return l.name == key; });
    if (listed || (text != kTextTables.end() && text->source != TableSource::gameName)) continue;
    const std::string quoted = platform::QuoteForMessage(key);
    const std::string place =
        top.Place().empty() ? quoted.substr(1, quoted.size() - 2) : top.Place() + "/" + key;
    top.Problems().Expected(
        place, text != kTextTables.end()
                   ? "no entry for this table (every entry is the game's title), found one"
                   : "only the tables of the English file, found a table the game does not have");
    top.Allow(key);
  }
  top.Finish();
}

std::optional<std::string> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  bytes.resize(kMaxLanguageFileBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// Reads one file into `out`; its problems into `problems`.
void ReadFile(const std::filesystem::path& file, const FileTexts* english, FileTexts& out,
              std::vector<std::string>& problems) {
  JsonProblems found(file.string());
  auto keep = [&problems](const JsonProblems& from) {
    for (std::string& line : from.Messages())
      problems.push_back(std::move(line));
  };
  std::error_code error;
  std::optional<std::string> text;
  if (std::filesystem::is_regular_file(file, error)) text = ReadBytes(file);
  if (!text) {
    found.Report("", "expected a language file, found none that can be read");
    return keep(found);
  }
  if (text->size() > kMaxLanguageFileBytes) {
    found.Report("", "expected a file of at most " + std::to_string(kMaxLanguageFileBytes) +
                         " bytes, found a larger one");
    return keep(found);
  }
  const std::optional<std::size_t> bad = platform::FirstBadUtf8(*text);
  const bool bytesReplaced = bad.has_value();
  if (bytesReplaced) {
    // Checked on with each malformed byte replaced, so that every entry holding one is named
    // and the rest of the file is still checked.
    found.Report(platform::LineAndColumn(*text, *bad + 1),
                 "expected UTF-8 text, found a malformed byte");
    *text = ReplaceMalformedBytes(std::move(*text));
  }
  JsonDocument document;
  JsonProblems syntax(file.string());
  if (!document.Parse(*text, syntax)) {
    keep(found);
    // A fault of the JSON itself: the entry it follows helps a translator find it.
    std::optional<std::string_view> key;
    if (auto at = document.SyntaxFault()) key = KeyBefore(*text, *at);
    for (std::string line : syntax.Messages()) {
      if (key) line += " (after the entry " + std::string(*key) + ")";
      problems.push_back(std::move(line));
    }
    return;
  }
  JsonValue root = document.Root(found);
  {
    JsonObject top = root.Object();
    if (top.Valid()) ReadFileTables(top, english, bytesReplaced, out);
  }
  keep(found);
}

}  // namespace

std::filesystem::path LanguageFile(const std::filesystem::path& languagesDir, int language) {
  return languagesDir / (std::string(AllLanguages::listLangTag[language]) + ".json");
}

std::vector<std::string> ColourTags(std::string_view text) {
  std::vector<std::string> tags;
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::string_view kOpen = "<color=";
  constexpr std::string_view kClose = "</color>";
  for (std::size_t at = lower.find('<'); at != std::string::npos; at = lower.find('<', at + 1)) {
    const std::string_view rest = std::string_view(lower).substr(at);
    if (rest.starts_with(kClose)) {
      tags.emplace_back(kClose);
    } else if (rest.starts_with(kOpen)) {
      const std::size_t end = rest.find('>');
      if (end != std::string_view::npos) tags.emplace_back(rest.substr(0, end + 1));
    }
  }
  return tags;
}

LanguageTablesRead ReadLanguageTables(const std::filesystem::path& languagesDir,
                                      int coinBonusInvite) {
  LanguageTablesRead read;
  std::array<FileTexts, AllLanguages::kLanguageCount> files;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    const FileTexts* english = language == kEnglish ? nullptr : &files[kEnglish];
    ReadFile(LanguageFile(languagesDir, language), english, files[language], read.problems);
  }
  if (!read.problems.empty()) return read;

  auto tables = std::make_unique<LanguageTables>();
  const std::string bonus = std::to_string(coinBonusInvite);
  for (std::size_t t = 0; t < kTextTables.size(); ++t) {
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
      std::string& entry = tables->texts[t][language];
      switch (kTextTables[t].source) {
        case TableSource::file:
          entry = *files[language].texts[t];
          break;
        case TableSource::invite:
          entry = *files[language].texts[t];
          entry.replace(entry.find(kInvitePlaceholder), kInvitePlaceholder.size(), bonus);
          break;
        case TableSource::gameName:
          entry = AllLanguages::gameName;
          break;
      }
    }
  }
  for (std::size_t l = 0; l < kListTables.size(); ++l) {
    tables->lists[l].resize(kListTables[l].items);
    for (std::size_t item = 0; item < kListTables[l].items; ++item) {
      for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
        tables->lists[l][item][language] = *files[language].lists[l][item];
      }
    }
  }
  read.tables = std::move(tables);
  return read;
}

}  // namespace tramvolta
