// Splitting a paragraph into runs of one font, script and direction, and shaping each run with
// HarfBuzz. Used inside the text service only.
#pragma once

#include <hb.h>

#include <cstdint>
#include <span>
#include <vector>

namespace tramvolta::platform::text {

struct ShapedGlyph {
  std::uint32_t glyph = 0;
  std::uint32_t cluster = 0;  // the first character the glyph stands for, in the paragraph
  hb_position_t advance = 0;  // 26.6 pixels
  hb_position_t xOffset = 0;
  hb_position_t yOffset = 0;   // up
  bool unsafeToBreak = false;  // cutting the text before this glyph's cluster changes shapes
};

struct TextRun {
  std::size_t begin = 0;  // characters of the paragraph
  std::size_t end = 0;
  int font = 0;  // index into the layout's fonts
  hb_script_t script = HB_SCRIPT_COMMON;
  std::uint8_t level = 0;           // bidirectional level; odd is right to left
  std::vector<ShapedGlyph> glyphs;  // in visual order (right to left runs come reversed)
};

// Splits characters into runs wherever the font, the script or the bidi level changes.
// Characters common to all scripts (spaces, digits, punctuation) and marks take the script
// around them.
std::vector<TextRun> Itemise(std::span<const std::uint32_t> characters,
                             std::span<const int> fontOfCharacter,
                             std::span<const std::uint8_t> levels);

// Shapes characters [run.begin, run.end) of `context` (which starts at character
// `contextBegin` of the paragraph); the context around the run lets joining scripts see their
// neighbours.
void Shape(TextRun& run, hb_font_t* font, hb_buffer_t* buffer, hb_language_t language,
           std::span<const std::uint32_t> context, std::size_t contextBegin);

}  // namespace tramvolta::platform::text
