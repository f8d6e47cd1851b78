// The command line: one table of options serves the parser and the help text.
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/core/time.h"
#include "platform/device/device_facilities.h"

namespace tramvolta::app {

namespace {

// Below this a headless second of game time takes so many frames that a run never ends.
constexpr float kMinimumFrameDeltaTime = 1e-4f;

// Takes the text only when the whole of it is one number: from_chars stops at the first character
// it cannot use, so "12x" leaves `end` short of the text's end and is refused, as is an empty
// text. It skips no leading spaces and takes no plus sign. For floating types it also reads "inf"
// and "nan", which the callers must rule out.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Each option's reading of its value: true when it is taken, else `error` says why.
using Apply = bool (*)(Options& options, const std::string& value, std::string* error);

// Keeps the part that OptionTable hands out apart from the function that reads the value.
struct OptionRow {
  OptionInfo info;
  Apply apply;
};

// Returns false in every case, so that a row can store its message and refuse in one return
// statement. `error` must not be null; the parser passes its own error_.
bool Refuse(std::string* error, std::string message) {
  *error = std::move(message);
  return false;
}

// The one list of options: the parser reads with it and --help is written from it.
const OptionRow kOptions[] = {
    {{"--headless", "", "no window, no sound device, fixed frame time", false},
     [](Options& o, const std::string&, std::string*) { return o.headless = true; }},
    {{"--data-dir", "DIR",
      "the store and the device identifier live here\n"
      "(default: $XDG_DATA_HOME/tramvolta, else ~/.local/share/tramvolta)",
      false},
     [](Options& o, const std::string& v, std::string* error) {
       // An empty value does get this far, for example from --data-dir "" in a shell: Option
       // refuses only a missing value or one that starts with two dashes.
       if (v.empty()) return Refuse(error, "--data-dir needs a folder");
       o.dataDir = v;
       return true;
     }},
    {{"--seed", "N", "seed of the random numbers (default: a new one each start)", false},
     [](Options& o, const std::string& v, std::string* error) {
       // For an unsigned type from_chars takes no minus sign, so "-5" is refused here instead of
       // wrapping to a huge seed.
       auto seed = ParseNumber<std::uint64_t>(v);
       if (!seed) return Refuse(error, "--seed: \"" + v + "\" is not a whole number from 0 up");
       o.seed = *seed;
       return true;
     }},
    {{"--frame-dt", "S", "headless frame time in seconds, 0.0001 to 0.333 (default 1/60)", false},
     [](Options& o, const std::string& v, std::string* error) {
       auto dt = ParseNumber<float>(v);
       // The lower bound is written as a negated >= so that a NaN, for which every comparison is
       // false, is refused too. Infinity fails the upper bound.
       if (!dt || !(*dt >= kMinimumFrameDeltaTime) || *dt > platform::Time::kMaximumDeltaTime) {
         return Refuse(error,
                       "--frame-dt: \"" + v + "\" is not a frame time from 0.0001 s up to 0.333 s");
       }
       o.frameDeltaTime = *dt;
       // Lets a 1/60 that was typed be told from the default of the same value.
       o.frameDeltaTimeGiven = true;
       return true;
     }},
    {{"--run-for", "S",
      "stop after S seconds of the game loop's clock (0 is allowed);\n"
      "without it the game runs until interrupted",
      false},
     [](Options& o, const std::string& v, std::string* error) {
       auto seconds = ParseNumber<double>(v);
       // "inf" and "nan" parse as numbers, hence the finite test; 0 passes.
       if (!seconds || !std::isfinite(*seconds) || *seconds < 0) {
         return Refuse(error, "--run-for: \"" + v + "\" is not a number of seconds from 0 up");
       }
       o.runFor = *seconds;
       return true;
     }},
    {{"--dump", "FILE|-", "at exit, write the game state as one JSON object (- for stdout)", false},
     [](Options& o, const std::string& v, std::string* error) {
       if (v.empty()) return Refuse(error, "--dump needs a file name or -");
       o.dump = v;
       return true;
     }},
    {{"--now", "ISO-8601", "pin the device clock, e.g. 2026-12-22T18:30:00 (local time)", false},
     [](Options& o, const std::string& v, std::string* error) {
       std::string why;
       auto now = platform::ParseIsoDateTime(v, &why);
       if (!now) return Refuse(error, "--now: " + why);
       o.now = *now;
       return true;
     }},
    {{"--language", "NAME", "pretend the system language, e.g. French", false},
     [](Options& o, const std::string& v, std::string* error) {
       auto language = platform::SystemLanguageFromName(v);
       if (!language) {
         return Refuse(error, "--language: \"" + v + "\" is not a language name such as French");
       }
       o.language = *language;
       return true;
     }},
    {{"--device-id", "ID", "pretend the device identifier (letters and digits)", false},
     [](Options& o, const std::string& v, std::string* error) {
       if (!platform::IsValidDeviceId(v)) {
         return Refuse(error, "--device-id: \"" + v + "\" is not 1 to 64 letters and digits");
       }
       o.deviceId = v;
       return true;
     }},
    {{"--input", "FILE",
      "scripted input, one \"TIME ACTION [ARG]\" a line, TIME in seconds on\n"
      "the loop's clock (as --run-for), never decreasing: tap, swipe\n"
      "left|right|up|down, doubletap, back, button NAME (press the named\n"
      "button), key NAME (an SDL key name: Left, Escape, Space ...);\n"
      "\"#\" starts a comment. A record's header (seed, clock, device,\n"
      "language, starting store) is taken too; options given here win,\n"
      "with a warning. A record replays in a new data folder unless\n"
      "--data-dir is given, and to its end unless --run-for is",
      false},
     [](Options& o, const std::string& v, std::string* error) {
       if (v.empty()) return Refuse(error, "--input needs a file");
       o.input = v;
       return true;
     }},
    {{"--record", "FILE",
      "write every input the game saw in the --input format, with the\n"
      "header a replay needs and, from a window, each frame's time, so\n"
      "that --headless --input FILE plays the same game again",
      false},
     [](Options& o, const std::string& v, std::string* error) {
       if (v.empty()) return Refuse(error, "--record needs a file");
       o.record = v;
       return true;
     }},
    {{"--autoplay", "",
      "the built-in player: taps to play, reads the track ahead and swipes\n"
      "as a person would, through the same input (demos, soak runs)",
      false},
     [](Options& o, const std::string&, std::string*) { return o.autoplay = true; }},
    {{"--screenshot", "FILE@TIME",
      "write the drawn frame as a PNG once the game time reaches TIME\n"
      "seconds (0 is the first frame); may be given more than once;\n"
      "needs the window, so not with --headless",
      false},
     [](Options& o, const std::string& v, std::string* error) {
       // The last @ splits, so that a file name may hold one.
       const std::size_t at = v.rfind('@');
       auto seconds = at == std::string::npos
                          ? std::nullopt
                          : ParseNumber<double>(std::string_view(v).substr(at + 1));
       // A position of 0 means that nothing stands before the @, so there is no file name.
       if (at == 0 || !seconds || !std::isfinite(*seconds) || *seconds < 0) {
         return Refuse(error,
                       "--screenshot: \"" + v +
                           "\" is not FILE@TIME with TIME in seconds of game time from 0 up");
       }
       // Adds to the list, where the other options that take a value overwrite what an earlier use
       // had set.
       o.screenshots.push_back({v.substr(0, at), *seconds});
       return true;
     }},
    {{"--gallery", "",
      "the developer's gallery (every text table, every sound) over the\n"
      "main scene; needs the window",
      false},
     [](Options& o, const std::string&, std::string*) { return o.gallery = true; }},
    {{"--showroom", "",
      "after loading, the showroom in place of the main scene: every hero,\n"
      "board, model, obstacle and item a few at a time, then every segment of\n"
      "each scene passing by the chase camera",
      false},
     [](Options& o, const std::string&, std::string*) { return o.showroom = true; }},
    {{"--help", "", "this text", false},
     [](Options& o, const std::string&, std::string*) {
       o.command = Command::help;
       return true;
     }},
    {{"--protected", "",
      "get: only a value whose scrambled copy still matches;\n"
      "set: write the value and its scrambled copy;\n"
      "delete: remove both copies",
      true},
     [](Options& o, const std::string&, std::string*) { return o.protectedValue = true; }},
    {{"--int", "", "set: store a plain integer entry", true},
     [](Options& o, const std::string&, std::string*) { return o.integerValue = true; }},
};

// Returns null for an unknown name, else a pointer into the constant table, which stays valid for
// the whole run. The short form -h is handled here and has no row, so --help does not list it.
const OptionRow* FindOption(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionRow& row : kOptions) {
    if (row.info.name == name) return &row;
  }
  return nullptr;
}

// Walks the arguments; options may stand anywhere, before or after a prefs command.
class Parser {
 public:
  // Only a reference to the arguments is kept, so they must outlive the parser.
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  // Options take effect as they are met, while the other words are collected and judged at the
  // end, when all options are known. That is why "prefs set KEY 5 --int" and "--int prefs set KEY
  // 5" come to the same. The first error ends the walk, even when --help stands before it.
  std::variant<Options, CommandLineError> Parse() {
    std::vector<std::string> words;
    while (index_ < args_.size()) {
      // index_ moves on before Option is called, so it already points at the place where Option
      // looks for a value.
      const std::string& arg = args_[index_++];
      // A word such as -5 is a value (prefs set KEY -5 --int), not an option.
      if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
        // A lone "-" has no second character and is collected as a word.
        if (!Option(arg)) return CommandLineError{error_};
      } else {
        words.push_back(arg);
      }
    }
    if (!Words(words)) return CommandLineError{error_};
    return options_;
  }

 private:
  // Stores the message and returns false, so that a check can fail in one return; Parse then wraps
  // error_ in a CommandLineError.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Reads the value from the next argument when the row names one, then lets the row take it. The
  // name is looked up whole, so "--seed=5" is an unknown option.
  bool Option(const std::string& option) {
    const OptionRow* row = FindOption(option);
    if (row == nullptr) return Fail("unknown option " + option + " (see --help)");
    std::string value;
    if (!row->info.valueName.empty()) {
      if (index_ >= args_.size()) return Fail(option + " needs a value");
      value = args_[index_];
      // "--data-dir --headless" forgot the folder; taking the next option as it would hide
      // that and make a folder named after an option.
      if (value.starts_with("--")) {
        // A single dash passes, since "--dump -" means standard output, and "--run-for -1" goes on
        // to its row, which gives a more exact message.
        return Fail(option + " needs a value, not the option " + value);
      }
      ++index_;
    }
    // When a row refuses, it has already written the reason into error_; Parse relies on that.
    return row->apply(options_, value, &error_);
  }

  // Checks first the options that exclude each other, whatever their order was, then the command
  // and its number of words, and fills in command, key and value.
  bool Words(const std::vector<std::string>& words) {
    // Comes before the checks, so that --help still shows its text beside options that clash or a
    // command that is incomplete.
    if (options_.command == Command::help) return true;
    // Headless nothing is drawn, so there would be no picture to write.
    if (options_.headless && !options_.screenshots.empty()) {
      return Fail("--screenshot needs the window and cannot be used with --headless");
    }
    if (options_.headless && options_.gallery) {
      return Fail("--gallery needs the window and cannot be used with --headless");
    }
    if (options_.input && options_.record && *options_.input == *options_.record) {
      return Fail("--record would overwrite the --input file " + options_.input->string());
    }
    if (options_.protectedValue && options_.integerValue) {
      return Fail("--protected and --int cannot be used together");
    }
    if (words.empty()) {
      // Without a command these two would change nothing, so they are refused instead of being
      // ignored. They cannot both be set here, as the check above has returned.
      if (options_.protectedValue || options_.integerValue) {
        return Fail((options_.protectedValue ? "--protected" : "--int") +
                    std::string(" belongs to a prefs command"));
      }
      return true;
    }
    if (words[0] != "prefs") return Fail("unknown command \"" + words[0] + "\" (see --help)");
    if (words.size() < 2) return Fail("prefs needs list, get, set or delete");
    const std::string& verb = words[1];
    // The count takes in "prefs" and the verb: list is 2 words, get and delete are 3, set is 4. On
    // a mismatch the usage line is left in error_.
    auto expect = [&](std::size_t count, const char* usage) {
      if (words.size() != count) return Fail(std::string("usage: tramvolta prefs ") + usage);
      return true;
    };
    if (verb == "list") {
      options_.command = Command::prefsList;
      // Returns here because list has no key; the code below reads words[2], which would not
      // exist.
      return expect(2, "list");
    }
    if (verb == "get") {
      options_.command = Command::prefsGet;
      if (!expect(3, "get KEY [--protected]")) return false;
    } else if (verb == "set") {
      options_.command = Command::prefsSet;
      if (!expect(4, "set KEY VALUE [--protected | --int]")) return false;
      options_.value = words[3];
      // The parse is only a test and the value stays text. "3.5" and "abc" are refused, and so is
      // a number too large for an int.
      if (options_.integerValue && !ParseNumber<int>(options_.value)) {
        return Fail("prefs set --int: \"" + options_.value + "\" is not a whole number");
      }
    } else if (verb == "delete") {
      options_.command = Command::prefsDelete;
      if (!expect(3, "delete KEY [--protected]")) return false;
    } else {
      return Fail("unknown prefs command \"" + verb + "\" (list, get, set or delete)");
    }
    // The verbs that come this far have passed a count of 3 or 4, so words[2] exists.
    options_.key = words[2];
    if (options_.key.empty()) return Fail("prefs: the key must not be empty");
    // The option may have been read before the verb was known, so "prefs get KEY --int" can be
    // refused only here.
    if (options_.integerValue && verb != "set") return Fail("--int belongs to prefs set");
    return true;
  }

  const std::vector<std::string>& args_;
  // The next argument to read, shared by Parse and Option, which moves it past a value it has
  // taken.
  std::size_t index_ = 0;
  Options options_;
  // Has a meaning only after a step returned false.
  std::string error_;
};

// The options of one group as --help lists them: the name and value in a column, the
// description beside it (below it when the name is too wide), continued lines indented.
std::string OptionLines(bool forPrefs) {
  // The width of the name column: "  --seed N" is 10 characters long and gets 13 spaces, so its
  // description starts after 23.
  constexpr std::size_t kColumn = 23;
  const std::string indent(kColumn, ' ');
  std::string out;
  for (const OptionRow& row : kOptions) {
    if (row.info.forPrefs != forPrefs) continue;
    std::string head = "  " + std::string(row.info.name);
    if (!row.info.valueName.empty()) head += " " + std::string(row.info.valueName);
    out += head;
    // The 1 keeps at least one space between name and description. "  --screenshot FILE@TIME" has
    // 24 characters, so its description starts on the next line.
    if (head.size() + 1 > kColumn) {
      out += "\n" + indent;
    } else {
      out += std::string(kColumn - head.size(), ' ');
    }
    for (char c : row.info.help) {
      out += c;
      // Descriptions carry their own line breaks; each is followed by the indent so that the next
      // line starts in the same column.
      if (c == '\n') out += indent;
    }
    out += '\n';
  }
  return out;
}

}  // namespace

// The rows hold a function beside each info, so a span cannot run over them directly. The infos
// are copied once, on the first call, into a static vector, and the returned span stays valid
// after that.
std::span<const OptionInfo> OptionTable() {
  static const std::vector<OptionInfo> table = [] {
    std::vector<OptionInfo> infos;
    for (const OptionRow& row : kOptions)
      infos.push_back(row.info);
    return infos;
  }();
  return table;
}

// The parser lives for this expression only and the result is returned by value, so nothing refers
// to `args` afterwards.
std::variant<Options, CommandLineError> ParseCommandLine(const std::vector<std::string>& args) {
  return Parser(args).Parse();
}

// The option lists come from the table, so a new row shows up by itself, but the usage and
// controls are written by hand and must be kept in step with the code. The later pieces open with
// a line break, which makes the blank line after the last option.
std::string HelpText() {
  return R"(Tramvolta, a 3D endless runner.

usage:
  tramvolta [options]                  play in a window (headless when there is no display)
  tramvolta prefs list                 every stored entry: key, kind, value
  tramvolta prefs get KEY [--protected]
  tramvolta prefs set KEY VALUE [--protected | --int]
  tramvolta prefs delete KEY [--protected]
  tramvolta check-assets [DIR]         check every scene, template and data file under DIR
                                       (default: the game's assets); exit 1 on a problem

options:
)" + OptionLines(false) +
         R"(
controls:
  mouse or touch       press, drag and release; a swipe changes lanes (up jumps,
                       down rolls), a double tap rides the hoverboard
  keyboard             arrows or W A S D swipe, space double-taps, Enter taps,
                       Escape is the back key, F11 toggles fullscreen
  gamepad              d-pad or left stick swipe, A taps, B is the back key
  window               losing the focus or being minimised pauses a run

prefs options:
)" + OptionLines(true) +
         R"(
A bad option or value is refused with one line saying why, and exit code 2.
)";
}

}  // namespace tramvolta::app
