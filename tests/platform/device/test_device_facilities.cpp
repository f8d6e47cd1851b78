// Device facilities: language names and locales, date parsing, the pinned clock, the device
// identifier file and the data folder.
#include "platform/device/device_facilities.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/temp_dir.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

using test_support::ReadBytes;
using test_support::TempDir;
using test_support::WarningCapture;
namespace fs = std::filesystem;

// Sets (or, for nothing, unsets) environment variables and puts the old values back after.
class ScopedEnvironment {
 public:
  // Saves what each variable held before changing it. A variable that was not set is saved as
  // nullopt, so that the destructor unsets it again instead of leaving it set to an empty string.
  explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      // The old text is copied into a std::string before Apply runs, because the pointer from
      // getenv may no longer be good once setenv or unsetenv has changed the environment.
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      Apply(name, value);
    }
  }
  // Runs at the end of the scope, also when an ASSERT leaves the test early, so a failing case
  // does not pass its variables on to the next test.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_)
      Apply(name, value);
  }

 private:
  // Works in both directions: the constructor uses it to put the test's values in, the destructor
  // to put the old ones back. An empty string sets the variable to nothing, which is not the same
  // as unsetting it; the cases with "" depend on that difference.
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      // The last argument asks for an existing value to be overwritten; with 0 a variable already
      // set would keep its old value.
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // The values from before, by variable name; nullopt means the variable was not set.
  std::map<std::string, std::optional<std::string>> saved_;
};

// Goes through the enumerators as the numbers from 0 up to the count and takes each to its name
// and back. Two languages sharing one name would fail here, since the lookup can return just one
// of them.
TEST(SystemLanguageNames, EveryLanguageIsFoundByItsName) {
  for (int i = 0; i < kSystemLanguageCount; ++i) {
    auto language = static_cast<SystemLanguage>(i);
    EXPECT_EQ(SystemLanguageFromName(SystemLanguageName(language)), language)
        << SystemLanguageName(language);
  }
  EXPECT_EQ(SystemLanguageName(SystemLanguage::serboCroatian), "Serbo-Croatian");
  EXPECT_EQ(SystemLanguageName(SystemLanguage::chineseSimplified), "Chinese (simplified)");
  EXPECT_EQ(SystemLanguageName(SystemLanguage::chineseTraditional), "Chinese (traditional)");
  EXPECT_EQ(SystemLanguageName(SystemLanguage::unknown), "unknown language");
  // A number cast into the enum without a language behind it has to give the same text as unknown.
  EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "unknown language");
}

// The lookup takes the displayed name and the run-together spelling, so "Serbo-Croatian" and
// "SerboCroatian" both work. It tells the language called unknown, which is a valid answer, from
// nullopt for text that names no language. Spaces are not trimmed, and locale codes such as "fr"
// are not names.
TEST(SystemLanguageNames, LookupIgnoresCase) {
  const std::vector<std::pair<std::string, std::optional<SystemLanguage>>> cases = {
      {"French", SystemLanguage::french},
      {"FRENCH", SystemLanguage::french},
      {"french", SystemLanguage::french},
      {"chinese (SIMPLIFIED)", SystemLanguage::chineseSimplified},
      {"serbo-croatian", SystemLanguage::serboCroatian},
      {"SerboCroatian", SystemLanguage::serboCroatian},
      {"ChineseTraditional", SystemLanguage::chineseTraditional},
      {"Unknown", SystemLanguage::unknown},
      {"unknown language", SystemLanguage::unknown},
      {"Klingon", std::nullopt},
      {"", std::nullopt},
      {" French", std::nullopt},
      {"fr", std::nullopt},
  };
  for (const auto& [name, expected] : cases) {
    // The quotes make an empty name or a leading space visible in the failure message.
    EXPECT_EQ(SystemLanguageFromName(name), expected) << '"' << name << '"';
  }
}

// The encoding after the dot and the modifier after the @ do not count, a hyphen works like an
// underscore, and case is ignored. The old codes iw and in mean the same as he and id. A
// three-letter code must not match by its first two letters: fil_PH is unknown, not Finnish. For
// Chinese the region picks the script unless the locale names the script itself.
TEST(LanguageFromLocale, MapsPosixLocales) {
  const std::vector<std::pair<std::string, SystemLanguage>> cases = {
      {"fr_FR.UTF-8", SystemLanguage::french},
      {"en_US", SystemLanguage::english},
      {"en", SystemLanguage::english},
      {"de_DE@euro", SystemLanguage::german},
      {"pt_BR", SystemLanguage::portuguese},
      {"pt-BR", SystemLanguage::portuguese},
      {"ES_es.utf8", SystemLanguage::spanish},
      {"iw_IL", SystemLanguage::hebrew},
      {"he_IL.UTF-8", SystemLanguage::hebrew},
      {"in_ID", SystemLanguage::indonesian},
      {"nb_NO.UTF-8", SystemLanguage::norwegian},
      {"nn_NO", SystemLanguage::norwegian},
      {"sr_RS@latin", SystemLanguage::serboCroatian},
      {"hr_HR", SystemLanguage::serboCroatian},
      {"bs_BA", SystemLanguage::serboCroatian},
      {"zh", SystemLanguage::chinese},
      {"zh_CN.UTF-8", SystemLanguage::chineseSimplified},
      {"zh_SG", SystemLanguage::chineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::chineseTraditional},
      {"zh_HK", SystemLanguage::chineseTraditional},
      {"zh_MO", SystemLanguage::chineseTraditional},
      {"zh-Hans", SystemLanguage::chineseSimplified},
      {"zh_Hant_HK", SystemLanguage::chineseTraditional},
      {"zh-Hant-CN", SystemLanguage::chineseTraditional},  // the script outweighs the region
      {"ja_JP.eucJP", SystemLanguage::japanese},
      {"vi_VN", SystemLanguage::vietnamese},
      {"C", SystemLanguage::unknown},
      {"C.UTF-8", SystemLanguage::unknown},
      {"POSIX", SystemLanguage::unknown},
      {"", SystemLanguage::unknown},
      {"eo", SystemLanguage::unknown},
      {"fil_PH", SystemLanguage::unknown},
      {"e", SystemLanguage::unknown},
      {"_FR", SystemLanguage::unknown},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(LanguageFromLocale(locale), expected) << '"' << locale << '"';
  }
}

// The locale is the first non-empty value of LC_ALL, LC_MESSAGES and LANG. LANGUAGE is a list of
// preferences that counts only when that locale is a real one, neither unset nor C. For
// "eo:pt_BR:en" with a German LANG, eo is not a known language and is passed over, and pt_BR gives
// Portuguese. With "eo" alone the list runs out and the answer falls back to LANG, German.
TEST(LanguageFromEnvironment, FollowsThePosixOrderAndLanguageList) {
  struct Case {
    const char* language;  // nullptr: unset
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    SystemLanguage expected;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, nullptr, SystemLanguage::unknown},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::german},
      {nullptr, nullptr, "it_IT", "de_DE.UTF-8", SystemLanguage::italian},
      {nullptr, "ru_RU", "it_IT", "de_DE.UTF-8", SystemLanguage::russian},
      {nullptr, "", "", "ko_KR", SystemLanguage::korean},  // empty values do not count
      {nullptr, "C", nullptr, "de_DE.UTF-8", SystemLanguage::unknown},
      {"fr:en", nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::french},
      {"eo:pt_BR:en", nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::portuguese},
      {"eo", nullptr, nullptr, "de_DE.UTF-8", SystemLanguage::german},
      {"fr", nullptr, nullptr, "C.UTF-8", SystemLanguage::unknown},  // ignored in the C locale
      {"fr", nullptr, nullptr, nullptr, SystemLanguage::unknown},
      {"", nullptr, nullptr, "sv_SE", SystemLanguage::swedish},
  };
  // Keeps nullptr (unset) apart from "" (set but empty); a plain std::string could not hold that
  // difference.
  auto value = [](const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
  };
  for (const Case& c : cases) {
    // All four variables are given in every case, also the unset ones, so that the locale of the
    // machine running the tests cannot leak in. The old values return at the end of each pass,
    // before the next case saves them again.
    ScopedEnvironment environment({{"LANGUAGE", value(c.language)},
                                   {"LC_ALL", value(c.lcAll)},
                                   {"LC_MESSAGES", value(c.lcMessages)},
                                   {"LANG", value(c.lang)}});
    EXPECT_EQ(LanguageFromEnvironment(), c.expected)
        << "LANGUAGE=" << value(c.language).value_or("-")
        << " LC_ALL=" << value(c.lcAll).value_or("-")
        << " LC_MESSAGES=" << value(c.lcMessages).value_or("-")
        << " LANG=" << value(c.lang).value_or("-");
  }
}

// Years run from 1 to 9999, and the day is checked against the month and year: 2000 is a leap year
// because 400 divides it, 1900 is not, although 4 does. Hour 24 and a leap second (60) are
// refused.
TEST(LocalDateTime, IsValidChecksEveryField) {
  const std::vector<std::pair<LocalDateTime, bool>> cases = {
      {{2026, 12, 22, 21, 30, 0}, true},  {{2024, 2, 29, 0, 0, 0}, true},
      {{2000, 2, 29, 0, 0, 0}, true},     {{2023, 2, 29, 0, 0, 0}, false},
      {{1900, 2, 29, 0, 0, 0}, false},    {{2026, 4, 31, 0, 0, 0}, false},
      {{2026, 1, 31, 23, 59, 59}, true},  {{1, 1, 1, 0, 0, 0}, true},
      {{9999, 12, 31, 23, 59, 59}, true}, {{0, 1, 1, 0, 0, 0}, false},
      {{10000, 1, 1, 0, 0, 0}, false},    {{2026, 0, 1, 0, 0, 0}, false},
      {{2026, 13, 1, 0, 0, 0}, false},    {{2026, 1, 0, 0, 0, 0}, false},
      {{2026, 1, 1, 24, 0, 0}, false},    {{2026, 1, 1, 0, 60, 0}, false},
      {{2026, 1, 1, 0, 0, 60}, false},    {{2026, 1, 1, -1, 0, 0}, false},
  };
  for (const auto& [time, valid] : cases) {
    EXPECT_EQ(time.IsValid(), valid) << FormatIsoDateTime(time);
  }
}

// Parts left out become zero, so a bare date is midnight and "T21:30" is 21:30:00. The separator
// may be T, t or a space.
TEST(ParseIsoDateTime, AcceptsDatesAndLocalTimes) {
  const std::vector<std::pair<std::string, LocalDateTime>> cases = {
      {"2026-12-22", {2026, 12, 22, 0, 0, 0}},
      {"2026-12-22T21:30", {2026, 12, 22, 21, 30, 0}},
      {"2026-12-22T21:30:05", {2026, 12, 22, 21, 30, 5}},
      {"2026-12-22 21:30:05", {2026, 12, 22, 21, 30, 5}},
      {"2024-02-29t00:00:59", {2024, 2, 29, 0, 0, 59}},
      {"0001-01-01", {1, 1, 1, 0, 0, 0}},
  };
  for (const auto& [text, expected] : cases) {
    std::string error;
    EXPECT_EQ(ParseIsoDateTime(text, &error), expected) << text << ": " << error;
  }
}

// The reasons fall into groups: text of the wrong shape, a time zone, fractions of a second, and a
// field out of range. Zones and fractions have messages of their own because such text is
// otherwise well formed. The last day depends on the year too: in 2025-02 the range ends at 28, so
// day 29 is refused.
TEST(ParseIsoDateTime, RefusesWithTheReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "expected YYYY-MM-DD"},
      {"tomorrow", "expected YYYY-MM-DD"},
      {"2026-1-5", "expected YYYY-MM-DD"},
      {"26-01-05", "expected YYYY-MM-DD"},
      {"2026/01/05", "expected YYYY-MM-DD"},
      {"2026-01-05T", "expected YYYY-MM-DD"},
      {"2026-01-05T9:30", "expected YYYY-MM-DD"},
      {"2026-01-05T09:30:", "expected YYYY-MM-DD"},
      {"2026-01-05 ", "expected YYYY-MM-DD"},
      {"2026-01-05T09:30:00 extra", "expected YYYY-MM-DD"},
      {"2026-01-05T09:30:00Z", "time zone"},
      {"2026-01-05T09:30+01:00", "time zone"},
      {"2026-01-05T09:30:00-0500", "time zone"},
      {"2026-01-05T09:30:00.250", "fractions of a second"},
      {"2026-13-05", "month 13 is out of range"},
      {"2026-00-05", "month 0 is out of range"},
      {"2025-02-29", "day 29 is out of range (1..28) in 2025-02"},
      {"2026-04-31", "day 31 is out of range (1..30)"},
      {"0000-01-01", "year 0 is out of range"},
      {"2026-01-05T24:00", "hour 24 is out of range"},
      {"2026-01-05T23:60", "minute 60 is out of range"},
      {"2026-01-05T23:59:60", "second 60 is out of range"},
  };
  for (const auto& [text, reason] : cases) {
    std::string error;
    EXPECT_EQ(ParseIsoDateTime(text, &error), std::nullopt) << text;
    // Looks for a part of the message, so the wording around the reason may change without
    // breaking the test.
    EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
  }
  EXPECT_EQ(ParseIsoDateTime("2026-13-01", nullptr), std::nullopt);  // no error wanted
}

// The elapsed time is rounded down, not towards zero: 1.999 s counts as 1, and -1.5 s as -2, which
// takes 12:00:00 to 11:59:58. 90000 s are 25 hours, so 23:00 on 28 February 2024 passes through
// the leap day to midnight on 1 March. NaN leaves the start time as it is, and a huge value stops
// at the last second of the year 9999.
TEST(PinnedClock, AdvancesByWholeElapsedSecondsAcrossTheCalendar) {
  struct Case {
    LocalDateTime start;
    double elapsed;
    LocalDateTime expected;
  };
  const std::vector<Case> cases = {
      {{2026, 12, 31, 23, 59, 58}, 0.0, {2026, 12, 31, 23, 59, 58}},
      {{2026, 12, 31, 23, 59, 58}, 1.999, {2026, 12, 31, 23, 59, 59}},
      {{2026, 12, 31, 23, 59, 58}, 2.0, {2027, 1, 1, 0, 0, 0}},
      {{2026, 1, 31, 23, 30, 0}, 3600.0, {2026, 2, 1, 0, 30, 0}},
      {{2024, 2, 28, 23, 0, 0}, 3600.0, {2024, 2, 29, 0, 0, 0}},
      {{2024, 2, 28, 23, 0, 0}, 90000.0, {2024, 3, 1, 0, 0, 0}},
      {{2023, 2, 28, 23, 0, 0}, 3600.0, {2023, 3, 1, 0, 0, 0}},
      {{2026, 3, 29, 1, 30, 0}, 3600.0, {2026, 3, 29, 2, 30, 0}},  // no summer-time jump
      {{2026, 6, 15, 12, 0, 0}, 366.0 * 86400, {2027, 6, 16, 12, 0, 0}},
      {{2026, 6, 15, 12, 0, 0}, -1.5, {2026, 6, 15, 11, 59, 58}},
      {{2026, 6, 15, 12, 0, 0}, std::nan(""), {2026, 6, 15, 12, 0, 0}},
      {{9999, 12, 31, 23, 59, 0}, 1e300, {9999, 12, 31, 23, 59, 59}},
  };
  // A zone with summer time, which a clock counting in local time would trip over.
  ScopedEnvironment zone({{"TZ", std::string("CET-1CEST,M3.5.0,M10.5.0/3")}});
  // Makes the C library take over the new TZ. In this zone clocks jump from 02:00 to 03:00 on 29
  // March 2026, so counting in local time would turn 01:30 plus an hour into 03:30, where the case
  // expects 02:30.
  tzset();
  for (const Case& c : cases) {
    // The source gives a fixed number here. It is taken as the time since the start value, not as
    // a reading to be compared with a first one: 2.0 moves the clock by two seconds at once.
    PinnedClock clock(c.start, [&] { return c.elapsed; });
    EXPECT_EQ(clock.Now(), c.expected) << FormatIsoDateTime(c.start) << " + " << c.elapsed
                                       << " s gave " << FormatIsoDateTime(clock.Now());
  }
  tzset();
}

TEST(PinnedClock, FollowsItsElapsedTimeSource) {
  double elapsed = 0.0;
  PinnedClock clock({2026, 12, 22, 21, 30, 0}, [&] { return elapsed; });
  // The parentheses around the expected value keep the macro from splitting it at the commas
  // inside the braces.
  EXPECT_EQ(clock.Now(), (LocalDateTime{2026, 12, 22, 21, 30, 0}));
  elapsed = 75.25;
  EXPECT_EQ(clock.Now(), (LocalDateTime{2026, 12, 22, 21, 31, 15}));
}

// With no machine file given, the first call makes 32 lowercase hex digits and writes them to
// device-id; the second call has to read the same ones back. Another data folder gets a different
// identifier, so it cannot be a constant or derived from the machine here.
TEST(DeviceId, IsMadeOnceAndKept) {
  TempDir dir;
  WarningCapture warnings;
  const std::string id = LoadOrCreateDeviceId(dir.path());
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  EXPECT_EQ(LoadOrCreateDeviceId(dir.path()), id);
  // Searches for the identifier instead of comparing the whole content, so the file may hold more,
  // such as a line end.
  EXPECT_NE(ReadBytes(dir / "device-id").find(id), std::string::npos);

  TempDir otherInstallation;
  EXPECT_NE(LoadOrCreateDeviceId(otherInstallation.path()), id);
  EXPECT_TRUE(warnings.lines.empty());
}

// An identifier put there by hand need not look like a generated one: eight mixed-case characters
// are taken as they are, without the line end.
TEST(DeviceId, AnyShortAlphanumericIdentifierIsKept) {
  TempDir dir;
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before the next line reads it.
  std::ofstream(dir / "device-id") << "Custom42\n";
  EXPECT_EQ(LoadOrCreateDeviceId(dir.path()), "Custom42");
}

// An empty file counts as unusable, not as absent, so it is moved aside as well. The 65 letters
// are all allowed characters and are refused for their length alone.
TEST(DeviceId, UnusableFileIsMovedAsideAndReplaced) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"garbage", "not an id!\n"},
      {"empty", ""},
      {"too long", std::string(65, 'a')},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const fs::path file = dir / "device-id";
    // Binary mode writes the content byte for byte, because the file moved aside is compared with
    // it below.
    std::ofstream(file, std::ios::binary) << content;
    WarningCapture warnings;

    const std::string id = LoadOrCreateDeviceId(dir.path());
    EXPECT_EQ(id.size(), 32u);
    // The second call finds the replacement and keeps it, which is why exactly one file moved
    // aside and one warning are expected after two calls.
    EXPECT_EQ(LoadOrCreateDeviceId(dir.path()), id);

    std::vector<fs::path> aside;
    // The end of the new name is not fixed, so the folder is searched by the beginning of the
    // name.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with("device-id.corrupt-")) {
        aside.push_back(entry.path());
      }
    }
    // ASSERT instead of EXPECT, since the next lines read aside[0], which does not exist in an
    // empty vector. The same goes for the warnings below.
    ASSERT_EQ(aside.size(), 1u);
    // The old content survives unchanged, so whoever owns the folder can still recover an
    // identifier from it.
    EXPECT_EQ(ReadBytes(aside[0]), content);
    ASSERT_EQ(warnings.lines.size(), 1u);
    // The warning names both the original path and the new one, so the file can be found from the
    // log alone.
    EXPECT_NE(warnings.lines[0].find(file.string()), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[0].find(aside[0].string()), std::string::npos) << warnings.lines[0];
  }
}

TEST(DeviceId, UnwritableFolderGivesAnIdentifierForTheSession) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  // Without the write permission the folder can still be listed and searched, but no file can be
  // created in it.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  WarningCapture warnings;
  const std::string id = LoadOrCreateDeviceId(dir.path());
  // The caller still gets a usable identifier; the failure to keep it shows as one warning and not
  // as an empty result.
  EXPECT_TRUE(IsValidDeviceId(id));
  EXPECT_EQ(warnings.lines.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "device-id"));
}

// The identifier depends on what the machine file contains, not on the data folder, so nothing has
// to be written beside the store. The file is passed in as a path, which lets the test play two
// machines by rewriting it. The expected values are fixed: a change to the derivation would give
// every machine a new identifier, and fails here.
TEST(DeviceId, DerivedFromTheMachineAndNeverKeptBesideTheStore) {
  TempDir machine;
  const fs::path machineId = machine / "machine-id";
  std::ofstream(machineId) << "0123456789abcdef0123456789abcdef\n";
  TempDir dir;
  WarningCapture warnings;
  const std::string id = LoadOrCreateDeviceId(dir.path(), machineId);
  // What `systemd-id128 machine-id --app-specific=<the game's id>` gives on that machine.
  EXPECT_EQ(id, "5cdf5876756f40cca71f489f16b021a1");
  EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);  // the machine id is not shown
  EXPECT_FALSE(fs::exists(dir / "device-id"));
  EXPECT_TRUE(warnings.lines.empty());

  // Every data folder of the machine gives the same identifier: losing one costs nothing.
  TempDir otherFolder;
  EXPECT_EQ(LoadOrCreateDeviceId(otherFolder.path(), machineId), id);
  // A data folder copied to another machine gets that machine's identifier.
  std::ofstream(machineId, std::ios::trunc) << "fedcba9876543210fedcba9876543210\n";
  EXPECT_EQ(LoadOrCreateDeviceId(dir.path(), machineId), "53482d243e484e8ab669c3a84ca84d10");
}

// The file in the data folder is looked at before the machine's, so an installation that already
// has an identifier does not change it when a machine identity is available.
TEST(DeviceId, AKeptIdentifierWinsOverTheMachines) {
  TempDir machine;
  const fs::path machineId = machine / "machine-id";
  std::ofstream(machineId) << "0123456789abcdef0123456789abcdef\n";
  TempDir dir;
  std::ofstream(dir / "device-id") << "Custom42\n";
  EXPECT_EQ(LoadOrCreateDeviceId(dir.path(), machineId), "Custom42");
}

// Each content is refused as a machine identity, and the call falls back to a random identifier
// kept in the data folder. The "not hex" case has the right length and fails by its last
// character, g. None of this is worth a warning: a machine without an identity is an ordinary
// situation.
TEST(DeviceId, WithoutAMachineIdentityARandomOneIsKept) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no file", ""},  // not written
      {"not yet booted", "uninitialized\n"},
      {"empty", "\n"},
      {"all zeros", "00000000000000000000000000000000\n"},
      {"too short", "0123456789abcdef\n"},
      {"not hex", "0123456789abcdef0123456789abcdeg\n"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    TempDir machine;
    const fs::path machineId = machine / "machine-id";
    // An empty string leaves the file out altogether; the case called "empty" therefore holds a
    // single line end.
    if (!content.empty()) std::ofstream(machineId) << content;
    TempDir dir;
    WarningCapture warnings;
    const std::string id = LoadOrCreateDeviceId(dir.path(), machineId);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(ReadBytes(dir / "device-id").find(id), std::string::npos);
    // With no machine identity to derive it from, the same answer can only come from the file
    // written by the first call.
    EXPECT_EQ(LoadOrCreateDeviceId(dir.path(), machineId), id);
    EXPECT_TRUE(warnings.lines.empty());
  }
}

// Here the bad file is moved aside but not replaced, unlike in the case without a machine
// identity: the derived identifier can be worked out again at any time. It is the value expected
// above for the same machine content.
TEST(DeviceId, AnUnusableFileIsMovedAsideAndTheMachinesIdentifierUsed) {
  TempDir machine;
  const fs::path machineId = machine / "machine-id";
  std::ofstream(machineId) << "0123456789abcdef0123456789abcdef\n";
  TempDir dir;
  std::ofstream(dir / "device-id") << "not an id!\n";
  WarningCapture warnings;
  EXPECT_EQ(LoadOrCreateDeviceId(dir.path(), machineId), "5cdf5876756f40cca71f489f16b021a1");
  EXPECT_FALSE(fs::exists(dir / "device-id"));
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("moved it aside"), std::string::npos) << warnings.lines[0];
}

// XDG_DATA_HOME counts only as an absolute path. A relative or empty value is treated like an
// unset one, and the folder then lies under .local/share in HOME. The game's own folder name is
// added in both cases.
TEST(DataDir, DefaultFollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/ana", "/data/xdg/tramvolta"},
      {"relative/xdg", "/home/ana", "/home/ana/.local/share/tramvolta"},
      {"", "/home/ana", "/home/ana/.local/share/tramvolta"},
      {std::nullopt, "/home/ana", "/home/ana/.local/share/tramvolta"},
  };
  for (const Case& c : cases) {
    // Both variables are replaced in every case, so the home folder of whoever runs the tests
    // plays no part.
    ScopedEnvironment environment({{"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}});
    EXPECT_EQ(DefaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
  }
}

// Missing parents are made along the way, and a folder that already exists is a success, so the
// call can be repeated on every start. A plain file at that path is a failure, with the path named
// in the error.
TEST(DataDir, CreateMakesParentsAndRefusesAFile) {
  TempDir dir;
  std::string error;
  EXPECT_TRUE(CreateDataDir(dir / "a" / "b" / "tramvolta", &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "tramvolta"));
  EXPECT_TRUE(CreateDataDir(dir / "a" / "b" / "tramvolta", &error)) << error;

  std::ofstream(dir / "plain") << "x";
  EXPECT_FALSE(CreateDataDir(dir / "plain", &error));
  EXPECT_NE(error.find((dir / "plain").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace tramvolta::platform
