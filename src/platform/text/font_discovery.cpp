// Font discovery through fontconfig.
#include "platform/text/font_discovery.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"

namespace tramvolta::platform {
namespace {

// Chooses font families by language and asks fontconfig which of them are installed. A label's
// font is the first hit in its language's list, while the fallback chain keeps each hit of its own
// list; both go through FirstInstalled, FindFamily and Match. FindFamily starts fontconfig before
// anything uses the configuration. Answers, chains and warnings given are remembered in plain maps
// and a set without a lock, so calls on one object must not overlap.
constexpr std::string_view kNotoSans = "Noto Sans";
constexpr std::string_view kArabic = "Noto Sans Arabic";
constexpr std::string_view kCjkJp = "Noto Sans CJK JP";
constexpr std::string_view kCjkKr = "Noto Sans CJK KR";
constexpr std::string_view kCjkSc = "Noto Sans CJK SC";
constexpr std::string_view kCjkTc = "Noto Sans CJK TC";
constexpr std::string_view kEmoji = "Noto Color Emoji";
constexpr std::string_view kLastResort = "DejaVu Sans";

enum class LanguageGroup { other, arabic, japanese, korean, simplifiedChinese, traditionalChinese };

// Sorts a tag by its first part, after lowering case and turning '_' into '-'. "zh_TW" becomes
// "zh-tw": the primary part is "zh", and "-tw" makes it traditional. A tag without '-' is its own
// primary part, and an empty one falls into `other`.
LanguageGroup GroupOf(std::string_view language) {
  std::string tag(language);
  for (char& c : tag) {
    c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  const std::string primary = tag.substr(0, tag.find('-'));
  if (primary == "ar" || primary == "fa" || primary == "ur") return LanguageGroup::arabic;
  if (primary == "ja") return LanguageGroup::japanese;
  if (primary == "ko") return LanguageGroup::korean;
  if (primary == "zh") {
    for (std::string_view traditional : {"-hant", "-tw", "-hk", "-mo"}) {
      if (tag.find(traditional) != std::string::npos) return LanguageGroup::traditionalChinese;
    }
    return LanguageGroup::simplifiedChinese;
  }
  return LanguageGroup::other;
}

// The CJK faces in the order a language prefers them: the glyphs of one Han character differ
// between them, and a reader notices the wrong one.
std::vector<std::string_view> CjkFamilies(LanguageGroup group) {
  // The default serves simplified Chinese and also `other`, which FallbackFamilies passes in for
  // languages outside CJK.
  switch (group) {
    case LanguageGroup::japanese:
      return {kCjkJp, kCjkSc, kCjkTc, kCjkKr};
    case LanguageGroup::korean:
      return {kCjkKr, kCjkJp, kCjkSc, kCjkTc};
    case LanguageGroup::traditionalChinese:
      return {kCjkTc, kCjkSc, kCjkJp, kCjkKr};
    default:
      return {kCjkSc, kCjkTc, kCjkJp, kCjkKr};
  }
}

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes of
// UTF-8 text can have as plain char.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Adds every font file under the folder, file by file in name order: unlike adding the folder
// itself, this writes no fontconfig cache (there is no cache folder in a configuration of our
// own), and the order does not depend on the file system.
void AddFolder(FcConfig* config, const std::filesystem::path& folder) {
  // The error_code overloads report an unreadable folder instead of throwing; files gathered
  // before the error are still added.
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  if (error) {
    Log::Warning("text: font folder " + folder.string() + " could not be read: " + error.message());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // Files that are not fonts are passed over by fontconfig; nothing to report.
    FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
  }
}

}  // namespace

// The views returned point at the constants above, not into `language`, so they outlive the
// argument.
std::vector<std::string_view> LanguageFamilies(std::string_view language) {
  const LanguageGroup group = GroupOf(language);
  std::vector<std::string_view> families;
  if (group == LanguageGroup::arabic) {
    families = {kArabic};
  } else if (group != LanguageGroup::other) {
    families = CjkFamilies(group);
  }
  families.push_back(kNotoSans);
  families.push_back(kLastResort);
  return families;
}

std::vector<std::string_view> FallbackFamilies(std::string_view language) {
  // front() needs no check, as CjkFamilies gives four families for every group.
  return {kNotoSans, kArabic, CjkFamilies(GroupOf(language)).front(), kEmoji, kLastResort};
}

// Owns the FcConfig and keeps fontconfig's types out of the header.
struct FontDiscovery::Config {
  FcConfig* config = nullptr;
  ~Config() {
    if (config != nullptr) FcConfigDestroy(config);
  }
};

FontDiscovery::FontDiscovery(std::vector<std::filesystem::path> folders)
    : folders_(std::move(folders)) {}

// Defined here because destroying the unique_ptr needs the complete Config.
FontDiscovery::~FontDiscovery() = default;

// Fontconfig starts on first use: reading its configuration takes a while, and a program that
// never shows text need not pay for it.
bool FontDiscovery::Start() {
  // Kept apart from config_ so that a failed start is neither repeated nor logged again; later
  // calls just get false.
  if (started_) return config_ != nullptr;
  started_ = true;
  auto config = std::make_unique<Config>();
  if (folders_.empty()) {
    config->config = FcInitLoadConfigAndFonts();
    if (config->config == nullptr) {
      error_ = "fontconfig could not read its configuration";
    }
  } else {
    // This configuration starts empty, so only files added from the folders can be matched.
    config->config = FcConfigCreate();
    if (config->config == nullptr) error_ = "fontconfig could not start";
    for (const auto& folder : folders_) {
      if (config->config != nullptr) AddFolder(config->config, folder);
    }
  }
  if (config->config == nullptr) {
    Log::Error("text: " + error_ + "; no installed font can be found");
    return false;
  }
  // Set only on success: elsewhere a non-null config_ means that fontconfig is ready.
  config_ = std::move(config);
  return true;
}

std::optional<Font> FontDiscovery::FindFamily(std::string_view family, FontWeight weight) {
  if (!Start()) return std::nullopt;
  // Fontconfig's matching is slow next to a layout, and the answer does not change while the
  // game runs.
  const std::string key = Lowered(family) + (weight == FontWeight::bold ? "/bold" : "/regular");
  // A remembered nullopt counts as an answer too, so a missing family is not matched again. The
  // key holds the weight, as in "noto sans/bold", because each weight may have its own file.
  if (auto known = families_.find(key); known != families_.end()) return known->second;
  std::optional<Font> found = Match(family, weight);
  families_.emplace(key, found);
  return found;
}

std::optional<Font> FontDiscovery::Match(std::string_view family, FontWeight weight) {
  // Fontconfig wants a terminated string, which a string_view does not promise.
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      weight == FontWeight::bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  // Both substitutions must come before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(config_->config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config_->config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;

  std::optional<Font> found;
  FcChar8* matchedFamily = nullptr;
  bool sameFamily = false;
  // FcFontMatch gives the nearest font it has, even of another family, so the name is checked. A
  // font may list several family names, and a match with any of them will do.
  for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &matchedFamily) == FcResultMatch; ++n) {
    if (FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(name.c_str())) == 0) {
      sameFamily = true;
    }
  }
  FcChar8* file = nullptr;
  int index = 0;
  // `file` points into `match`, so it has to be used before the pattern is destroyed below.
  if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    Font font;
    // The name follows the weight asked for, even when the closest face found has another.
    font.name = name + (weight == FontWeight::bold ? " Bold" : "");
    font.file = reinterpret_cast<const char*>(file);
    font.faceIndex = index;
    found = std::move(font);
  }
  FcPatternDestroy(match);
  return found;
}

std::optional<Font> FontDiscovery::FirstInstalled(const std::vector<std::string_view>& families,
                                                  FontWeight weight) {
  for (std::string_view family : families) {
    if (std::optional<Font> font = FindFamily(family, weight)) return font;
    // insert() reports true only the first time, so a family is warned about once, whichever
    // weight was wanted. Without a configuration nothing is said here, as Start() has already
    // logged the failure.
    if (reportedMissing_.insert(std::string(family)).second && config_ != nullptr) {
      Log::Warning("text: font family \"" + std::string(family) +
                   "\" is not installed; the next font of its chain stands in");
    }
  }
  return std::nullopt;
}

std::optional<Font> FontDiscovery::FontForLanguage(std::string_view language, FontWeight weight) {
  return FirstInstalled(LanguageFamilies(language), weight);
}

// The reference stays good for the life of this object: map nodes do not move when others are
// added, and no chain is erased or changed once stored.
const std::vector<Font>& FontDiscovery::FallbackChain(std::string_view language,
                                                      FontWeight weight) {
  const std::string key = Lowered(language) + (weight == FontWeight::bold ? "/bold" : "/regular");
  auto known = chains_.find(key);
  if (known != chains_.end()) return known->second;
  std::vector<Font> chain;
  for (std::string_view family : FallbackFamilies(language)) {
    // A list of one family makes FirstInstalled a plain lookup with its missing-font warning; a
    // family not found is left out and the order of the rest is kept.
    if (std::optional<Font> font = FirstInstalled({family}, weight)) {
      chain.push_back(std::move(*font));
    }
  }
  // An empty chain is stored as well, so the search is not repeated.
  return chains_.emplace(key, std::move(chain)).first->second;
}

}  // namespace tramvolta::platform
