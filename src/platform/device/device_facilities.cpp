// Device facilities of the desktop build: language names and locale mapping, local date and
// time (real, pinned, parsed), the installation's identifier and the data folder.
#include "platform/device/device_facilities.h"

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/hex.h"
#include "platform/core/log.h"
#include "platform/device/hmac_sha256.h"

namespace tramvolta::platform {

namespace {

// Names by which a language can be looked up. SystemLanguageName hands out `english`, while
// SystemLanguageFromName accepts either one, so "Chinese (simplified)" and chineseSimplified lead
// to the same enumerator.
struct LanguageNames {
  std::string_view english;     // the name shown and accepted
  std::string_view identifier;  // the enumerator, accepted too: it needs no quotes in a shell
};

// The position of a row is the numeric value of its enumerator: both lookups cast between index
// and SystemLanguage without a search by value. A language inserted into the enum needs its row at
// the same place here, or every later name shifts by one.
constexpr std::array<LanguageNames, kSystemLanguageCount> kLanguageNames = {{
    {"Afrikaans", "afrikaans"},
    {"Arabic", "arabic"},
    {"Basque", "basque"},
    {"Belarusian", "belarusian"},
    {"Bulgarian", "bulgarian"},
    {"Catalan", "catalan"},
    {"Chinese", "chinese"},
    {"Czech", "czech"},
    {"Danish", "danish"},
    {"Dutch", "dutch"},
    {"English", "english"},
    {"Estonian", "estonian"},
    {"Faroese", "faroese"},
    {"Finnish", "finnish"},
    {"French", "french"},
    {"German", "german"},
    {"Greek", "greek"},
    {"Hebrew", "hebrew"},
    {"Hungarian", "hungarian"},
    {"Icelandic", "icelandic"},
    {"Indonesian", "indonesian"},
    {"Italian", "italian"},
    {"Japanese", "japanese"},
    {"Korean", "korean"},
    {"Latvian", "latvian"},
    {"Lithuanian", "lithuanian"},
    {"Norwegian", "norwegian"},
    {"Polish", "polish"},
    {"Portuguese", "portuguese"},
    {"Romanian", "romanian"},
    {"Russian", "russian"},
    {"Serbo-Croatian", "serboCroatian"},
    {"Slovak", "slovak"},
    {"Slovenian", "slovenian"},
    {"Spanish", "spanish"},
    {"Swedish", "swedish"},
    {"Thai", "thai"},
    {"Turkish", "turkish"},
    {"Ukrainian", "ukrainian"},
    {"Vietnamese", "vietnamese"},
    {"Chinese (simplified)", "chineseSimplified"},
    {"Chinese (traditional)", "chineseTraditional"},
    {"unknown language", "unknown"},
}};
// Catches an enumerator added without raising the count. It compares the count and the last value,
// not the order of the rows, which has to be kept by hand.
static_assert(static_cast<int>(SystemLanguage::unknown) == kSystemLanguageCount - 1);

// One row per code, so a language may have several ("no", "nb" and "nn" are all Norwegian).
// LanguageFromLocale takes the first row that matches; "zh" is a starting point there, refined by
// script or region.
struct LanguageCode {
  std::string_view code;
  SystemLanguage language;
};

// ISO 639-1 codes, with the withdrawn ones ("iw", "in") that older systems still report.
constexpr std::array<LanguageCode, 47> kLanguageCodes = {{
    {"af", SystemLanguage::afrikaans},     {"ar", SystemLanguage::arabic},
    {"eu", SystemLanguage::basque},        {"be", SystemLanguage::belarusian},
    {"bg", SystemLanguage::bulgarian},     {"ca", SystemLanguage::catalan},
    {"zh", SystemLanguage::chinese},       {"cs", SystemLanguage::czech},
    {"da", SystemLanguage::danish},        {"nl", SystemLanguage::dutch},
    {"en", SystemLanguage::english},       {"et", SystemLanguage::estonian},
    {"fo", SystemLanguage::faroese},       {"fi", SystemLanguage::finnish},
    {"fr", SystemLanguage::french},        {"de", SystemLanguage::german},
    {"el", SystemLanguage::greek},         {"he", SystemLanguage::hebrew},
    {"iw", SystemLanguage::hebrew},        {"hu", SystemLanguage::hungarian},
    {"is", SystemLanguage::icelandic},     {"id", SystemLanguage::indonesian},
    {"in", SystemLanguage::indonesian},    {"it", SystemLanguage::italian},
    {"ja", SystemLanguage::japanese},      {"ko", SystemLanguage::korean},
    {"lv", SystemLanguage::latvian},       {"lt", SystemLanguage::lithuanian},
    {"no", SystemLanguage::norwegian},     {"nb", SystemLanguage::norwegian},
    {"nn", SystemLanguage::norwegian},     {"pl", SystemLanguage::polish},
    {"pt", SystemLanguage::portuguese},    {"ro", SystemLanguage::romanian},
    {"ru", SystemLanguage::russian},       {"sr", SystemLanguage::serboCroatian},
    {"hr", SystemLanguage::serboCroatian}, {"bs", SystemLanguage::serboCroatian},
    {"sh", SystemLanguage::serboCroatian}, {"sk", SystemLanguage::slovak},
    {"sl", SystemLanguage::slovenian},     {"es", SystemLanguage::spanish},
    {"sv", SystemLanguage::swedish},       {"th", SystemLanguage::thai},
    {"tr", SystemLanguage::turkish},       {"uk", SystemLanguage::ukrainian},
    {"vi", SystemLanguage::vietnamese},
}};

// Works on the ASCII range alone, so the result does not change with the process locale as
// std::tolower's may; other bytes pass through unchanged.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The size test has to come first: this form of std::equal takes no end for `b` and would read
  // past a shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// True for empty text, so a caller that needs letters must check the length as well, as
// LanguageFromLocale does.
bool IsAsciiLetters(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// "ll_CC.codeset@modifier" without codeset and modifier.
std::string_view LocaleNamePart(std::string_view locale) {
  // A find that fails gives npos, the largest value, so min picks whichever mark comes first, and
  // substr keeps the whole text when there is neither. "ca_ES.UTF-8@valencia" becomes "ca_ES".
  return locale.substr(0, std::min(locale.find('.'), locale.find('@')));
}

// Compares after cutting the codeset, so "C.UTF-8" counts too. An empty locale does not:
// LanguageFromEnvironment tests for that separately.
bool IsCLocale(std::string_view locale) {
  std::string_view name = LocaleNamePart(locale);
  return name == "C" || name == "POSIX";
}

// An unset variable and an empty one look the same to callers. The view points into the process
// environment, so it must not be kept across a change to that variable.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool IsLeapYear(int year) {
  // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must be 1..12, since it indexes the table without a check; DateTimeProblem tests the
// month before it calls this.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The first thing wrong with the fields of `time`, or nothing.
std::optional<std::string> DateTimeProblem(const LocalDateTime& time) {
  auto range = [](const char* field, int value, int low, int high) -> std::optional<std::string> {
    if (value >= low && value <= high) return std::nullopt;
    return std::string(field) + " " + std::to_string(value) + " is out of range (" +
           std::to_string(low) + ".." + std::to_string(high) + ")";
  };
  // The order matters: the day's upper limit depends on year and month, so both must have passed
  // before DaysInMonth is called. For 2023-02-29 the result is "day 29 is out of range (1..28) in
  // 2023-02".
  if (auto problem = range("year", time.year, 1, 9999)) return problem;
  if (auto problem = range("month", time.month, 1, 12)) return problem;
  if (auto problem = range("day", time.day, 1, DaysInMonth(time.year, time.month))) {
    // Year and month are known to be in range here, so the text is 7 characters and fits.
    char month[16];
    std::snprintf(month, sizeof month, "%04d-%02d", time.year, time.month);
    return *problem + " in " + month;
  }
  if (auto problem = range("hour", time.hour, 0, 23)) return problem;
  if (auto problem = range("minute", time.minute, 0, 59)) return problem;
  return range("second", time.second, 0, 59);
}

// std::tm counts years from 1900 and months from 0, so 2024-02-29 becomes 124, 1, 29. The weekday,
// day of the year and summer-time flag stay zero; timegm needs none of them.
std::tm ToTm(const LocalDateTime& time) {
  std::tm out{};
  out.tm_year = time.year - 1900;
  out.tm_mon = time.month - 1;
  out.tm_mday = time.day;
  out.tm_hour = time.hour;
  out.tm_min = time.minute;
  out.tm_sec = time.second;
  return out;
}

LocalDateTime FromTm(const std::tm& tm) {
  // A leap second is shown as the last ordinary second of its minute.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
          tm.tm_hour,        tm.tm_min,     std::min(tm.tm_sec, 59)};
}

// Makes an identifier from 16 random bytes written as hex, a form that IsValidDeviceId accepts
// when the file is read back.
std::string NewDeviceId() {
  std::array<unsigned char, 16> bytes{};
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // continues from what is filled. Any other failure ends it and leaves the rest to the fallback
  // below.
  while (filled < bytes.size()) {
    ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled < bytes.size()) {
    std::random_device source;
    // Overwrites the whole array, including bytes getrandom had already delivered, so the
    // identifier comes from one source.
    std::generate(bytes.begin(), bytes.end(),
                  [&source] { return static_cast<unsigned char>(source()); });
  }
  return LowerHex(bytes);
}

// Returns a view into the caller's text, which must outlive it; text made of spaces alone gives an
// empty view.
std::string_view TrimAsciiSpace(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  auto index = static_cast<std::size_t>(language);
  // A negative value turns into a huge unsigned index, so this one comparison covers values below
  // the enum as well as above it.
  if (index >= kLanguageNames.size()) index = static_cast<std::size_t>(SystemLanguage::unknown);
  return kLanguageNames[index].english;
}

// "unknown" and "unknown language" are names in the table too: they return
// SystemLanguage::unknown, which differs from the empty result for a name that matches no row.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
    if (EqualsIgnoringCase(name, kLanguageNames[i].english) ||
        EqualsIgnoringCase(name, kLanguageNames[i].identifier)) {
      return static_cast<SystemLanguage>(i);
    }
  }
  return std::nullopt;
}

bool LocalDateTime::IsValid() const {
  return !DateTimeProblem(*this).has_value();
}

// Accepts both POSIX and BCP 47 style separators: "pt_BR.UTF-8" and "pt-BR" both give Portuguese.
// Outside Chinese the parts after the language code are ignored. Empty text, "C" and codes missing
// from the table give unknown.
SystemLanguage LanguageFromLocale(std::string_view locale) {
  if (IsCLocale(locale)) return SystemLanguage::unknown;
  std::string_view name = LocaleNamePart(locale);
  std::vector<std::string_view> parts;
  // Pushes a part before testing for the end, so `parts` holds at least one entry, even for an
  // empty name, and parts[0] below is valid.
  while (true) {
    std::size_t cut = name.find_first_of("_-");
    parts.push_back(name.substr(0, cut));
    if (cut == std::string_view::npos) break;
    name.remove_prefix(cut + 1);
  }
  std::string_view code = parts[0];
  if (code.size() != 2 || !IsAsciiLetters(code)) return SystemLanguage::unknown;
  auto found =
      std::find_if(kLanguageCodes.begin(), kLanguageCodes.end(),
                   [&](const LanguageCode& entry) { return EqualsIgnoringCase(entry.code, code); });
  if (found == kLanguageCodes.end()) return SystemLanguage::unknown;
  if (found->language != SystemLanguage::chinese) return found->language;

  // Chinese: a script ("Hans", "Hant") says which writing; otherwise the region does.
  std::optional<SystemLanguage> byRegion;
  // A script returns at once, while a region is merely remembered, because a script may still
  // follow it. "zh_Hant_CN" and "zh_CN_Hant" are both traditional, "zh_SG" is simplified, and
  // plain "zh" stays chinese.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (EqualsIgnoringCase(part, "Hans")) return SystemLanguage::chineseSimplified;
    if (EqualsIgnoringCase(part, "Hant")) return SystemLanguage::chineseTraditional;
    if (EqualsIgnoringCase(part, "CN") || EqualsIgnoringCase(part, "SG")) {
      // value_or keeps a region found earlier, so the first recognised region counts when there
      // are several.
      byRegion = byRegion.value_or(SystemLanguage::chineseSimplified);
    } else if (EqualsIgnoringCase(part, "TW") || EqualsIgnoringCase(part, "HK") ||
               EqualsIgnoringCase(part, "MO")) {
      byRegion = byRegion.value_or(SystemLanguage::chineseTraditional);
    }
  }
  return byRegion.value_or(SystemLanguage::chinese);
}

// The first non-empty variable of the three sets the locale, in the order POSIX gives them. It
// decides whether LANGUAGE is consulted, and is itself the answer when no entry there is
// recognised.
SystemLanguage LanguageFromEnvironment() {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Environment(name);
    if (!locale.empty()) break;
  }
  // Desktops keep the chosen interface language in LANGUAGE, a list in order of preference,
  // and every translated program follows it, except in the "C" locale (or none at all).
  std::string_view preferences = Environment("LANGUAGE");
  if (!locale.empty() && !IsCLocale(locale)) {
    // Entries that map to no known language are skipped: with "eo:fr", "eo" has no row in the code
    // table, so French is returned. An empty entry between two colons is skipped the same way.
    while (!preferences.empty()) {
      std::size_t cut = preferences.find(':');
      SystemLanguage language = LanguageFromLocale(preferences.substr(0, cut));
      if (language != SystemLanguage::unknown) return language;
      if (cut == std::string_view::npos) break;
      preferences.remove_prefix(cut + 1);
    }
  }
  return LanguageFromLocale(locale);
}

// Reads strictly from left to right with `at` as the cursor, then checks the ranges. `error` may
// be null, and is left untouched on success. A date alone means midnight, and a time without
// seconds means second 0, from the defaults of LocalDateTime.
std::optional<LocalDateTime> ParseIsoDateTime(std::string_view text, std::string* error) {
  auto fail = [&](std::string message) -> std::optional<LocalDateTime> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  const std::string expected =
      "expected YYYY-MM-DD, YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS in local time, not \"" +
      std::string(text) + "\"";
  std::size_t at = 0;
  // Takes exactly `digits` digits, so "2024-2-9" is refused. The cursor and `*out` change only on
  // success. `at` never passes the end of the text, so the subtraction cannot wrap.
  auto number = [&](std::size_t digits, int* out) {
    if (text.size() - at < digits) return false;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      char c = text[at + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    at += digits;
    *out = value;
    return true;
  };
  // Consumes the character only when it matches, which lets the optional seconds be tried without
  // stepping back.
  auto literal = [&](char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };

  LocalDateTime time;
  if (!number(4, &time.year) || !literal('-') || !number(2, &time.month) || !literal('-') ||
      !number(2, &time.day)) {
    return fail(expected);
  }
  bool hasTime = false;
  if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
    ++at;
    hasTime = true;
    if (!number(2, &time.hour) || !literal(':') || !number(2, &time.minute)) {
      return fail(expected);
    }
    // Once the second colon has been consumed, two digits must follow: "10:30" is complete,
    // "10:30:" is an error.
    if (literal(':') && !number(2, &time.second)) return fail(expected);
  }
  // Text is left over, so parsing fails in any case; the branches only choose the message. Zone
  // and fraction get their own when a time was read: "2024-01-01T10:30Z" is told to leave the zone
  // out, "2024-01-01Z" gets the list of formats.
  if (at < text.size()) {
    std::string_view rest = text.substr(at);
    char next = rest.front();
    if (hasTime && (next == 'Z' || next == 'z' || next == '+' || next == '-')) {
      return fail("a time zone (\"" + std::string(rest) +
                  "\") is not accepted: the time is the device's local time, leave the zone out");
    }
    if (hasTime && (next == '.' || next == ',')) {
      return fail("fractions of a second (\"" + std::string(rest) + "\") are not accepted");
    }
    return fail(expected);
  }
  // The shape is right by now but the numbers may not be: "2024-02-30" arrives here and is refused
  // for its day.
  if (auto problem = DateTimeProblem(time)) return fail(*problem);
  return time;
}

// For a valid time this gives 19 characters that ParseIsoDateTime reads back to the same value.
std::string FormatIsoDateTime(const LocalDateTime& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

LocalDateTime RealClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // When the system cannot convert the time, the result is the default LocalDateTime, 2000-01-01
  // 00:00:00, which is still a valid date.
  if (localtime_r(&now, &local) == nullptr) return {};
  return FromTm(local);
}

// `elapsedSeconds` is kept and called on each Now, so whatever it refers to must outlive the
// clock. When it is empty the clock stands still at `start`.
PinnedClock::PinnedClock(const LocalDateTime& start, std::function<double()> elapsedSeconds)
    : start_(start), elapsedSeconds_(std::move(elapsedSeconds)) {}

// Computes start plus elapsed seconds afresh on each call, so no rounding builds up. With a start
// of 2024-02-28 23:59:30 and 45.7 seconds elapsed, 45 are added and the result is 2024-02-29
// 00:00:15.
LocalDateTime PinnedClock::Now() const {
  // The calendar is counted as UTC so that no time-zone rule (a summer-time hour that does not
  // exist or comes twice) bends a pinned run.
  static const std::time_t kFirst = [] {
    std::tm first = ToTm({1, 1, 1, 0, 0, 0});
    return timegm(&first);
  }();
  static const std::time_t kLast = [] {
    std::tm last = ToTm({9999, 12, 31, 23, 59, 59});
    return timegm(&last);
  }();

  std::tm start = ToTm(start_);
  const std::time_t base = timegm(&start);
  double elapsed = elapsedSeconds_ ? elapsedSeconds_() : 0.0;
  // NaN would pass through clamp and make the cast to time_t undefined, so NaN and the infinities
  // count as no time elapsed.
  if (!std::isfinite(elapsed)) elapsed = 0.0;
  // Clamped in double first: a huge value must not overflow on its way to a time_t.
  double target = std::clamp(static_cast<double>(base) + std::floor(elapsed),
                             static_cast<double>(kFirst), static_cast<double>(kLast));
  std::time_t now = static_cast<std::time_t>(target);
  std::tm out{};
  gmtime_r(&now, &out);
  return FromTm(out);
}

// A null clock is replaced by the real one, so clock_ is set whichever way the object is built.
DeviceFacilities::DeviceFacilities(std::string identifier, SystemLanguage language,
                                   std::unique_ptr<Clock> clock)
    : identifier_(std::move(identifier)),
      language_(language),
      clock_(clock ? std::move(clock) : std::make_unique<RealClock>()) {}

// Holds the promise made by Device::UniqueIdentifier, letters and digits only. The ranges are
// written out so that the process locale cannot let other characters in.
bool IsValidDeviceId(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

namespace {
// The identifier in `file`; nothing when there is none, with `problem` saying why when the
// file exists but cannot serve.
std::optional<std::string> ReadDeviceId(const std::filesystem::path& file, std::string* problem) {
  // symlink_status does not follow links, so a dangling link counts as a file that exists. Errors
  // other than "not found" go on to the read, whose message then explains them.
  // LoadOrCreateDeviceId relies on `problem` staying empty when there is no file.
  std::error_code ignored;
  if (std::filesystem::symlink_status(file, ignored).type() ==
      std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  // Generous: a valid identifier plus line ends fits many times over.
  constexpr std::size_t kMaxFileBytes = 4096;
  std::string readError;
  auto content = ReadSmallFile(file, kMaxFileBytes, &readError);
  if (!content) {
    *problem = readError;
    return std::nullopt;
  }
  std::string_view id = TrimAsciiSpace(*content);
  if (!IsValidDeviceId(id)) {
    *problem = "it does not hold 1 to 64 letters and digits";
    return std::nullopt;
  }
  // Copied out because `id` is a view into `content`, which ends with this function.
  return std::string(id);
}
}  // namespace

namespace {

// Tramvolta's own application id: the same on every machine, so that each machine gives the
// game one identifier, and other applications' identifiers of the machine tell nothing of it.
constexpr std::string_view kApplicationId = "5cf7303b725344febb1f9e24a1de2220";

// Takes exactly 32 hex digits, the higher half of each byte first: "a7" gives 10, then 10 << 4 | 7
// = 0xa7. A UUID written with hyphens is refused by its length.
std::optional<std::array<std::uint8_t, 16>> HexToId128(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < hex.size(); ++i) {
    int nibble = HexDigit(hex[i]);
    if (nibble < 0) return std::nullopt;
    bytes[i / 2] = static_cast<std::uint8_t>(bytes[i / 2] << 4 | nibble);
  }
  return bytes;
}

// The machine's identity from `file`; nothing when it is missing, unreadable, or not an id
// (an image not yet booted holds "uninitialized", or nothing).
std::optional<std::string> ReadMachineId(const std::filesystem::path& file) {
  // An empty path lets the caller do without a machine identity; LoadOrCreateDeviceId then makes a
  // random identifier.
  if (file.empty()) return std::nullopt;
  std::string ignored;
  auto content = ReadSmallFile(file, 4096, &ignored);
  if (!content) return std::nullopt;
  std::string_view id = TrimAsciiSpace(*content);
  auto bytes = HexToId128(id);
  if (!bytes || std::all_of(bytes->begin(), bytes->end(), [](std::uint8_t b) { return b == 0; })) {
    return std::nullopt;
  }
  return std::string(id);
}

}  // namespace

// HMAC-SHA-256 over the application id, keyed with the machine id, cut to its first 16 bytes. The
// same machine gives the same result at each start, and the machine id cannot be worked out from
// it. Changing the application id or swapping the arguments would give existing installations a
// different identifier.
std::optional<std::string> AppSpecificMachineId(std::string_view machineId) {
  auto machine = HexToId128(machineId);
  auto application = HexToId128(kApplicationId);
  if (!machine || !application) return std::nullopt;
  Sha256Digest digest = HmacSha256(*machine, *application);
  // Version 4 and the RFC 4122 variant, as systemd marks it.
  digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0f) | 0x40);
  // The top two bits become 10 and the lower six stay: 0xd3 becomes 0x93.
  digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3f) | 0x80);
  return LowerHex(std::span<const std::uint8_t>(digest.data(), 16));
}

// Tries the stored file first, then the machine's identity, then a new random identifier, which is
// the only one written to the file. A derived identifier needs no file, since it can be computed
// again. Problems end up in the log; the caller gets an identifier in every case.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir,
                                 const std::filesystem::path& machineIdFile) {
  const std::filesystem::path file = dataDir / "device-id";
  const std::string sessionOnly = "; using an identifier for this session only";
  std::string problem;
  if (auto id = ReadDeviceId(file, &problem)) return *id;

  std::string notice;
  // False only when an unusable file is still in the way; it stays true when there was no file to
  // move.
  bool movedAside = true;
  // An empty `problem` means there was no file, the ordinary first start, which needs no notice.
  if (!problem.empty()) {
    std::string moveError;
    auto movedTo = MoveAside(file, {}, &moveError);
    if (!movedTo) {
      movedAside = false;
      notice = "the device identifier file " + Quoted(file) + " is not usable (" + problem +
               ") and cannot be moved aside (" + moveError + ")";
    } else {
      notice = "the device identifier file " + Quoted(file) + " was not usable (" + problem +
               "); moved it aside to " + Quoted(*movedTo);
    }
  }
  if (auto machine = ReadMachineId(machineIdFile)) {
    if (auto derived = AppSpecificMachineId(*machine)) {
      if (!notice.empty()) Log::Warning(notice + "; using the identifier of this machine");
      return *derived;
    }
  }
  // The unusable file still holds the place, and the write below does not replace files, so a new
  // identifier could not be kept.
  if (!movedAside) {
    Log::Warning(notice + sessionOnly);
    return NewDeviceId();
  }
  std::string id = NewDeviceId();
  std::string writeError;
  // With replacing turned off, the later of two processes fails here instead of overwriting an
  // identifier the other may already be using.
  if (!WriteFileAtomically(file, id + "\n", &writeError, /*replaceExisting=*/false)) {
    // A second copy of the game starting at the same moment may have written its own first;
    // then both must use that one.
    std::string ignored;
    if (auto theirs = ReadDeviceId(file, &ignored)) {
      if (!notice.empty()) Log::Warning(notice + " and another process made a new identifier");
      return *theirs;
    }
    Log::Warning((notice.empty() ? "" : notice + ", but ") + "cannot keep the device identifier (" +
                 writeError + ")" + sessionOnly);
    // The identifier serves this session although it was not stored; without a file or machine
    // identity the next start makes a different one.
    return id;
  }
  if (!notice.empty()) Log::Warning(notice + " and made a new identifier");
  return id;
}

std::filesystem::path DefaultDataDir() {
  std::filesystem::path xdg(std::string(Environment("XDG_DATA_HOME")));
  // The XDG rules say relative paths are to be ignored; an unset variable gives an empty path,
  // which is not absolute either, so both go on to HOME.
  if (xdg.is_absolute()) return xdg / "tramvolta";

  std::filesystem::path home(std::string(Environment("HOME")));
  if (!home.is_absolute()) {
    // No usable HOME (a service account, a stripped environment): ask the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r returns 0 even when the user has no entry, hence the test of `result`. The
    // strings of the entry live in `buffer`; assigning to `home` copies the folder name before the
    // buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir) {
      home = result->pw_dir;
    }
  }
  // Last resort: a folder relative to the working directory, so its place depends on where the
  // game is started.
  if (!home.is_absolute()) return std::filesystem::path("tramvolta-data");
  return home / ".local" / "share" / "tramvolta";
}

bool CreateDataDir(const std::filesystem::path& dir, std::string* error) {
  std::error_code code;
  // The return value is also false when the folder was already there, so `code` is what tells a
  // failure.
  std::filesystem::create_directories(dir, code);
  if (code) {
    if (error) *error = "cannot create the data folder " + Quoted(dir) + ": " + code.message();
    return false;
  }
  // Makes sure that what stands at the path is a folder; a link to a folder passes, because
  // is_directory follows links.
  if (!std::filesystem::is_directory(dir, code)) {
    if (error) *error = "the data folder " + Quoted(dir) + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace tramvolta::platform
