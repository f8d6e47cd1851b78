/*
 * Registers input and drawing as turns in the world's phases, then advances the world one frame at
 * a time until a limit, a stop request or an interrupt ends the run. All three are tested only
 * between frames, so a frame once begun is finished.
 */
#include "platform/core/main_loop.h"

#include <chrono>
#include <thread>

#include "platform/core/world.h"

namespace tramvolta::platform {

namespace {
// The loop's clock adds up float frame times; a hair of slack keeps it from running one
// frame too many.
constexpr double kEndTolerance = 1e-6;
}  // namespace

void MainLoop::AddInputSource(std::string name, std::function<void()> source) {
  inputSources_.push_back(world_.AddTurn(Phase::input, std::move(name), std::move(source)));
}

void MainLoop::SetInput(std::function<void()> input) {
  input_ = world_.AddTurn(Phase::input, "input", std::move(input));
}

void MainLoop::SetDraw(std::function<void()> draw) {
  draw_ = world_.AddTurn(Phase::drawing, "drawing", std::move(draw));
}

long MainLoop::Run(const LoopSettings& settings, const volatile std::sig_atomic_t* interrupted) {
  using Clock = std::chrono::steady_clock;
  const auto frameLength = std::chrono::duration<double>(settings.frameDeltaTime);
  const auto started = Clock::now();
  auto previous = started;
  long frames = 0;

  while (!stopRequested_ && !(interrupted != nullptr && *interrupted != 0)) {
    // Tested before the frame against the world's unscaled clock, so a runFor of 0 on a clock at 0
    // runs no frames.
    if (settings.runFor && world_.GetTime().unscaledTime + kEndTolerance >= *settings.runFor) {
      break;
    }
    float delta =
        settings.nextFrameDeltaTime ? settings.nextFrameDeltaTime() : settings.frameDeltaTime;
    // The first real-time frame has no earlier one to measure from, so it keeps the delta chosen
    // above and only starts the clock.
    if (settings.realTime && frames > 0) {
      auto now = Clock::now();
      delta = std::chrono::duration<float>(now - previous).count();
      previous = now;
    } else if (settings.realTime) {
      previous = Clock::now();
    }

    world_.Frame(delta);
    ++frames;

    if (settings.paceToRealTime && !settings.realTime) {
      // Each deadline is counted from the start, so oversleeping does not add up: at 1/60 s, frame
      // 60 waits until one second after it.
      std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(
                                                  frameLength * static_cast<double>(frames)));
    }
  }
  return frames;
}

}  // namespace tramvolta::platform
