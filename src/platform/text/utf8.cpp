// UTF-8 decoding with offsets.
#include "platform/text/utf8.h"

namespace tramvolta::platform::text {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The character starting at text[i] and its length in bytes; length 1 with U+FFFD when the
// sequence is not valid.
std::uint32_t DecodeOne(std::string_view text, std::size_t i, std::size_t* length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  *length = 1;
  if (lead < 0x80) return lead;
  std::size_t count = 0;
  std::uint32_t value = 0;
  std::uint32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    count = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  if (i + count > text.size()) return kReplacement;
  for (std::size_t k = 1; k < count; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(byte)) return kReplacement;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return kReplacement;
  }
  *length = count;
  return value;
}

}  // namespace

DecodedText DecodeUtf8(std::string_view text) {
  DecodedText out;
  out.characters.reserve(text.size());
  out.offsets.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    out.characters.push_back(DecodeOne(text, i, &length));
    out.offsets.push_back(static_cast<std::uint32_t>(i));
    i += length;
  }
  return out;
}

}  // namespace tramvolta::platform::text
