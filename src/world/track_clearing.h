// Clearing the track around a point: after a save-me and when a hoverboard absorbs a crash
// the hero starts again on a free stretch.
#pragma once

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace tramvolta {

// Every obstacle with a collider touching the sphere (unless marked neverDestroy) has its
// parentBarrier hidden and its controller stopped; every item there, except the gate and
// tunnel markers, is reset and hidden. Returns how many obstacles and items went.
int ClearTrackAround(platform::World& world, const platform::Vector3& centre, float radius);

}  // namespace tramvolta
