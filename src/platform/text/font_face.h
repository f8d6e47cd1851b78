// One loaded font face: HarfBuzz shapes with it, FreeType rasterises its glyphs. Used inside
// the text service only.
//
// A font file is opened once (FontFile) however many faces, sizes and languages use it.
// HarfBuzz reads the shaping tables from a mapping of the file; FreeType reads outlines with
// plain reads of the few bytes each glyph needs, because touching a mapping page by page
// for scattered CJK glyphs makes the system map the 64 KB around every touch. The faces of a
// CJK collection (Japanese, Korean, Chinese) share their CFF outlines, and then share one
// FreeType face too (RasterFace): each keeps its own character map and shaping, so the
// glyphs chosen do not change, only the rasteriser behind them is one.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <map>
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

struct RasterFace;

// An open font file: its mapping for HarfBuzz, its descriptor for FreeType's reads.
class FontFile {
 public:
  // Null, with the reason, when the file cannot be opened or mapped.
  static std::shared_ptr<FontFile> Open(const std::string& path, std::string* error);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  hb_blob_t* Blob() const { return blob_; }
  std::size_t Size() const { return size_; }
  // Reads up to `count` bytes at `offset`; how many were read (0 past the end or on error).
  std::size_t Read(std::size_t offset, unsigned char* buffer, std::size_t count) const;

 private:
  friend class FontFace;
  FontFile() = default;

  int descriptor_ = -1;
  std::size_t size_ = 0;
  hb_blob_t* blob_ = nullptr;
  // The FreeType faces open on this file, by the outlines they draw.
  std::map<std::string, std::weak_ptr<RasterFace>> rasters_;
};

class FontFace {
 public:
  // Face `faceIndex` of `file` (which the face keeps open).
  static std::unique_ptr<FontFace> Open(FT_Library library, const std::shared_ptr<FontFile>& file,
                                        int faceIndex, std::string* error);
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

  std::shared_ptr<FontFile> file_;
  std::shared_ptr<RasterFace> raster_;
  hb_face_t* shapingFace_ = nullptr;
  hb_font_t* shapingFont_ = nullptr;
  int shapingSize_ = 0;
  bool colour_ = false;
};

}  // namespace tramvolta::platform::text
