// UTF-8 decoding with offsets.
#include "platform/text/utf8.h"

#include "platform/core/utf8.h"

namespace tramvolta::platform::text {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

}  // namespace

DecodedText DecodeUtf8(std::string_view text) {
  DecodedText out;
  out.characters.reserve(text.size());
  out.offsets.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t character = kReplacement;
    std::size_t length = Utf8SequenceLength(text.substr(i), &character);
    if (length == 0) {
      // Each byte of a bad sequence shows on its own, so bad input still shows where it is.
      character = kReplacement;
      length = 1;
    }
    out.characters.push_back(static_cast<std::uint32_t>(character));
    out.offsets.push_back(static_cast<std::uint32_t>(i));
    i += length;
  }
  return out;
}

}  // namespace tramvolta::platform::text
