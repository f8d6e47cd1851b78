// PNG and JPEG decoding of downloaded pictures through libpng and libjpeg-turbo, from memory.
//
// Both libraries report a fatal error by longjmp. Each decoder therefore runs in a function
// that holds no C++ object with a destructor, keeps everything it must clean up in a plain
// job record that lives in the caller, and frees it with C calls on both ways out.
#include "platform/web/picture_decode.h"

// clang-format off
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared before it
// clang-format on
#include <jpeglib.h>
#include <png.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace tramvolta::platform {

namespace {

constexpr std::size_t kMessageSize = 200;
// A progressive JPEG may hold any number of scans, each one a pass over the whole picture; a
// hostile file uses that to make a tiny picture cost minutes. Real ones have about ten.
constexpr int kMaxJpegScans = 100;
// Metadata chunks are skipped, but libpng still holds each one while reading it.
constexpr png_alloc_size_t kMaxPngChunkBytes = 1u << 20;

enum class Outcome { decoded, overLimits, failed };

// What one decoding owns and reports. Plain data: it must stay valid after a longjmp.
struct Job {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;  // PNG: how much of the data has been read
  int maxWidth = 0;
  int maxHeight = 0;
  int width = 0;
  int height = 0;
  // The decoded picture's bytes, width × height × 4: a vector of the job's caller, which no
  // longjmp passes over, so the decoders write straight into the picture.
  std::vector<std::uint8_t>* out = nullptr;
  unsigned char* pixels = nullptr;  // out's data once allocated
  png_bytep* rows = nullptr;        // malloc'd, PNG only
  char message[kMessageSize] = {};
};

void SetMessage(Job* job, const char* text) {
  std::snprintf(job->message, sizeof job->message, "%s", text);
}

bool WithinLimits(Job* job, unsigned long width, unsigned long height) {
  if (width == 0 || height == 0 || width > static_cast<unsigned long>(job->maxWidth) ||
      height > static_cast<unsigned long>(job->maxHeight)) {
    job->width = width > INT_MAX ? INT_MAX : static_cast<int>(width);
    job->height = height > INT_MAX ? INT_MAX : static_cast<int>(height);
    return false;
  }
  job->width = static_cast<int>(width);
  job->height = static_cast<int>(height);
  return true;
}

// Called between the decoders' steps, never from inside a library callback, so the exception
// of a failed allocation is caught here and no longjmp crosses it.
bool AllocatePixels(Job* job) {
  try {
    job->out->resize(static_cast<std::size_t>(job->width) * static_cast<std::size_t>(job->height) *
                     4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  job->pixels = job->out->data();
  return true;
}

// ---- PNG ----

void PngError(png_structp png, png_const_charp message) {
  SetMessage(static_cast<Job*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {
  // A damaged metadata chunk is skipped; the picture itself is still good.
}

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  Job* job = static_cast<Job*>(png_get_io_ptr(png));
  if (count > job->size - job->offset) png_error(png, "the file ends early");
  std::memcpy(out, job->data + job->offset, count);
  job->offset += count;
}

Outcome DecodePng(Job* job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
  if (png == nullptr) {
    SetMessage(job, "out of memory");
    return Outcome::failed;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    SetMessage(job, "out of memory");
    return Outcome::failed;
  }
  // Only `job` (memory of the caller) and `png`/`info` (set before setjmp, never changed after)
  // are used once a longjmp lands here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Outcome::failed;
  }
  png_set_read_fn(png, job, PngRead);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_read_info(png, info);

  if (!WithinLimits(job, png_get_image_width(png, info), png_get_image_height(png, info))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Outcome::overLimits;
  }
  // Whatever the file holds comes out as 8-bit RGBA.
  png_set_expand(png);  // palette to RGB, small grey depths to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(job->width) * 4) {
    png_error(png, "unexpected row size after conversion to RGBA");
  }
  if (!AllocatePixels(job)) png_error(png, "out of memory");
  job->rows = static_cast<png_bytep*>(
      std::malloc(static_cast<std::size_t>(job->height) * sizeof(png_bytep)));
  if (job->rows == nullptr) png_error(png, "out of memory");
  for (int y = 0; y < job->height; ++y) {
    job->rows[y] =
        job->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(job->width) * 4;
  }
  // The chunks after the pixels are metadata; a file cut short after them still shows.
  png_read_image(png, job->rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return Outcome::decoded;
}

// ---- JPEG ----

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that the library's pointer to it is a pointer to this
  std::jmp_buf jump;
  Job* job;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  SetMessage(errors->job, text);
  std::longjmp(errors->jump, 1);
}

void JpegSilent(j_common_ptr) {
  // Warnings about damaged data: the decoder fills what is missing and goes on.
}

void JpegProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    SetMessage(errors->job, "too many scans");
    std::longjmp(errors->jump, 1);
  }
}

// The records the library writes into, kept in the caller so that a longjmp leaves them be.
struct JpegState {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
};

Outcome DecodeJpeg(Job* job, JpegState* state) {
  jpeg_decompress_struct* cinfo = &state->cinfo;
  cinfo->err = jpeg_std_error(&state->errors.manager);
  state->errors.manager.error_exit = JpegErrorExit;
  state->errors.manager.output_message = JpegSilent;
  state->errors.job = job;
  if (setjmp(state->errors.jump)) {
    jpeg_destroy_decompress(cinfo);
    return Outcome::failed;
  }
  jpeg_create_decompress(cinfo);
  state->progress.progress_monitor = JpegProgress;
  cinfo->progress = &state->progress;
  jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
  jpeg_read_header(cinfo, TRUE);
  if (!WithinLimits(job, cinfo->image_width, cinfo->image_height)) {
    jpeg_destroy_decompress(cinfo);
    return Outcome::overLimits;
  }
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != static_cast<JDIMENSION>(job->width) ||
      cinfo->output_height != static_cast<JDIMENSION>(job->height) ||
      cinfo->output_components != 4) {
    SetMessage(job, "its size changed while decoding");
    jpeg_destroy_decompress(cinfo);
    return Outcome::failed;
  }
  if (!AllocatePixels(job)) {
    SetMessage(job, "out of memory");
    jpeg_destroy_decompress(cinfo);
    return Outcome::failed;
  }
  const std::size_t stride = static_cast<std::size_t>(job->width) * 4;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = job->pixels + cinfo->output_scanline * stride;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  jpeg_destroy_decompress(cinfo);
  if (cmyk) {
    // The files that hold CMYK (Adobe's) store it inverted: 255 is no ink.
    const std::size_t count = static_cast<std::size_t>(job->width) * job->height;
    for (std::size_t i = 0; i < count; ++i) {
      unsigned char* p = job->pixels + i * 4;
      const unsigned k = p[3];
      p[0] = static_cast<unsigned char>(p[0] * k / 255);
      p[1] = static_cast<unsigned char>(p[1] * k / 255);
      p[2] = static_cast<unsigned char>(p[2] * k / 255);
      p[3] = 255;
    }
  }
  return Outcome::decoded;
}

bool IsPng(std::string_view bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

// The size in a PNG's first chunk, read before libpng sees the file: a header whose checksum
// is wrong is still refused by its size, as a header that passes would be.
bool PngHeaderWithinLimits(Job* job) {
  if (job->size < 24 || std::memcmp(job->data + 12, "IHDR", 4) != 0) return true;
  auto word = [job](std::size_t at) {
    const unsigned char* p = job->data + at;
    return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
           (static_cast<unsigned long>(p[2]) << 8) | p[3];
  };
  return WithinLimits(job, word(16), word(20));
}

bool IsJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
         static_cast<unsigned char>(bytes[1]) == 0xd8 &&
         static_cast<unsigned char>(bytes[2]) == 0xff;
}

}  // namespace

PictureDecodeResult DecodePicture(std::string_view bytes, const PictureLimits& limits) {
  PictureDecodeResult result;
  if (bytes.empty()) {
    result.error = "picture: no data";
    return result;
  }
  const bool png = IsPng(bytes);
  if (!png && !IsJpeg(bytes)) {
    result.error = "picture: not a PNG or JPEG file";
    return result;
  }

  auto picture = std::make_shared<Picture>();
  Job job;
  job.out = &picture->rgba;
  job.data = reinterpret_cast<const unsigned char*>(bytes.data());
  job.size = bytes.size();
  job.maxWidth = limits.maxWidth;
  job.maxHeight = limits.maxHeight;
  Outcome outcome;
  if (png) {
    outcome = PngHeaderWithinLimits(&job) ? DecodePng(&job) : Outcome::overLimits;
  } else {
    JpegState state{};
    outcome = DecodeJpeg(&job, &state);
  }
  std::free(job.rows);

  if (outcome == Outcome::overLimits) {
    result.error = "picture: " + std::to_string(job.width) + " x " + std::to_string(job.height) +
                   " pixels is over the limit of " + std::to_string(limits.maxWidth) + " x " +
                   std::to_string(limits.maxHeight);
  } else if (outcome == Outcome::failed) {
    result.error = std::string("picture: could not be decoded: ") +
                   (job.message[0] != '\0' ? job.message : "unknown fault");
  } else {
    picture->width = job.width;
    picture->height = job.height;
    result.picture = std::move(picture);
  }
  return result;
}

}  // namespace tramvolta::platform
