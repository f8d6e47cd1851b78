// The scripted-input format: parsing with line numbers, writing, and playing at the right time.
#include "app/input_script.h"

#include <SDL.h>

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "platform/core/time.h"
#include "platform/device/device_facilities.h"

namespace tramvolta::app {

namespace {

// One spelling of an action. An empty `arg` means that whatever follows the word is read by
// Parser::Argument.
struct ActionName {
  ScriptAction action;
  std::string_view word;
  std::string_view arg;  // the fixed argument that completes the action, if any
};

// The table serves both ways: the parser searches it by word, the writer by action. The swipes
// share one word and differ in `arg`. A new action needs a row and a larger array size, and, if it
// carries data, a case in both Parser::Argument and FormatEvent.
constexpr std::array<ActionName, 16> kActionNames{{
    {ScriptAction::tap, "tap", ""},
    {ScriptAction::swipeLeft, "swipe", "left"},
    {ScriptAction::swipeRight, "swipe", "right"},
    {ScriptAction::swipeUp, "swipe", "up"},
    {ScriptAction::swipeDown, "swipe", "down"},
    {ScriptAction::doubleTap, "doubletap", ""},
    {ScriptAction::back, "back", ""},
    {ScriptAction::button, "button", ""},
    {ScriptAction::key, "key", ""},
    {ScriptAction::text, "text", ""},
    {ScriptAction::press, "press", ""},
    {ScriptAction::move, "move", ""},
    {ScriptAction::release, "release", ""},
    {ScriptAction::screen, "screen", ""},
    {ScriptAction::focusLost, "focus", "lost"},
    {ScriptAction::frame, "frame", ""},
}};

// Each ScriptAction has a row, so the fallback to the first one only gives the function a value to
// return on its last path.
const ActionName& NameOf(ScriptAction action) {
  for (const ActionName& name : kActionNames) {
    if (name.action == action) return name;
  }
  return kActionNames[0];
}

// Counting '\r' as space lets files with Windows line breaks parse, since Parse splits at '\n'
// alone. The result is a view into the caller's text, not a copy.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && space(text.back()))
    text.remove_suffix(1);
  return text;
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  // Without a separator `end` is npos, and the word is all that is left. An empty `rest` gives an
  // empty word, which callers notice through empty() or a failed Number.
  std::size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
  return word;
}

// The whole text has to be the number: "12x", an empty word, a leading space and a value out of
// T's range all give nothing. For an unsigned T "-1" fails too, which keeps a negative seed out.
template <class T>
std::optional<T> Number(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // std::from_chars also reads "inf" and "nan". Refusing them here keeps NaN out of the range
  // checks that follow, where comparisons with it are false.
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Reads one script, line by line: Line sorts comments from events, Comment and Store fill the
// header, and Event, Action and Argument build the events. The handlers return false through Fail,
// and Parse adds the line number. An object serves for one Parse, because the result is moved out
// and the order state is not reset.
class Parser {
 public:
  std::variant<InputScript, ScriptError> Parse(std::string_view text) {
    // Set before any line is read, because the handling of "# end" and of a cut last line depends
    // on it.
    if (text.starts_with(kRecordMark)) script_.header.isRecord = true;
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      std::string_view line =
          text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
      // A final line break ends the loop rather than adding an empty line: for "a\n" `at` becomes
      // 2, the size of the text.
      at = end == std::string_view::npos ? text.size() : end + 1;
      ++number;
      if (line.size() > ScriptLimits::kMaxLineLength) {
        return ScriptError{number, "the line is longer than " +
                                       std::to_string(ScriptLimits::kMaxLineLength) +
                                       " characters"};
      }
      if (!Line(line)) {
        // A record ends with a line break; a last line without one was cut off mid-way.
        if (script_.header.isRecord && end == std::string_view::npos) {
          error_ = "the record stops in the middle of this line: it was cut short";
        }
        return ScriptError{number, error_};
      }
    }
    // Both tests are needed. "# end 12.5" cut to "# end 12" can still parse as a valid end, and
    // then only the missing line break gives the cut away.
    if (script_.header.isRecord) {
      // A record is written to its end line and a line break; anything short of that was cut
      // off, and a replay of part of a run would not be the run.
      if (!script_.header.end || !text.ends_with('\n')) {
        return ScriptError{number,
                           "the record stops here without its \"# end TIME\" line: "
                           "it was cut short"};
      }
    }
    return std::move(script_);
  }

 private:
  // Returns false so that a handler can store its message and stop in one statement.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // The order of the tests matters: blank lines are still accepted after the end line, but a
  // comment there is refused like an event.
  bool Line(std::string_view line) {
    line = Trim(line);
    if (line.empty()) return true;
    if (ended_) return Fail("nothing may follow the record's \"# end\" line");
    if (line.front() == '#') return Comment(line.substr(1));
    // Cuts a comment that trails an event. A '#' inside typed text survives because EscapeWord
    // writes it as %23.
    std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = Trim(line.substr(0, hash));
    // The first line that is neither blank nor a comment closes the header for good.
    inHeader_ = false;
    return Event(line);
  }

  bool Comment(std::string_view body) {
    std::string_view rest = body;
    std::string_view word = NextWord(rest);
    // Tested before inHeader_, since the end line comes after the events. In a script that is not
    // a record, "# end" is an ordinary comment.
    if (script_.header.isRecord && word == "end") {
      auto time = Number<double>(rest);
      if (!time || *time < lastTime_ || *time > ScriptLimits::kMaxTime) {
        return Fail("\"# end\" needs the loop's clock at the end, no earlier than the last line");
      }
      script_.header.end = *time;
      ended_ = true;
      return true;
    }
    // After the first event comments are free text, so "# seed 5" there changes nothing. Within
    // the header, unknown words are skipped, and a repeated seed, clock or similar line replaces
    // the earlier one.
    if (!inHeader_) return true;
    ScriptHeader& header = script_.header;
    if (word == "seed") {
      auto seed = Number<std::uint64_t>(rest);
      if (!seed) return Fail("# seed: " + Quoted(rest) + " is not a whole number from 0 up");
      header.seed = *seed;
    } else if (word == "now") {
      std::string why;
      auto now = platform::ParseIsoDateTime(rest, &why);
      if (!now) return Fail("# now: " + why);
      header.now = *now;
    } else if (word == "device-id") {
      if (!platform::IsValidDeviceId(rest)) {
        return Fail("# device-id: " + Quoted(rest) + " is not 1 to 64 letters and digits");
      }
      header.deviceId = std::string(rest);
    } else if (word == "language") {
      // "none" gives a value that holds `unknown`, which differs from an empty optional: the
      // record did state its language, and the replay takes it over.
      auto language = rest == kUnknownLanguageWord ? platform::SystemLanguage::unknown
                                                   : platform::SystemLanguageFromName(rest);
      if (!language) return Fail("# language: " + Quoted(rest) + " is not a language name");
      header.language = *language;
    } else if (word == "frame-dt") {
      auto dt = Number<float>(rest);
      if (!dt || !(*dt > 0) || *dt > platform::Time::kMaximumDeltaTime) {
        return Fail("# frame-dt: " + Quoted(rest) + " is not a frame time up to 0.333 s");
      }
      header.frameDeltaTime = *dt;
    } else if (word == "store") {
      return Store(rest);
    }
    return true;
  }

  // Store lines add up, one entry each. "# store text my%20key a%23b" stores the text "a#b" under
  // "my key". An empty key is refused, also when it is written as "%".
  bool Store(std::string_view rest) {
    ScriptHeader& header = script_.header;
    header.hasStore = true;
    std::string_view kind = NextWord(rest);
    if (kind == "fresh" && rest.empty()) return true;
    std::string_view key = NextWord(rest);
    std::string_view value = NextWord(rest);
    auto decodedKey = UnescapeWord(key);
    auto decodedValue = UnescapeWord(value);
    if ((kind != "int" && kind != "text") || key.empty() || !rest.empty() || !decodedKey ||
        decodedKey->empty() || !decodedValue) {
      return Fail("# store needs \"fresh\" or \"int|text KEY VALUE\" with %-escaped words");
    }
    using Kind = platform::PreferenceStore::Kind;
    // ApplyStartingStore converts this text with std::stoi, which would throw on what is refused
    // here.
    if (kind == "int" && !Number<int>(*decodedValue)) {
      return Fail("# store int: " + Quoted(value) + " is not a whole number");
    }
    header.store.push_back(
        {*decodedKey, kind == "int" ? Kind::integer : Kind::string, *decodedValue});
    return true;
  }

  bool Event(std::string_view line) {
    std::string_view rest = line;
    std::string_view timeWord = NextWord(rest);
    auto time = Number<double>(timeWord);
    if (!time || *time < 0) {
      return Fail(Quoted(timeWord) + " is not a time in seconds from 0 up");
    }
    if (*time > ScriptLimits::kMaxTime) {
      return Fail("the time " + std::string(timeWord) + " is past the limit of " +
                  FormatNumber(ScriptLimits::kMaxTime) + " s");
    }
    // Equal times are allowed and keep their file order. ScriptPlayer depends on this order, as it
    // stops at the first event that is not yet due.
    if (*time < lastTime_) {
      return Fail("the time " + std::string(timeWord) + " is before the line above (" +
                  FormatNumber(lastTime_) + "): times never go back");
    }
    lastTime_ = *time;
    ScriptEvent event;
    event.time = *time;
    std::string_view word = NextWord(rest);
    if (word.empty()) return Fail("the time needs an action after it");
    return Action(word, rest, event);
  }

  // Matches the word against the table. For "swipe up" the left and right rows set `known` and
  // fail on `arg`, then the up row matches. The whole rest is compared, so "swipe up now" is
  // refused.
  bool Action(std::string_view word, std::string_view rest, ScriptEvent& event) {
    // Actions made of two words (swipe left, focus lost).
    bool known = false;
    for (const ActionName& name : kActionNames) {
      if (name.word != word) continue;
      known = true;
      if (name.arg.empty()) {
        event.action = name.action;
        return Argument(rest, event);
      }
      if (rest == name.arg) {
        event.action = name.action;
        script_.events.push_back(std::move(event));
        return true;
      }
    }
    // `known` with no match means that the word exists but its fixed argument was wrong, which can
    // only happen for swipe and focus.
    if (known && word == "swipe") return Fail("swipe needs left, right, up or down");
    if (known) return Fail("focus needs lost");
    return Fail("unknown action " + Quoted(word) +
                " (tap, swipe left|right|up|down, doubletap, back, button NAME, key NAME)");
  }

  // Checks and stores what follows the action's word. Cases that break out share the push_back at
  // the end; a frame returns earlier, as it does not belong among the events.
  bool Argument(std::string_view rest, ScriptEvent& event) {
    switch (event.action) {
      case ScriptAction::tap:
      case ScriptAction::doubleTap:
      case ScriptAction::back:
        if (!rest.empty())
          return Fail(std::string(NameOf(event.action).word) + " takes nothing after it");
        break;
      case ScriptAction::button:
        if (rest.empty()) return Fail("button needs the name of the button");
        // The whole rest of the line is the name, so it may contain spaces, as in "button Play
        // Again".
        event.name = std::string(rest);
        break;
      case ScriptAction::key:
        if (rest.empty()) return Fail("key needs an SDL key name such as Left or Escape");
        // SDL knows its names from a table of its own, with no need of a started subsystem.
        if (SDL_GetScancodeFromName(std::string(rest).c_str()) == SDL_SCANCODE_UNKNOWN) {
          return Fail("key: " + Quoted(rest) + " is not an SDL key name such as Left or Escape");
        }
        event.name = std::string(rest);
        break;
      case ScriptAction::text: {
        auto text = UnescapeWord(rest);
        // UnescapeWord takes an empty word as empty text, so a missing argument has to be caught
        // here. Empty text on purpose is written "%".
        if (!text || rest.empty() || rest.find(' ') != std::string_view::npos) {
          return Fail("text needs one %-escaped word");
        }
        event.name = *text;
        break;
      }
      case ScriptAction::press:
      case ScriptAction::move:
      case ScriptAction::release: {
        // Each NextWord call consumes a word from `rest`, so these three statements must stay in
        // the order pointer, X, Y. A missing word is empty and fails in Number.
        auto pointer = Number<int>(NextWord(rest));
        auto x = Number<float>(NextWord(rest));
        auto y = Number<float>(NextWord(rest));
        if (!pointer || !x || !y || !rest.empty() || *pointer < 0 ||
            *pointer > ScriptLimits::kMaxPointer || std::abs(*x) > ScriptLimits::kMaxCoordinate ||
            std::abs(*y) > ScriptLimits::kMaxCoordinate) {
          return Fail(std::string(NameOf(event.action).word) +
                      " needs a pointer from 0 to 1000 and X Y in screen pixels");
        }
        event.pointer = *pointer;
        event.at = {*x, *y};
        break;
      }
      case ScriptAction::screen: {
        auto width = Number<float>(NextWord(rest));
        auto height = Number<float>(NextWord(rest));
        if (!width || !height || !rest.empty() || !(*width >= 1) || !(*height >= 1) ||
            *width > ScriptLimits::kMaxCoordinate || *height > ScriptLimits::kMaxCoordinate) {
          return Fail("screen needs a width and a height in pixels from 1 to 100000");
        }
        event.at = {*width, *height};
        break;
      }
      case ScriptAction::frame: {
        auto dt = Number<float>(rest);
        if (!dt || !(*dt > 0) || *dt > platform::Time::kMaximumDeltaTime) {
          return Fail("frame needs a frame time above 0 and up to 0.333 s");
        }
        // Only the length is kept, in file order. The line's time has been checked and has moved
        // lastTime_ on, but ScriptPlayer does not receive frames.
        script_.frames.push_back(*dt);
        return true;
      }
      default:
        break;
    }
    script_.events.push_back(std::move(event));
    return true;
  }

  InputScript script_;
  std::string error_;
  // The time of the latest event or frame line. Starting at 0, it also makes "# end" refuse a
  // negative clock.
  double lastTime_ = 0;
  bool inHeader_ = true;
  bool ended_ = false;
};

// The bytes that may stand unescaped in a word. Space and control characters would split or end
// it, '%' starts an escape, '#' would start a comment, and bytes from 0x7f up are not printable
// ASCII.
bool PlainInWord(unsigned char c) {
  return c > ' ' && c < 0x7f && c != '%' && c != '#';
}

}  // namespace

std::variant<InputScript, ScriptError> ParseInputScript(std::string_view text) {
  return Parser().Parse(text);
}

std::variant<InputScript, std::string> LoadInputScript(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return file.string() + ": cannot read it: " + error.message();
  // The size is checked before reading, so that an oversized file is not loaded into memory first.
  if (size > ScriptLimits::kMaxFileSize) {
    return file.string() + ": larger than " + std::to_string(ScriptLimits::kMaxFileSize >> 20u) +
           " MiB";
  }
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) return file.string() + ": cannot read it";
  auto parsed = ParseInputScript(text);
  if (auto* fault = std::get_if<ScriptError>(&parsed)) {
    return file.string() + ":" + std::to_string(fault->line) + ": " + fault->message;
  }
  return std::get<InputScript>(std::move(parsed));
}

// std::to_chars without a precision writes the shortest text that reads back to the same value,
// whatever the locale. The buffer is larger than any such double needs.
std::string FormatNumber(double value) {
  std::array<char, 32> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), end) : "0";
}

// Floats need their own overload: 0.1f comes out as "0.1", but widened to double it would be
// "0.10000000149011612".
std::string FormatNumber(float value) {
  std::array<char, 32> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), end) : "0";
}

// Has to stay the mirror of Parser::Argument, with the same fields in the same order. A press of
// pointer 0 at (120, 40.5) at 2.25 s becomes "2.25 press 0 120 40.5".
std::string FormatEvent(const ScriptEvent& event) {
  const ActionName& name = NameOf(event.action);
  std::string line = FormatNumber(event.time) + " " + std::string(name.word);
  if (!name.arg.empty()) line += " " + std::string(name.arg);
  switch (event.action) {
    case ScriptAction::button:
    case ScriptAction::key:
      line += " " + event.name;
      break;
    case ScriptAction::text:
      line += " " + EscapeWord(event.name);
      break;
    case ScriptAction::press:
    case ScriptAction::move:
    case ScriptAction::release:
      line += " " + std::to_string(event.pointer) + " " + FormatNumber(event.at.x) + " " +
              FormatNumber(event.at.y);
      break;
    case ScriptAction::screen:
      line += " " + FormatNumber(event.at.x) + " " + FormatNumber(event.at.y);
      break;
    case ScriptAction::frame:
      line += " " + FormatNumber(event.frameTime);
      break;
    default:
      break;
  }
  return line;
}

// Works byte by byte, so each byte of a multi-byte character gets its own escape. "a b" becomes
// "a%20b" and "50%" becomes "50%25".
std::string EscapeWord(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (text.empty()) return "%";  // a lone % stands for the empty word
  std::string out;
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative, and the shift below would give
    // a wrong index into kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (PlainInWord(byte)) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4u];
      out += kHex[byte & 15u];
    }
  }
  return out;
}

// Strict inverse of EscapeWord: a raw byte that EscapeWord would have escaped is refused rather
// than passed through. Lower-case hex digits are accepted too.
std::optional<std::string> UnescapeWord(std::string_view word) {
  if (word == "%") return std::string();
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte != '%') {
      if (!PlainInWord(byte)) return std::nullopt;
      out += word[i];
      continue;
    }
    // Both digits must be there: in "a%2" the escape starts at 1, and 1 + 3 is past the size of 3.
    if (i + 3 > word.size()) return std::nullopt;
    unsigned value = 0;
    auto [end, error] = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
    // In "%2G" std::from_chars succeeds but stops after the 2, so the end has to be checked as
    // well as the error.
    if (error != std::errc() || end != word.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    // Skips the two digits; the loop's own step passes the '%'.
    i += 2;
  }
  return out;
}

// Plays everything that has come due since the last call, so one long frame can play several
// events. With the clock at 1.4999995 an event at 1.5 is played, being within kTimeTolerance.
// `next_` moves on after the call, so Played() does not yet count an event while PlayEvent handles
// it.
void ScriptPlayer::Update(double clock, ScriptTarget& target) {
  while (next_ < events_.size() && events_[next_].time <= clock + kTimeTolerance) {
    target.PlayEvent(events_[next_]);
    ++next_;
  }
}

}  // namespace tramvolta::app
