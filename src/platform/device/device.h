// Device facilities: the installation's identifier, the system language, the local clock and
// the requests made of the display (screen sleep, frame pacing).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// Whether the screen may go dark while the game runs.
enum class ScreenSleep : std::int32_t {
  followSystem,  // the system's own idle setting decides
  never,         // kept awake for as long as the game runs
};

// What the game asks of the display: how the screen sleeps and how frames are paced. The
// game's code sets them without knowing whether a window exists; the window, when there is
// one, applies each request as it is made (and the current ones when it attaches).
struct DisplayRequests {
  ScreenSleep screenSleep = ScreenSleep::followSystem;
  int targetFrameRate = 60;
  bool verticalSync = false;
};

class Device {
 public:
  virtual ~Device() = default;
  // Stable for the installation; made of letters and digits only.
  virtual std::string UniqueIdentifier() const = 0;
  virtual SystemLanguage Language() const = 0;
  virtual const Clock& LocalClock() const = 0;

  const DisplayRequests& Display() const { return display_; }
  void SetScreenSleep(ScreenSleep policy) {
    display_.screenSleep = policy;
    Apply();
  }
  // 0 or less: no limit.
  void SetFrameRate(int targetFrameRate, bool verticalSync) {
    display_.targetFrameRate = targetFrameRate;
    display_.verticalSync = verticalSync;
    Apply();
  }
  // Quits the application as the player asked; the program that runs the game decides how
  // (its loop ends). Nothing happens until it has said.
  void Quit() const {
    if (quit_) quit_();
  }
  void SetQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
  // Called with the requests now and on every later change; empty detaches.
  void SetDisplayApplier(std::function<void(const DisplayRequests&)> apply) {
    apply_ = std::move(apply);
    Apply();
  }

 private:
  void Apply() const {
    if (apply_) apply_(display_);
  }

  DisplayRequests display_;
  std::function<void(const DisplayRequests&)> apply_;
  std::function<void()> quit_;
};

}  // namespace tramvolta::platform
