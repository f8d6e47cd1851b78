// The one main loop. It drives the world frame after frame: in real time for the window,
// or with a fixed frame time headless, so that a run is the same run every time. What a
// frame does, and in which order, is the world's phase table (frame_phases.h); the loop's
// input sources take their turns in its input phase and its drawing in the drawing phase.
#pragma once

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace tramvolta::platform {

struct LoopSettings {
  bool realTime = false;                // measure frame times instead of using frameDeltaTime
  float frameDeltaTime = 1.0f / 60.0f;  // headless frame time
  std::optional<double> runFor;         // stop after this many seconds on the loop's clock
  bool paceToRealTime = false;          // headless, but no faster than a real player would see
  // Headless: the time of each frame in turn (a recorded window run's), in place of
  // frameDeltaTime, when set.
  std::function<float()> nextFrameDeltaTime;
};

class MainLoop {
 public:
  explicit MainLoop(World& world) : world_(world) {}

  // Adds a source of input (the window, scripted touches, an autopilot); the sources run at
  // the start of every frame in the order they were added, for as long as the loop lives.
  void AddInputSource(std::string name, std::function<void()> source);
  // The window's input, as the first source added this way; a second call replaces it.
  void SetInput(std::function<void()> input);
  // Draws the frame once the world is done with it.
  void SetDraw(std::function<void()> draw);
  // Ends the loop after the current frame (the game's quit).
  void RequestStop() { stopRequested_ = true; }

  // Runs until runFor has passed, RequestStop() is called or *interrupted becomes non-zero.
  // Returns the number of frames run.
  long Run(const LoopSettings& settings, const volatile std::sig_atomic_t* interrupted = nullptr);

 private:
  World& world_;
  std::vector<ServiceLink> inputSources_;
  ServiceLink input_;
  ServiceLink draw_;
  bool stopRequested_ = false;
};

}  // namespace tramvolta::platform
