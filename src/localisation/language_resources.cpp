// Each language's fonts from the text service's font discovery, and its drawn flag.
#include "localisation/language_resources.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "localisation/all_languages.h"
#include "localisation/flags.h"
#include "platform/core/log.h"

namespace tramvolta {
namespace {

using FontRef = platform::ResourceRef<platform::Font>;

// One resource per face, so that languages set in the same face share it.
class FontShelf {
 public:
  explicit FontShelf(platform::FontDiscovery& fonts) : fonts_(fonts) {}

  FontRef For(std::string_view language, platform::FontWeight weight) {
    std::optional<platform::Font> found = fonts_.FontForLanguage(language, weight);
    if (!found) return nullptr;
    // The index is part of the key because one font file can hold several faces: faces 0 and 1 of
    // one file get keys ending in #0 and #1, and so stay two resources.
    const std::string key = found->file + '#' + std::to_string(found->faceIndex);
    // A new key starts with a null reference, filled just below; for a known key the face just
    // found is dropped and the stored one returned.
    auto [at, added] = shelf_.try_emplace(key);
    if (added) {
      // Must come before the move, which hands the face over to a const resource.
      if (found->name.empty()) found->name = key;
      at->second = std::make_shared<const platform::Font>(std::move(*found));
    }
    return at->second;
  }

 private:
  platform::FontDiscovery& fonts_;
  std::map<std::string, FontRef> shelf_;
};

}  // namespace

void FillLanguageResources(platform::FontDiscovery& fonts) {
  FontShelf shelf(fonts);
  // Emptied first, so that a repeated call does not append a second set behind the first.
  AllLanguages::listFontLangA.clear();
  AllLanguages::listFontLangB.clear();
  std::string missing;
  for (int i = 0; i < AllLanguages::kLanguageCount; ++i) {
    const std::string_view tag = AllLanguages::listLangTag[i];
    FontRef bold = shelf.For(tag, platform::FontWeight::bold);
    FontRef regular = shelf.For(tag, platform::FontWeight::regular);
    if (!bold || !regular) {
      missing += (missing.empty() ? "" : ", ") + std::string(AllLanguages::listLanguage[i]);
    }
    // Pushed even when null: a skipped entry would shift every later language's font away from its
    // table index.
    AllLanguages::listFontLangA.push_back(std::move(bold));
    AllLanguages::listFontLangB.push_back(std::move(regular));
  }
  if (!missing.empty()) {
    platform::Log::Warning("text: no installed font for " + missing +
                           "; those labels use the default font");
  }
  AllLanguages::listIconLang = DrawFlagSprites();
}

}  // namespace tramvolta
