// The colour markup of text labels: <color=NAME>…</color> and <color=#rrggbb>…</color>, turned
// into the plain text to lay out and the colour of each part of it.
//
//   - Values: a name of kNamedColours (any case), or #rgb, #rgba, #rrggbb, #rrggbbaa; the value
//     may stand in quotes. The tag name is "color" in any case.
//   - Tags nest; the innermost colour wins. A tag's alpha is multiplied by the base colour's
//     alpha, so fading a label fades its coloured words too.
//   - Anything that is not a well-formed colour tag with a partner stays in the text as it is
//     written: an unclosed <color=…>, a stray </color>, an unknown colour, other tags (<b>,
//     <size>). A label with a typo in its markup then shows the markup, and nothing else changes
//     colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace tramvolta::platform {

struct NamedColour {
  std::string_view name;
  std::uint32_t rgb;  // 0xRRGGBB
};

// The colour names the markup knows (the common names of web colours).
inline constexpr NamedColour kNamedColours[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

// A colour name or a #-value as the markup reads it; nothing when it is neither.
std::optional<Colour> ParseColourValue(std::string_view value);

struct ColourSpan {
  std::size_t begin = 0;  // bytes of RichText::text
  std::size_t end = 0;
  Colour colour;
};

struct RichText {
  std::string text;               // what is shown: the markup without its colour tags
  std::vector<ColourSpan> spans;  // in order, without gaps or overlaps, covering all of text
  std::vector<std::uint32_t> sourceOffsets;  // per byte of text, its offset in the markup
};

RichText ParseRichText(std::string_view markup, const Colour& base);

// The same shape for text shown without markup: one span, offsets one to one.
RichText PlainText(std::string_view text, const Colour& base);

}  // namespace tramvolta::platform
