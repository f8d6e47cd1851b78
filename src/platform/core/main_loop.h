// The one main loop. It drives the world frame after frame: in real time for the window,
// or with a fixed frame time headless, so that a run is the same run every time.
#pragma once

#include <csignal>
#include <functional>
#include <optional>

namespace tramvolta::platform {

class World;

struct LoopSettings {
  bool realTime = false;                // measure frame times instead of using frameDeltaTime
  float frameDeltaTime = 1.0f / 60.0f;  // headless frame time
  std::optional<double> runFor;         // stop after this many seconds on the loop's clock
  bool paceToRealTime = false;          // headless, but no faster than a real player would see
};

class MainLoop {
 public:
  explicit MainLoop(World& world) : world_(world) {}

  void SetInput(std::function<void()> input) { input_ = std::move(input); }
  void SetDraw(std::function<void()> draw) { draw_ = std::move(draw); }
  // Ends the loop after the current frame (the game's quit).
  void RequestStop() { stopRequested_ = true; }

  // Runs until runFor has passed, RequestStop() is called or *interrupted becomes non-zero.
  // Returns the number of frames run.
  long Run(const LoopSettings& settings, const volatile std::sig_atomic_t* interrupted = nullptr);

 private:
  World& world_;
  std::function<void()> input_;
  std::function<void()> draw_;
  bool stopRequested_ = false;
};

}  // namespace tramvolta::platform
