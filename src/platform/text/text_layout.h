// What the text service takes (TextStyle) and gives back (TextLayout): a string set in a box as
// lines of glyph quads over the glyph atlas, ready for the drawer.
//
// Coordinates are pixels from the box's top-left corner, y down. Sizes are whole pixels: the
// em size is rounded, and every glyph lands on a whole pixel, so glyphs drawn 1:1 stay sharp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace tramvolta::platform {

// How each line sits across the box, and the block of lines down it. The names are the text
// service's own, so that they never meet the user interface's alignments in one source file.
enum class LineAlignment { left, center, right };
enum class BlockAlignment { top, middle, bottom };
// Automatic takes each paragraph's direction from its first strong character.
enum class TextDirection { automatic, leftToRight, rightToLeft };

struct TextStyle {
  // The label's font. Characters it lacks come from `fallbacks`, in order, and then (with
  // systemFallbacks) from the installed fallback chain for `language`. With no file given, the
  // installed font for `language` is the label's font.
  Font font;
  std::vector<Font> fallbacks;
  bool systemFallbacks = true;
  // BCP 47 tag ("ar", "ja", "zh-Hans"): picks the CJK glyph forms and the fallback fonts.
  std::string language;

  float size = 16;  // em size in pixels, rounded to whole pixels from 1 to kMaxPixelSize
  float lineSpacing = 1;
  Colour colour{1, 1, 1, 1};
  bool richText = true;  // read colour tags (see rich_text.h); else show the text as it is

  LineAlignment horizontal = LineAlignment::left;
  BlockAlignment vertical = BlockAlignment::top;
  float boxWidth = 0;
  float boxHeight = 0;
  bool wrap = true;  // break lines to fit boxWidth; a box width of 0 never wraps
  TextDirection direction = TextDirection::automatic;

  static constexpr int kMaxPixelSize = 256;
};

struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // on screen, in the box
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // on the atlas page, 0..1, v down like the picture rows
  int page = 0;                          // atlas page
  // The tint. A colour glyph (emoji) is drawn with the atlas's own colours and only this
  // colour's alpha; a plain glyph multiplies its white by the whole colour.
  Colour colour;
  bool colourGlyph = false;
  std::uint32_t glyph = 0;  // glyph index in its font (0 is the font's missing-glyph box)
  std::uint16_t font = 0;   // index into TextLayout::fonts
  std::uint32_t sourceOffset =
      0;  // byte offset, in the string given, of the glyph's first character
};

struct TextLine {
  float x = 0;      // left edge of the line's text, after alignment
  float width = 0;  // advance width; spaces at the end of the line do not count
  float top = 0;
  float baseline = 0;
  float height = 0;  // from this line's top to the next line's top
  std::size_t firstQuad = 0;
  std::size_t quadCount = 0;
  std::uint32_t sourceBegin = 0;  // bytes of the string given, this line's characters
  std::uint32_t sourceEnd = 0;
  bool rightToLeft = false;  // direction of the line's paragraph
};

struct TextLayout {
  std::vector<GlyphQuad> quads;  // line by line, each line from left to right
  std::vector<TextLine> lines;
  float width = 0;          // of the widest line
  float height = 0;         // from the first line's ascent to the last line's descent
  std::vector<Font> fonts;  // the fonts the layout could use: the label's font first
  int pixelSize = 0;        // the em size used
  int missingGlyphs = 0;    // characters no font had, drawn as the label font's box
  // The atlas's epoch the quads belong to; once GlyphAtlas::Epoch() differs, lay out again.
  std::uint64_t atlasEpoch = 0;
  std::string error;  // why nothing could be laid out (no usable font); empty when all is well

  bool Ok() const { return error.empty(); }
};

}  // namespace tramvolta::platform
