#include "platform/render/frame_pacer.h"

#include <algorithm>

namespace tramvolta::platform {

namespace {
// No display runs faster; a higher target is taken as a slip of the pen for "no limit".
constexpr int kHighestTarget = 1000;
}  // namespace

void FramePacer::SetTarget(int framesPerSecond) {
  target_ = framesPerSecond > 0 && framesPerSecond <= kHighestTarget ? framesPerSecond : 0;
  period_ = target_ > 0
                ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / target_
                : Clock::duration{};
  started_ = false;
}

FramePacer::Clock::duration FramePacer::WaitAfterFrame(Clock::time_point now) {
  if (target_ <= 0) return {};
  if (!started_) {
    started_ = true;
    next_ = now + period_;
    return {};
  }
  if (now >= next_) {
    // A little late: begin at once and keep the rhythm. More than a frame late: start a
    // new rhythm from now rather than rush frames to catch up.
    next_ += period_;
    if (next_ <= now) next_ = now + period_;
    return {};
  }
  Clock::duration wait = next_ - now;
  next_ += period_;
  return wait;
}

}  // namespace tramvolta::platform
