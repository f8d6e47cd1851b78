// The fixed lists of the languages, and the text tables built once from the language files.
// The fixed lists are constant-initialised, so they can be read from anywhere, even during
// the start-up of other statics. The text tables are published once through an atomic
// pointer: readers after the build never take the lock.
#include "localisation/all_languages.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "localisation/language_tables.h"
#include "platform/core/file_util.h"
#include "platform/core/json_reader.h"
#include "platform/core/log.h"
#include "state/modules.h"

namespace tramvolta {

constinit const AllLanguages::Table<std::string_view> AllLanguages::listLanguage{
    "English", "Русский", "Français", "Deutsche", "Español",   "Português",
    "عربى",    "日本語",  "한국어",   "中文",     "Tiếng Việt"};

// The codes follow the device-language table, which gives country-like codes: Arabic is
// "SA", Japanese "JP", Korean "KR", Chinese "CN", Vietnamese "VN".
constinit const AllLanguages::Table<std::string_view> AllLanguages::listLangShort{
    "EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"};

constinit const AllLanguages::Table<std::string_view> AllLanguages::listLangTag{
    "en", "ru", "fr", "de", "es", "pt", "ar", "ja", "ko", "zh-Hans", "vi"};

constinit const AllLanguages::Table<bool> AllLanguages::listSupport{
    true, true, true, true, true, true, true, true, true, true, true};

namespace {

std::mutex buildLock;
// Set once, never reset: the tables live as long as the process.
std::atomic<const LanguageTables*> builtTables{nullptr};

// Under buildLock.
std::string BuildLocked(const std::filesystem::path& languagesDir) {
  if (builtTables.load(std::memory_order_acquire) != nullptr) return {};
  LanguageTablesRead read = ReadLanguageTables(languagesDir, Modules::coinBonusInvite);
  if (read.tables == nullptr) return platform::JoinLines(read.problems);
  builtTables.store(read.tables.release(), std::memory_order_release);
  return {};
}

const LanguageTables& Tables() {
  if (const LanguageTables* tables = builtTables.load(std::memory_order_acquire)) return *tables;
  std::lock_guard<std::mutex> hold(buildLock);
  const std::filesystem::path folder = AllLanguages::DefaultFolder();
  if (std::string problems = BuildLocked(folder); !problems.empty()) {
    // The game loads the tables before anything shows; getting here means the install
    // itself is broken, and no text could be shown.
    platform::Log::Error("the language tables in " + folder.string() + " are broken:\n" + problems);
    std::abort();
  }
  return *builtTables.load(std::memory_order_acquire);
}

int LanguageIndex(int language) {
  return language >= 0 && language < AllLanguages::kLanguageCount ? language : 0;
}

platform::ResourceRef<platform::Font> FontOf(
    const std::vector<platform::ResourceRef<platform::Font>>& fonts, int language) {
  const auto at = static_cast<std::size_t>(LanguageIndex(language));
  return at < fonts.size() ? fonts[at] : nullptr;
}

}  // namespace

#define TRAMVOLTA_DEFINE_TEXT_TABLE(name, source)   \
  const AllLanguages::Texts& AllLanguages::name() { \
    return Tables().Text(TextTableIndex::name);     \
  }
#define TRAMVOLTA_DEFINE_LIST_TABLE(name, items)                 \
  const std::vector<AllLanguages::Texts>& AllLanguages::name() { \
    return Tables().List(ListTableIndex::name);                  \
  }
TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_DEFINE_TEXT_TABLE, TRAMVOLTA_DEFINE_LIST_TABLE)
#undef TRAMVOLTA_DEFINE_TEXT_TABLE
#undef TRAMVOLTA_DEFINE_LIST_TABLE

const std::string& AllLanguages::Current(const Texts& table) {
  return table[static_cast<std::size_t>(LanguageIndex(Modules::indexLanguage))];
}

platform::ResourceRef<platform::Font> AllLanguages::TitleFont(int language) {
  return FontOf(listFontLangA, language);
}

platform::ResourceRef<platform::Font> AllLanguages::NoteFont(int language) {
  return FontOf(listFontLangB, language);
}

std::string AllLanguages::Load(const std::filesystem::path& languagesDir) {
  std::lock_guard<std::mutex> hold(buildLock);
  return BuildLocked(languagesDir);
}

bool AllLanguages::Loaded() {
  return builtTables.load(std::memory_order_acquire) != nullptr;
}

std::filesystem::path AllLanguages::DefaultFolder() {
  return platform::FindDataFolderNearExecutable("assets") / "languages";
}

}  // namespace tramvolta
