/*
 * Decodes one UTF-8 sequence: the lead byte gives the length and top bits, each continuation byte
 * adds six more, and *codePoint is written only on success.
 */
#include "platform/core/utf8.h"

#include <cstdint>

namespace tramvolta::platform {

std::size_t Utf8SequenceLength(std::string_view s, char32_t* codePoint) {
  if (s.empty()) return 0;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length;
  char32_t cp;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Leads C0 and C1 are refused because they could only spell values below 0x80.
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (byte(i) & 0x3Fu);
  }
  // E0 9F BF gives 0x7FF, which fits two bytes, so it is overlong.
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  // F4 90 80 80 reaches 0x110000 and fails here.
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  *codePoint = cp;
  return length;
}

}  // namespace tramvolta::platform
