/*
 * Evaluates animation curves for vectors, rotations and on/off flags at a given time. The vector
 * and rotation samplers find the two keys around the time through Bracket, then blend them
 * linearly or with Slerp; flags step from key to key. An empty curve gives the caller's fallback,
 * and times outside the keys hold the nearest end value. Keys must be sorted by ascending time,
 * because the lookup is a binary search.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace tramvolta::platform {

namespace {

// Below this angle between two rotations slerp divides by almost nothing; a normalised
// linear blend is as exact there.
constexpr float kNearlyParallel = 0.9995f;

// The pair of keys around `time`, with the blend factor between them; false outside the keys.
template <class Value>
bool Bracket(const std::vector<Keyframe<Value>>& keys, float time, const Keyframe<Value>*& a,
             const Keyframe<Value>*& b, float& t) {
  // Finds the first key strictly later than `time`, so among keys sharing a time the last one
  // becomes `a`, which makes an instant jump possible.
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float at, const Keyframe<Value>& k) { return at < k.time; });
  if (after == keys.begin() || after == keys.end()) return false;
  b = &*after;
  a = &*(after - 1);
  float span = b->time - a->time;
  // Keys at 0 and 2 sampled at 0.5 give t = 0.25.
  t = span > 0 ? (time - a->time) / span : 1.0f;
  return true;
}

}  // namespace

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  Quaternion to = b;
  // q and -q are the same rotation; flipping one keeps the blend on the shorter arc.
  if (dot < 0) {
    dot = -dot;
    to = {-b.x, -b.y, -b.z, -b.w};
  }
  float wa = 1 - t;
  float wb = t;
  if (dot < kNearlyParallel) {
    float angle = std::acos(dot);
    float s = std::sin(angle);
    wa = std::sin(wa * angle) / s;
    wb = std::sin(wb * angle) / s;
  }
  return Quaternion{a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb,
                    a.w * wa + to.w * wb}
      .Normalized();
}

Vector3 SampleCurve(const std::vector<Keyframe<Vector3>>& keys, float time,
                    const Vector3& fallback) {
  if (keys.empty()) return fallback;
  const Keyframe<Vector3>* a = nullptr;
  const Keyframe<Vector3>* b = nullptr;
  float t = 0;
  // A time exactly on the last key also lands here and takes the back value.
  if (!Bracket(keys, time, a, b, t))
    return time < keys.front().time ? keys.front().value : keys.back().value;
  return a->value + (b->value - a->value) * t;
}

Quaternion SampleCurve(const std::vector<Keyframe<Quaternion>>& keys, float time,
                       const Quaternion& fallback) {
  if (keys.empty()) return fallback;
  const Keyframe<Quaternion>* a = nullptr;
  const Keyframe<Quaternion>* b = nullptr;
  float t = 0;
  if (!Bracket(keys, time, a, b, t))
    return time < keys.front().time ? keys.front().value : keys.back().value;
  return Slerp(a->value, b->value, t);
}

bool SampleCurve(const std::vector<Keyframe<bool>>& keys, float time, bool fallback) {
  if (keys.empty()) return fallback;
  auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float at, const Keyframe<bool>& k) { return at < k.time; });
  // With true at 0 and false at 1, 0.9 still gives true and 1 gives false.
  return after == keys.begin() ? keys.front().value : (after - 1)->value;
}

}  // namespace tramvolta::platform
