// Holds the frame rate to a target when vertical sync does not: after each frame it says how
// long to sleep so that frames begin one period apart. A frame that ran more than a period
// late is not made up for by rushing the next ones; the rhythm starts again from it.
#pragma once

#include <chrono>

namespace tramvolta::platform {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 or less: no limit.
  explicit FramePacer(int targetFrameRate = 60) { SetTarget(targetFrameRate); }

  void SetTarget(int framesPerSecond);
  int Target() const { return target_; }
  // Called when a frame is done; the wait before the next one may begin.
  Clock::duration WaitAfterFrame(Clock::time_point now);

 private:
  int target_ = 0;
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

}  // namespace tramvolta::platform
