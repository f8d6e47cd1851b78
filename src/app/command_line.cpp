#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/time.h"
#include "platform/device/device_facilities.h"

namespace tramvolta::app {

namespace {

constexpr std::size_t kMaxDeviceIdLength = 64;

template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Walks the arguments; options may stand anywhere, before or after a prefs command.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  std::variant<Options, CommandLineError> Parse() {
    std::vector<std::string> words;
    while (index_ < args_.size()) {
      const std::string& arg = args_[index_++];
      // A word such as -5 is a value (prefs set KEY -5 --int), not an option.
      if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
        if (!Option(arg)) return CommandLineError{error_};
      } else {
        words.push_back(arg);
      }
    }
    if (!Words(words)) return CommandLineError{error_};
    return options_;
  }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool Value(const std::string& option, std::string& out) {
    if (index_ >= args_.size()) return Fail(option + " needs a value");
    out = args_[index_++];
    return true;
  }

  bool Option(const std::string& option) {
    std::string v;
    if (option == "--help" || option == "-h") {
      options_.command = Command::help;
      helpAsked_ = true;
      return true;
    }
    if (option == "--headless") return options_.headless = true;
    if (option == "--protected") return options_.protectedValue = true;
    if (option == "--int") return options_.integerValue = true;
    if (option == "--data-dir") {
      if (!Value(option, v)) return false;
      if (v.empty()) return Fail("--data-dir needs a folder");
      options_.dataDir = v;
      return true;
    }
    if (option == "--seed") {
      if (!Value(option, v)) return false;
      auto seed = ParseNumber<std::uint64_t>(v);
      if (!seed) return Fail("--seed: \"" + v + "\" is not a whole number from 0 up");
      options_.seed = *seed;
      return true;
    }
    if (option == "--frame-dt") {
      if (!Value(option, v)) return false;
      auto dt = ParseNumber<float>(v);
      if (!dt || !(*dt > 0) || *dt > platform::Time::kMaximumDeltaTime) {
        return Fail("--frame-dt: \"" + v + "\" is not a frame time above 0 and up to 0.333 s");
      }
      options_.frameDeltaTime = *dt;
      return true;
    }
    if (option == "--run-for") {
      if (!Value(option, v)) return false;
      auto seconds = ParseNumber<double>(v);
      if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
        return Fail("--run-for: \"" + v + "\" is not a number of seconds from 0 up");
      }
      options_.runFor = *seconds;
      return true;
    }
    if (option == "--dump") {
      if (!Value(option, v)) return false;
      if (v.empty()) return Fail("--dump needs a file name or -");
      options_.dump = v;
      return true;
    }
    if (option == "--now") {
      if (!Value(option, v)) return false;
      std::string why;
      auto now = platform::ParseIsoDateTime(v, &why);
      if (!now) return Fail("--now: " + why);
      options_.now = *now;
      return true;
    }
    if (option == "--language") {
      if (!Value(option, v)) return false;
      auto language = platform::SystemLanguageFromName(v);
      if (!language) return Fail("--language: \"" + v + "\" is not a language name such as French");
      options_.language = *language;
      return true;
    }
    if (option == "--device-id") {
      if (!Value(option, v)) return false;
      bool ok = !v.empty() && v.size() <= kMaxDeviceIdLength;
      for (char c : v) {
        ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
      }
      if (!ok) return Fail("--device-id: \"" + v + "\" is not 1 to 64 letters and digits");
      options_.deviceId = v;
      return true;
    }
    if (option == "--screenshot") {
      if (!Value(option, v)) return false;
      // The last @ splits, so that a file name may hold one.
      const std::size_t at = v.rfind('@');
      auto seconds = at == std::string::npos
                         ? std::nullopt
                         : ParseNumber<double>(std::string_view(v).substr(at + 1));
      if (at == 0 || !seconds || !std::isfinite(*seconds) || *seconds < 0) {
        return Fail("--screenshot: \"" + v +
                    "\" is not FILE@TIME with TIME in seconds of game time from 0 up");
      }
      options_.screenshots.push_back({v.substr(0, at), *seconds});
      return true;
    }
    return Fail("unknown option " + option + " (see --help)");
  }

  bool Words(const std::vector<std::string>& words) {
    if (helpAsked_) return true;
    // Headless nothing is drawn, so there would be no picture to write.
    if (options_.headless && !options_.screenshots.empty()) {
      return Fail("--screenshot needs the window and cannot be used with --headless");
    }
    if (options_.protectedValue && options_.integerValue) {
      return Fail("--protected and --int cannot be used together");
    }
    if (words.empty()) {
      if (options_.protectedValue || options_.integerValue) {
        return Fail((options_.protectedValue ? "--protected" : "--int") +
                    std::string(" belongs to a prefs command"));
      }
      return true;
    }
    if (words[0] != "prefs") return Fail("unknown command \"" + words[0] + "\" (see --help)");
    if (words.size() < 2) return Fail("prefs needs list, get, set or delete");
    const std::string& verb = words[1];
    auto expect = [&](std::size_t count, const char* usage) {
      if (words.size() != count) return Fail(std::string("usage: tramvolta prefs ") + usage);
      return true;
    };
    if (verb == "list") {
      options_.command = Command::prefsList;
      return expect(2, "list");
    }
    if (verb == "get") {
      options_.command = Command::prefsGet;
      if (!expect(3, "get KEY [--protected]")) return false;
    } else if (verb == "set") {
      options_.command = Command::prefsSet;
      if (!expect(4, "set KEY VALUE [--protected | --int]")) return false;
      options_.value = words[3];
      if (options_.integerValue && !ParseNumber<int>(options_.value)) {
        return Fail("prefs set --int: \"" + options_.value + "\" is not a whole number");
      }
    } else if (verb == "delete") {
      options_.command = Command::prefsDelete;
      if (!expect(3, "delete KEY [--protected]")) return false;
    } else {
      return Fail("unknown prefs command \"" + verb + "\" (list, get, set or delete)");
    }
    options_.key = words[2];
    if (options_.key.empty()) return Fail("prefs: the key must not be empty");
    if (options_.integerValue && verb != "set") return Fail("--int belongs to prefs set");
    return true;
  }

  const std::vector<std::string>& args_;
  std::size_t index_ = 0;
  Options options_;
  std::string error_;
  bool helpAsked_ = false;
};

}  // namespace

std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args) {
  return Parser(args).Parse();
}

std::string HelpText() {
  return R"(Tramvolta, a 3D endless runner.

usage:
  tramvolta [options]                  play in a window (headless when there is no display)
  tramvolta prefs list                 every stored entry: key, kind, value
  tramvolta prefs get KEY [--protected]
  tramvolta prefs set KEY VALUE [--protected | --int]
  tramvolta prefs delete KEY [--protected]

options:
  --headless           no window, no sound device, fixed frame time
  --data-dir DIR       the store and the device identifier live here
                       (default: $XDG_DATA_HOME/tramvolta, else ~/.local/share/tramvolta)
  --seed N             seed of the random numbers (default: a new one each start)
  --frame-dt S         headless frame time in seconds (default 1/60)
  --run-for S          stop after S seconds of the game loop's clock (0 is allowed);
                       without it the game runs until interrupted
  --dump FILE|-        at exit, write the game state as one JSON object (- for stdout)
  --now ISO-8601       pin the device clock, e.g. 2026-12-22T18:30:00 (local time)
  --language NAME      pretend the system language, e.g. French
  --device-id ID       pretend the device identifier (letters and digits)
  --screenshot FILE@TIME
                       write the drawn frame as a PNG once the game time reaches TIME
                       seconds (0 is the first frame); may be given more than once;
                       needs the window, so not with --headless
  --help               this text

controls:
  mouse or touch       press, drag and release; a swipe changes lanes (up jumps,
                       down rolls), a double tap rides the hoverboard
  keyboard             arrows or W A S D swipe, space double-taps, Enter taps,
                       Escape is the back key, F11 toggles fullscreen
  gamepad              d-pad or left stick swipe, A taps, B is the back key

prefs options:
  --protected          get: only a value whose scrambled copy still matches;
                       set: write the value and its scrambled copy;
                       delete: remove both copies
  --int                set: store a plain integer entry

A bad option or value is refused with one line saying why, and exit code 2.
)";
}

}  // namespace tramvolta::app
