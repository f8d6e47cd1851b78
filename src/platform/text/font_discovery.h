// Finding installed fonts by family through fontconfig, and the families each language's text
// is set in. A missing family is never an error here: the next family of the list stands in.
//
// A label's font for a language (LanguageFamilies), first installed wins:
//   ar        Noto Sans Arabic → Noto Sans → DejaVu Sans
//   ja        Noto Sans CJK JP → CJK SC → CJK TC → CJK KR → Noto Sans → DejaVu Sans
//   ko        Noto Sans CJK KR → CJK JP → CJK SC → CJK TC → Noto Sans → DejaVu Sans
//   zh        Noto Sans CJK SC → CJK TC → CJK JP → CJK KR → Noto Sans → DejaVu Sans
//   zh-Hant, zh-TW, zh-HK   the same with CJK TC first
//   any other Noto Sans → DejaVu Sans
// Characters that font lacks come from the fallback chain (FallbackFamilies), each installed
// family in turn: Noto Sans → Noto Sans Arabic → the language's CJK face (SC when the language
// is not one of CJK) → Noto Color Emoji → DejaVu Sans.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/resources.h"

namespace tramvolta::platform {

enum class FontWeight { regular, bold };

// Languages are BCP 47 tags ("en", "ar", "ja", "zh-Hans"); case and '_' for '-' do not matter.
std::vector<std::string_view> LanguageFamilies(std::string_view language);
std::vector<std::string_view> FallbackFamilies(std::string_view language);

class FontDiscovery {
 public:
  // Without folders: the system's fonts, as fontconfig's own configuration lists them. With
  // folders: only the fonts found in them (fonts shipped with the game, or a test's own set).
  explicit FontDiscovery(std::vector<std::filesystem::path> folders = {});
  ~FontDiscovery();
  FontDiscovery(const FontDiscovery&) = delete;
  FontDiscovery& operator=(const FontDiscovery&) = delete;

  // The face of exactly this family, closest to the weight; nothing when the family is not
  // installed (fontconfig's look-alike substitutes are refused).
  std::optional<Font> FindFamily(std::string_view family, FontWeight weight = FontWeight::regular);
  // The first installed family of LanguageFamilies; nothing when none is.
  std::optional<Font> FontForLanguage(std::string_view language,
                                      FontWeight weight = FontWeight::regular);
  // The installed families of FallbackFamilies, in order; empty when none is installed.
  const std::vector<Font>& FallbackChain(std::string_view language,
                                         FontWeight weight = FontWeight::regular);

  // Why fontconfig could not start; empty when it did (or has not been needed yet).
  const std::string& Error() const { return error_; }

 private:
  struct Config;
  bool Start();
  std::optional<Font> Match(std::string_view family, FontWeight weight);
  std::optional<Font> FirstInstalled(const std::vector<std::string_view>& families,
                                     FontWeight weight);

  std::vector<std::filesystem::path> folders_;
  std::unique_ptr<Config> config_;
  bool started_ = false;
  std::string error_;
  std::map<std::string, std::vector<Font>, std::less<>> chains_;
  std::map<std::string, std::optional<Font>, std::less<>> families_;  // answers so far
  std::set<std::string, std::less<>> reportedMissing_;  // families already warned about
};

}  // namespace tramvolta::platform
