// PNG and JPEG decoding through stb_image, kept to those two formats and to memory input.
#include "platform/web/picture_decode.h"

#include <climits>
#include <cstring>
#include <memory>

// Static, so that another service of the program may carry its own copy of stb_image.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace tramvolta::platform {

namespace {
std::string Reason(const char* what) {
  const char* reason = stbi_failure_reason();
  return std::string(what) + ": " + (reason != nullptr ? reason : "unknown fault");
}
}  // namespace

PictureDecodeResult DecodePicture(std::string_view bytes, const PictureLimits& limits) {
  PictureDecodeResult result;
  if (bytes.empty()) {
    result.error = "picture: no data";
    return result;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    result.error = "picture: file too large";
    return result;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());

  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    result.error = Reason("picture: not a PNG or JPEG file");
    return result;
  }
  if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight) {
    result.error = "picture: " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is over the limit of " + std::to_string(limits.maxWidth) + " x " +
                   std::to_string(limits.maxHeight);
    return result;
  }

  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4), stbi_image_free);
  if (!pixels) {
    result.error = Reason("picture: could not be decoded");
    return result;
  }
  // The decoder reads the size again; a file whose frame disagrees with its header must not
  // get past the limits either.
  if (width > limits.maxWidth || height > limits.maxHeight) {
    result.error = "picture: its size changed while decoding";
    return result;
  }
  auto picture = std::make_shared<Picture>();
  picture->width = width;
  picture->height = height;
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  picture->rgba.resize(size);
  std::memcpy(picture->rgba.data(), pixels.get(), size);
  result.picture = std::move(picture);
  return result;
}

}  // namespace tramvolta::platform
