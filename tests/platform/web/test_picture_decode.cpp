// Decoding of downloaded pictures: crafted files are refused cleanly, and the PNG and JPEG
// kinds a server sends come out as 8-bit RGBA.
#include "platform/web/picture_decode.h"

#include <gtest/gtest.h>

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared before it
// clang-format on
#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tramvolta::platform {
namespace {

// Two digits make one byte, so "ffd8ff" gives three. A last digit without a partner is dropped,
// and an empty string gives an empty result. std::stoi throws if a pair does not start with a hex
// digit.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// Each pixel's value is a function of its place, so that rows and columns cannot be mixed up.
unsigned char Sample(int x, int y, int channel) {
  // In a 5 x 3 picture the fifteen pixels get fifteen different values in each channel. For the
  // bottom-right one, channel 0 is 160 + 140 = 300, which wraps to 44, and channel 2 is 480, which
  // wraps to 224.
  return static_cast<unsigned char>((x * 40 + y * 70 + channel * 90) % 256);
}

struct PngShape {
  const char* what;
  int colorType;
  int bitDepth;
  bool interlaced;
};

// A 5 × 3 PNG of the given colour type and depth, written with libpng.
std::string WritePng(const PngShape& shape) {
  constexpr int kWidth = 5, kHeight = 3;
  std::string out;
  // Without error callbacks libpng falls back on its own, which end the program, so a shape must
  // be a valid pair of colour type and depth.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng passes each finished piece to this function, which appends it to `out` through the
  // stored pointer; `out` must therefore outlive the writer.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, shape.bitDepth, shape.colorType,
               shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A palette has to be set before png_write_info, which writes it out ahead of the pixels. Entry
  // i gets the colour Sample(i, 0, channel), which lets the test work out a pixel's colour from
  // its index.
  if (shape.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
      palette[i] = {Sample(i, 0, 0), Sample(i, 0, 1), Sample(i, 0, 2)};
    png_set_PLTE(png, info, palette, 16);
  }
  png_write_info(png, info);
  // Alpha is included: 1 for grey and palette, 2 for grey and alpha, 3 for RGB, 4 for RGBA. A row
  // of 16-bit RGBA thus takes 5 * 4 * 2 = 40 bytes.
  const int channels = png_get_channels(png, info);
  const int bytesPerSample = shape.bitDepth == 16 ? 2 : 1;
  std::vector<png_byte> row(static_cast<std::size_t>(kWidth * channels * bytesPerSample));
  // Gives 7 passes for an interlaced picture and 1 for a plain one. In each pass libpng expects
  // all the full rows again and picks the pixels it needs, hence the row loop inside the pass
  // loop.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        for (int c = 0; c < channels; ++c) {
          const int at = (x * channels + c) * bytesPerSample;
          unsigned char value = shape.colorType == PNG_COLOR_TYPE_PALETTE
                                    ? static_cast<unsigned char>((x + y) % 16)
                                    : Sample(x, y, c);
          row[at] = value;
          // PNG stores 16-bit samples with the high byte first, so the value goes there and the
          // low byte is zero: 44 becomes the bytes 2C 00.
          if (bytesPerSample == 2) row[at + 1] = 0;
        }
      }
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A 5 × 3 JPEG written with libjpeg, in colour or grey.
std::string WriteJpeg(bool grey) {
  constexpr int kWidth = 5, kHeight = 3;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the memory itself and sets `buffer` and `size`
  // for good in jpeg_finish_compress. The bytes are copied out after that, and the buffer is then
  // released with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Chooses the file's colour space from in_color_space, so the input fields are set before it;
  // quality and sampling come after it, or it would reset them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  // Full-size colour, so that each pixel keeps its own colour in so small a picture.
  cinfo.comp_info[0].h_samp_factor = 1;
  cinfo.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(kWidth * cinfo.input_components));
  // jpeg_write_scanlines moves next_scanline on, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < cinfo.input_components; ++c)
        row[static_cast<std::size_t>(x * cinfo.input_components + c)] = Sample(x, y, c);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

TEST(PictureDecode, CraftedFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    const char* hex;
  };
  const Case cases[] = {
      {"JPEG Huffman table with counts past its end", "ffd8ffc4004a00f6f7"},
      {"JPEG frame whose scan reads a component it does not have",
       "ffd8ffc00011080010001803012200021101031101ffda000c030100021103"},
      {"PNG with an empty image data chunk",
       "89504e470d0a1a0a0000000d49484452000000050000000408040000000a6082000000000049444154"},
      {"PNG signature alone", "89504e470d0a1a0a"},
      {"JPEG start marker alone", "ffd8ff"},
  };
  for (const Case& c : cases) {
    PictureDecodeResult result = DecodePicture(FromHex(c.hex), PictureLimits{});
    EXPECT_EQ(result.picture, nullptr) << c.what;
    // The wording matters: input that is empty or of an unknown kind gets other messages, tested
    // below, so this one shows that the file was recognised and failed in decoding.
    EXPECT_NE(result.error.find("could not be decoded"), std::string::npos)
        << c.what << ": " << result.error;
  }
}

TEST(PictureDecode, EveryPngKindComesOutAsRgba) {
  const PngShape shapes[] = {
      {"RGB", PNG_COLOR_TYPE_RGB, 8, false},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, false},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, 8, false},
      {"interlaced RGB", PNG_COLOR_TYPE_RGB, 8, true},
  };
  for (const PngShape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    PictureDecodeResult result = DecodePicture(WritePng(shape), PictureLimits{});
    ASSERT_NE(result.picture, nullptr) << result.error;
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.picture->width, 5);
    ASSERT_EQ(result.picture->height, 3);
    ASSERT_EQ(result.picture->rgba.size(), 5u * 3u * 4u);
    // The bottom-right pixel, as written.
    const std::uint8_t* last = &result.picture->rgba[(2 * 5 + 4) * 4];
    // Counts the colour channels without alpha. This is also the index under which WritePng
    // sampled the alpha: 3 for RGBA, 1 for grey and alpha.
    const int channels = shape.colorType == PNG_COLOR_TYPE_PALETTE  ? 3
                         : (shape.colorType & PNG_COLOR_MASK_COLOR) ? 3
                                                                    : 1;
    const bool alpha = (shape.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (shape.colorType == PNG_COLOR_TYPE_PALETTE) {
      // The bottom-right pixel has index 4 + 2 = 6, so its red is 6 * 40 = 240 and its blue 240 +
      // 180 = 420, which wraps to 164.
      EXPECT_EQ(last[0], Sample(6, 0, 0));
      EXPECT_EQ(last[2], Sample(6, 0, 2));
    } else {
      EXPECT_EQ(last[0], Sample(4, 2, 0));
      EXPECT_EQ(last[2], Sample(4, 2, channels == 3 ? 2 : 0));  // grey is copied to blue
    }
    EXPECT_EQ(last[3], alpha ? Sample(4, 2, channels) : 255);  // no alpha comes out opaque
  }
}

TEST(PictureDecode, ColourAndGreyJpegComeOutAsOpaqueRgba) {
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    PictureDecodeResult result = DecodePicture(WriteJpeg(grey), PictureLimits{});
    ASSERT_NE(result.picture, nullptr) << result.error;
    ASSERT_EQ(result.picture->width, 5);
    ASSERT_EQ(result.picture->height, 3);
    const std::uint8_t* first = &result.picture->rgba[0];
    // Lossy, so near the written values only.
    EXPECT_NEAR(first[0], Sample(0, 0, 0), 12);
    // In colour the blue written at the first pixel is 180, so 168 to 192 passes. In grey the
    // single value 0 has to show up in blue as well.
    EXPECT_NEAR(first[2], Sample(0, 0, grey ? 0 : 2), 12);
    EXPECT_EQ(first[3], 255);
  }
}

TEST(PictureDecode, SizeIsCheckedBeforeDecoding) {
  struct Case {
    const char* what;
    // A std::string and not a plain pointer, because the encoded pictures contain zero bytes that
    // would cut a C string short.
    std::string bytes;
    PictureLimits limits;
    const char* errorPart;
  };
  // Each picture breaks one limit only: the PNG is too wide at 5 against 4, and the JPEG has just
  // the allowed width but one row too many.
  const Case cases[] = {
      {"PNG", WritePng({"RGB", PNG_COLOR_TYPE_RGB, 8, false}), {4, 4}, "5 x 3 pixels is over"},
      {"JPEG", WriteJpeg(false), {5, 2}, "5 x 3 pixels is over the limit of 5 x 2"},
      {"text", "hello", {}, "not a PNG or JPEG"},
      {"nothing", "", {}, "no data"},
  };
  for (const Case& c : cases) {
    PictureDecodeResult result = DecodePicture(c.bytes, c.limits);
    EXPECT_EQ(result.picture, nullptr) << c.what;
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << c.what << ": " << result.error;
  }
}

}  // namespace
}  // namespace tramvolta::platform
