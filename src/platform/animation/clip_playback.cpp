#include "platform/animation/clip_playback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

namespace {

// A very short loop at a high speed could cross thousands of cycles in one frame; past this
// many only the last cycles' events are sent, so a frame always ends.
constexpr int kMaxCyclesPerStep = 100;

}  // namespace

double PoseTime(const AnimationClip& clip, WrapMode wrap, double time) {
  const double length = clip.length;
  if (!(length > 0)) return 0;
  if (wrap == WrapMode::loop) {
    double t = std::fmod(time, length);
    return t < 0 ? t + length : t;
  }
  return std::clamp(time, 0.0, length);
}

void CollectCrossedEvents(const AnimationClip& clip, WrapMode wrap, double from, double to,
                          bool includeStart, std::vector<const AnimationEvent*>& out) {
  const auto& events = clip.events;
  if (events.empty() || (from == to && !includeStart)) return;
  // A time that is not a number (a speed set to one by mistake) crosses nothing.
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  const bool forward = to >= from;
  auto inStep = [&](double t) {
    if (t == from) return includeStart;
    return forward ? (t > from && t <= to) : (t < from && t >= to);
  };
  const double length = clip.length;
  if (wrap == WrapMode::once || !(length > 0)) {
    if (forward) {
      for (const AnimationEvent& e : events)
        if (inStep(e.time)) out.push_back(&e);
    } else {
      for (auto e = events.rbegin(); e != events.rend(); ++e)
        if (inStep(e->time)) out.push_back(&*e);
    }
    return;
  }

  // The cycle a fresh start belongs to: an event at the end of the cycle before it has
  // not been reached by starting here.
  const double startCycle = forward ? std::floor(from / length) : std::ceil(from / length) - 1;
  auto counts = [&](double cycle, double t) {
    return t == from ? includeStart && cycle == startCycle : inStep(t);
  };
  // One cycle of slack on each side: rounding in the division must not lose an event.
  double low = std::floor(std::min(from, to) / length) - 1;
  double high = std::floor(std::max(from, to) / length) + 1;
  if (high - low > kMaxCyclesPerStep + 2) {
    if (forward) {
      low = high - (kMaxCyclesPerStep + 2);
    } else {
      high = low + (kMaxCyclesPerStep + 2);
    }
  }
  const int cycles = static_cast<int>(high - low) + 1;
  for (int i = 0; i < cycles; ++i) {
    const double cycle = forward ? low + i : high - i;
    if (forward) {
      for (const AnimationEvent& e : events) {
        if (counts(cycle, cycle * length + e.time)) out.push_back(&e);
      }
    } else {
      for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (counts(cycle, cycle * length + e->time)) out.push_back(&*e);
      }
    }
  }
}

bool SendAnimationEvent(SceneObject& object, const AnimationClip& clip,
                        const AnimationEvent& event) {
  // Copied first: the routine may destroy what holds the clip.
  std::string routine = event.routine;
  std::string clipName = clip.name;
  if (object.SendMessage(routine, event.arg)) return true;
  Log::Warning("animation event \"" + routine + "\" of clip \"" + clipName + "\" on \"" +
               object.Name() + "\": no behaviour of the object takes it");
  return false;
}

void PoseBinding::Forget() {
  bound_ = nullptr;
  bones_.clear();
}

void PoseBinding::Apply(SceneObject& object, const AnimationClip& clip, float time) {
  if (bound_ != &clip || bones_.size() != clip.bones.size()) {
    bound_ = &clip;
    bones_.assign(clip.bones.size(), ObjectHandle{});
  }
  // Switching an object on or off runs hooks, which may change this very player; the
  // flags are set last, when nothing of the binding is needed any more. A clip switches a
  // few bones at most: they are noted on the stack, every frame, and only an unusual clip
  // spills into a list.
  constexpr std::size_t kFewSwitches = 16;
  std::array<std::pair<ObjectHandle, bool>, kFewSwitches> few;
  std::size_t fewCount = 0;
  std::vector<std::pair<ObjectHandle, bool>> more;
  for (std::size_t i = 0; i < clip.bones.size(); ++i) {
    const BoneCurves& curves = clip.bones[i];
    SceneObject* bone = bones_[i].Get();
    if (bone == nullptr) {
      bone = curves.path.empty() ? &object : object.FindChild(curves.path);
      if (bone == nullptr) continue;
      bones_[i] = bone->Handle();
    }
    if (!curves.position.empty()) bone->SetLocalPosition(SampleCurve(curves.position, time));
    if (!curves.rotation.empty()) bone->SetLocalRotation(SampleCurve(curves.rotation, time));
    if (!curves.euler.empty()) bone->SetLocalEulerAngles(SampleCurve(curves.euler, time));
    if (!curves.scale.empty()) bone->SetLocalScale(SampleCurve(curves.scale, time));
    if (!curves.active.empty()) {
      std::pair<ObjectHandle, bool> change{bones_[i], SampleCurve(curves.active, time)};
      if (fewCount < kFewSwitches) {
        few[fewCount++] = change;
      } else {
        more.push_back(change);
      }
    }
  }
  auto apply = [](const std::pair<ObjectHandle, bool>& change) {
    if (SceneObject* bone = change.first.Get()) bone->SetActive(change.second);
  };
  std::for_each(few.begin(), few.begin() + static_cast<std::ptrdiff_t>(fewCount), apply);
  std::for_each(more.begin(), more.end(), apply);
}

}  // namespace tramvolta::platform
