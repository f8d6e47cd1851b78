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

}  // namespace tramvolta::platform
