// libFuzzer target: any bytes handed to the downloaded-picture decoder must give a picture
// within the limits or an error, never a fault the sanitizers see.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/web/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tramvolta::platform::DecodePicture;
  using tramvolta::platform::PictureLimits;
  // Small limits keep each run fast; the checks are the same at any size.
  const PictureLimits limits{256, 256};
  auto result = DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size), limits);
  if (result.picture != nullptr) {
    const auto& picture = *result.picture;
    if (!result.error.empty() || picture.width <= 0 || picture.height <= 0 ||
        picture.width > limits.maxWidth || picture.height > limits.maxHeight ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
      std::abort();
    }
  } else if (result.error.empty()) {
    std::abort();
  }
  return 0;
}
