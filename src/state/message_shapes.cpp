// Drawing the boxes' shapes and the cracked pane into pictures, and the behaviours that hand
// them to their Images.
#include "state/message_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace tramvolta {

using platform::Vector2;

namespace {

// Draws pictures pixel by pixel in memory and wraps them as sprites. Canvas holds the pixels and
// does the blending; DrawShapeSprite fills it from edge distances or point tests, while
// DrawCrackGlassSprite lays out its cracks from seeded draws and then paints them in layers. Both
// look in a cache first and add what they draw to it. The two behaviours at the end call them
// once, on creation. In the cracked pane each draw moves the generator on, so adding or removing
// one changes what is drawn after it.
constexpr float kPi = 3.14159265358979f;

// A picture being drawn: straight (not premultiplied) RGBA, top row first.
class Canvas {
 public:
  // Every byte starts at 0, fully transparent, so the first colour blended onto a pixel keeps its
  // own channels. The drawing functions cap each side at 2048, which keeps width * height (at most
  // 4,194,304) well within an int.
  Canvas(int width, int height)
      : width_(width), height_(height), rgba_(static_cast<std::size_t>(width * height) * 4, 0) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Paints `colour` over the pixel with `coverage` (0..1) of its alpha.
  void Blend(int x, int y, const platform::Colour& colour, float coverage) {
    // Pixels off the canvas are skipped, so callers may loop past its edges, as the bloom and the
    // core of the cracked pane do.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    const float dstA = p[3] / 255.0f;
    // Source-over blending for straight alpha: the weighted colours are divided by outA because
    // the stored channels are not premultiplied. White at alpha 0.5 over opaque black gives outA 1
    // and channels of 0.5, stored as 128. The test below keeps a fully transparent result from
    // dividing by zero.
    const float outA = a + dstA * (1 - a);
    if (outA <= 0) return;
    const float channels[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c) {
      const float dst = p[c] / 255.0f;
      const float out = (channels[c] * a + dst * dstA * (1 - a)) / outA;
      p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255));
    }
    p[3] = static_cast<std::uint8_t>(std::lround(outA * 255));
  }

  // A segment from a to b whose width goes from w0 to w1, with soft edges one pixel wide.
  void Segment(Vector2 a, Vector2 b, float w0, float w1, const platform::Colour& colour) {
    // Coverage falls to 0 half a pixel beyond the half width, so this margin takes in the whole
    // soft edge and keeps the loops off the rest of the canvas.
    const float reach = std::max(w0, w1) * 0.5f + 1.5f;
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - reach));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + reach));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - reach));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + reach));
    const Vector2 ab{b.x - a.x, b.y - a.y};
    const float lengthSq = ab.x * ab.x + ab.y * ab.y;
    for (int y = std::max(y0, 0); y <= std::min(y1, height_ - 1); ++y) {
      for (int x = std::max(x0, 0); x <= std::min(x1, width_ - 1); ++x) {
        const Vector2 p{x + 0.5f - a.x, y + 0.5f - a.y};
        // The position along the segment of the point nearest this pixel. Clamping it to 0..1
        // gives the ends round caps, and a segment of zero length uses 0, so it becomes a dot
        // instead of dividing by zero.
        float t = lengthSq > 0 ? (p.x * ab.x + p.y * ab.y) / lengthSq : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        const float dx = p.x - ab.x * t;
        const float dy = p.y - ab.y * t;
        const float half = (w0 + (w1 - w0) * t) * 0.5f;
        // For a width of 3, coverage is 1 up to a distance of 1 from the line, 0.5 at 1.5 and 0
        // from 2 on. A line thinner than a pixel grows fainter instead: a width of 0.4 peaks at
        // 0.7.
        const float coverage = std::clamp(half + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        Blend(x, y, colour, coverage);
      }
    }
  }

  // A filled convex or concave polygon (even-odd rule at pixel centres).
  void Polygon(const Vector2* points, int count, const platform::Colour& colour) {
    // Needs at least one point, as the first is read unconditionally. The bounds only limit which
    // pixels are tested.
    Vector2 low = points[0];
    Vector2 high = points[0];
    for (int i = 1; i < count; ++i) {
      low = {std::min(low.x, points[i].x), std::min(low.y, points[i].y)};
      high = {std::max(high.x, points[i].x), std::max(high.y, points[i].y)};
    }
    const float minX = low.x, maxX = high.x, minY = low.y, maxY = high.y;
    for (int y = std::max(static_cast<int>(minY), 0);
         y <= std::min(static_cast<int>(maxY), height_ - 1); ++y) {
      for (int x = std::max(static_cast<int>(minX), 0);
           x <= std::min(static_cast<int>(maxX), width_ - 1); ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        bool inside = false;
        for (int i = 0, j = count - 1; i < count; j = i++) {
          const Vector2& a = points[i];
          const Vector2& b = points[j];
          // Counts the edges crossed to the right of the pixel centre; an odd count means inside.
          // The first test fails for a horizontal edge, so the division never meets b.y equal to
          // a.y. Starting j at the last point closes the outline.
          if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        }
        if (inside) Blend(x, y, colour, 1);
      }
    }
  }

  // Moves the pixels out, so this must be the last use of the canvas: a later Blend would index an
  // empty buffer.
  platform::ResourceRef<platform::Sprite> ToSprite(const std::string& name) {
    auto picture = std::make_shared<platform::Picture>();
    picture->name = name;
    picture->width = width_;
    picture->height = height_;
    picture->rgba = std::move(rgba_);
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = name;
    sprite->width = static_cast<float>(width_);
    sprite->height = static_cast<float>(height_);
    sprite->picture = std::move(picture);
    return sprite;
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

// The signed distance in pixels from the point (pixels from the top-left corner) to the edge
// of a round shape: negative inside.
float EdgeDistance(MessageShapeKind kind, float x, float y, float w, float h, float radius,
                   float thickness) {
  const float cx = w * 0.5f;
  const float cy = h * 0.5f;
  // Half the shorter side, so discs and rings stay circular and centred on an oblong picture.
  const float outer = std::min(w, h) * 0.5f;
  if (kind == MessageShapeKind::rounded) {
    // A radius too large for the picture is cut to half the shorter side, which gives fully
    // rounded ends.
    const float r = std::clamp(radius, 0.0f, outer);
    // Folds the four corners into one and measures from the centre of its arc. For 64 × 64 with
    // radius 16, the point (64, 32) gives qx 16 and qy -16, so the distance is 16 + 0 - 16 = 0, on
    // the edge; the centre gives -32.
    const float qx = std::abs(x - cx) - (cx - r);
    const float qy = std::abs(y - cy) - (cy - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
  }
  const float d = std::hypot(x - cx, y - cy) - outer;
  // The band grows inwards from the outer edge. With an outer radius of 32 and thickness 8, a
  // point 28 from the centre gives max(-4, -4) = -4, inside; one at 20 gives max(-12, 4) = 4, in
  // the hole.
  if (kind == MessageShapeKind::ring) return std::max(d, -thickness - d);
  return d;
}

// Whether the point lies inside one of the other shapes.
bool Inside(MessageShapeKind kind, float x, float y, float w, float h) {
  const float cy = h * 0.5f;
  switch (kind) {
    case MessageShapeKind::play: {
      // The arrow's tip at the right middle; its back edge upright.
      const float left = w * 0.3f, right = w * 0.8f, top = h * 0.2f, bottom = h * 0.8f;
      if (x < left || x > right) return false;
      // Runs from 0 at the back edge to 1 at the tip, while the allowed height shrinks to nothing.
      // On a 100 × 100 picture, x = 55 gives t = 0.5 and 15 pixels either side of the middle.
      const float t = (x - left) / (right - left);
      const float halfHeight = (bottom - top) * 0.5f * (1 - t);
      return std::abs(y - cy) <= halfHeight;
    }
    case MessageShapeKind::key: {
      // A round bow on the left, the shaft to the right, two teeth hanging from it.
      const float bowX = w * 0.28f;
      // Limited by both sides of the picture, so the bow stays inside it whatever the proportions.
      const float bowOuter = std::min(w * 0.24f, h * 0.42f);
      const float bowInner = bowOuter * 0.45f;
      const float d = std::hypot(x - bowX, y - cy);
      if (d <= bowOuter && d >= bowInner) return true;
      const float shaftTop = cy - h * 0.08f, shaftBottom = cy + h * 0.08f;
      // The shaft starts at 0.8 of the bow's radius, within its solid band, so the two join
      // without a gap and the hole (0.45) stays clear.
      if (x >= bowX + bowOuter * 0.8f && x <= w * 0.94f && y >= shaftTop && y <= shaftBottom)
        return true;
      const bool tooth = (x >= w * 0.7f && x <= w * 0.78f) || (x >= w * 0.85f && x <= w * 0.94f);
      return tooth && y >= shaftBottom && y <= cy + h * 0.3f;
    }
    default:
      // The round kinds end up here; DrawShapeSprite sends them to EdgeDistance instead.
      return false;
  }
}

// A small fixed generator: the crack pattern must not depend on the game's random draws.
class Draws {
 public:
  // The arithmetic is unsigned on purpose: overflow wraps in a defined way, and a negative seed
  // converts cleanly too.
  explicit Draws(int seed) : state_(static_cast<std::uint32_t>(seed) * 2654435761u + 12345u) {}
  float Next() {  // 0..1
    state_ = state_ * 1664525u + 1013904223u;
    // Takes the upper 24 bits, which a float holds exactly, so the result can be 0 but never
    // reaches 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float min, float max) { return min + (max - min) * Next(); }

 private:
  std::uint32_t state_;
};

// The two vectors grow together: index k in both means the same point.
struct Crack {
  std::vector<Vector2> points;
  std::vector<float> distances;  // from the impact, per point
};

// One map for each key type. The two drawing functions stay apart only because their tuples
// differ, so giving them the same tuple type would mix their pictures. Entries are never removed,
// and equal parameters share one sprite, so changing its pixels would show wherever it is used.
template <class Key>
std::map<Key, platform::ResourceRef<platform::Sprite>>& Cache() {
  static std::map<Key, platform::ResourceRef<platform::Sprite>> cache;
  return cache;
}

}  // namespace

platform::ResourceRef<platform::Sprite> DrawShapeSprite(MessageShapeKind kind, Vector2 size,
                                                        float radius, float thickness) {
  const int w = std::clamp(static_cast<int>(std::lround(size.x)), 1, 2048);
  const int h = std::clamp(static_cast<int>(std::lround(size.y)), 1, 2048);
  using Key = std::tuple<int, int, int, float, float>;
  // The size is rounded and clamped before it enters the key, so 63.8 and 64 share a picture.
  // Radius and thickness count even for kinds that ignore them: discs asked for with two different
  // radii are drawn twice.
  const Key key{static_cast<int>(kind), w, h, radius, thickness};
  auto& cache = Cache<Key>();
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  Canvas canvas(w, h);
  const platform::Colour white{1, 1, 1, 1};
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Round shapes from their distance to the edge (one look a pixel); the others sampled 4 × 4.
  const bool round = kind == MessageShapeKind::rounded || kind == MessageShapeKind::ring ||
                     kind == MessageShapeKind::disc;
  constexpr int kSamples = 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float coverage = 0;
      if (round) {
        // A pixel whose centre lies on the edge gets 0.5; half a pixel inside gives 1 and half a
        // pixel outside gives 0.
        coverage = std::clamp(
            0.5f - EdgeDistance(kind, x + 0.5f, y + 0.5f, fw, fh, radius, thickness), 0.0f, 1.0f);
      } else {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel each way, so 8 hits out of 16 give
            // a coverage of 0.5.
            const float px = x + (sx + 0.5f) / kSamples;
            const float py = y + (sy + 0.5f) / kSamples;
            hits += Inside(kind, px, py, fw, fh) ? 1 : 0;
          }
        }
        coverage = static_cast<float>(hits) / (kSamples * kSamples);
      }
      canvas.Blend(x, y, white, coverage);
    }
  }
  // Indexed by the enum's value, so the names must keep the order of MessageShapeKind and a new
  // kind needs one here.
  static constexpr const char* kNames[] = {"rounded", "ring", "disc", "play", "key"};
  auto sprite = canvas.ToSprite(std::string("shape-") + kNames[static_cast<int>(kind)] + "-" +
                                std::to_string(w) + "x" + std::to_string(h));
  cache.emplace(key, sprite);
  return sprite;
}

platform::ResourceRef<platform::Sprite> DrawCrackGlassSprite(Vector2 size, Vector2 impact,
                                                             int seed) {
  const int w = std::clamp(static_cast<int>(std::lround(size.x)), 16, 2048);
  const int h = std::clamp(static_cast<int>(std::lround(size.y)), 16, 2048);
  using Key = std::tuple<int, int, float, float, int>;
  const Key key{w, h, impact.x, impact.y, seed};
  auto& cache = Cache<Key>();
  if (auto found = cache.find(key); found != cache.end()) return found->second;

  Canvas canvas(w, h);
  Draws draws(seed);
  // An impact outside 0..1 is moved to the nearest edge of the pane. The key above holds the value
  // as given.
  const Vector2 centre{std::clamp(impact.x, 0.0f, 1.0f) * w, std::clamp(impact.y, 0.0f, 1.0f) * h};
  // The lengths below are written for a pane whose shorter side is 480. At 240 the scale is 0.5,
  // so the bloom's radius is 35 pixels instead of 70.
  const float scale = std::min(w, h) / 480.0f;
  const platform::Colour dark{0.05f, 0.06f, 0.09f, 0.95f};
  const platform::Colour edge{1, 1, 1, 0.55f};
  const platform::Colour light{1, 1, 1, 1};

  // A pale bloom where the pane took the blow.
  const float bloom = 70 * scale;
  for (int y = static_cast<int>(centre.y - bloom); y <= static_cast<int>(centre.y + bloom); ++y) {
    for (int x = static_cast<int>(centre.x - bloom); x <= static_cast<int>(centre.x + bloom); ++x) {
      const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
      // Fades exponentially: alpha is about 0.45 at the impact and about 0.17 at 18 * scale pixels
      // away. It is painted before the cracks so that they lie over it.
      if (d < bloom) canvas.Blend(x, y, {0.9f, 0.95f, 1.0f, 0.45f}, std::exp(-d / (18 * scale)));
    }
  }

  // The main cracks, each a nearly straight, slightly jagged line from the impact to beyond
  // the edge, thinning outwards.
  const float far = std::hypot(static_cast<float>(w), static_cast<float>(h));
  constexpr int kCracks = 14;
  std::vector<Crack> cracks;
  // Strokes are collected here instead of painted at once, so that all the dark ones can go down
  // before any light edge.
  std::vector<std::tuple<Vector2, Vector2, float, float>> segments;  // a, b, w0, w1
  auto widthAt = [&](float travelled) {
    // On a 480 × 800 pane the width shrinks from 4.2 at the impact to 1.3 about 354 pixels along,
    // then stays there.
    return std::max(1.3f * scale, 4.2f * scale * (1 - travelled / (far * 0.55f)));
  };
  for (int i = 0; i < kCracks; ++i) {
    Crack crack;
    // Each crack has a sector of about 25.7 degrees and strays at most 0.3 of it. Neighbouring
    // headings therefore stay at least 0.4 of a sector apart and in order, which the pairing of
    // crack i with i + 1 further down relies on.
    const float heading = (i + draws.Range(-0.3f, 0.3f)) * 2 * kPi / kCracks;
    float angle = heading;
    Vector2 at = centre;
    float travelled = 0;
    crack.points.push_back(at);
    crack.distances.push_back(0);
    // Stops 20 pixels outside the pane, or after one diagonal of travel for a crack that has not
    // left by then.
    while (travelled < far && at.x > -20 && at.y > -20 && at.x < w + 20 && at.y < h + 20) {
      const float step = draws.Range(18, 44) * scale;
      // Kinks, but always pulled back towards the crack's heading.
      angle += draws.Range(-0.2f, 0.2f) + (heading - angle) * 0.5f;
      const Vector2 next{at.x + std::cos(angle) * step, at.y + std::sin(angle) * step};
      const float width0 = widthAt(travelled);
      travelled += step;
      segments.emplace_back(at, next, width0, widthAt(travelled));
      // Now and then a short branch splits off.
      if (draws.Next() < 0.25f && travelled > 40 * scale) {
        float branchAngle = angle + (draws.Next() < 0.5f ? -1 : 1) * draws.Range(0.35f, 0.8f);
        Vector2 from = next;
        // The cast drops the fraction: a draw of 4.7 gives four pieces.
        const int steps = static_cast<int>(draws.Range(2, 5));
        for (int k = 0; k < steps; ++k) {
          const float length = draws.Range(12, 30) * scale;
          branchAngle += draws.Range(-0.2f, 0.2f);
          const Vector2 to{from.x + std::cos(branchAngle) * length,
                           from.y + std::sin(branchAngle) * length};
          // Branches go only into segments, not into cracks, so the shards and the web attach to
          // main cracks alone.
          segments.emplace_back(from, to, 1.6f * scale, 1.0f * scale);
          from = to;
        }
      }
      at = next;
      crack.points.push_back(at);
      // The straight distance from the impact, not the length travelled, because pointAt looks
      // cracks up by radius.
      crack.distances.push_back(std::hypot(at.x - centre.x, at.y - centre.y));
    }
    cracks.push_back(std::move(crack));
  }
  // The point of a crack at a distance from the impact, between the points either side.
  auto pointAt = [&](const Crack& crack, float r) {
    // Finds the first point at or beyond r and interpolates from the one before: distances 30 and
    // 60 with r 45 give t = 0.5. A crack that never reaches r yields its last point, which exists
    // because every crack starts with the impact.
    for (std::size_t k = 1; k < crack.points.size(); ++k) {
      if (crack.distances[k] >= r) {
        const float d0 = crack.distances[k - 1];
        const float t = crack.distances[k] > d0 ? (r - d0) / (crack.distances[k] - d0) : 0;
        const Vector2 p0 = crack.points[k - 1];
        const Vector2 p1 = crack.points[k];
        return Vector2{p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t};
      }
    }
    return crack.points.back();
  };

  // Loose shards near the impact catch the light.
  const std::vector<float> rings = {22, 50, 88, 138, 205, 290};
  // Covers just the two innermost bands, 22 to 50 and 50 to 88 before scaling.
  for (std::size_t ring = 0; ring + 1 < 3; ++ring) {
    for (int i = 0; i < kCracks; ++i) {
      if (draws.Next() < 0.4f) continue;
      const Crack& left = cracks[i];
      // The remainder pairs the last crack with the first, closing the circle.
      const Crack& right = cracks[(i + 1) % kCracks];
      const float r0 = rings[ring] * scale, r1 = rings[ring + 1] * scale;
      // The corners run round the shard, inner pair first and then the outer pair reversed.
      // Listing both pairs from left to right would cross the outline over itself.
      const Vector2 quad[4] = {pointAt(left, r0), pointAt(right, r0), pointAt(right, r1),
                               pointAt(left, r1)};
      canvas.Polygon(quad, 4, {0.92f, 0.96f, 1.0f, draws.Range(0.12f, 0.32f)});
    }
  }

  // Rings of short cracks between neighbouring main cracks: the spider-web of a struck pane.
  for (float ring : rings) {
    const float r = ring * scale;
    for (int i = 0; i < kCracks; ++i) {
      if (draws.Next() > 0.85f) continue;
      // Each end strays up to 8 percent from the ring's radius on its own, so the pieces of a ring
      // do not line up exactly.
      const Vector2 a = pointAt(cracks[i], r * draws.Range(0.92f, 1.08f));
      const Vector2 b = pointAt(cracks[(i + 1) % kCracks], r * draws.Range(0.92f, 1.08f));
      // Bowed slightly inwards, as the real ones are.
      const Vector2 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
      const float in = draws.Range(0.03f, 0.12f);
      const Vector2 bent{mid.x - (mid.x - centre.x) * in, mid.y - (mid.y - centre.y) * in};
      // Thins outwards down to a floor: on a 480 × 800 pane the ring at 22 is about 2.3 wide,
      // while the one at 290 would be 0.9 and is held at 1.2.
      const float width = std::max(1.2f * scale, 2.4f * scale * (1 - r / (far * 0.5f)));
      segments.emplace_back(a, bent, width, width);
      segments.emplace_back(bent, b, width, width);
    }
  }

  // Dark cracks first, then their light edges beside them, so each reads as a split in glass.
  for (const auto& [a, b, w0, w1] : segments)
    canvas.Segment(a, b, w0, w1, dark);
  for (const auto& [a, b, w0, w1] : segments) {
    // Half the mean width plus 0.4, to the right and up, since rows run downwards. A crack 4 wide
    // has its light edge shifted by (2.4, -2.4). The direction is the same for every segment,
    // whatever its heading.
    const Vector2 offset{0.5f * (w0 + w1) * 0.5f + 0.4f, -0.5f * (w0 + w1) * 0.5f - 0.4f};
    canvas.Segment({a.x + offset.x, a.y + offset.y}, {b.x + offset.x, b.y + offset.y}, w0 * 0.45f,
                   w1 * 0.45f, edge);
  }

  // The star at the impact: sharp light spikes round a small bright core.
  constexpr int kSpikes = 10;
  // Spikes stand about 36 degrees apart, and the odd ones are cut to 0.6 of their drawn length, so
  // long and short tend to alternate.
  for (int i = 0; i < kSpikes; ++i) {
    const float angle = (i + draws.Range(-0.25f, 0.25f)) * 2 * kPi / kSpikes;
    const float length = draws.Range(16, 34) * scale * (i % 2 == 0 ? 1.0f : 0.6f);
    const Vector2 tip{centre.x + std::cos(angle) * length, centre.y + std::sin(angle) * length};
    canvas.Segment(centre, tip, 5.0f * scale, 0.4f, light);
  }
  // Painted last, so the solid disc covers the place where the spikes meet. The 2 extra pixels in
  // the loops leave room for its soft edge.
  const float core = 6 * scale;
  for (int y = static_cast<int>(centre.y - core - 2); y <= static_cast<int>(centre.y + core + 2);
       ++y) {
    for (int x = static_cast<int>(centre.x - core - 2); x <= static_cast<int>(centre.x + core + 2);
         ++x) {
      const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
      canvas.Blend(x, y, light, std::clamp(core + 0.5f - d, 0.0f, 1.0f));
    }
  }

  auto sprite = canvas.ToSprite("crack-glass-" + std::to_string(seed));
  cache.emplace(key, sprite);
  return sprite;
}

void MessageShape::DeclareFields(platform::FieldsOf<MessageShape>& f) {
  f.Add("shape", &MessageShape::shape,
        {{"rounded", MessageShapeKind::rounded},
         {"ring", MessageShapeKind::ring},
         {"disc", MessageShapeKind::disc},
         {"play", MessageShapeKind::play},
         {"key", MessageShapeKind::key}});
  f.Add("size", &MessageShape::size)
      .Add("radius", &MessageShape::radius)
      .Add("thickness", &MessageShape::thickness);
}

// Reads the fields once, so changing them later does not redraw the picture. Without an Image on
// the same object it does nothing.
void MessageShape::OnCreated() {
  auto* image = Object().GetBehaviour<platform::Image>();
  if (image == nullptr || image->sprite != nullptr) return;
  image->sprite = DrawShapeSprite(shape, size, radius, thickness);
}

void MessageCrackGlass::DeclareFields(platform::FieldsOf<MessageCrackGlass>& f) {
  f.Add("size", &MessageCrackGlass::size)
      .Add("impact", &MessageCrackGlass::impact)
      .Add("seed", &MessageCrackGlass::seed);
}

// Also a single read of the fields. With the defaults the impact lands at (297.6, 320) on the 480
// × 800 picture, and panes left at the defaults share one cached sprite.
void MessageCrackGlass::OnCreated() {
  auto* image = Object().GetBehaviour<platform::Image>();
  if (image == nullptr || image->sprite != nullptr) return;
  image->sprite = DrawCrackGlassSprite(size, impact, seed);
}

}  // namespace tramvolta
