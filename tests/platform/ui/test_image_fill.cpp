// The geometry of filled images: straight fills as one quad, radial fills as a fan whose area
// and centre show which part of the rectangle it covers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/image.h"

namespace tramvolta::platform {
namespace {

// Builds the geometry of filled images and checks its shape rather than a list of vertices.
// Straight fills are one quad, so their bounding box from Covered says what they cover, and
// Measure adds the winding. Radial fills go through Measure alone: the area tells how much is
// covered and the centroid tells which part. A last test follows the texture coordinates of a
// half-filled sprite. Positions have y growing upwards, so a fill from the bottom starts at the
// smaller y.
struct Shape {
  float area = 0;
  Vector2 centroid;
  bool allCounterClockwise = true;
};

// Sums signed triangle areas, positive for counter-clockwise, and averages the triangle centroids
// weighted by them. A triangle wound the wrong way is subtracted and overlapping ones count twice,
// so either fault also shows in the area.
Shape Measure(const FillGeometry& g) {
  Shape s;
  float cx = 0;
  float cy = 0;
  // Writing i + 2 on the left keeps empty indices from wrapping an unsigned subtraction.
  for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    Vector2 a = g.vertices[g.indices[i]].position;
    Vector2 b = g.vertices[g.indices[i + 1]].position;
    Vector2 c = g.vertices[g.indices[i + 2]].position;
    float signedArea = ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    // A triangle of zero area passes, so a degenerate slice in a fan is no failure.
    if (signedArea < 0) s.allCounterClockwise = false;
    s.area += signedArea;
    cx += signedArea * (a.x + b.x + c.x) / 3;
    cy += signedArea * (a.y + b.y + c.y) / 3;
  }
  // Without area the centroid stays at its default instead of dividing by zero.
  if (s.area != 0) s.centroid = {cx / s.area, cy / s.area};
  return s;
}

// The bounding box of the vertices, which equals the covered part only for an upright quad. It
// needs at least one vertex, as front() on an empty vector is undefined.
Rectangle Covered(const FillGeometry& g) {
  Vector2 min = g.vertices.front().position;
  Vector2 max = min;
  for (const UiVertex& v : g.vertices) {
    min = {std::min(min.x, v.position.x), std::min(min.y, v.position.y)};
    max = {std::max(max.x, v.position.x), std::max(max.y, v.position.y)};
  }
  return Rectangle::FromCorners(min, max);
}

struct StraightCase {
  FillMethod method;
  FillOrigin origin;
  float amount;
  Rectangle covered;
};

// The share is taken along the fill's axis from its origin: 0.3 of 100 from the right starts at 10
// + 100 - 30 = 80, and 0.2 of 50 from the top starts at 20 + 50 - 10 = 60.
TEST(ImageFill, StraightFillsCoverTheirShareFromTheOrigin) {
  const Rectangle rect{10, 20, 100, 50};
  const StraightCase cases[] = {
      {FillMethod::none, FillOrigin::bottom, 0.3f, {10, 20, 100, 50}},  // no fill: all of it
      {FillMethod::horizontal, FillOrigin::left, 0.3f, {10, 20, 30, 50}},
      {FillMethod::horizontal, FillOrigin::right, 0.3f, {80, 20, 30, 50}},
      {FillMethod::horizontal, FillOrigin::top, 0.5f, {10, 20, 50, 50}},  // unsuited: from the left
      {FillMethod::vertical, FillOrigin::bottom, 0.5f, {10, 20, 100, 25}},
      {FillMethod::vertical, FillOrigin::top, 0.2f, {10, 60, 100, 10}},
      {FillMethod::horizontal, FillOrigin::left, 1.7f, {10, 20, 100, 50}},  // clamped
  };
  for (const StraightCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " " +
                 std::to_string(static_cast<int>(c.origin)) + " " + std::to_string(c.amount));
    FillGeometry g = BuildFillGeometry(rect, {c.method, c.origin, c.amount, true}, nullptr, {});
    // Fatal, because Covered must not be given an empty geometry.
    ASSERT_EQ(g.vertices.size(), 4u);
    Rectangle covered = Covered(g);
    EXPECT_NEAR(covered.x, c.covered.x, 1e-4f);
    EXPECT_NEAR(covered.y, c.covered.y, 1e-4f);
    EXPECT_NEAR(covered.width, c.covered.width, 1e-4f);
    EXPECT_NEAR(covered.height, c.covered.height, 1e-4f);
    EXPECT_TRUE(Measure(g).allCounterClockwise);
  }
  // An amount of zero gives no geometry at all, not a quad without width.
  EXPECT_TRUE(
      BuildFillGeometry(rect, {FillMethod::vertical, FillOrigin::bottom, 0, true}, nullptr, {})
          .Empty());
}

struct RadialCase {
  FillOrigin origin;
  bool clockwise;
  float amount;
  Rectangle rect;
  float area;
  Vector2 centroid;
};

TEST(ImageFill, RadialFillsSweepFromTheOriginAroundTheCentre) {
  const Rectangle square{0, 0, 100, 100};
  // Expected values follow from the quarters. Three quarters clockwise from the left leave out the
  // bottom-left one, centred at (25, 25), so each centroid coordinate is (10000 * 50 - 2500 * 25)
  // / 7500 = 58.333.
  const RadialCase cases[] = {
      // Clockwise from the bottom passes the left side first.
      {FillOrigin::bottom, true, 0.25f, square, 2500, {25, 25}},
      {FillOrigin::bottom, true, 0.5f, square, 5000, {25, 50}},
      {FillOrigin::bottom, false, 0.5f, square, 5000, {75, 50}},
      {FillOrigin::top, true, 0.25f, square, 2500, {75, 75}},
      {FillOrigin::right, false, 0.25f, square, 2500, {75, 75}},
      {FillOrigin::left, true, 0.75f, square, 7500, {58.333f, 58.333f}},
      // An eighth from the top: the triangle up to the top-right corner.
      {FillOrigin::top, true, 0.125f, square, 1250, {66.667f, 83.333f}},
      {FillOrigin::top, true, 1, square, 10000, {50, 50}},
      // Angles, not lengths: a quarter of a wide rectangle still ends at a side's middle.
      {FillOrigin::bottom, true, 0.25f, {0, 0, 200, 100}, 5000, {50, 25}},
  };
  for (const RadialCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.origin)) + (c.clockwise ? " cw " : " ccw ") +
                 std::to_string(c.amount));
    FillGeometry g = BuildFillGeometry(
        c.rect, {FillMethod::radial360, c.origin, c.amount, c.clockwise}, nullptr, {1, 0, 0, 1});
    Shape shape = Measure(g);
    EXPECT_NEAR(shape.area, c.area, 0.05f);
    // Wider than float error needs, since the expected centroids are written to three decimals.
    EXPECT_NEAR(shape.centroid.x, c.centroid.x, 0.01f);
    EXPECT_NEAR(shape.centroid.y, c.centroid.y, 0.01f);
    EXPECT_TRUE(shape.allCounterClockwise);
    EXPECT_EQ(g.vertices.front().colour, (Colour{1, 0, 0, 1}));
  }
  EXPECT_TRUE(
      BuildFillGeometry(square, {FillMethod::radial360, FillOrigin::top, 0, true}, nullptr, {})
          .Empty());
}

// The sprite's left half spans columns 50 to 100 of the picture's 200, so u runs from 0.25 to 0.5.
// Its rows 0 to 50 of 100 give v 0 at the top edge and 0.5 at the bottom.
TEST(ImageFill, TextureCoordinatesAreThoseOfTheSpriteInItsPicture) {
  auto picture = std::make_shared<Picture>();
  picture->width = 200;
  picture->height = 100;
  Sprite sprite;
  sprite.picture = picture;
  sprite.x = 50;
  sprite.y = 0;
  sprite.width = 100;
  sprite.height = 50;
  FillGeometry g = BuildFillGeometry(
      {0, 0, 40, 20}, {FillMethod::horizontal, FillOrigin::left, 0.5f, true}, &sprite, {});
  ASSERT_EQ(g.vertices.size(), 4u);
  // Bottom-left and top-right corners of the filled half; picture rows count from the top.
  EXPECT_FLOAT_EQ(g.vertices[0].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(g.vertices[0].uv.y, 0.5f);
  EXPECT_FLOAT_EQ(g.vertices[2].uv.x, 0.5f);
  EXPECT_FLOAT_EQ(g.vertices[2].uv.y, 0);
}

}  // namespace
}  // namespace tramvolta::platform
