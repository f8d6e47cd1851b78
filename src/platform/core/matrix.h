// 4 × 4 matrices: object placement (scene objects keep their local-to-world matrix in this
// form), camera views and projections. Columns are stored one after the other, as OpenGL
// reads them. Camera space has x to the right, y up and z straight ahead, like the world, so
// no axis is mirrored between the two.
#pragma once

#include <array>

#include "platform/core/math.h"

namespace tramvolta::platform {

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return m[Index(row, column)]; }
  float At(int row, int column) const { return m[Index(row, column)]; }

  static Matrix4 Identity() { return {}; }
  // Column-major, as OpenGL takes it.
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(column) * 4 + static_cast<std::size_t>(row);
  }
  // Scale, then rotation, then translation: how a scene object places its local space.
  static Matrix4 Placement(const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale);
  // The view of an eye at `position` turned by `rotation`: world space into camera space.
  static Matrix4 View(const Vector3& position, const Quaternion& rotation);
  // Perspective with a vertical field of view in degrees; depth maps near → −1, far → +1.
  static Matrix4 Perspective(float fieldOfViewDegrees, float aspect, float nearClip, float farClip);
  // Screen pixels from the top-left corner (y down) onto the drawing surface.
  static Matrix4 ScreenPixels(float width, float height);

  Matrix4 operator*(const Matrix4& o) const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 Translation() const { return {At(0, 3), At(1, 3), At(2, 3)}; }
  // The largest stretch of any axis, to grow bounding spheres with the placement.
  float MaxAxisScale() const;
  // The inverse transpose of the upper 3 × 3 part, column by column: it turns normals so
  // that they stay perpendicular to surfaces under an uneven scale.
  std::array<float, 9> NormalMatrix() const;
};

}  // namespace tramvolta::platform
