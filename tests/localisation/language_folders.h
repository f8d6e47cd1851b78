// Language folders for the tests: the shipped one, and a fixture of eleven copies of the
// English file that a test may break one file and one entry at a time.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "localisation/all_languages.h"
#include "localisation/language_tables.h"
#include "support/temp_dir.h"

namespace tramvolta::test_support {

inline std::filesystem::path ShippedLanguages() {
  return std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "languages";
}

// Eleven good files: the English reference under every language's name.
class EnglishCopies {
 public:
  EnglishCopies() : english_(ReadBytes(ShippedLanguages() / "en.json")) {
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
      Write(language, english_);
    }
  }
  const std::filesystem::path& Path() const { return dir_.path(); }
  const std::string& English() const { return english_; }
  void Write(int language, const std::string& text) const {
    std::ofstream(LanguageFile(dir_.path(), language), std::ios::binary | std::ios::trunc) << text;
  }

 private:
  TempDir dir_{"tramvolta-languages"};
  std::string english_;
};

}  // namespace tramvolta::test_support
