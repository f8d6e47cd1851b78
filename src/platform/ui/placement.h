// Small value types of user-interface placement: axes, alignments and padding.
// Canvas space has its origin at the bottom-left corner and y pointing up, as screen space does.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"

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

// The fields of an alignment in a scene file: {"horizontal": "center", "vertical": "middle"}.
inline void DeclareAlignmentFields(FieldsOf<Alignment>& f) {
  f.Add("horizontal", &Alignment::horizontal,
        {{"left", HorizontalAlignment::left},
         {"center", HorizontalAlignment::center},
         {"right", HorizontalAlignment::right}});
  f.Add("vertical", &Alignment::vertical,
        {{"top", VerticalAlignment::top},
         {"middle", VerticalAlignment::middle},
         {"bottom", VerticalAlignment::bottom}});
}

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

inline void DeclarePaddingFields(FieldsOf<Padding>& f) {
  f.Add("left", &Padding::left).Add("right", &Padding::right);
  f.Add("top", &Padding::top).Add("bottom", &Padding::bottom);
}

inline const EnumNames<Axis>& AxisNames() {
  static const EnumNames<Axis> names{{"horizontal", Axis::horizontal},
                                     {"vertical", Axis::vertical}};
  return names;
}

}  // namespace tramvolta::platform
