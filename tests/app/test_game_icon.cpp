// The game's icon: a round badge on a clear ground, in the palette's teal, gold and sky, at
// the sizes the window and the desktop ask for.
#include "app/game_icon.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tramvolta::app {
namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
};

Pixel At(const platform::Picture& p, float x, float y) {
  const int px = static_cast<int>(x * p.width), py = static_cast<int>(y * p.height);
  const std::uint8_t* v = &p.rgba[(static_cast<std::size_t>(py) * p.width + px) * 4];
  return {v[0], v[1], v[2], v[3]};
}

TEST(GameIcon, IsARoundBadgeInThePalette) {
  for (int size : {16, 64, 256}) {
    SCOPED_TRACE(size);
    const platform::Picture icon = DrawGameIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size) * size * 4);
    EXPECT_EQ(At(icon, 0.01f, 0.01f).a, 0) << "the corners are clear";
    EXPECT_EQ(At(icon, 0.99f, 0.99f).a, 0);
    EXPECT_EQ(At(icon, 0.5f, 0.5f).a, 255);
  }
  const platform::Picture icon = DrawGameIcon(256);
  struct Expected {
    float x, y;
    Pixel colour;
  };
  const Expected places[] = {
      {0.5f, 0.04f, {0xf5, 0xc5, 0x18, 255}},  // the gold ring
      {0.2f, 0.35f, {0xa9, 0xd6, 0xf5, 255}},  // the sky
      {0.2f, 0.7f, {0x2a, 0x9d, 0x8f, 255}},   // the teal ground
      {0.5f, 0.47f, {0xf1, 0xe3, 0xc6, 255}},  // the tram's cream front
  };
  for (const Expected& e : places) {
    SCOPED_TRACE(testing::Message() << e.x << ", " << e.y);
    const Pixel p = At(icon, e.x, e.y);
    EXPECT_EQ(p.r, e.colour.r);
    EXPECT_EQ(p.g, e.colour.g);
    EXPECT_EQ(p.b, e.colour.b);
    EXPECT_EQ(p.a, e.colour.a);
  }
  EXPECT_EQ(DrawGameIcon(4).width, 16) << "never smaller than a readable badge";
}

}  // namespace
}  // namespace tramvolta::app
