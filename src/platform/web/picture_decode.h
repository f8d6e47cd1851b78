// Decoding of downloaded pictures (PNG and JPEG) into RGBA pixels, with a cap on their size
// so that a hostile or broken file cannot make the game allocate without bound.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/resources.h"

namespace tramvolta::platform {

struct PictureLimits {
  int maxWidth = 2048;
  int maxHeight = 2048;
};

struct PictureDecodeResult {
  ResourceRef<Picture> picture;  // null when the bytes are not a picture within the limits
  std::string error;             // empty when picture is set
};

// Reads the size from the file's header first and refuses a picture over the limits before
// any pixel memory is allocated. The picture comes out as 8-bit RGBA, rows from the top.
PictureDecodeResult DecodePicture(std::string_view bytes, const PictureLimits& limits);

}  // namespace tramvolta::platform
