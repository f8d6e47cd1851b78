/*
 * Turns JSON text into typed, range-checked values and gathers what is wrong with it as messages
 * that say where. JsonDocument checks the text and keeps the tree; Root gives a JsonValue, from
 * which Object and Elements lead further down, each child carrying its own place for messages.
 * Values and objects hold bare pointers into the tree and to one JsonProblems, so the document and
 * the problems must outlive them. A failed read returns nothing and adds a message, so a caller
 * can read on and collect several problems in one go. JsonObject remembers the keys asked for, and
 * Finish reports the rest.
 */
#include "platform/core/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/file_util.h"
#include "platform/core/utf8.h"

namespace tramvolta::platform {

namespace {

using Json = nlohmann::json;

// Allowed in every object without being asked for: Finish skips it, so data files can carry
// remarks.
constexpr std::string_view kCommentKey = "comment";
// Text from a file is echoed in messages; a hostile one must not flood them.
constexpr std::size_t kMaxEchoed = 40;
// Deeper nesting than any data file needs is refused before the parser's recursion could
// run the stack out.
constexpr int kMaxDepth = 64;

std::string Join(std::string_view place, std::string_view message) {
  return place.empty() ? std::string(message) : std::string(place) + ": " + std::string(message);
}

std::string KindOf(const Json& node) {
  switch (node.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a flag";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

}  // namespace

// Makes text from a file fit for a message: at most 40 bytes, then "...", with control characters
// shown as '?' so that a line break cannot split the message.
std::string QuoteForMessage(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMaxEchoed; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out += c < 0x20 || c == 0x7f ? '?' : text[i];
  }
  if (text.size() > kMaxEchoed) out += "...";
  return out + "\"";
}

// ---------------------------------------------------------------- problems

void JsonProblems::Expected(std::string_view place, std::string_view what) {
  Report(place, "expected " + std::string(what));
}

// Counts every problem but keeps only the first kMaxKept texts, so a badly broken file cannot pile
// up messages; Messages derives the number left out from the difference.
void JsonProblems::Report(std::string_view place, std::string_view message) {
  ++count_;
  if (kept_.size() < kMaxKept) kept_.push_back(source_ + ": " + Join(place, message));
}

std::vector<std::string> JsonProblems::Messages() const {
  std::vector<std::string> all = kept_;
  if (count_ > kept_.size())
    all.push_back(source_ + ": " + std::to_string(count_ - kept_.size()) + " more problems");
  return all;
}

std::string JsonProblems::Text() const {
  std::string text;
  for (const std::string& line : Messages())
    text += line + "\n";
  return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// ---------------------------------------------------------------- values

bool JsonValue::IsNull() const {
  // A missing value has no node and is not null: only a null written in the file is. The tests
  // below say no for a missing value as well, so they can be made on any value.
  return node_ != nullptr && node_->is_null();
}
bool JsonValue::IsBool() const {
  return node_ != nullptr && node_->is_boolean();
}
bool JsonValue::IsNumber() const {
  return node_ != nullptr && node_->is_number();
}
bool JsonValue::IsString() const {
  return node_ != nullptr && node_->is_string();
}
bool JsonValue::IsArray() const {
  return node_ != nullptr && node_->is_array();
}
bool JsonValue::IsObject() const {
  return node_ != nullptr && node_->is_object();
}

std::string JsonValue::Found() const {
  if (node_ == nullptr) return "found nothing";
  if (node_->is_string())
    return "found the string " + QuoteForMessage(node_->get_ref<const std::string&>());
  if (node_->is_number() || node_->is_boolean()) return "found " + node_->dump();
  if (node_->is_array()) {
    const std::size_t n = node_->size();
    return n == 0 ? "found an empty array"
                  : "found an array of " + std::to_string(n) + (n == 1 ? " value" : " values");
  }
  return "found " + KindOf(*node_);
}

std::string JsonValue::Describe() const {
  if (node_ == nullptr) return "nothing";
  if (node_->is_string()) return QuoteForMessage(node_->get_ref<const std::string&>());
  if (node_->is_number() || node_->is_boolean()) return node_->dump();
  return KindOf(*node_);
}

bool JsonValue::Fail(std::string_view what) const {
  problems_->Expected(place_, std::string(what) + ", " + Found());
  return false;
}

std::optional<bool> JsonValue::Bool() const {
  if (!IsBool()) {
    Fail("true or false");
    return std::nullopt;
  }
  return node_->get<bool>();
}

std::optional<int> JsonValue::Int() const {
  return Int(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Takes any number with a whole value, so 3.0 and 1e3 pass as 3 and 1000 while 3.5 fails. Both
// bounds are included; the full int range only changes the wording of the message.
std::optional<int> JsonValue::Int(int min, int max) const {
  const bool whole =
      min == std::numeric_limits<int>::min() && max == std::numeric_limits<int>::max();
  const std::string what =
      whole ? "a whole number"
            : "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  if (!IsNumber()) {
    Fail(what);
    return std::nullopt;
  }
  double value = node_->get<double>();
  if (node_->is_number_integer()) {
    // Large integers lose nothing this way: the range check below is on the exact value.
    if (node_->is_number_unsigned()) {
      // Compared as 64 bits before the cast to int: 4294967296 would otherwise become 0 and pass a
      // range from 0 to 10.
      auto u = node_->get<std::uint64_t>();
      // Non-negative numbers parse as unsigned: the lower bound applies to them too.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
          static_cast<int>(u) < min || static_cast<int>(u) > max) {
        Fail(what);
        return std::nullopt;
      }
      return static_cast<int>(u);
    }
    auto i = node_->get<std::int64_t>();
    if (i < min || i > max) {
      Fail(what);
      return std::nullopt;
    }
    return static_cast<int>(i);
  }
  // The range is tested before the cast, as casting a double that does not fit an int is
  // undefined.
  if (!std::isfinite(value) || std::floor(value) != value || value < min || value > max) {
    Fail(what);
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<float> JsonValue::Float() const {
  const float big = std::numeric_limits<float>::max();
  if (!IsNumber()) {
    Fail("a number");
    return std::nullopt;
  }
  double value = node_->get<double>();
  // Tested as a double, since 1e39 is a fine double but lies beyond every finite float; what
  // passes is rounded to a float.
  if (!std::isfinite(value) || std::fabs(value) > big) {
    Fail("a number within the range of a float");
    return std::nullopt;
  }
  return static_cast<float>(value);
}

std::optional<float> JsonValue::Float(float min, float max) const {
  // to_chars gives the shortest text that reads back as the same float, so a bound of 0.1f shows
  // as 0.1 without a tail of rounding digits.
  auto number = [](float f) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    return std::string(buffer, end);
  };
  const std::string what = "a number from " + number(min) + " to " + number(max);
  if (!IsNumber()) {
    Fail(what);
    return std::nullopt;
  }
  double value = node_->get<double>();
  if (!std::isfinite(value) || value < min || value > max) {
    Fail(what);
    return std::nullopt;
  }
  return static_cast<float>(value);
}

std::optional<double> JsonValue::Double() const {
  if (!IsNumber()) {
    Fail("a number");
    return std::nullopt;
  }
  double value = node_->get<double>();
  if (!std::isfinite(value)) {
    Fail("a finite number");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> JsonValue::String() const {
  if (!IsString()) {
    Fail("a string");
    return std::nullopt;
  }
  return node_->get<std::string>();
}

std::optional<std::string> JsonValue::NonEmptyString() const {
  if (!IsString() || node_->get_ref<const std::string&>().empty()) {
    Fail("a non-empty string");
    return std::nullopt;
  }
  return node_->get<std::string>();
}

std::optional<std::vector<JsonValue>> JsonValue::Elements() const {
  if (!IsArray()) {
    Fail("an array");
    return std::nullopt;
  }
  // Each element is a pointer into the tree with its place, counted from 0: the third under
  // "songs" is "songs[2]". One problem list serves them all.
  std::vector<JsonValue> out;
  out.reserve(node_->size());
  for (std::size_t i = 0; i < node_->size(); ++i)
    out.emplace_back(&(*node_)[i], place_ + "[" + std::to_string(i) + "]", *problems_);
  return out;
}

std::optional<std::vector<JsonValue>> JsonValue::Elements(std::size_t count) const {
  if (!IsArray() || node_->size() != count) {
    Fail("an array of " + std::to_string(count) + (count == 1 ? " value" : " values"));
    return std::nullopt;
  }
  return Elements();
}

// A value of another kind is reported here and gives an object without a node: Has says no, Keys
// is empty and Finish stays silent, so the caller can carry on.
JsonObject JsonValue::Object() const {
  if (!IsObject()) {
    Fail("an object");
    return JsonObject(nullptr, place_, *problems_);
  }
  return JsonObject(node_, place_, *problems_);
}

// ---------------------------------------------------------------- objects

JsonObject::JsonObject(const nlohmann::json* node, std::string place, JsonProblems& problems)
    : node_(node != nullptr && node->is_object() ? node : nullptr),
      place_(std::move(place)),
      problems_(&problems) {}

// known_ moves away with the object, so a Finish on the one left behind could call every key
// unknown; marking it finished keeps it silent.
JsonObject::JsonObject(JsonObject&& other) noexcept
    : node_(other.node_),
      place_(std::move(other.place_)),
      problems_(other.problems_),
      known_(std::move(other.known_)),
      finished_(other.finished_) {
  other.finished_ = true;
}

std::string JsonObject::Child(std::string_view key) const {
  return place_.empty() ? std::string(key) : place_ + "/" + std::string(key);
}

// Only looks: the key does not become known, so Finish still reports it unless Get or Allow names
// it.
bool JsonObject::Has(std::string_view key) const {
  return node_ != nullptr && node_->contains(key);
}

void JsonObject::Allow(std::string_view key) {
  if (std::find(known_.begin(), known_.end(), key) == known_.end()) known_.emplace_back(key);
}

// The key becomes known even when the file lacks it, so the message about an unknown key can list
// it. A missing key gives a value without a node; a typed read of it then reports "found nothing".
JsonValue JsonObject::Get(std::string_view key) {
  Allow(key);
  const Json* found = nullptr;
  if (node_ != nullptr) {
    auto at = node_->find(key);
    if (at != node_->end()) found = &*at;
  }
  return JsonValue(found, Child(key), *problems_);
}

std::vector<std::string> JsonObject::Keys() const {
  std::vector<std::string> keys;
  if (node_ == nullptr) return keys;
  for (const auto& item : node_->items())
    keys.push_back(item.key());
  return keys;
}

// Runs once, after the last Get or Allow. If "name" and "speed" are known and the file has "sped",
// the message at place "sped" reads: expected one of the keys name, speed, found the unknown key
// "sped".
void JsonObject::Finish() {
  if (finished_) return;
  finished_ = true;
  if (node_ == nullptr) return;
  for (const auto& item : node_->items()) {
    const std::string& key = item.key();
    if (key == kCommentKey) continue;
    if (std::find(known_.begin(), known_.end(), key) != known_.end()) continue;
    std::string known;
    for (const std::string& k : known_)
      known += (known.empty() ? "" : ", ") + k;
    // The key is text from the file: shown cut short and without control characters.
    const std::string quoted = QuoteForMessage(key);
    const std::string place = Child(std::string_view(quoted).substr(1, quoted.size() - 2));
    problems_->Expected(place, known.empty()
                                   ? "no key here, found the unknown key " + QuoteForMessage(key)
                                   : "one of the keys " + known + ", found the unknown key " +
                                         QuoteForMessage(key));
  }
}

// ---------------------------------------------------------------- documents

JsonDocument::JsonDocument() = default;
// Defaulted here, where json.hpp has made the type of the tree complete, as deleting it needs. A
// move hands over the pointer alone, so values read from the moved document keep pointing at the
// same tree.
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

namespace {

// Takes every value without keeping it, and notes where the parser gave up.
struct FaultPlace final : nlohmann::json_sax<Json> {
  std::size_t at = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception&) override {
    at = position;
    return false;
  }
};

}  // namespace

// Returns an offset from 0, or nothing for well-formed or empty text. A length of 0 marks a bad
// sequence and must end the loop, since adding 0 would repeat it for ever.
std::optional<std::size_t> FirstBadUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint;
    std::size_t length = Utf8SequenceLength(text.substr(at), &codePoint);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

bool JsonDocument::Parse(std::string_view text, JsonProblems& problems) {
  root_.reset();
  syntaxFault_.reset();
  if (auto bad = FirstBadUtf8(text)) {
    // syntaxFault_ counts from 0 and LineAndColumn from 1; hence the + 1 here and the - 1 in the
    // handlers below.
    syntaxFault_ = *bad;
    problems.Report(LineAndColumn(text, *bad + 1), "expected UTF-8 text, found a malformed byte");
    return false;
  }
  // Watches the parse: the nesting depth, so that a hostile file cannot nest too deep, and each
  // object's keys, since a key given twice would silently lose the first value.
  struct Frame {
    bool object;
    std::vector<std::string> keys;
    std::string key;
    long index = -1;
  };
  std::vector<Frame> frames;
  int depth = 0;
  bool tooDeep = false;
  std::vector<std::string> duplicates;
  // Spells out where the parse stands from the open frames. In {"a":[{"b":1},{"b":2,"b":3}]} the
  // last "b" finds the frames at key a, index 1 and key b, which gives "a[1]/b".
  auto place = [&frames]() {
    std::string out;
    for (const Frame& f : frames) {
      if (f.object) {
        out += (out.empty() ? "" : "/") + f.key;
      } else {
        out += "[" + std::to_string(f.index) + "]";
      }
    }
    return out;
  };
  // An index starts at -1, so the first element makes it 0. Inside an object nothing is counted,
  // as its keys tell the place.
  auto elementStarts = [&frames] {
    if (!frames.empty() && !frames.back().object) ++frames.back().index;
  };
  auto callback = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // Past the limit only the depth is counted: the file is refused anyway.
        if (++depth > kMaxDepth) {
          tooDeep = true;
          break;
        }
        // Before the push, as the new object or array is an element of the frame that is still on
        // top.
        elementStarts();
        frames.push_back({event == Json::parse_event_t::object_start, {}, {}, -1});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        // Depth is compared before it drops: level 65 never got a frame, so closing it must not
        // pop that of level 64.
        if (depth-- <= kMaxDepth && !frames.empty()) frames.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!tooDeep && !frames.empty() && parsed.is_string()) {
          Frame& f = frames.back();
          f.key = parsed.get<std::string>();
          if (std::find(f.keys.begin(), f.keys.end(), f.key) != f.keys.end()) {
            if (duplicates.size() < JsonProblems::kMaxKept) duplicates.push_back(place());
          } else {
            f.keys.push_back(f.key);
          }
        }
        break;
      case Json::parse_event_t::value:
        if (!tooDeep && !parsed.is_structured()) elementStarts();
        break;
    }
    return true;
  };
  try {
    auto root = std::make_unique<Json>(Json::parse(text.begin(), text.end(), callback));
    if (tooDeep) {
      problems.Expected("", "at most " + std::to_string(kMaxDepth) + " levels of nesting");
      return false;
    }
    for (const std::string& at : duplicates)
      problems.Expected(at, "each key once in an object, found this one again");
    if (!duplicates.empty()) return false;
    root_ = std::move(root);
  } catch (const Json::parse_error& e) {
    // parse_error is itself a Json::exception, so this handler must stand first. byte counts from
    // 1; a 0 would wrap round in the unsigned subtraction.
    syntaxFault_ = e.byte > 0 ? e.byte - 1 : 0;
    problems.Report(LineAndColumn(text, e.byte), "expected valid JSON");
    return false;
  } catch (const Json::exception&) {
    // A number too large for any type: the parser says so without a place; a second pass
    // that builds nothing finds it.
    FaultPlace place;
    Json::sax_parse(text.begin(), text.end(), &place);
    syntaxFault_ = place.at > 0 ? place.at - 1 : 0;
    problems.Report(LineAndColumn(text, place.at), "expected valid JSON with numbers in range");
    return false;
  }
  return true;
}

bool JsonDocument::Load(const std::filesystem::path& file, std::size_t maxBytes,
                        JsonProblems& problems) {
  // Dropped before the read, so a file that cannot be read leaves no earlier tree. ReadSmallFile's
  // message already names the file, so no place is given with it.
  root_.reset();
  std::string error;
  std::optional<std::string> text = ReadSmallFile(file, maxBytes, &error);
  if (!text) {
    problems.Report("", error);
    return false;
  }
  return Parse(*text, problems);
}

// Without a parsed tree the value has no node, and a typed read of it reports "found nothing".
JsonValue JsonDocument::Root(JsonProblems& problems) const {
  return JsonValue(root_.get(), "", problems);
}

}  // namespace tramvolta::platform
