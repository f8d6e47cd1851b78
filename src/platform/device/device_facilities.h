// The desktop's device facilities: the device's identifier (from the machine's identity or kept
// in the data folder), the
// system language from the locale environment, the local clock (real or pinned) and the data
// folder itself.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/device.h"

namespace tramvolta::platform {

// "fr_FR.UTF-8", "pt-BR", "zh_TW", "sr_RS@latin" → the language; "C", "POSIX", "" → unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

// The language of the user's messages. As gettext does, the first entry of LANGUAGE that names
// a known language wins when the locale is not "C"/"POSIX"; otherwise the first non-empty of
// LC_ALL, LC_MESSAGES and LANG decides.
SystemLanguage LanguageFromEnvironment();

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" (a space may stand for the T), in
// local time. Nothing, with `error` saying what is wrong, for any other text or a date that
// does not exist.
std::optional<LocalDateTime> ParseIsoDateTime(std::string_view text, std::string* error);

// "YYYY-MM-DDTHH:MM:SS".
std::string FormatIsoDateTime(const LocalDateTime& time);

// The computer's own clock in its local time zone.
class RealClock : public Clock {
 public:
  LocalDateTime Now() const override;
};

// A clock that starts at a chosen time and moves on by `elapsedSeconds()`, whole seconds
// counted, so that a run with a pinned clock is the same run every time.
class PinnedClock : public Clock {
 public:
  PinnedClock(const LocalDateTime& start, std::function<double()> elapsedSeconds);
  LocalDateTime Now() const override;

 private:
  LocalDateTime start_;
  std::function<double()> elapsedSeconds_;
};

class DeviceFacilities : public Device {
 public:
  // No clock means the real one.
  DeviceFacilities(std::string identifier, SystemLanguage language, std::unique_ptr<Clock> clock);

  std::string UniqueIdentifier() const override { return identifier_; }
  SystemLanguage Language() const override { return language_; }
  const Clock& LocalClock() const override { return *clock_; }

 private:
  std::string identifier_;
  SystemLanguage language_;
  std::unique_ptr<Clock> clock_;
};

// Whether `id` may serve as a device identifier: 1 to 64 ASCII letters and digits.
bool IsValidDeviceId(std::string_view id);

// Where the machine's identity is kept on a systemd (and most other) Linux system.
inline constexpr const char* kMachineIdFile = "/etc/machine-id";

// The identifier of an application on a machine: 32 lower-case hex digits of HMAC-SHA256
// keyed by the machine id (32 hex digits) over the application's fixed id, shaped as a random
// UUID, as systemd's sd_id128_get_machine_app_specific makes it. It tells nothing of the
// machine id. Nothing when `machineId` is not 32 hex digits.
std::optional<std::string> AppSpecificMachineId(std::string_view machineId);

// The device's identifier. A "device-id" file in `dataDir` that holds one is kept and used,
// so that the values saved under it stay readable. Otherwise the identifier is derived from
// the machine's identity in `machineIdFile`: nothing of it is kept in the data folder, so a
// lost file costs nothing and a folder copied to another machine does not carry it along.
// Without a usable machine identity (or with an empty `machineIdFile`), 32 random lower-case
// hex digits are made once and kept in "device-id". A file with anything else in it is moved
// aside. When the folder cannot be written, a random identifier lives for this process only
// (with a warning).
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir,
                                 const std::filesystem::path& machineIdFile = {});

// $XDG_DATA_HOME/tramvolta when that is an absolute path, else $HOME/.local/share/tramvolta.
std::filesystem::path DefaultDataDir();

// Creates `dir` and its parents when missing. False, with `error` set, when that fails or
// `dir` is something other than a folder.
bool CreateDataDir(const std::filesystem::path& dir, std::string* error);

}  // namespace tramvolta::platform
