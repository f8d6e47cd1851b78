// The executable's command line: what to do and with which options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/device/device.h"

namespace tramvolta::app {

enum class Command { play, help, prefsList, prefsGet, prefsSet, prefsDelete };

// A picture of the drawn frame to write: the first frame whose game time reaches `time`.
struct Screenshot {
  std::filesystem::path file;
  double time = 0;  // seconds of game time

  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

struct Options {
  Command command = Command::play;
  bool headless = false;
  bool gallery = false;   // the developer's gallery over the main scene
  bool showroom = false;  // the showroom in place of the main scene
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::uint64_t> seed;
  float frameDeltaTime = 1.0f / 60.0f;
  bool frameDeltaTimeGiven = false;  // --frame-dt was on the command line
  std::optional<double> runFor;
  std::optional<std::string> dump;  // a file, or "-" for standard output
  std::optional<platform::LocalDateTime> now;
  std::optional<platform::SystemLanguage> language;
  std::optional<std::string> deviceId;
  std::vector<Screenshot> screenshots;          // in the order given
  std::optional<std::filesystem::path> input;   // scripted input to play
  std::optional<std::filesystem::path> record;  // where to write the input the game saw
  bool autoplay = false;                        // the built-in player steers the hero

  // The prefs commands.
  std::string key;
  std::string value;
  bool protectedValue = false;  // through the tamper-checked store
  bool integerValue = false;    // a plain integer entry
};

struct CommandLineError {
  std::string message;  // one line naming the option and what is wrong with it
};

std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args);

// An option as --help (and the README) lists it.
struct OptionInfo {
  std::string_view name;       // "--data-dir"
  std::string_view valueName;  // "DIR"; empty for an option without a value
  std::string_view help;       // lines joined by '\n'
  bool forPrefs = false;       // belongs to the prefs commands
};

// Every option, in the order --help lists them.
std::span<const OptionInfo> OptionTable();

// The text of --help.
std::string HelpText();

}  // namespace tramvolta::app
