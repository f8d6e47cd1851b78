// What the physics reports to behaviours and to queries: a contact between two colliders,
// and the hit of a ray.
#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace tramvolta::platform {

class Collider;

// A contact as one side sees it. OnContactBegin carries the touching points; OnContactEnd
// carries none. The points are world positions (midway between the two surfaces), sorted
// by x, then y, then z, so that "the last point" means the same point on every run.
struct Contact {
  Collider* thisCollider = nullptr;   // null only if this side's collider is gone by now
  Collider* otherCollider = nullptr;  // null only if the other collider is gone by now
  ObjectHandle other;                 // the other collider's object
  std::vector<Vector3> points;
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;  // of the surface hit, pointing out of it
  float distance = 0;
  Collider* collider = nullptr;
};

}  // namespace tramvolta::platform
