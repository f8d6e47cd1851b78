// The full world the core-loop benchmarks measure: segments of ten objects that drift along
// the track each frame, as rows of coins under track pieces do, and the world's size counters.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/world.h"

namespace tramvolta::bench {

// The commonest work of a live behaviour: move its object a little towards the player each
// frame, wrapping round so that the world keeps its extent.
inline void DriftAlongTrack(platform::SceneObject& object, float deltaTime) {
  platform::Vector3 p = object.LocalPosition();
  p.z -= 10.0f * deltaTime;
  if (p.z < -50) p.z += 100;
  object.SetLocalPosition(p);
}

// Makes `objects` objects with a B each, in segments of ten (a root and nine children), and
// returns the behaviours of the segment roots.
template <class B>
std::vector<B*> AddSegments(platform::World& world, int objects) {
  std::vector<B*> roots;
  for (int i = 0; i < objects; i += 10) {
    platform::SceneObject& segment = world.CreateObject("segment");
    roots.push_back(&segment.template AddBehaviour<B>());
    for (int j = 1; j < 10 && i + j < objects; ++j) {
      world.CreateObject("coin", &segment).template AddBehaviour<B>();
    }
  }
  return roots;
}

inline void ReportWorldSize(benchmark::State& state, const platform::World& world) {
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["pending_calls"] = static_cast<double>(world.PendingCallCount());
}

}  // namespace tramvolta::bench
