// The geometry of collider shapes placed in the world: where an object's transform puts a
// box, sphere or capsule, its bounding box, and the exact ray and sphere tests the queries
// use. Queries test shapes exactly rather than through Bullet's margins, so that a ray
// restarted just below a hit point never meets the same shape again from inside.
#pragma once

#include <optional>

#include "platform/core/math.h"

namespace tramvolta::platform {

class SceneObject;

enum class ShapeKind { box, sphere, capsule };

// A shape as its collider describes it, in its object's local space.
struct LocalShape {
  ShapeKind kind = ShapeKind::box;
  Vector3 centre;
  Vector3 size{1, 1, 1};  // box
  float radius = 0.5f;    // sphere, capsule
  float height = 2;       // capsule, end to end
  int axis = 1;           // capsule: 0 x, 1 y, 2 z
};

// Position, rotation and lossy scale of an object, composed down its parents exactly as
// SceneObject does, so that the values compare equal to what the object reports.
struct WorldPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale{1, 1, 1};

  friend bool operator==(const WorldPose&, const WorldPose&) = default;
  bool IsFinite() const;
};

// The placement of `child` under `parent`.
WorldPose PlaceChild(const WorldPose& parent, const SceneObject& child);

struct Aabb {
  Vector3 min;
  Vector3 max;

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
};

// A shape in some frame (the world, or a body's own frame) with its sizes after scaling.
struct PlacedShape {
  ShapeKind kind = ShapeKind::box;
  Vector3 centre;
  Quaternion rotation;
  Vector3 halfExtents;    // box
  float radius = 0;       // sphere, capsule
  float halfSegment = 0;  // capsule: half the distance between the centres of its caps
  int axis = 1;           // capsule: its axis in the shape's own frame

  // Sizes only, to tell when a shape must be rebuilt rather than moved.
  bool SameSize(const PlacedShape& o) const {
    return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius &&
           halfSegment == o.halfSegment && axis == o.axis;
  }
  Aabb Bounds() const;
};

// Scales and places a local shape with its object's placement. Scale signs are ignored; a
// sphere takes the largest scale axis, a capsule's radius the larger of its two cross axes.
PlacedShape PlaceShape(const LocalShape& shape, const WorldPose& object);

// The same shape carried into another frame: `frame` ∘ shape.
PlacedShape Transformed(const PlacedShape& shape, const Vector3& framePosition,
                        const Quaternion& frameRotation);

struct ShapeRayHit {
  float distance = 0;
  Vector3 normal;
};

// Where a ray (unit direction) first enters the shape within maxDistance (which may be
// infinite). A ray that starts inside the shape does not hit it.
std::optional<ShapeRayHit> IntersectRay(const PlacedShape& shape, const Vector3& origin,
                                        const Vector3& direction, float maxDistance);

// Whether the shape and the sphere share a point (touching counts).
bool OverlapsSphere(const PlacedShape& shape, const Vector3& centre, float radius);

float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);

}  // namespace tramvolta::platform
