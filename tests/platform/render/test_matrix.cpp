// The matrices of drawing: placements, views, the projection's depth range and the normal
// matrix under uneven scales.
#include <gtest/gtest.h>

#include "platform/render/matrix.h"

namespace tramvolta::platform {
namespace {

// Compares component by component, so a failure shows which axis is off. The tolerance is
// absolute, not relative to the size of the coordinates.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Matrix4, APlacementAgreesWithTheSceneObjectsTransform) {
  const Vector3 position{1, 2, 3};
  const Quaternion rotation = Quaternion::Euler({10, 70, -20});
  const Vector3 scale{2, 0.5f, 3};
  const Matrix4 m = Matrix4::Placement(position, rotation, scale);
  const Vector3 local{0.3f, -1, 2};
  // Scale comes first, then rotation, then the move: (0.3, −1, 2) becomes (0.6, −0.5, 6) before it
  // is turned.
  ExpectNear(m.TransformPoint(local), position + rotation * Scale(scale, local));
  EXPECT_NEAR(m.MaxAxisScale(), 3, 1e-5);
}

TEST(Matrix4, AViewUndoesTheEyesPlacement) {
  const Vector3 eye{4, 5, -6};
  const Quaternion rotation = Quaternion::Euler({25, -40, 0});
  // The right-hand matrix acts first, taking p out to the world. The placement's scale must be 1,
  // as the view is given none to undo.
  const Matrix4 both = Matrix4::View(eye, rotation) * Matrix4::Placement(eye, rotation, {1, 1, 1});
  const Vector3 p{7, -8, 9};
  ExpectNear(both.TransformPoint(p), p);
  // Straight ahead of the eye lies on the view's +z.
  ExpectNear(Matrix4::View(eye, rotation).TransformPoint(eye + rotation * Vector3{0, 0, 5}),
             {0, 0, 5});
}

TEST(Matrix4, ThePerspectiveMapsNearAndFarToTheEdgesOfDepth) {
  const Matrix4 p = Matrix4::Perspective(60, 0.6f, 0.5f, 200);
  // Depth after the divide by w, for a point on the axis, where x and y are 0.
  auto depth = [&](float z) {
    float clipZ = p.At(2, 2) * z + p.At(2, 3);
    float clipW = p.At(3, 2) * z;
    return clipZ / clipW;
  };
  EXPECT_NEAR(depth(0.5f), -1, 1e-5);
  EXPECT_NEAR(depth(200), 1, 1e-4);
}

TEST(Matrix4, NormalsStayPerpendicularUnderAnUnevenScale) {
  const Matrix4 m = Matrix4::Placement({0, 0, 0}, Quaternion::Euler({30, 45, 10}), {4, 1, 0.5f});
  const auto n = m.NormalMatrix();
  // A surface with normal (1, 1, 0) and a tangent (1, −1, 0) along it.
  const Vector3 normal{1, 1, 0};
  const Vector3 turned{n[0] * normal.x + n[3] * normal.y + n[6] * normal.z,
                       n[1] * normal.x + n[4] * normal.y + n[7] * normal.z,
                       n[2] * normal.x + n[5] * normal.y + n[8] * normal.z};
  // Without the rotation, the tangent becomes (4, −1, 0) and the normal, in proportion, (0.25, 1,
  // 0), whose product is 0. Scaled like a direction, the normal would be (4, 1, 0) and give 15.
  const Vector3 tangent = m.TransformDirection({1, -1, 0});
  EXPECT_NEAR(turned.x * tangent.x + turned.y * tangent.y + turned.z * tangent.z, 0, 1e-4);
  // A zero or reversed normal would pass the check above too, so this one settles the side.
  const Vector3 straight = m.TransformDirection(normal);
  EXPECT_GT(turned.x * straight.x + turned.y * straight.y + turned.z * straight.z, 0)
      << "it still points out of the surface";
}

}  // namespace
}  // namespace tramvolta::platform
