// One loaded font face: HarfBuzz shapes with it, FreeType rasterises its glyphs. Used inside
// the text service only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tramvolta::platform::text {

// A rasterised glyph, RGBA with straight alpha: white with coverage for a plain glyph.
struct GlyphBitmap {
  int width = 0;  // 0 for a glyph without ink (a space)
  int height = 0;
  int left = 0;  // from the pen on the baseline to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top edge
  bool colour = false;
  std::vector<std::uint8_t> rgba;
};

// In 26.6 fixed point pixels; the descender is negative.
struct LineMetrics {
  hb_position_t ascender = 0;
  hb_position_t descender = 0;
  hb_position_t lineGap = 0;
};

class FontFace {
 public:
  // Face `faceIndex` of the font file in `blob` (which the face keeps a reference to).
  static std::unique_ptr<FontFace> Open(FT_Library library, hb_blob_t* blob, int faceIndex,
                                        std::string* error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  bool HasCharacter(std::uint32_t character) const;
  // A font of coloured glyphs (emoji): its glyphs are not to be tinted.
  bool IsColour() const { return colour_; }
  // The HarfBuzz font scaled so that positions come out in 26.6 pixels of this em size.
  hb_font_t* ShapingFont(int pixelSize);
  LineMetrics Metrics(int pixelSize);
  // Nothing when FreeType cannot load the glyph.
  std::optional<GlyphBitmap> Rasterise(std::uint32_t glyph, int pixelSize);

 private:
  FontFace() = default;
  // Sets FreeType's size; for a font of bitmaps only (colour emoji), picks the strike to scale
  // from and returns the scale that takes it to pixelSize.
  bool SetRasterSize(int pixelSize, float* scale);

  FT_Face face_ = nullptr;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* shapingFace_ = nullptr;
  hb_font_t* shapingFont_ = nullptr;
  int shapingSize_ = 0;
  int rasterSize_ = 0;
  float rasterScale_ = 1;
  bool colour_ = false;
  bool scalable_ = true;
};

}  // namespace tramvolta::platform::text
