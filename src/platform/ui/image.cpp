#include "platform/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::platform {

using namespace vector2_ops;

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Maps points of the element's rectangle to texture coordinates.
class TextureMapping {
 public:
  TextureMapping(const Rectangle& rect, const Sprite* sprite) : rect_(rect) {
    if (sprite != nullptr && sprite->picture && sprite->picture->width > 0 &&
        sprite->picture->height > 0) {
      float w = static_cast<float>(sprite->picture->width);
      float h = static_cast<float>(sprite->picture->height);
      u0_ = sprite->x / w;
      uSpan_ = sprite->width / w;
      v0_ = sprite->y / h;
      vSpan_ = sprite->height / h;
    }
  }

  UiVertex Vertex(const Vector2& position, const Colour& colour) const {
    float nx = rect_.width != 0 ? (position.x - rect_.x) / rect_.width : 0;
    float ny = rect_.height != 0 ? (position.y - rect_.y) / rect_.height : 0;
    // Pictures are stored from the top row, so the top of the rectangle is v0.
    return {position, {u0_ + nx * uSpan_, v0_ + (1 - ny) * vSpan_}, colour};
  }

 private:
  Rectangle rect_;
  float u0_ = 0, uSpan_ = 1, v0_ = 0, vSpan_ = 1;
};

// The part of the rectangle a straight fill covers.
Rectangle StraightFill(const Rectangle& r, const FillSettings& fill, float amount) {
  Rectangle part = r;
  if (fill.method == FillMethod::horizontal) {
    part.width = r.width * amount;
    if (fill.origin == FillOrigin::right) part.x = r.x + r.width - part.width;
  } else if (fill.method == FillMethod::vertical) {
    part.height = r.height * amount;
    if (fill.origin == FillOrigin::top) part.y = r.y + r.height - part.height;
  }
  return part;
}

void AddQuad(FillGeometry& g, const Rectangle& part, const TextureMapping& map,
             const Colour& colour) {
  g.vertices = {map.Vertex(part.Min(), colour), map.Vertex({part.x + part.width, part.y}, colour),
                map.Vertex(part.Max(), colour), map.Vertex({part.x, part.y + part.height}, colour)};
  g.indices = {0, 1, 2, 0, 2, 3};
}

float OriginAngle(FillOrigin origin) {
  switch (origin) {
    case FillOrigin::right:
      return 0;
    case FillOrigin::top:
      return kTwoPi / 4;
    case FillOrigin::left:
      return kTwoPi / 2;
    case FillOrigin::bottom:
      break;
  }
  return -kTwoPi / 4;
}

// Where a ray from the centre at `angle` leaves the rectangle.
Vector2 BoundaryPoint(const Rectangle& r, float angle) {
  Vector2 centre = r.Center();
  float c = std::cos(angle);
  float s = std::sin(angle);
  float halfW = r.width / 2;
  float halfH = r.height / 2;
  float t = std::numeric_limits<float>::max();
  if (std::fabs(c) > 1e-7f) t = std::min(t, halfW / std::fabs(c));
  if (std::fabs(s) > 1e-7f) t = std::min(t, halfH / std::fabs(s));
  return {centre.x + c * t, centre.y + s * t};
}

// A fan from the centre: the boundary point where the sweep starts, every corner it passes,
// and the boundary point where it ends. The rectangle is convex around its centre, so the
// polygon between those points is exactly the swept part.
void AddRadial(FillGeometry& g, const Rectangle& r, const FillSettings& fill, float amount,
               const TextureMapping& map, const Colour& colour) {
  const float start = OriginAngle(fill.origin);
  const float direction = fill.clockwise ? -1.0f : 1.0f;  // clockwise on a y-up screen
  const float sweep = amount * kTwoPi;
  Vector2 centre = r.Center();

  const std::array<Vector2, 4> corners{
      {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}}};
  std::vector<std::pair<float, Vector2>> passed;  // (distance swept, corner)
  for (const Vector2& corner : corners) {
    float angle = std::atan2(corner.y - centre.y, corner.x - centre.x);
    float travelled = std::fmod((angle - start) * direction, kTwoPi);
    if (travelled < 0) travelled += kTwoPi;
    if (travelled > 0 && travelled < sweep) passed.emplace_back(travelled, corner);
  }
  std::sort(passed.begin(), passed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<Vector2> rim;
  rim.push_back(BoundaryPoint(r, start));
  for (const auto& [travelled, corner] : passed)
    rim.push_back(corner);
  rim.push_back(BoundaryPoint(r, start + direction * sweep));

  g.vertices.push_back(map.Vertex(centre, colour));
  for (const Vector2& p : rim)
    g.vertices.push_back(map.Vertex(p, colour));
  // At most seven vertices, so the indices fit their type.
  const auto count = static_cast<std::uint16_t>(g.vertices.size());
  for (std::uint16_t i = 1; i + 1 < count; ++i) {
    const auto next = static_cast<std::uint16_t>(i + 1);
    // A clockwise sweep meets its rim points clockwise; swap them to keep every triangle
    // counter-clockwise.
    if (fill.clockwise) {
      g.indices.insert(g.indices.end(), {0, next, i});
    } else {
      g.indices.insert(g.indices.end(), {0, i, next});
    }
  }
}

FillSettings Normalised(FillSettings fill) {
  if (fill.method == FillMethod::horizontal && fill.origin != FillOrigin::right) {
    fill.origin = FillOrigin::left;
  } else if (fill.method == FillMethod::vertical && fill.origin != FillOrigin::top) {
    fill.origin = FillOrigin::bottom;
  }
  return fill;
}

}  // namespace

FillGeometry BuildFillGeometry(const Rectangle& screenRect, const FillSettings& requested,
                               const Sprite* sprite, const Colour& colour) {
  FillGeometry g;
  FillSettings fill = Normalised(requested);
  float amount = std::isnan(fill.amount) ? 0 : std::clamp(fill.amount, 0.0f, 1.0f);
  if (fill.method == FillMethod::none) amount = 1;
  if (amount <= 0 || screenRect.width <= 0 || screenRect.height <= 0) return g;
  TextureMapping map(screenRect, sprite);
  if (fill.method == FillMethod::radial360 && amount < 1) {
    AddRadial(g, screenRect, fill, amount, map, colour);
  } else {
    AddQuad(g, StraightFill(screenRect, fill, amount), map, colour);
  }
  return g;
}

FillGeometry Image::Geometry(const Rectangle& screenRect) const {
  return BuildFillGeometry(screenRect, Fill(), sprite.get(), colour);
}

FillGeometry Image::Geometry() const {
  return Geometry(PlacementOf(Object()).ScreenRect());
}

Vector2 Image::NativeSize() const {
  if (!sprite) return {};
  return {sprite->width, sprite->height};
}

}  // namespace tramvolta::platform
