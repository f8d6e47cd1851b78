// The icon's shapes, each a distance test in a unit square, sampled 4 × 4 times a pixel so
// that every edge is smooth at small sizes too.
#include "app/game_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tramvolta::app {

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb kTeal{0x2a / 255.0f, 0x9d / 255.0f, 0x8f / 255.0f};
constexpr Rgb kDeepTeal{0x1f / 255.0f, 0x5f / 255.0f, 0x5b / 255.0f};
constexpr Rgb kGold{0xf5 / 255.0f, 0xc5 / 255.0f, 0x18 / 255.0f};
constexpr Rgb kCream{0xf1 / 255.0f, 0xe3 / 255.0f, 0xc6 / 255.0f};
constexpr Rgb kSky{0xa9 / 255.0f, 0xd6 / 255.0f, 0xf5 / 255.0f};
constexpr Rgb kDark{0x11 / 255.0f, 0x11 / 255.0f, 0x11 / 255.0f};

// Inside a rectangle centred at (cx, cy) with half sizes (hx, hy) and rounded corners r.
bool InRoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
  const float dx = std::max(std::abs(x - cx) - (hx - r), 0.0f);
  const float dy = std::max(std::abs(y - cy) - (hy - r), 0.0f);
  return std::abs(x - cx) <= hx && std::abs(y - cy) <= hy && dx * dx + dy * dy <= r * r;
}

bool InCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Within `halfWidth` of the segment from (ax, ay) to (bx, by).
bool NearSegment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float vx = bx - ax, vy = by - ay;
  float t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy);
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = x - (ax + t * vx), dy = y - (ay + t * vy);
  return dx * dx + dy * dy <= halfWidth * halfWidth;
}

// The colour at a point of the unit square (y down), and whether anything is there.
bool Sample(float x, float y, Rgb& out) {
  const float cx = 0.5f, cy = 0.5f;
  if (!InCircle(x, y, cx, cy, 0.48f)) return false;
  out = kGold;  // the ring
  if (!InCircle(x, y, cx, cy, 0.43f)) return true;
  out = y < 0.62f ? kSky : kTeal;  // sky above the track bed
  // Two rails running towards the viewer, and the sleepers between them.
  for (float side : {-1.0f, 1.0f}) {
    if (NearSegment(x, y, cx + side * 0.06f, 0.62f, cx + side * 0.22f, 0.92f, 0.018f)) {
      out = kGold;
      return true;
    }
  }
  for (float sy : {0.7f, 0.79f, 0.88f}) {
    const float half = 0.06f + (sy - 0.62f) * 0.55f;
    if (std::abs(y - sy) < 0.012f && std::abs(x - cx) < half) out = kDeepTeal;
  }
  // The pantograph over the roof.
  if (NearSegment(x, y, cx - 0.1f, 0.16f, cx + 0.1f, 0.16f, 0.012f) ||
      NearSegment(x, y, cx, 0.16f, cx, 0.2f, 0.01f) ||
      NearSegment(x, y, cx, 0.2f, cx - 0.07f, 0.28f, 0.01f) ||
      NearSegment(x, y, cx, 0.2f, cx + 0.07f, 0.28f, 0.01f)) {
    out = kDark;
    return true;
  }
  // The tram's front: a cream body, a wide dark window, a teal stripe and two gold lamps.
  if (InRoundedBox(x, y, cx, 0.47f, 0.2f, 0.2f, 0.07f)) {
    out = kCream;
    if (InRoundedBox(x, y, cx, 0.39f, 0.15f, 0.07f, 0.03f)) out = kDeepTeal;
    if (std::abs(y - 0.53f) < 0.02f) out = kTeal;
    if (InCircle(x, y, cx - 0.11f, 0.6f, 0.03f) || InCircle(x, y, cx + 0.11f, 0.6f, 0.03f))
      out = kGold;
    return true;
  }
  return true;
}

std::uint8_t Byte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

}  // namespace

platform::Picture DrawGameIcon(int size) {
  size = std::max(size, 16);
  constexpr int kSamples = 4;
  platform::Picture picture;
  picture.width = picture.height = size;
  picture.rgba.resize(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgb colour{};
          const float x = (px + (sx + 0.5f) / kSamples) / size;
          const float y = (py + (sy + 0.5f) / kSamples) / size;
          if (!Sample(x, y, colour)) continue;
          r += colour.r;
          g += colour.g;
          b += colour.b;
          covered += 1;
        }
      }
      std::uint8_t* pixel = &picture.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      // Colour averaged over the covered samples only: the rim fades out, it does not darken.
      const float n = covered > 0 ? covered : 1;
      pixel[0] = Byte(r / n);
      pixel[1] = Byte(g / n);
      pixel[2] = Byte(b / n);
      pixel[3] = Byte(covered / (kSamples * kSamples));
    }
  }
  return picture;
}

}  // namespace tramvolta::app
