/*
 * Checks a picture's size and byte count, then hands it to stb_image_write as tightly packed RGBA
 * rows. Each failure comes back as a text that starts with the path.
 */
#include "platform/render/png_writer.h"

#include <cerrno>
#include <cstring>

// The library's own code is not held to this project's warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tramvolta::platform {

namespace {
// stb_image_write counts bytes in an int; keep well inside it.
constexpr int kMaximumSide = 16384;
}  // namespace

std::string WritePng(const std::filesystem::path& path, const Picture& picture) {
  const std::string where = "\"" + path.string() + "\"";
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaximumSide ||
      picture.height > kMaximumSide) {
    return "cannot write " + where + ": the picture is " + std::to_string(picture.width) + " × " +
           std::to_string(picture.height) + " pixels";
  }
  // Four bytes a pixel, so a 2 × 3 picture needs 24. The encoder is not told the buffer's length,
  // so a short one must be refused here.
  const std::size_t expected =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
  if (picture.rgba.size() != expected) {
    return "cannot write " + where + ": the picture holds " + std::to_string(picture.rgba.size()) +
           " bytes, " + std::to_string(expected) + " expected";
  }
  // A failure need not set errno; without this reset a value left by an earlier call could be
  // given as the reason.
  errno = 0;
  if (stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                     picture.width * 4) == 0) {
    std::string reason = errno != 0 ? std::strerror(errno) : "the file could not be written";
    return "cannot write " + where + ": " + reason;
  }
  return {};
}

}  // namespace tramvolta::platform
