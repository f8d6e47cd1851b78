// An animation clip: keyframed local transforms (and active flags) of named descendants of
// the animated object, a length, a wrap mode and events that call a routine by name at a
// time. Clips are shared, immutable resources; the players keep their own playback state.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/message.h"
#include "platform/core/resources.h"

namespace tramvolta::platform {

// What a clip does at its end: stop there holding its last pose, or start over.
enum class WrapMode { once, loop };

template <class Value>
struct Keyframe {
  float time = 0;
  Value value{};
};

// The keyed values of one bone. Keys are in ascending time; a bone without keys for a
// value leaves that value alone, so code may still move what the clip does not animate.
struct BoneCurves {
  std::string path;  // from the animated object, "a/b"; empty for the object itself
  std::vector<Keyframe<Vector3>> position;
  std::vector<Keyframe<Quaternion>> rotation;  // the shortest way between keys
  // Degrees, interpolated angle by angle, so that 0 → 360 between two keys is a full turn.
  std::vector<Keyframe<Vector3>> euler;
  std::vector<Keyframe<Vector3>> scale;
  std::vector<Keyframe<bool>> active;  // holds from one key to the next
};

struct AnimationEvent {
  float time = 0;
  std::string routine;  // sent to the behaviours of the animated object
  MessageArg arg;
};

struct AnimationClip : Resource {
  float length = 0;
  WrapMode wrapMode = WrapMode::once;  // the wrap mode a player's state starts with
  std::vector<BoneCurves> bones;
  std::vector<AnimationEvent> events;  // in ascending time
};

// The value of a curve at a time: the first key's before it, the last key's after it,
// linear (slerp for rotations) in between. Empty curves give the fallback.
Vector3 SampleCurve(const std::vector<Keyframe<Vector3>>& keys, float time,
                    const Vector3& fallback = {});
Quaternion SampleCurve(const std::vector<Keyframe<Quaternion>>& keys, float time,
                       const Quaternion& fallback = {});
bool SampleCurve(const std::vector<Keyframe<bool>>& keys, float time, bool fallback = true);

// Spherical interpolation the short way round.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace tramvolta::platform
