// A font face for shaping (HarfBuzz, on the file's own tables) and rasterising (FreeType).
#include "platform/text/font_face.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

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

// One FreeType face, and the size it was last set to; shared by the faces of a collection that
// draw the same outlines.
struct RasterFace {
  ~RasterFace() {
    if (face != nullptr) FT_Done_Face(face);
  }
  // Sets FreeType's size; for a font of bitmaps only (colour emoji), picks the strike to scale
  // from and returns the scale that takes it to pixelSize.
  bool SetSize(int pixelSize, float* scale);
  std::optional<GlyphBitmap> Rasterise(std::uint32_t glyph, int pixelSize);

  std::shared_ptr<FontFile> file;  // FreeType reads it through `stream`
  FT_StreamRec stream{};
  FT_Face face = nullptr;
  int size = 0;
  float scale = 1;
  bool colour = false;
  bool scalable = true;
};

namespace {

// FreeType's reads of a font file; a call without a count is a seek, 0 when it is possible.
unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
  const auto* file = static_cast<const FontFile*>(stream->descriptor.pointer);
  if (count == 0) return offset <= stream->size ? 0 : 1;
  return file->Read(offset, buffer, count);
}

// What a face draws its glyphs from, when that can be shared: the place of its CFF outlines in
// the file. CFF outlines are hinted from the table alone, so the faces pointing at one table
// draw every glyph alike. TrueType outlines may be auto-hinted by what the character map
// holds, so their faces are not shared.
std::string SharedOutlines(hb_face_t* face, const FontFile& file, int faceIndex) {
  if ((faceIndex >> 16) != 0) return {};  // an instance of a variable font is its own
  unsigned fileLength = 0;
  const char* fileData = hb_blob_get_data(file.Blob(), &fileLength);
  for (const char* tag : {"CFF ", "CFF2"}) {
    hb_blob_t* table = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    unsigned length = 0;
    const char* data = hb_blob_get_data(table, &length);
    hb_blob_destroy(table);
    if (length == 0 || data < fileData || data + length > fileData + fileLength) continue;
    return std::string(tag) + '@' + std::to_string(data - fileData) + '+' + std::to_string(length) +
           '/' + std::to_string(hb_face_get_upem(face));
  }
  return {};
}

std::shared_ptr<RasterFace> OpenRaster(FT_Library library, const std::shared_ptr<FontFile>& file,
                                       int faceIndex, std::string* error) {
  auto raster = std::make_shared<RasterFace>();
  raster->file = file;
  raster->stream.size = static_cast<unsigned long>(file->Size());
  raster->stream.descriptor.pointer = file.get();
  raster->stream.read = ReadFontFile;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &raster->stream;
  if (FT_Open_Face(library, &args, faceIndex, &raster->face) != 0) {
    raster->face = nullptr;
    *error = "is not a font FreeType can read";
    return nullptr;
  }
  raster->colour = FT_HAS_COLOR(raster->face);
  raster->scalable = FT_IS_SCALABLE(raster->face);
  if (!raster->scalable && raster->face->num_fixed_sizes <= 0) {
    *error = "has neither outlines nor bitmaps";
    return nullptr;
  }
  return raster;
}

}  // namespace

// ---------------------------------------------------------------- the file

std::shared_ptr<FontFile> FontFile::Open(const std::string& path, std::string* error) {
  std::shared_ptr<FontFile> file(new FontFile);
  file->descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (file->descriptor_ < 0 || fstat(file->descriptor_, &status) != 0) {
    *error = std::string("could not be read (") + std::strerror(errno) + ")";
    return nullptr;
  }
  file->size_ = static_cast<std::size_t>(status.st_size);
  file->blob_ = hb_blob_create_from_file_or_fail(path.c_str());
  if (file->blob_ == nullptr) {
    *error = "could not be read";
    return nullptr;
  }
  return file;
}

FontFile::~FontFile() {
  if (blob_ != nullptr) hb_blob_destroy(blob_);
  if (descriptor_ >= 0) close(descriptor_);
}

std::size_t FontFile::Read(std::size_t offset, unsigned char* buffer, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        pread(descriptor_, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// ---------------------------------------------------------------- the face

std::unique_ptr<FontFace> FontFace::Open(FT_Library library, const std::shared_ptr<FontFile>& file,
                                         int faceIndex, std::string* error) {
  // Above 16 bits a face index names an instance of a variable font; the file's face is below.
  const unsigned fileFace = static_cast<unsigned>(faceIndex) & 0xFFFF;
  if (faceIndex < 0 || fileFace >= hb_face_count(file->Blob())) {
    *error = "has no face " + std::to_string(faceIndex);
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace);
  face->file_ = file;
  face->shapingFace_ = hb_face_create(file->Blob(), fileFace);
  if (hb_face_get_glyph_count(face->shapingFace_) == 0) {
    *error = "is not a font HarfBuzz can read";
    return nullptr;
  }
  face->shapingFont_ = hb_font_create(face->shapingFace_);
  const std::string outlines = SharedOutlines(face->shapingFace_, *file, faceIndex);
  if (!outlines.empty()) face->raster_ = file->rasters_[outlines].lock();
  if (face->raster_ == nullptr) {
    face->raster_ = OpenRaster(library, file, faceIndex, error);
    if (face->raster_ == nullptr) return nullptr;
    if (!outlines.empty()) file->rasters_[outlines] = face->raster_;
  }
  face->colour_ = face->raster_->colour;
  return face;
}

FontFace::~FontFace() {
  if (shapingFont_ != nullptr) hb_font_destroy(shapingFont_);
  if (shapingFace_ != nullptr) hb_face_destroy(shapingFace_);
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

bool RasterFace::SetSize(int pixelSize, float* scale) {
  if (pixelSize == size) {
    *scale = this->scale;
    return true;
  }
  if (scalable) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    this->scale = 1;
  } else {
    // The smallest strike at least as large as wanted, shrunk; else the largest, grown.
    int best = -1;
    int bestPpem = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      const FT_Bitmap_Size& size = face->available_sizes[i];
      const int ppem = size.y_ppem > 0 ? static_cast<int>(size.y_ppem / 64) : size.height;
      const bool better = best < 0 || (bestPpem < pixelSize ? ppem > bestPpem
                                                            : ppem >= pixelSize && ppem < bestPpem);
      if (better) best = i, bestPpem = ppem;
    }
    if (best < 0 || bestPpem <= 0 || FT_Select_Size(face, best) != 0) return false;
    this->scale = static_cast<float>(pixelSize) / static_cast<float>(bestPpem);
  }
  size = pixelSize;
  *scale = this->scale;
  return true;
}

std::optional<GlyphBitmap> RasterFace::Rasterise(std::uint32_t glyph, int pixelSize) {
  float scale = 1;
  if (!SetSize(pixelSize, &scale)) return std::nullopt;
  FT_Int32 flags = FT_LOAD_DEFAULT;
  if (colour) flags |= FT_LOAD_COLOR;
  // Light hinting moves outlines only vertically, so the glyphs keep the unhinted advances
  // HarfBuzz placed them with.
  if (scalable) flags |= FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Glyph(face, glyph, flags) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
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

std::optional<GlyphBitmap> FontFace::Rasterise(std::uint32_t glyph, int pixelSize) {
  return raster_->Rasterise(glyph, pixelSize);
}

}  // namespace tramvolta::platform::text
