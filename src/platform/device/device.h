// Device facilities: the installation's identifier, the system language and the local clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tramvolta::platform {

// The system languages a device can report; `unknown` when none of these.
enum class SystemLanguage : std::int32_t {
  afrikaans,
  arabic,
  basque,
  belarusian,
  bulgarian,
  catalan,
  chinese,
  czech,
  danish,
  dutch,
  english,
  estonian,
  faroese,
  finnish,
  french,
  german,
  greek,
  hebrew,
  hungarian,
  icelandic,
  indonesian,
  italian,
  japanese,
  korean,
  latvian,
  lithuanian,
  norwegian,
  polish,
  portuguese,
  romanian,
  russian,
  serboCroatian,
  slovak,
  slovenian,
  spanish,
  swedish,
  thai,
  turkish,
  ukrainian,
  vietnamese,
  chineseSimplified,
  chineseTraditional,
  unknown,
};
inline constexpr int kSystemLanguageCount = 43;

// The English name of a language ("French", "Chinese (simplified)", "unknown language").
std::string_view SystemLanguageName(SystemLanguage language);
// Looks a language up by its English name, ignoring case; nothing when no language has it.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

// A local calendar date and wall-clock time.
struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
  bool IsValid() const;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  // Stable for the installation; made of letters and digits only.
  virtual std::string UniqueIdentifier() const = 0;
  virtual SystemLanguage Language() const = 0;
  virtual const Clock& LocalClock() const = 0;
};

}  // namespace tramvolta::platform
