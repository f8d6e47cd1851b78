// UTF-8 decoding for the text service: every character with the byte offset it came from, so
// that glyphs can point back into the string they were laid out from.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tramvolta::platform::text {

struct DecodedText {
  std::vector<std::uint32_t> characters;
  std::vector<std::uint32_t> offsets;  // byte offset of each character in the input
};

// Bytes that do not form a valid UTF-8 sequence (overlong forms, surrogates, values past
// U+10FFFF, cut-off sequences) each become U+FFFD, so bad input still shows where it is.
DecodedText DecodeUtf8(std::string_view text);

}  // namespace tramvolta::platform::text
