// Scripted input: the text format of --input and --record ("TIME ACTION [ARG]" a line, TIME
// in seconds on the loop's unscaled clock), its parser with line-numbered errors, the writer
// of one line, and the player that hands each line to the game's input when its time comes.
//
// Actions a person plays: tap, swipe left|right|up|down, doubletap, back, button NAME,
// key NAME (an SDL key name). A record adds what a window saw beyond gestures: press, move
// and release of a pointer (ID X Y in screen pixels), text (typed into a field), screen W H
// (the screen's size from then on), focus lost (the window went to the background), and
// frame DT (the frame that begins at TIME lasts DT seconds).
//
// "#" starts a comment. In the comments before the first action, a record's header lines
// hold the rest of what a replay needs: "# seed N", "# now ISO", "# device-id ID",
// "# language NAME", "# frame-dt S", "# store fresh" or "# store int|text KEY VALUE" (key
// and value %-escaped). A record begins with kRecordMark and ends with "# end TIME"; one
// without that end was cut short and is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"

namespace tramvolta::app {

enum class ScriptAction {
  tap,
  swipeLeft,
  swipeRight,
  swipeUp,
  swipeDown,
  doubleTap,
  back,
  button,
  key,
  text,
  press,
  move,
  release,
  screen,
  focusLost,
  frame,
};

struct ScriptEvent {
  double time = 0;  // seconds on the loop's unscaled clock
  ScriptAction action = ScriptAction::tap;
  std::string name;      // button: the object's name; key: the key's name; text: the text
  int pointer = 0;       // press, move, release
  platform::Vector2 at;  // press, move, release: the place; screen: the size, in pixels
  float frameTime = 0;   // frame: the frame's length in seconds

  friend bool operator==(const ScriptEvent&, const ScriptEvent&) = default;
};

// What a record's header says; each part is empty when the file does not say it.
struct ScriptHeader {
  bool isRecord = false;
  std::optional<std::uint64_t> seed;
  std::optional<platform::LocalDateTime> now;
  std::optional<std::string> deviceId;
  std::optional<platform::SystemLanguage> language;
  std::optional<float> frameDeltaTime;
  bool hasStore = false;  // "# store fresh" or entries: the store the record started from
  std::vector<platform::PreferenceStore::Entry> store;
  std::optional<double> end;  // the loop's clock when the recorded game stopped
};

struct InputScript {
  ScriptHeader header;
  std::vector<ScriptEvent> events;  // everything but the frames, in file order
  std::vector<float> frames;        // the frame lines' lengths, in order
};

struct ScriptError {
  int line = 0;  // from 1; 0 for the file as a whole
  std::string message;
};

// The first line of every record.
inline constexpr std::string_view kRecordMark = "# tramvolta input record";
// "# language none": the device reported no language the game knows.
inline constexpr std::string_view kUnknownLanguageWord = "none";

// Limits past which a line is refused rather than played: a script that asks for more is
// broken or hostile, and following it would only hang or starve the game.
struct ScriptLimits {
  static constexpr double kMaxTime = 1'000'000.0;  // seconds, about eleven and a half days
  static constexpr std::size_t kMaxLineLength = 4096;
  static constexpr std::size_t kMaxFileSize = 256u << 20u;  // bytes
  static constexpr float kMaxCoordinate = 100'000.0f;       // screen pixels
  static constexpr int kMaxPointer = 1000;
};

std::variant<InputScript, ScriptError> ParseInputScript(std::string_view text);
// Reads and parses a file; the message names the file and the line.
std::variant<InputScript, std::string> LoadInputScript(const std::filesystem::path& file);

// One line of the format, without its line break; times and sizes in the shortest form that
// reads back to the same number, so that a replay meets the same clock.
std::string FormatEvent(const ScriptEvent& event);
std::string FormatNumber(double value);
std::string FormatNumber(float value);

// %-escapes a store key or value so that it is one word of printable ASCII.
std::string EscapeWord(std::string_view text);
std::optional<std::string> UnescapeWord(std::string_view word);

// What a script's lines are played into: the game's input model.
class ScriptTarget {
 public:
  virtual ~ScriptTarget() = default;
  virtual void PlayEvent(const ScriptEvent& event) = 0;
};

// Plays a script's events at their times: each frame, once the clock has reached them.
class ScriptPlayer {
 public:
  // A frame's clock this close below an event's time counts as reaching it: the loop's clock
  // adds up float frame times, and "1.5 tap" at 1/60 s must not slip a frame.
  static constexpr double kTimeTolerance = 1e-6;

  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

  // Plays every event due at `clock` (the frame's unscaled time), in file order.
  void Update(double clock, ScriptTarget& target);
  bool Done() const { return next_ >= events_.size(); }
  std::size_t Played() const { return next_; }

 private:
  std::vector<ScriptEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace tramvolta::app
