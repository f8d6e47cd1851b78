// Frame pacing with vertical sync off, on a made-up clock: the waits that hold 60 frames a
// second, a late frame that restarts the rhythm, and no limit.
#include <gtest/gtest.h>

#include "platform/render/frame_pacer.h"

namespace tramvolta::platform {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

TEST(FramePacer, WaitsOutTheRestOfEachPeriod) {
  FramePacer pacer(50);  // 20 ms a frame
  Clock::time_point t{};
  EXPECT_EQ(pacer.WaitAfterFrame(t), Clock::duration::zero()) << "the first frame sets the beat";
  // Frames of 5, 12 and 19 ms of work each wait for the rest of their 20 ms.
  struct Step {
    int workMs;
    int waitMs;
  };
  for (Step s : {Step{5, 15}, Step{12, 8}, Step{19, 1}}) {
    t += std::chrono::milliseconds(s.workMs);
    auto wait = pacer.WaitAfterFrame(t);
    EXPECT_EQ(std::chrono::duration_cast<microseconds>(wait).count(), s.waitMs * 1000);
    t += wait;
  }
}

TEST(FramePacer, ALateFrameDoesNotMakeTheNextOnesRush) {
  FramePacer pacer(50);
  Clock::time_point t{};
  pacer.WaitAfterFrame(t);
  t += std::chrono::milliseconds(70);  // three and a half frames late
  EXPECT_EQ(pacer.WaitAfterFrame(t), Clock::duration::zero());
  t += std::chrono::milliseconds(5);
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(pacer.WaitAfterFrame(t)).count(), 15000);
}

TEST(FramePacer, NoTargetMeansNoWaiting) {
  for (int target : {0, -5, 100000}) {
    FramePacer pacer(target);
    EXPECT_EQ(pacer.Target(), 0) << target;
    Clock::time_point t{};
    pacer.WaitAfterFrame(t);
    EXPECT_EQ(pacer.WaitAfterFrame(t + microseconds(1)), Clock::duration::zero()) << target;
  }
}

}  // namespace
}  // namespace tramvolta::platform
