// Screenshots as PNG files: read back with stb_image, and refused with a message when the
// picture or the path is bad.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/render/png_writer.h"
#include "support/temp_dir.h"

namespace tramvolta::platform {
namespace {

Picture MakePicture(int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.rgba.insert(picture.rgba.end(),
                          {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                           static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)});
    }
  }
  return picture;
}

TEST(WritePng, WritesAPictureThatReadsBackTheSame) {
  test_support::TempDir dir;
  const Picture picture = MakePicture(5, 3);
  const auto path = dir / "shot.png";
  ASSERT_EQ(WritePng(path, picture), "");

  int width = 0, height = 0, channels = 0;
  stbi_uc* read = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(read, nullptr) << stbi_failure_reason();
  EXPECT_EQ(width, 5);
  EXPECT_EQ(height, 3);
  std::vector<std::uint8_t> pixels(read, read + 5 * 3 * 4);
  stbi_image_free(read);
  // Rows from the top in both: the first row of the file is the first row of the picture.
  EXPECT_EQ(pixels, picture.rgba);
}

TEST(WritePng, RefusesBadPicturesAndPathsWithAMessage) {
  test_support::TempDir dir;
  Picture shortData = MakePicture(4, 4);
  shortData.rgba.resize(10);
  struct Case {
    const char* name;
    Picture picture;
    std::filesystem::path path;
    const char* expected;
  } cases[] = {
      {"empty picture", Picture{}, dir / "a.png", "0 × 0 pixels"},
      {"too few bytes", shortData, dir / "b.png", "holds 10 bytes, 64 expected"},
      {"missing folder", MakePicture(2, 2), dir / "no" / "such" / "c.png", "No such file"},
  };
  for (const Case& c : cases) {
    std::string error = WritePng(c.path, c.picture);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
  }
}

}  // namespace
}  // namespace tramvolta::platform
