// The tie between a collider or body behaviour and the physics world that simulates it.
// Instantiation copies behaviours field by field; the tie and the motion must not travel
// with the copy, or two objects would share one set of Bullet objects.
#pragma once

#include "platform/core/fresh_on_copy.h"

namespace tramvolta::platform {

class PhysicsWorld;

struct PhysicsLink {
  PhysicsWorld* physics = nullptr;  // null while the behaviour takes no part
  int slot = -1;                    // its record in that world
};

}  // namespace tramvolta::platform
