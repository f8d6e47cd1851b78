// The flag of each language, drawn in code: the language list shows one beside each name. Flags
// are painted on a 60 × 40 design grid whatever the picture's size, with anti-aliased edges,
// so that they stay recognisable down to 48 × 32.
#pragma once

#include <vector>

#include "platform/core/resources.h"

namespace tramvolta {

struct FlagSize {
  static constexpr int kWidth = 60;
  static constexpr int kHeight = 40;
};

// The flag of the language at `language` (the language tables' order: EN, RU, FR, DE, ES, PT,
// SA, JP, KR, CN, VN), opaque RGBA; an index out of range gives a grey picture.
platform::Picture DrawFlag(int language, int width = FlagSize::kWidth,
                           int height = FlagSize::kHeight);

// One sprite per language, in table order, each covering its own whole picture.
std::vector<platform::ResourceRef<platform::Sprite>> DrawFlagSprites(
    int width = FlagSize::kWidth, int height = FlagSize::kHeight);

}  // namespace tramvolta
