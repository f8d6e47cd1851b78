// Each flag is a function from a point of the 60 × 40 design grid to a colour; a picture
// averages several points per pixel, which gives the edges of discs, stars and diagonals
// their anti-aliasing.
#include "localisation/flags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "localisation/all_languages.h"

namespace tramvolta {
namespace {

struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
};

constexpr Rgb Hex(unsigned value) {
  return {static_cast<float>((value >> 16) & 0xFF), static_cast<float>((value >> 8) & 0xFF),
          static_cast<float>(value & 0xFF)};
}

constexpr Rgb kWhite = Hex(0xFFFFFF);
constexpr Rgb kBlack = Hex(0x000000);
constexpr Rgb kGrey = Hex(0x808080);
constexpr Rgb kStarYellow = Hex(0xFFDE00);

// Samples per pixel along each axis.
constexpr int kSamples = 4;

constexpr float kWidth = FlagSize::kWidth;
constexpr float kHeight = FlagSize::kHeight;

struct Point {
  float x = 0;
  float y = 0;
};

float Length(Point p) {
  return std::hypot(p.x, p.y);
}

bool InDisc(Point p, Point centre, float radius) {
  return Length({p.x - centre.x, p.y - centre.y}) < radius;
}

// A five-pointed star with one point at `angle` (radians, 0 up, clockwise on screen).
bool InStar(Point p, Point centre, float radius, float angle = 0) {
  constexpr float kInner = 0.381966f;  // the regular star's inner radius over its outer one
  std::array<Point, 10> corners;
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 == 0 ? radius : radius * kInner;
    const float a = angle + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
    corners[i] = {centre.x + r * std::sin(a), centre.y - r * std::cos(a)};
  }
  bool inside = false;  // even-odd crossings of a ray to the right
  for (int i = 0, j = 9; i < 10; j = i++) {
    const Point a = corners[i];
    const Point b = corners[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

Rgb Stripes3(float t, Rgb first, Rgb second, Rgb third) {
  if (t < 1.0f / 3) return first;
  return t < 2.0f / 3 ? second : third;
}

// ---------------------------------------------------------------- the flags

Rgb UnionJack(Point p) {
  const Rgb blue = Hex(0x012169);
  const Rgb red = Hex(0xC8102E);
  // Drawn on the flag's own 60 × 30 grid, stretched to the icon's 3:2.
  const float x = p.x;
  const float y = p.y * 30 / kHeight;
  const float sqrt5 = std::sqrt(5.0f);
  const float down = (x - 2 * y) / sqrt5;     // across the diagonal from the top-left corner
  const float up = (x + 2 * y - 60) / sqrt5;  // across the diagonal from the bottom-left one
  const bool hoist = x < 30;
  Rgb colour = blue;
  if (std::abs(down) < 3 || std::abs(up) < 3) colour = kWhite;
  // The red diagonals are set off the middle of the white ones, each turning the other way.
  const bool redDown = hoist ? (down > -2 && down < 0) : (down > 0 && down < 2);
  const bool redUp = hoist ? (up > 0 && up < 2) : (up > -2 && up < 0);
  const bool topHalf = y < 15;
  if ((redDown && (hoist == topHalf)) || (redUp && (hoist != topHalf))) colour = red;
  if (std::abs(x - 30) < 5 || std::abs(y - 15) < 5) colour = kWhite;
  if (std::abs(x - 30) < 3 || std::abs(y - 15) < 3) colour = red;
  return colour;
}

Rgb Russia(Point p) {
  return Stripes3(p.y / kHeight, kWhite, Hex(0x0039A6), Hex(0xD52B1E));
}

Rgb France(Point p) {
  return Stripes3(p.x / kWidth, Hex(0x0055A4), kWhite, Hex(0xEF4135));
}

Rgb Germany(Point p) {
  return Stripes3(p.y / kHeight, kBlack, Hex(0xDD0000), Hex(0xFFCE00));
}

Rgb Spain(Point p) {
  const float t = p.y / kHeight;
  return t < 0.25f || t >= 0.75f ? Hex(0xAA151B) : Hex(0xF1BF00);
}

Rgb Portugal(Point p) {
  const Point centre{24, 20};  // on the edge between the green and the red
  const Rgb red = Hex(0xDA291C);
  Rgb colour = p.x < 24 ? Hex(0x046A38) : red;
  if (InDisc(p, centre, 9)) colour = Hex(0xFFE900);  // the armillary sphere, as a disc
  // The shield: red, with a white heart.
  const float dx = std::abs(p.x - centre.x);
  const float dy = p.y - centre.y;
  if (dx < 4.5f && dy > -5 && dy < 3 && InDisc(p, {centre.x, centre.y + 0.5f}, 6)) colour = red;
  if (dx < 2.5f && dy > -3 && dy < 1.5f) colour = kWhite;
  return colour;
}

Rgb SaudiArabia(Point p) {
  Rgb colour = Hex(0x006C35);
  // The inscription as a row of short strokes of two heights, and the sword beneath it.
  if (p.x > 12 && p.x < 48 && p.y > 12 && p.y < 21) {
    const float stroke = std::fmod(p.x - 12, 4.5f);
    const bool tall = static_cast<int>((p.x - 12) / 4.5f) % 2 == 0;
    if (stroke < 1.6f && p.y > (tall ? 12.0f : 16.0f)) colour = kWhite;
    if (p.y > 19 && p.y < 20.5f) colour = kWhite;  // the line that joins the letters
  }
  if (p.x > 14 && p.x < 44 && p.y > 26.5f && p.y < 28.5f) colour = kWhite;     // the blade
  if (p.x > 44 && p.x < 46.5f && p.y > 25 && p.y < 30) colour = kWhite;        // the guard
  if (p.x > 46.5f && p.x < 50 && p.y > 26.8f && p.y < 28.2f) colour = kWhite;  // the grip
  return colour;
}

Rgb Japan(Point p) {
  return InDisc(p, {30, 20}, 12) ? Hex(0xBC002D) : kWhite;
}

// A trigram of three bars across the diagonal through the flag's centre, at `side` (+1 or -1)
// along `axis`; `broken` says which bars, from the centre outwards, have a gap.
bool InTrigram(Point p, Point axis, float side, std::array<bool, 3> broken) {
  const Point centre{30 + axis.x * 18.5f * side, 20 + axis.y * 18.5f * side};
  const Point d{p.x - centre.x, p.y - centre.y};
  const float along = (d.x * axis.x + d.y * axis.y) * side;  // outwards from the centre
  const float across = d.x * -axis.y + d.y * axis.x;
  if (std::abs(across) >= 5) return false;
  for (int bar = 0; bar < 3; ++bar) {
    const float start = -4 + 3 * static_cast<float>(bar);
    if (along >= start && along < start + 2) return !(broken[bar] && std::abs(across) < 0.9f);
  }
  return false;
}

Rgb Korea(Point p) {
  const Rgb red = Hex(0xCD2E3A);
  const Rgb blue = Hex(0x0047A0);
  // The taegeuk lies along the flag's diagonal from the top-left corner, red above.
  const float norm = std::hypot(kWidth, kHeight);
  const Point axis{kWidth / norm, kHeight / norm};
  const Point centre{30, 20};
  const float radius = 10;
  if (InDisc(p, centre, radius)) {
    const Point head{axis.x * radius / 2, axis.y * radius / 2};
    if (InDisc(p, {centre.x - head.x, centre.y - head.y}, radius / 2)) return red;
    if (InDisc(p, {centre.x + head.x, centre.y + head.y}, radius / 2)) return blue;
    const Point d{p.x - centre.x, p.y - centre.y};
    return d.x * axis.y - d.y * axis.x > 0 ? red : blue;  // the side towards the top-right
  }
  const Point other{axis.x, -axis.y};                   // the diagonal from the bottom-left corner
  if (InTrigram(p, axis, -1, {false, false, false}) ||  // heaven, top-left
      InTrigram(p, axis, 1, {true, true, true}) ||      // earth, bottom-right
      InTrigram(p, other, 1, {true, false, true}) ||    // water, top-right
      InTrigram(p, other, -1, {false, true, false})) {  // fire, bottom-left
    return kBlack;
  }
  return kWhite;
}

Rgb China(Point p) {
  const Point big{10, 10};
  if (InStar(p, big, 6)) return kStarYellow;
  constexpr std::array<Point, 4> kSmall = {Point{20, 4}, Point{24, 8}, Point{24, 14},
                                           Point{20, 18}};
  for (const Point& star : kSmall) {
    // Each small star points at the big one.
    const float angle = std::atan2(big.x - star.x, -(big.y - star.y));
    if (InStar(p, star, 2, angle)) return kStarYellow;
  }
  return Hex(0xEE1C25);
}

Rgb Vietnam(Point p) {
  return InStar(p, {30, 20.5f}, 12) ? kStarYellow : Hex(0xDA251D);
}

using Painter = Rgb (*)(Point);

constexpr std::array<Painter, AllLanguages::kLanguageCount> kPainters = {
    UnionJack, Russia, France, Germany, Spain, Portugal, SaudiArabia, Japan, Korea, China, Vietnam,
};

std::uint8_t Byte(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

platform::Picture DrawFlag(int language, int width, int height) {
  platform::Picture picture;
  picture.width = std::max(width, 1);
  picture.height = std::max(height, 1);
  picture.rgba.assign(static_cast<std::size_t>(picture.width) * picture.height * 4, 255);
  const bool known = language >= 0 && language < AllLanguages::kLanguageCount;
  picture.name = "flag-" + (known ? std::string(AllLanguages::listLangShort[language]) : "none");
  const Painter paint = known ? kPainters[language] : [](Point) { return kGrey; };
  const float sx = kWidth / static_cast<float>(picture.width);
  const float sy = kHeight / static_cast<float>(picture.height);
  std::uint8_t* out = picture.rgba.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x, out += 4) {
      Rgb sum;
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          const Point at{(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kSamples) * sx,
                         (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kSamples) * sy};
          const Rgb c = paint(at);
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
        }
      }
      constexpr float kCount = kSamples * kSamples;
      out[0] = Byte(sum.r / kCount);
      out[1] = Byte(sum.g / kCount);
      out[2] = Byte(sum.b / kCount);
    }
  }
  return picture;
}

std::vector<platform::ResourceRef<platform::Sprite>> DrawFlagSprites(int width, int height) {
  std::vector<platform::ResourceRef<platform::Sprite>> sprites;
  sprites.reserve(AllLanguages::kLanguageCount);
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    auto picture = std::make_shared<platform::Picture>(DrawFlag(language, width, height));
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = picture->name;
    sprite->width = static_cast<float>(picture->width);
    sprite->height = static_cast<float>(picture->height);
    sprite->picture = std::move(picture);
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}

}  // namespace tramvolta
