// Reading of the game's JSON data files (scenes, templates, clips, sound recipes). The text must
// be strict UTF-8 and valid JSON, or it is refused with the line and column of the fault; then a
// reader walks it and reports every problem with the file, the place and what was expected:
//
//   assets/scenes/Example.json: objects/Track/Lane[1]/behaviours/BoxCollider/size: expected an
//   array of 3 numbers, found a string
//
// Object readers remember which keys were read and report the rest, so that a misspelt key is a
// refusal rather than a setting silently left at its default.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvolta::platform {

// The problems found in one file, each a line "SOURCE: PLACE: MESSAGE".
class JsonProblems {
 public:
  // Past this many, further problems are counted but not kept: one fault repeated over a
  // large file must not flood the output.
  static constexpr std::size_t kMaxKept = 50;

  explicit JsonProblems(std::string source) : source_(std::move(source)) {}

  const std::string& Source() const { return source_; }
  // "SOURCE: PLACE: expected WHAT", or "SOURCE: expected WHAT" at the top of the file.
  void Expected(std::string_view place, std::string_view what);
  // "SOURCE: PLACE: MESSAGE" for a message of another form.
  void Report(std::string_view place, std::string_view message);

  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  // The kept messages, and a last one saying how many more there were.
  std::vector<std::string> Messages() const;
  // The messages, one a line, each ending in a newline.
  std::string Text() const;

 private:
  std::string source_;
  std::vector<std::string> kept_;
  std::size_t count_ = 0;
};

// Messages one a line, with no newline after the last: a loader's error text.
std::string JoinLines(const std::vector<std::string>& lines);

class JsonObject;

// One value of a document and its place in it. A value that was asked for and is not there
// (an absent key, an index past the end) is "missing": it is not Present and every read of it
// reports what was expected and finds nothing.
class JsonValue {
 public:
  JsonValue(const nlohmann::json* node, std::string place, JsonProblems& problems)
      : node_(node), place_(std::move(place)), problems_(&problems) {}

  bool Present() const { return node_ != nullptr; }
  const std::string& Place() const { return place_; }
  JsonProblems& Problems() const { return *problems_; }
  // The same value under another name in messages (an object named by its "name").
  JsonValue Renamed(std::string place) const {
    return JsonValue(node_, std::move(place), *problems_);
  }

  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;

  // Each reads the value as that kind, or reports "expected ..., found ..." and gives nothing.
  std::optional<bool> Bool() const;
  // A whole number (2.0 counts) within the range of an int.
  std::optional<int> Int() const;
  std::optional<int> Int(int min, int max) const;
  // A finite number within the range of a float.
  std::optional<float> Float() const;
  std::optional<float> Float(float min, float max) const;
  // A finite number at full precision, for fields kept as doubles.
  std::optional<double> Double() const;
  std::optional<std::string> String() const;
  std::optional<std::string> NonEmptyString() const;
  // A number, a string or a flag as it was written, for messages (a name cut short).
  std::string Describe() const;

  // An array's elements, each placed as "PLACE[i]"; nothing, reported, when it is no array.
  std::optional<std::vector<JsonValue>> Elements() const;
  // The same with a fixed number of elements.
  std::optional<std::vector<JsonValue>> Elements(std::size_t count) const;
  // An object's reader; one that reads nothing, reported, when it is no object.
  JsonObject Object() const;

  // Reports "PLACE: expected WHAT, found ..." and gives false, for checks of the caller's own.
  bool Fail(std::string_view what) const;
  // Reports "PLACE: MESSAGE".
  void Report(std::string_view message) const { problems_->Report(place_, message); }

 private:
  friend class JsonObject;
  std::string Found() const;

  const nlohmann::json* node_;
  std::string place_;
  JsonProblems* problems_;
};

// Reads the keys of an object. Finish (or the end of the reader's life) reports every key
// that was never asked for, as an unknown key, except "comment", which any object may carry
// as a note for the people who edit the file.
class JsonObject {
 public:
  JsonObject(const nlohmann::json* node, std::string place, JsonProblems& problems);
  JsonObject(JsonObject&& other) noexcept;
  JsonObject& operator=(JsonObject&&) = delete;
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;
  ~JsonObject() {
    // Reporting allocates; running out of memory here only loses the report of unknown keys,
    // where a throw out of a destructor would end the game.
    try {
      Finish();
    } catch (...) {
    }
  }

  // False when the value was not an object (that has been reported).
  bool Valid() const { return node_ != nullptr; }
  const std::string& Place() const { return place_; }
  JsonProblems& Problems() const { return *problems_; }

  bool Has(std::string_view key) const;
  // The value under `key`, placed as "PLACE/key" (missing when absent). Asking makes the key
  // known, whether it is there or not.
  JsonValue Get(std::string_view key);
  // Every key in the file's order is not kept by the parser; these are in the order of names.
  std::vector<std::string> Keys() const;
  // Makes a key known without reading it.
  void Allow(std::string_view key);

  // Reports the keys nobody asked for; once.
  void Finish();

 private:
  std::string Child(std::string_view key) const;

  const nlohmann::json* node_;
  std::string place_;
  JsonProblems* problems_;
  std::vector<std::string> known_;
  bool finished_ = false;
};

// A parsed file. Parse and Load report a fault in the text (bad UTF-8, bad JSON, too large)
// through `problems` and give false; the root is then missing.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  bool Parse(std::string_view text, JsonProblems& problems);
  bool Load(const std::filesystem::path& file, std::size_t maxBytes, JsonProblems& problems);
  JsonValue Root(JsonProblems& problems) const;
  // Where the last Parse found the text not to be JSON (a malformed byte, a syntax fault, a
  // number out of range), as a byte offset from 0; none when it read or failed otherwise.
  std::optional<std::size_t> SyntaxFault() const { return syntaxFault_; }

 private:
  std::unique_ptr<nlohmann::json> root_;
  std::optional<std::size_t> syntaxFault_;
};

// Text from a file, quoted for a message: cut short, control characters made visible.
std::string QuoteForMessage(std::string_view text);

// The byte offset (from 0) of the first malformed UTF-8 sequence in `text`; none when it is
// all well formed.
std::optional<std::size_t> FirstBadUtf8(std::string_view text);

}  // namespace tramvolta::platform
