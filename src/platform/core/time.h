// The clocks of the game loop.
#pragma once

#include <cstdint>

namespace tramvolta::platform {

struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // one physics step
  // A long stall (a debugger, a slow disk) is clipped to this, so the game does not try to
  // catch up with hundreds of physics steps at once.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  float deltaTime = 0;          // scaled seconds of this frame; the fixed step inside fixed hooks
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float fixedDeltaTime = kFixedDeltaTime;
  float smoothDeltaTime = 0;  // frame time with the jitter smoothed out
  float timeScale = 1;        // 0 stops the game clock, the fixed steps and delayed calls
  double time = 0;            // scaled game clock at the start of this frame
  double unscaledTime = 0;    // real clock since the loop began
  double fixedTime = 0;       // game time of the latest fixed step
  std::uint64_t frameCount = 0;
};

}  // namespace tramvolta::platform
