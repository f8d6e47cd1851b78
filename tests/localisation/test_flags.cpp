// The drawn flags: their sizes, the colours a player recognises them by, and smooth edges.
#include "localisation/flags.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <set>
#include <vector>

#include "localisation/all_languages.h"

namespace tramvolta {
namespace {

using Rgb = std::array<int, 3>;

// Takes a position as fractions of the picture and truncates it to a pixel: u = 0.5 in a width of
// 60 gives x = 30. The min keeps u or v = 1 on the last column or row instead of one past it.
Rgb PixelAt(const platform::Picture& picture, float u, float v) {
  const int x =
      std::min(picture.width - 1, static_cast<int>(u * static_cast<float>(picture.width)));
  const int y =
      std::min(picture.height - 1, static_cast<int>(v * static_cast<float>(picture.height)));
  // Pixels lie row by row, four bytes each. The cast comes first so that the product is computed
  // in std::size_t. The fourth byte, the alpha, is left out of the result.
  const std::uint8_t* p =
      picture.rgba.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return {p[0], p[1], p[2]};
}

// Compares each channel by itself, not the sum: {205, 46, 58} and {188, 0, 45} differ by 17, 46
// and 13, so the green channel alone makes them different at the default tolerance.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 40) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  }
  return true;
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// The order must match the language indices, since these values go straight to DrawFlag and into
// listLangShort. The enum is unscoped so that they convert to int without a cast.
enum Language { EN, RU, FR, DE, ES, PT, SA, JP, KR, CN, VN };

TEST(Flags, EveryFlagHasTheSizeAskedForAndIsOpaque) {
  // The 7 by 5 size has odd sides and another ratio than the other two, so a size rounded or
  // forced to a fixed shape would show up.
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{60, 40}, {48, 32}, {7, 5}}) {
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
      const platform::Picture flag = DrawFlag(language, width, height);
      ASSERT_EQ(flag.width, width);
      ASSERT_EQ(flag.height, height);
      ASSERT_EQ(flag.rgba.size(), static_cast<std::size_t>(width) * height * 4);
      // Starts at byte 3 and steps by 4, which visits the alpha byte of each pixel.
      for (std::size_t i = 3; i < flag.rgba.size(); i += 4)
        ASSERT_EQ(flag.rgba[i], 255) << language;
    }
  }
}

TEST(Flags, ShowTheColoursTheyAreKnownBy) {
  struct Case {
    Language language;
    float u, v;  // where, as fractions of the width and height
    Rgb colour;
    int tolerance = 40;  // a thin bar's pixel is partly its background
  };
  // Positions are fractions so that one list serves both sizes below. A height of 0.15 falls on
  // row 4 of 32 (4.8 truncated), well inside the top third of a three-striped flag.
  const Case cases[] = {
      {JP, 0.5f, 0.5f, {188, 0, 45}},
      {JP, 0.02f, 0.02f, kWhite},  // red disc on white
      {FR, 0.15f, 0.5f, {0, 85, 164}},
      {FR, 0.5f, 0.5f, kWhite},  // blue, white, red
      {FR, 0.85f, 0.5f, {239, 65, 53}},
      {RU, 0.5f, 0.15f, kWhite},  // white, blue, red
      {RU, 0.5f, 0.5f, {0, 57, 166}},
      {RU, 0.5f, 0.85f, {213, 43, 30}},
      {DE, 0.5f, 0.15f, kBlack},
      {DE, 0.5f, 0.5f, {221, 0, 0}},  // black, red, gold
      {DE, 0.5f, 0.85f, {255, 206, 0}},
      {ES, 0.5f, 0.1f, {170, 21, 27}},  // red, yellow, red
      {ES, 0.5f, 0.3f, {241, 191, 0}},
      {ES, 0.5f, 0.7f, {241, 191, 0}},
      {ES, 0.5f, 0.9f, {170, 21, 27}},
      {PT, 0.1f, 0.5f, {4, 106, 56}},  // green, red, yellow
      {PT, 0.8f, 0.5f, {218, 41, 28}},
      {PT, 0.4f, 0.3f, {255, 233, 0}},
      {SA, 0.05f, 0.05f, {0, 108, 53}},
      {EN, 0.5f, 0.5f, {200, 16, 46}},  // red cross centre
      {EN, 0.25f, 0.1f, {1, 33, 105}},
      {EN, 0.083f, 0.633f, kWhite},  // blue, white edging
      {KR, 0.02f, 0.5f, kWhite},
      {KR, 0.5f, 0.38f, {205, 46, 58}},  // red above,
      {KR, 0.5f, 0.62f, {0, 71, 160}},
      {KR, 0.243f, 0.243f, kBlack, 110},  // blue below, bars
      {CN, 1.0f / 6, 0.25f, {255, 222, 0}},
      {CN, 0.8f, 0.7f, {238, 28, 37}},  // star on red
      {VN, 0.5f, 0.5f, {255, 222, 0}},
      {VN, 0.1f, 0.1f, {218, 37, 29}},
  };
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{60, 40}, {48, 32}}) {
    // The flags are drawn once per size and then sampled by all the cases, instead of once for
    // each case.
    std::array<platform::Picture, AllLanguages::kLanguageCount> flags;
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language)
      flags[language] = DrawFlag(language, width, height);
    for (const Case& c : cases) {
      const Rgb got = PixelAt(flags[c.language], c.u, c.v);
      EXPECT_TRUE(Near(got, c.colour, c.tolerance))
          << AllLanguages::listLangShort[c.language] << " at " << c.u << ", " << c.v << " ("
          << width << "x" << height << ") is " << got[0] << " " << got[1] << " " << got[2];
    }
  }
}

TEST(Flags, RoundEdgesAreAntiAliased) {
  // Across the Japanese disc's rim, some pixels lie between red and white.
  const platform::Picture flag = DrawFlag(JP, 48, 32);
  int blended = 0;
  for (int x = 0; x < flag.width; ++x) {
    // The added half aims at the middle of the pixel: x = 10 gives 10.5 / 48, which PixelAt turns
    // back into column 10. Without it, rounding could land on column 9.
    const Rgb p = PixelAt(flag, (static_cast<float>(x) + 0.5f) / 48, 0.5f);
    if (!Near(p, kWhite, 10) && !Near(p, {188, 0, 45}, 10)) ++blended;
  }
  // The middle row crosses the rim twice, on the left and on the right, hence at least two blended
  // pixels.
  EXPECT_GE(blended, 2);
}

TEST(Flags, EachLanguageHasItsOwnFlagAndSprite) {
  // Holds whole pixel buffers, so two languages drawn alike would collapse into one entry and
  // leave the set short.
  std::set<std::vector<std::uint8_t>> seen;
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language)
    seen.insert(DrawFlag(language).rgba);
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(AllLanguages::kLanguageCount));

  const auto sprites = DrawFlagSprites(48, 32);
  ASSERT_EQ(sprites.size(), static_cast<std::size_t>(AllLanguages::kLanguageCount));
  for (const auto& sprite : sprites) {
    ASSERT_TRUE(sprite && sprite->picture);
    EXPECT_EQ(sprite->x, 0);
    EXPECT_EQ(sprite->y, 0);
    EXPECT_EQ(sprite->width, 48);
    EXPECT_EQ(sprite->height, 32);
    EXPECT_EQ(sprite->picture->width, 48);
  }
  EXPECT_EQ(sprites[FR]->name, "flag-FR");
}

TEST(Flags, AnUnknownLanguageIsAPlainGreyPicture) {
  // The two values just outside the valid range, one on each side. Centre and corner are both
  // sampled, with a tolerance of 1, to show that no pattern is drawn.
  for (int language : {-1, AllLanguages::kLanguageCount}) {
    const platform::Picture flag = DrawFlag(language, 6, 4);
    EXPECT_TRUE(Near(PixelAt(flag, 0.5f, 0.5f), {128, 128, 128}, 1));
    EXPECT_TRUE(Near(PixelAt(flag, 0, 0), {128, 128, 128}, 1));
  }
}

}  // namespace
}  // namespace tramvolta
