// The game's language tables: for each text, one entry per language in the fixed language
// order below. A label shows the entry at Modules::indexLanguage, in the language's title or
// note font. The texts live in assets/languages/, one file per language; they are read once,
// when the game starts (Load) or the first time any table is touched, and never change.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/language_table_names.h"
#include "platform/core/resources.h"

namespace tramvolta {

class AllLanguages {
 public:
  AllLanguages() = delete;

  // English, Russian, French, German, Spanish, Portuguese, Arabic, Japanese, Korean,
  // Chinese, Vietnamese.
  static constexpr int kLanguageCount = 11;
  template <class T>
  using Table = std::array<T, kLanguageCount>;
  // One text in every language.
  using Texts = Table<std::string>;

  static constexpr std::string_view gameName = "Tramvolta";

  // Each language's name in its own language, as the language list shows it.
  static const Table<std::string_view> listLanguage;
  // The stored code of each language.
  static const Table<std::string_view> listLangShort;
  // The language tag the text service picks fonts and line breaking by; also the name of
  // the language's file under assets/languages/.
  static const Table<std::string_view> listLangTag;
  // Whether a language may be chosen.
  static const Table<bool> listSupport;

  // Filled once by the loading scene, one entry per language: the bold face for titles,
  // buttons and values, the regular face for notes, and the flags.
  static inline std::vector<platform::ResourceRef<platform::Font>> listFontLangA;
  static inline std::vector<platform::ResourceRef<platform::Font>> listFontLangB;
  static inline std::vector<platform::ResourceRef<platform::Sprite>> listIconLang;

  // Every text table, a function named as the table; every table of tables, a list of items.
#define TRAMVOLTA_DECLARE_TEXT_TABLE(name, source) static const Texts& name();
#define TRAMVOLTA_DECLARE_LIST_TABLE(name, items) static const std::vector<Texts>& name();
  TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_DECLARE_TEXT_TABLE, TRAMVOLTA_DECLARE_LIST_TABLE)
#undef TRAMVOLTA_DECLARE_TEXT_TABLE
#undef TRAMVOLTA_DECLARE_LIST_TABLE

  // Calls visit(name, table) for every text table, then for every table of tables, in the
  // order of the list of names.
  template <class Visitor>
  static void VisitTables(Visitor&& visit) {
#define TRAMVOLTA_VISIT_TEXT_TABLE(name, source) visit(std::string_view(#name), name());
#define TRAMVOLTA_SKIP_TABLE(name, detail)
    TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_VISIT_TEXT_TABLE, TRAMVOLTA_SKIP_TABLE)
#undef TRAMVOLTA_VISIT_TEXT_TABLE
  }
  template <class Visitor>
  static void VisitTablesOfTables(Visitor&& visit) {
#define TRAMVOLTA_VISIT_LIST_TABLE(name, items) visit(std::string_view(#name), name());
    TRAMVOLTA_LANGUAGE_TABLES(TRAMVOLTA_SKIP_TABLE, TRAMVOLTA_VISIT_LIST_TABLE)
#undef TRAMVOLTA_VISIT_LIST_TABLE
#undef TRAMVOLTA_SKIP_TABLE
  }

  // The entry of the current language (Modules::indexLanguage; one out of range reads as the
  // first language).
  static const std::string& Current(const Texts& table);
  // A language's fonts; null while the lists are empty. A language out of range reads as the
  // first.
  static platform::ResourceRef<platform::Font> TitleFont(int language);
  static platform::ResourceRef<platform::Font> NoteFont(int language);

  // Builds the tables from the eleven files in `languagesDir`: every problem of every file,
  // one a line, when any is broken, and then no table is built. Once the tables are built
  // they stay: a later call changes nothing and reports nothing. Safe from any thread.
  static std::string Load(const std::filesystem::path& languagesDir);
  static bool Loaded();
  // Where the first touch of a table reads the files when Load was not called: "languages"
  // in the game's data folder (the "assets" beside the executable or in the nearest folder
  // above it). A broken install found this way is logged and ends the program.
  static std::filesystem::path DefaultFolder();
};

}  // namespace tramvolta
