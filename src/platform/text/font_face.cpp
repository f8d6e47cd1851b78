// A font face for shaping (HarfBuzz, on the file's own tables) and rasterising (FreeType).
#include "platform/text/font_face.h"

#include <algorithm>
#include <cmath>

namespace tramvolta::platform::text {
namespace {

// The rows of a FreeType bitmap from the top, whichever way its buffer runs.
const unsigned char* Row(const FT_Bitmap& bitmap, unsigned row) {
  if (bitmap.pitch >= 0) return bitmap.buffer + static_cast<std::size_t>(row) * bitmap.pitch;
  return bitmap.buffer + static_cast<std::size_t>(bitmap.rows - 1 - row) * -bitmap.pitch;
}

// FreeType's bitmap as premultiplied RGBA; false for a pixel mode glyphs here never use.
bool ReadPremultiplied(const FT_Bitmap& bitmap, std::vector<std::uint8_t>* out, bool* colour) {
  const unsigned width = bitmap.width;
  const unsigned rows = bitmap.rows;
  out->assign(static_cast<std::size_t>(width) * rows * 4, 0);
  *colour = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
  const int grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  for (unsigned y = 0; y < rows; ++y) {
    const unsigned char* source = Row(bitmap, y);
    std::uint8_t* target = out->data() + static_cast<std::size_t>(y) * width * 4;
    for (unsigned x = 0; x < width; ++x, target += 4) {
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY: {
          const auto v = static_cast<std::uint8_t>(source[x] * 255 / grays);
          target[0] = target[1] = target[2] = target[3] = v;
          break;
        }
        case FT_PIXEL_MODE_MONO: {
          const std::uint8_t v = (source[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
          target[0] = target[1] = target[2] = target[3] = v;
          break;
        }
        case FT_PIXEL_MODE_BGRA:
          target[0] = source[4 * x + 2];
          target[1] = source[4 * x + 1];
          target[2] = source[4 * x + 0];
          target[3] = source[4 * x + 3];
          break;
        default:
          return false;
      }
    }
  }
  return true;
}

// Area-weighted resampling of premultiplied pixels: each target pixel averages the part of the
// source it covers, which keeps a shrunk emoji smooth instead of speckled.
std::vector<std::uint8_t> Resample(const std::vector<std::uint8_t>& source, int width, int height,
                                   int targetWidth, int targetHeight) {
  std::vector<std::uint8_t> target(static_cast<std::size_t>(targetWidth) * targetHeight * 4);
  const double sx = static_cast<double>(width) / targetWidth;
  const double sy = static_cast<double>(height) / targetHeight;
  for (int ty = 0; ty < targetHeight; ++ty) {
    const double y0 = ty * sy;
    const double y1 = y0 + sy;
    for (int tx = 0; tx < targetWidth; ++tx) {
      const double x0 = tx * sx;
      const double x1 = x0 + sx;
      double sum[4] = {0, 0, 0, 0};
      double area = 0;
      for (int y = static_cast<int>(y0); y < std::min(height, static_cast<int>(std::ceil(y1)));
           ++y) {
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < std::min(width, static_cast<int>(std::ceil(x1)));
             ++x) {
          const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
          const std::uint8_t* p = source.data() + (static_cast<std::size_t>(y) * width + x) * 4;
          for (int c = 0; c < 4; ++c)
            sum[c] += w * p[c];
          area += w;
        }
      }
      std::uint8_t* out = target.data() + (static_cast<std::size_t>(ty) * targetWidth + tx) * 4;
      for (int c = 0; c < 4; ++c) {
        out[c] = area > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / area)) : 0;
      }
    }
  }
  return target;
}

void Unpremultiply(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const int a = rgba[i + 3];
    for (int c = 0; c < 3; ++c) {
      rgba[i + c] =
          a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (rgba[i + c] * 255 + a / 2) / a));
    }
  }
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(FT_Library library, hb_blob_t* blob, int faceIndex,
                                         std::string* error) {
  // Above 16 bits a face index names an instance of a variable font; the file's face is below.
  const unsigned fileFace = static_cast<unsigned>(faceIndex) & 0xFFFF;
  if (faceIndex < 0 || fileFace >= hb_face_count(blob)) {
    *error = "has no face " + std::to_string(faceIndex);
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace);
  face->blob_ = hb_blob_reference(blob);
  face->shapingFace_ = hb_face_create(blob, fileFace);
  if (hb_face_get_glyph_count(face->shapingFace_) == 0) {
    *error = "is not a font HarfBuzz can read";
    return nullptr;
  }
  face->shapingFont_ = hb_font_create(face->shapingFace_);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data),
                         static_cast<FT_Long>(length), faceIndex, &face->face_) != 0) {
    face->face_ = nullptr;
    *error = "is not a font FreeType can read";
    return nullptr;
  }
  face->colour_ = FT_HAS_COLOR(face->face_);
  face->scalable_ = FT_IS_SCALABLE(face->face_);
  if (!face->scalable_ && face->face_->num_fixed_sizes <= 0) {
    *error = "has neither outlines nor bitmaps";
    return nullptr;
  }
  return face;
}

FontFace::~FontFace() {
  if (shapingFont_ != nullptr) hb_font_destroy(shapingFont_);
  if (shapingFace_ != nullptr) hb_face_destroy(shapingFace_);
  if (face_ != nullptr) FT_Done_Face(face_);  // before the blob: FreeType reads its memory
  if (blob_ != nullptr) hb_blob_destroy(blob_);
}

bool FontFace::HasCharacter(std::uint32_t character) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(shapingFont_, character, &glyph) != 0;
}

hb_font_t* FontFace::ShapingFont(int pixelSize) {
  if (pixelSize != shapingSize_) {
    hb_font_set_scale(shapingFont_, pixelSize * 64, pixelSize * 64);
    hb_font_set_ppem(shapingFont_, static_cast<unsigned>(pixelSize),
                     static_cast<unsigned>(pixelSize));
    shapingSize_ = pixelSize;
  }
  return shapingFont_;
}

LineMetrics FontFace::Metrics(int pixelSize) {
  hb_font_extents_t extents{};
  hb_font_get_h_extents(ShapingFont(pixelSize), &extents);
  if (extents.ascender == 0 && extents.descender == 0) {
    // A font without vertical metrics: the usual proportions of an em.
    return {pixelSize * 64 * 4 / 5, -pixelSize * 64 / 5, 0};
  }
  return {extents.ascender, extents.descender, extents.line_gap};
}

bool FontFace::SetRasterSize(int pixelSize, float* scale) {
  if (pixelSize == rasterSize_) {
    *scale = rasterScale_;
    return true;
  }
  if (scalable_) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    rasterScale_ = 1;
  } else {
    // The smallest strike at least as large as wanted, shrunk; else the largest, grown.
    int best = -1;
    int bestPpem = 0;
    for (int i = 0; i < face_->num_fixed_sizes; ++i) {
      const FT_Bitmap_Size& size = face_->available_sizes[i];
      const int ppem = size.y_ppem > 0 ? static_cast<int>(size.y_ppem / 64) : size.height;
      const bool better = best < 0 || (bestPpem < pixelSize ? ppem > bestPpem
                                                            : ppem >= pixelSize && ppem < bestPpem);
      if (better) best = i, bestPpem = ppem;
    }
    if (best < 0 || bestPpem <= 0 || FT_Select_Size(face_, best) != 0) return false;
    rasterScale_ = static_cast<float>(pixelSize) / static_cast<float>(bestPpem);
  }
  rasterSize_ = pixelSize;
  *scale = rasterScale_;
  return true;
}

std::optional<GlyphBitmap> FontFace::Rasterise(std::uint32_t glyph, int pixelSize) {
  float scale = 1;
  if (!SetRasterSize(pixelSize, &scale)) return std::nullopt;
  FT_Int32 flags = FT_LOAD_DEFAULT;
  if (colour_) flags |= FT_LOAD_COLOR;
  // Light hinting moves outlines only vertically, so the glyphs keep the unhinted advances
  // HarfBuzz placed them with.
  if (scalable_) flags |= FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Glyph(face_, glyph, flags) != 0) return std::nullopt;
  FT_GlyphSlot slot = face_->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) {
    return std::nullopt;
  }
  GlyphBitmap out;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.width == 0 || bitmap.rows == 0) return out;
  std::vector<std::uint8_t> pixels;
  if (!ReadPremultiplied(bitmap, &pixels, &out.colour)) return std::nullopt;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  if (scale != 1) {
    const int width = std::max(1, static_cast<int>(std::lround(out.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(out.height * scale)));
    pixels = Resample(pixels, out.width, out.height, width, height);
    out.width = width;
    out.height = height;
    out.left = static_cast<int>(std::lround(out.left * scale));
    out.top = static_cast<int>(std::lround(out.top * scale));
  }
  Unpremultiply(pixels);
  out.rgba = std::move(pixels);
  return out;
}

}  // namespace tramvolta::platform::text
