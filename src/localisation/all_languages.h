// The game's language tables: for each text, one entry per language in the fixed language
// order below. A label shows the entry at Modules::indexLanguage.
#pragma once

#include <array>
#include <string_view>

namespace tramvolta {

class AllLanguages {
 public:
  AllLanguages() = delete;

  // English, Russian, French, German, Spanish, Portuguese, Arabic, Japanese, Korean,
  // Chinese, Vietnamese.
  static constexpr int kLanguageCount = 11;
  template <class T>
  using Table = std::array<T, kLanguageCount>;

  // Each language's name in its own language, as the language list shows it.
  static const Table<std::string_view> listLanguage;
  // The stored code of each language.
  static const Table<std::string_view> listLangShort;
  // The language tag the text service picks fonts and line breaking by.
  static const Table<std::string_view> listLangTag;
  // Whether a language may be chosen.
  static const Table<bool> listSupport;

  static const Table<std::string_view> topNoName;
};

}  // namespace tramvolta
