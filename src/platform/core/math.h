// Small vector, quaternion and colour types of the engine model.
// World coordinates: x across the track, y up, z along it.
#pragma once

#include <cmath>

namespace tramvolta::platform {

struct Vector2 {
  float x = 0;
  float y = 0;

  friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend bool operator==(const Vector3&, const Vector3&) = default;
  Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Component-wise product and quotient, used for scales.
inline Vector3 Scale(const Vector3& a, const Vector3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline Vector3 Divide(const Vector3& a, const Vector3& b) {
  // A zero scale axis cannot be undone; leave that component as it is.
  auto div = [](float v, float d) { return d == 0 ? v : v / d; };
  return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
// Component-wise least and greatest, for bounds.
inline Vector3 Lowest(const Vector3& a, const Vector3& b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
inline Vector3 Highest(const Vector3& a, const Vector3& b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
inline float Distance(const Vector3& a, const Vector3& b) {
  return (a - b).Length();
}

struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  friend bool operator==(const Quaternion&, const Quaternion&) = default;

  static Quaternion Identity() { return {}; }
  // Euler angles in degrees, applied about z, then x, then y (the usual order of game
  // engines with y up), so that a yaw never tilts a pitched object sideways.
  static Quaternion Euler(const Vector3& degrees);
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  Vector3 EulerAngles() const;  // in degrees, each in [0, 360)

  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(const Vector3& v) const;              // rotates v
  Quaternion Inverse() const { return {-x, -y, -z, w}; }  // of a unit quaternion
  Quaternion Normalized() const;
};

struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  friend bool operator==(const Colour&, const Colour&) = default;
};

// An axis-aligned rectangle: its corner nearest the origin and its size. The user interface
// counts from the bottom-left with y up; the drawing's 2D pass from the top-left with y down.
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

}  // namespace tramvolta::platform
