/*
 * Places collider shapes and answers ray and sphere queries on them with closed formulas.
 * PlaceChild composes an object's pose from its parent's, PlaceShape bakes that pose and its scale
 * into a PlacedShape, and Transformed carries the result into another frame. Bounds, IntersectRay
 * and OverlapsSphere then switch on the shape's kind, which decides which size fields count. The
 * functions keep no state between calls.
 */
#include "platform/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"

namespace tramvolta::platform {

namespace {

// An axis other than 0 or 1 reads z, so PlaceShape clamps a capsule's axis before using it.
float Component(const Vector3& v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vector3 UnitAxis(int axis) {
  return {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
}

Vector3 Abs(const Vector3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The fallback covers a zero vector, which has no direction and would divide by zero.
Vector3 Normalised(const Vector3& v, const Vector3& fallback) {
  float length = v.Length();
  return length > 0 ? v * (1.0f / length) : fallback;
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  Vector3 ab = b - a;
  float lengthSquared = Dot(ab, ab);
  // A capsule whose halfSegment is 0 has both ends at one point; returning it avoids dividing by
  // zero.
  if (lengthSquared <= 0) return a;
  float t = std::clamp(Dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
  return a + ab * t;
}

// Entering distance of a ray into a sphere, for an origin outside it.
std::optional<float> EnterSphere(const Vector3& origin, const Vector3& direction,
                                 const Vector3& centre, float radius) {
  // Solves t² + 2bt + c = 0, which relies on a unit direction. From x = -5 towards a unit sphere
  // at 0, b = -5, c = 24 and the discriminant is 1, so t = 5 - 1 = 4.
  Vector3 oc = origin - centre;
  float b = Dot(oc, direction);
  float c = Dot(oc, oc) - radius * radius;
  float discriminant = b * b - c;
  if (discriminant < 0) return std::nullopt;
  float t = -b - std::sqrt(discriminant);
  if (t < 0) return std::nullopt;
  return t;
}

void CapsuleEnds(const PlacedShape& s, Vector3& a, Vector3& b) {
  Vector3 axis = s.rotation * UnitAxis(s.axis);
  a = s.centre - axis * s.halfSegment;
  b = s.centre + axis * s.halfSegment;
}

// Clips the ray against three pairs of faces: it is inside the box between the latest entry and
// the earliest exit. With half extents of 1 and a ray from x = -5 along +x, the x faces give 4 and
// 6, so it enters at 4 with normal -x.
std::optional<ShapeRayHit> RayBox(const PlacedShape& s, const Vector3& origin,
                                  const Vector3& direction, float maxDistance) {
  Quaternion inverse = s.rotation.Inverse();
  // Working in the box's frame makes its faces axis-aligned; rotation keeps lengths, so distances
  // found here hold in the world too.
  Vector3 o = inverse * (origin - s.centre);
  Vector3 d = inverse * direction;
  float enter = -INFINITY;
  float exit = INFINITY;
  int enterAxis = -1;
  for (int axis = 0; axis < 3; ++axis) {
    float oi = Component(o, axis);
    float di = Component(d, axis);
    float h = Component(s.halfExtents, axis);
    // A ray parallel to these faces never crosses them, so it either misses outright or leaves the
    // interval unchanged. Dividing would give NaN for an origin exactly on a face.
    if (di == 0) {
      if (oi < -h || oi > h) return std::nullopt;
      continue;
    }
    float t1 = (-h - oi) / di;
    float t2 = (h - oi) / di;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      enterAxis = axis;
    }
    exit = std::min(exit, t2);
  }
  // Behind the ray, missed, or the origin inside the box.
  if (enterAxis < 0 || enter > exit || enter < 0 || enter > maxDistance) return std::nullopt;
  // The normal faces against the ray: moving towards +x, it enters through the -x face.
  float sign = Component(d, enterAxis) > 0 ? -1.0f : 1.0f;
  return ShapeRayHit{enter, s.rotation * (UnitAxis(enterAxis) * sign)};
}

std::optional<ShapeRayHit> RaySphere(const PlacedShape& s, const Vector3& origin,
                                     const Vector3& direction, float maxDistance) {
  Vector3 oc = origin - s.centre;
  if (Dot(oc, oc) < s.radius * s.radius) return std::nullopt;
  std::optional<float> t = EnterSphere(origin, direction, s.centre, s.radius);
  if (!t || *t > maxDistance) return std::nullopt;
  Vector3 point = origin + direction * *t;
  return ShapeRayHit{*t, Normalised(point - s.centre, direction * -1.0f)};
}

std::optional<ShapeRayHit> RayCapsule(const PlacedShape& s, const Vector3& origin,
                                      const Vector3& direction, float maxDistance) {
  Vector3 a, b;
  CapsuleEnds(s, a, b);
  // This test covers caps and side together. Without it, a ray starting in one cap could report
  // entering the other cap's sphere from inside the capsule.
  Vector3 closest = ClosestOnSegment(origin, a, b);
  if (Distance(origin, closest) < s.radius) return std::nullopt;

  float best = INFINITY;
  // Whole spheres are tested although only their outer halves are surface. The inner halves lie
  // within the cylinder, so the smaller distance still picks the outer surface.
  for (const Vector3& end : {a, b}) {
    if (std::optional<float> t = EnterSphere(origin, direction, end, s.radius)) {
      best = std::min(best, *t);
    }
  }
  // The side of the cylinder between the caps, unless the ray runs along the axis.
  Vector3 ba = b - a;
  Vector3 oa = origin - a;
  float baba = Dot(ba, ba);
  float bard = Dot(ba, direction);
  float baoa = Dot(ba, oa);
  // Equals baba times the squared sine of the angle between ray and axis. Comparing it with a
  // fraction of baba makes the cutoff, about 0.001 radians, independent of the capsule's length.
  float qa = baba - bard * bard;
  if (baba > 0 && qa > 1e-6f * baba) {
    // The quadratic is scaled by baba to avoid normalising the axis. For ends at y = -1 and 1,
    // radius 0.5 and a ray from x = -5 along +x, qa = 4, qb = -20 and qc = 99, so t = (20 - 2) / 4
    // = 4.5.
    float qb = baba * Dot(direction, oa) - baoa * bard;
    float qc = baba * Dot(oa, oa) - baoa * baoa - s.radius * s.radius * baba;
    float discriminant = qb * qb - qa * qc;
    if (discriminant >= 0) {
      float t = (-qb - std::sqrt(discriminant)) / qa;
      float along = baoa + t * bard;
      // Hits beyond either end lie on the endless cylinder, not the capsule; the cap spheres cover
      // those parts.
      if (t >= 0 && along > 0 && along < baba) best = std::min(best, t);
    }
  }
  if (!(best <= maxDistance)) return std::nullopt;
  Vector3 point = origin + direction * best;
  return ShapeRayHit{best, Normalised(point - ClosestOnSegment(point, a, b), direction * -1.0f)};
}

}  // namespace

float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool WorldPose::IsFinite() const {
  for (float v : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                  rotation.w, scale.x, scale.y, scale.z}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

WorldPose PlaceChild(const WorldPose& parent, const SceneObject& child) {
  // The same operations in the same order as SceneObject's world getters. Scene pieces rarely
  // turn, and turning by no rotation gives back the same values: so skip the work then.
  const Quaternion& local = child.LocalRotation();
  // The parent's scale applies before its rotation: an unturned parent at x = 10 with scale 2 puts
  // a child at local x = 1 at x = 12.
  Vector3 offset = Scale(parent.scale, child.LocalPosition());
  bool still = parent.rotation == Quaternion::Identity();
  Quaternion rotation = still && local == Quaternion::Identity()
                            ? Quaternion::Identity()
                            : (still ? local : parent.rotation * local).Normalized();
  return {parent.position + (still ? offset : parent.rotation * offset), rotation,
          Scale(parent.scale, child.LocalScale())};
}

Aabb PlacedShape::Bounds() const {
  Vector3 extent;
  switch (kind) {
    case ShapeKind::box: {
      if (rotation == Quaternion::Identity()) {
        extent = halfExtents;
        break;
      }
      // Each turned half edge adds its absolute reach along the world axes. A box with half
      // extents of 1 turned 45 degrees about z reaches about 1.414 in x and y, and 1 in z.
      Vector3 ex = Abs(rotation * Vector3{halfExtents.x, 0, 0});
      Vector3 ey = Abs(rotation * Vector3{0, halfExtents.y, 0});
      Vector3 ez = Abs(rotation * Vector3{0, 0, halfExtents.z});
      extent = ex + ey + ez;
      break;
    }
    case ShapeKind::sphere:
      extent = {radius, radius, radius};
      break;
    case ShapeKind::capsule:
      // The caps look the same from every side, so only the segment's reach depends on rotation.
      extent = Abs(rotation * UnitAxis(axis)) * halfSegment + Vector3{radius, radius, radius};
      break;
  }
  return {centre - extent, centre + extent};
}

PlacedShape PlaceShape(const LocalShape& shape, const WorldPose& object) {
  PlacedShape placed;
  placed.kind = shape.kind;
  // The offset keeps the scale's signs, unlike the sizes below: a centre at x = 1 under scale -2
  // lands at -2, mirrored with its object.
  Vector3 offset = Scale(object.scale, shape.centre);
  placed.centre = object.position +
                  (object.rotation == Quaternion::Identity() ? offset : object.rotation * offset);
  placed.rotation = object.rotation;
  Vector3 scale = Abs(object.scale);
  switch (shape.kind) {
    case ShapeKind::box:
      placed.halfExtents = Abs(Scale(shape.size, scale)) * 0.5f;
      break;
    case ShapeKind::sphere:
      placed.radius = std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z});
      break;
    case ShapeKind::capsule: {
      int axis = std::clamp(shape.axis, 0, 2);
      // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
      float across = std::max(Component(scale, (axis + 1) % 3), Component(scale, (axis + 2) % 3));
      placed.axis = axis;
      placed.radius = std::fabs(shape.radius) * across;
      float length = std::fabs(shape.height) * Component(scale, axis);
      // A capsule shorter than its width is a sphere.
      placed.halfSegment = std::max(length * 0.5f - placed.radius, 0.0f);
      break;
    }
  }
  return placed;
}

PlacedShape Transformed(const PlacedShape& shape, const Vector3& framePosition,
                        const Quaternion& frameRotation) {
  PlacedShape out = shape;
  out.centre = framePosition + frameRotation * shape.centre;
  // Normalising keeps rounding in the product from leaving a rotation that also stretches.
  out.rotation = (frameRotation * shape.rotation).Normalized();
  return out;
}

std::optional<ShapeRayHit> IntersectRay(const PlacedShape& shape, const Vector3& origin,
                                        const Vector3& direction, float maxDistance) {
  switch (shape.kind) {
    case ShapeKind::box:
      return RayBox(shape, origin, direction, maxDistance);
    case ShapeKind::sphere:
      return RaySphere(shape, origin, direction, maxDistance);
    case ShapeKind::capsule:
      return RayCapsule(shape, origin, direction, maxDistance);
  }
  return std::nullopt;
}

bool OverlapsSphere(const PlacedShape& shape, const Vector3& centre, float radius) {
  switch (shape.kind) {
    case ShapeKind::box: {
      Vector3 q = shape.rotation.Inverse() * (centre - shape.centre);
      Vector3 h = shape.halfExtents;
      // Clamping gives the box's nearest point to the sphere's centre, or the centre itself when
      // inside, where the gap is zero. With half extents of 1, a centre at x = 3 leaves a gap of
      // 2, so radius 2 just touches.
      Vector3 nearest{std::clamp(q.x, -h.x, h.x), std::clamp(q.y, -h.y, h.y),
                      std::clamp(q.z, -h.z, h.z)};
      Vector3 gap = q - nearest;
      return Dot(gap, gap) <= radius * radius;
    }
    case ShapeKind::sphere:
      return Distance(centre, shape.centre) <= radius + shape.radius;
    case ShapeKind::capsule: {
      Vector3 a, b;
      CapsuleEnds(shape, a, b);
      // A capsule is every point within its radius of the segment, so this becomes a sphere test
      // against the segment's nearest point.
      return Distance(centre, ClosestOnSegment(centre, a, b)) <= radius + shape.radius;
    }
  }
  return false;
}

}  // namespace tramvolta::platform
