// Placement, view and projection matrices and their products.
#include "platform/core/matrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tramvolta::platform {

// Each local axis is scaled, then rotated, and the result becomes one column, with the position as
// the fourth. With scale (2, 1, 1) and no rotation, local (1, 0, 0) lands 2 to the right of the
// position.
Matrix4 Matrix4::Placement(const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) {
  Vector3 x = rotation * Vector3{scale.x, 0, 0};
  Vector3 y = rotation * Vector3{0, scale.y, 0};
  Vector3 z = rotation * Vector3{0, 0, scale.z};
  Matrix4 r;
  r.m = {x.x, x.y, x.z, 0, y.x,        y.y,        y.z,        0,
         z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
  return r;
}

// The rotation is normalized first because Inverse only negates x, y and z, which undoes a
// rotation for unit quaternions alone.
Matrix4 Matrix4::View(const Vector3& position, const Quaternion& rotation) {
  // The inverse of a rotation and a translation: the transposed rotation, then −position.
  Quaternion inverse = rotation.Normalized().Inverse();
  Vector3 x = inverse * Vector3{1, 0, 0};
  Vector3 y = inverse * Vector3{0, 1, 0};
  Vector3 z = inverse * Vector3{0, 0, 1};
  // The eye itself must map to the origin. With no rotation, an eye at z = -10 gives t.z = 10, so
  // the world origin appears 10 ahead.
  Vector3 t = inverse * (position * -1.0f);
  Matrix4 r;
  r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
  return r;
}

Matrix4 Matrix4::Perspective(float fieldOfViewDegrees, float aspect, float nearClip,
                             float farClip) {
  // The clamp keeps the half angle between 0.5 and 89.5 degrees, so the tangent is neither zero
  // nor unbounded.
  float fov = std::clamp(fieldOfViewDegrees, 1.0f, 179.0f) * std::numbers::pi_v<float> / 180.0f;
  float f = 1.0f / std::tan(fov * 0.5f);
  float a = aspect > 0 ? aspect : 1.0f;
  float n = std::max(nearClip, 1e-4f);
  // Far is forced beyond near, or the divisions by far - n below could hit zero: near 1 with far
  // 0.5 gives far 1.001.
  float far = std::max(farClip, n * 1.001f);
  Matrix4 r;
  // A new matrix is the identity; without clearing it, the 1 at (3, 3) would be added to w.
  r.m = {};
  r.At(0, 0) = f / a;
  r.At(1, 1) = f;
  // With near 1 and far 3 these two entries are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives
  // 3 / 3 = 1.
  r.At(2, 2) = (far + n) / (far - n);
  r.At(2, 3) = -2.0f * far * n / (far - n);
  // Puts camera z into w, so the later divide by w shrinks what is farther ahead.
  r.At(3, 2) = 1.0f;
  return r;
}

// For 800 × 600, pixel (0, 0) maps to (-1, 1) and (800, 600) to (1, -1). Sizes below 1 count as 1,
// which avoids dividing by zero.
Matrix4 Matrix4::ScreenPixels(float width, float height) {
  Matrix4 r;
  r.At(0, 0) = 2.0f / std::max(width, 1.0f);
  r.At(1, 1) = -2.0f / std::max(height, 1.0f);
  r.At(0, 3) = -1.0f;
  r.At(1, 3) = 1.0f;
  return r;
}

// The right-hand matrix acts first on a point, so a parent's matrix goes on the left of a child's.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += At(row, k) * o.At(k, c);
      r.At(row, c) = sum;
    }
  }
  return r;
}

// The bottom row is ignored and nothing is divided by w, so this suits placements and views but
// not a perspective matrix.
Vector3 Matrix4::TransformPoint(const Vector3& p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

Vector3 Matrix4::TransformDirection(const Vector3& d) const {
  return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z,
          At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
          At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
}

float Matrix4::MaxAxisScale() const {
  float best = 0;
  for (int c = 0; c < 3; ++c) {
    Vector3 axis{At(0, c), At(1, c), At(2, c)};
    best = std::max(best, axis.Length());
  }
  return best;
}

std::array<float, 9> Matrix4::NormalMatrix() const {
  // The inverse transpose equals the cofactor matrix over the determinant; only the
  // direction matters for a normal, so the sign of the determinant is all that is kept.
  float a = At(0, 0), b = At(0, 1), c = At(0, 2);
  float d = At(1, 0), e = At(1, 1), f = At(1, 2);
  float g = At(2, 0), h = At(2, 1), i = At(2, 2);
  float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
  float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
  float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
  float det = a * c00 + b * c01 + c * c02;
  float s = det < 0 ? -1.0f : 1.0f;
  // Written column by column, and not scaled to unit length: a scale of (2, 1, 1) gives the
  // diagonal 1, 2, 2 rather than 0.5, 1, 1. As nothing is divided by the determinant, a flattened
  // axis causes no division by zero.
  return {s * c00, s * c10, s * c20, s * c01, s * c11, s * c21, s * c02, s * c12, s * c22};
}

}  // namespace tramvolta::platform
