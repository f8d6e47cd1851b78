/*
 * Streams JSON straight to the output with no tree in between, so calls must come in document
 * order and each Begin needs its matching End. Commas come from one shared step that values, keys
 * and opening brackets pass through, using a stack with one flag per open container. A key also
 * marks that its value comes next, so the value gets no comma of its own.
 */
#include "platform/core/json_writer.h"

#include <charconv>
#include <cmath>

namespace tramvolta::platform {

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    // For {"a":1,"b":2}, the key "a" clears the flag, 1 returns early above, and "b" finds the
    // flag false and writes the comma.
    if (!first_.back()) out_ << ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  out_ << '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  // Needs an open container, as popping an empty vector is undefined.
  first_.pop_back();
  out_ << '}';
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_ << '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  first_.pop_back();
  out_ << ']';
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  WriteEscaped(key);
  out_ << ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  WriteEscaped(value);
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  out_ << value;
  return *this;
}

JsonWriter& JsonWriter::Float(float value) {
  // Null runs BeforeValue itself, so this must come first or the separator step would run twice.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out_.write(buffer, result.ptr - buffer);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ << (value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ << "null";
  return *this;
}

void JsonWriter::WriteEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ << '"';
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out_ << "\\\"";
        break;
      case '\\':
        out_ << "\\\\";
        break;
      case '\n':
        out_ << "\\n";
        break;
      case '\r':
        out_ << "\\r";
        break;
      case '\t':
        out_ << "\\t";
        break;
      default:
        // The unsigned copy matters: where char is signed, UTF-8 bytes from 0x80 up would be
        // negative and be escaped here.
        if (u < 0x20) {
          out_ << "\\u00" << kHex[u >> 4u] << kHex[u & 0xFu];
        } else {
          out_ << c;  // UTF-8 passes through as it is
        }
    }
  }
  out_ << '"';
}

}  // namespace tramvolta::platform
