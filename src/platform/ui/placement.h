// Small value types of user-interface placement: rectangles, axes, alignments and padding.
// Canvas space has its origin at the bottom-left corner and y pointing up, as screen space does.
#pragma once

#include "platform/math.h"

namespace tramvolta::platform {

// Arithmetic on 2D vectors, kept in its own namespace so that it cannot clash with another
// service's; the user-interface sources bring it in with a using-directive.
namespace vector2_ops {
inline Vector2 operator+(const Vector2& a, const Vector2& b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(const Vector2& a, const Vector2& b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator*(const Vector2& a, float s) {
  return {a.x * s, a.y * s};
}
// Component-wise product.
inline Vector2 operator*(const Vector2& a, const Vector2& b) {
  return {a.x * b.x, a.y * b.y};
}
}  // namespace vector2_ops

enum class Axis { horizontal = 0, vertical = 1 };

inline float Along(const Vector2& v, Axis axis) {
  return axis == Axis::horizontal ? v.x : v.y;
}
inline void SetAlong(Vector2& v, Axis axis, float value) {
  (axis == Axis::horizontal ? v.x : v.y) = value;
}

// An axis-aligned rectangle: its bottom-left corner and its size.
struct Rectangle {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  friend bool operator==(const Rectangle&, const Rectangle&) = default;
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  // Edges count as inside, so that a rectangle filling the screen takes a press on its rim.
  bool Contains(const Vector2& p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  // The overlap of both, empty (zero size) where they do not meet.
  Rectangle Intersect(const Rectangle& other) const;
  static Rectangle FromCorners(const Vector2& a, const Vector2& b);
};

inline Rectangle Rectangle::FromCorners(const Vector2& a, const Vector2& b) {
  float minX = a.x < b.x ? a.x : b.x;
  float minY = a.y < b.y ? a.y : b.y;
  float maxX = a.x < b.x ? b.x : a.x;
  float maxY = a.y < b.y ? b.y : a.y;
  return {minX, minY, maxX - minX, maxY - minY};
}

inline Rectangle Rectangle::Intersect(const Rectangle& other) const {
  float minX = x > other.x ? x : other.x;
  float minY = y > other.y ? y : other.y;
  float maxX = x + width < other.x + other.width ? x + width : other.x + other.width;
  float maxY = y + height < other.y + other.height ? y + height : other.y + other.height;
  if (maxX < minX) maxX = minX;
  if (maxY < minY) maxY = minY;
  return {minX, minY, maxX - minX, maxY - minY};
}

enum class HorizontalAlignment { left, center, right };
enum class VerticalAlignment { top, middle, bottom };

// Where something sits inside the space it is given: a text in its rectangle, the children of a
// layout group in the group.
struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::left;
  VerticalAlignment vertical = VerticalAlignment::top;

  friend bool operator==(const Alignment&, const Alignment&) = default;
  // 0 at the left or top, 1 at the right or bottom: the share of spare room that goes before.
  float Fraction(Axis axis) const {
    if (axis == Axis::horizontal) {
      return horizontal == HorizontalAlignment::left     ? 0.0f
             : horizontal == HorizontalAlignment::center ? 0.5f
                                                         : 1.0f;
    }
    return vertical == VerticalAlignment::top      ? 0.0f
           : vertical == VerticalAlignment::middle ? 0.5f
                                                   : 1.0f;
  }
};

// Room kept free inside a layout group's edges, in canvas units.
struct Padding {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  float Total(Axis axis) const { return axis == Axis::horizontal ? left + right : top + bottom; }
  // The inset from the edge where layout starts: the left edge across, the top edge down.
  float Start(Axis axis) const { return axis == Axis::horizontal ? left : top; }
};

}  // namespace tramvolta::platform
