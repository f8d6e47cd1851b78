// The tie between a 2D body or box behaviour and the 2D physics that simulates it.
// Instantiation copies behaviours field by field; the tie and the motion must not travel with
// the copy, or two elements would share one Box2D body.
#pragma once

#include "platform/core/fresh_on_copy.h"
#include "platform/core/math.h"

namespace tramvolta::platform {

class PhysicsWorld2D;

struct Physics2DLink {
  PhysicsWorld2D* physics = nullptr;  // null while the behaviour takes no part
  int slot = -1;                      // its record in that world
};

// A body's motion while no Box2D body carries it (before its first step, or while it takes
// no part), in canvas units per second and radians per second.
struct Motion2D {
  Vector2 velocity;
  float angularVelocity = 0;
  bool sleeping = false;
};

}  // namespace tramvolta::platform
