// A small streaming JSON writer: objects, arrays, strings, numbers, booleans and null.
// Floats are written in their shortest form that reads back to the same float.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace tramvolta::platform {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view value);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Float(float value);  // NaN and infinities, which JSON lacks, as null
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

 private:
  void BeforeValue();
  void WriteEscaped(std::string_view text);

  std::ostream& out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace tramvolta::platform
