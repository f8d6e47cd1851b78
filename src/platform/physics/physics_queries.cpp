// Ray and sphere queries. They scan the records' boxes and test shapes exactly: a scene of a
// few thousand colliders is scanned faster than a tree over it could be kept up to date
// while a streamed world moves every collider every step.
#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"

namespace tramvolta::platform {

namespace {

bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Wanted(const ColliderRecord& r, LayerMask layers, QueryTriggers triggers) {
  return r.present && InMask(layers, r.layer) && (!r.trigger || triggers == QueryTriggers::include);
}

// Whether the ray meets the box within [0, maxDistance].
bool RayMeetsBox(const Aabb& box, const Vector3& origin, const Vector3& direction,
                 float maxDistance) {
  float enter = 0;
  float exit = maxDistance;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  const float low[3] = {box.min.x, box.min.y, box.min.z};
  const float high[3] = {box.max.x, box.max.y, box.max.z};
  for (int axis = 0; axis < 3; ++axis) {
    if (d[axis] == 0) {
      if (o[axis] < low[axis] || o[axis] > high[axis]) return false;
      continue;
    }
    float t1 = (low[axis] - o[axis]) / d[axis];
    float t2 = (high[axis] - o[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, LayerMask layers,
                                                QueryTriggers triggers) {
  Impl& m = *impl_;
  m.EnsureSynced();
  float length = direction.Length();
  if (!Finite(origin) || !std::isfinite(length) || length <= 0 || std::isnan(maxDistance) ||
      maxDistance < 0) {
    return std::nullopt;
  }
  Vector3 unit = direction * (1.0f / length);

  const ColliderRecord* best = nullptr;
  ShapeRayHit bestHit;
  float reach = maxDistance;
  for (const ColliderRecord& r : m.colliders) {
    if (!Wanted(r, layers, triggers) || !RayMeetsBox(r.bounds, origin, unit, reach)) continue;
    std::optional<ShapeRayHit> hit = IntersectRay(r.world, origin, unit, reach);
    if (!hit) continue;
    // Two shapes hit at the same distance: the one that joined first, on every run.
    if (best == nullptr || hit->distance < bestHit.distance ||
        (hit->distance == bestHit.distance && r.serial < best->serial)) {
      best = &r;
      bestHit = *hit;
      reach = hit->distance;
    }
  }
  if (best == nullptr) return std::nullopt;
  return RaycastHit{origin + unit * bestHit.distance, bestHit.normal, bestHit.distance,
                    best->collider};
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& centre, float radius,
                                                   LayerMask layers, QueryTriggers triggers) {
  std::vector<Collider*> colliders;
  OverlapSphere(centre, radius, colliders, layers, triggers);
  return colliders;
}

void PhysicsWorld::OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& found,
                                 LayerMask layers, QueryTriggers triggers) {
  found.clear();
  Impl& m = *impl_;
  m.EnsureSynced();
  if (!Finite(centre) || !std::isfinite(radius) || radius < 0) return;
  Aabb box{centre - Vector3{radius, radius, radius}, centre + Vector3{radius, radius, radius}};

  // Nothing is called out of this loop, so the scratch list cannot be in use twice.
  std::vector<const ColliderRecord*>& records = m.overlapRecords;
  records.clear();
  for (const ColliderRecord& r : m.colliders) {
    if (!Wanted(r, layers, triggers) || !box.Overlaps(r.bounds)) continue;
    if (OverlapsSphere(r.world, centre, radius)) records.push_back(&r);
  }
  std::sort(records.begin(), records.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; });
  for (const ColliderRecord* r : records)
    found.push_back(r->collider);
  records.clear();
}

}  // namespace tramvolta::platform
