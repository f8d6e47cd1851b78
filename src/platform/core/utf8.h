// Strict UTF-8 reading shared by the services that take text (the text layout, input fields).
#pragma once

#include <cstddef>
#include <string_view>

namespace tramvolta::platform {

// The length in bytes of the well-formed UTF-8 sequence at the start of `s`, with its code
// point in *codePoint; 0 when it is malformed (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut short) or `s` is empty.
std::size_t Utf8SequenceLength(std::string_view s, char32_t* codePoint);

}  // namespace tramvolta::platform
