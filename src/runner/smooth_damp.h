// A critically damped spring towards a moving target: the follow of the chase camera. It
// closes the gap as fast as it can without ever overshooting a target that holds still, and
// it keeps its velocity from frame to frame, so a target that moves steadily is followed
// steadily whatever the frame times.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace tramvolta {

// One step of `deltaTime` seconds from `current` towards `target`. `velocity` is the
// filter's state, carried between calls. `smoothTime` is roughly the time the gap takes to
// close; a step of 0 changes nothing.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime) {
  if (!(deltaTime > 0)) return current;
  // A smoothing time of 0 would be an infinitely stiff spring; a tiny one is a snap.
  smoothTime = std::max(smoothTime, 0.0001f);
  const double omega = 2.0 / smoothTime;
  const double t = deltaTime;
  const double gap = static_cast<double>(current) - target;
  // The exact motion of a critically damped spring over t: gap(t) = (gap + k t) e^(−ωt) with
  // k = v + ω gap, and its derivative for the velocity.
  const double k = velocity + omega * gap;
  const double decay = std::exp(-omega * t);
  double next = target + (gap + k * t) * decay;
  double nextVelocity = (velocity - omega * k * t) * decay;
  // Carried past the target by its own velocity: stop there instead of swinging back.
  if ((target - current > 0) == (next > target) && current != target) {
    next = target;
    nextVelocity = 0;
  }
  velocity = static_cast<float>(nextVelocity);
  return static_cast<float>(next);
}

// The same, componentwise.
inline platform::Vector3 SmoothDamp(const platform::Vector3& current,
                                    const platform::Vector3& target, platform::Vector3& velocity,
                                    float smoothTime, float deltaTime) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

}  // namespace tramvolta
