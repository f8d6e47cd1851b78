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

  // The stored code of each language.
  static const Table<std::string_view> listLangShort;
  // Whether a language may be chosen.
  static const Table<bool> listSupport;

  static const Table<std::string_view> topNoName;
};

}  // namespace tramvolta
