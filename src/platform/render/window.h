// The game's window: an SDL2 window with an OpenGL 3.3 core context (functions through
// libepoxy), portrait 480 × 800 unless told otherwise. It hands every SDL event to the
// caller (the input mapping), turns a close of the window into a quit request, and paces
// the frames: with vertical sync off it sleeps after each frame to hold the target rate.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/frame_pacer.h"

union SDL_Event;
struct SDL_Window;

namespace tramvolta::platform {

struct WindowSettings {
  std::string title = "Tramvolta";
  int width = 480;
  int height = 800;
  bool resizable = true;
  bool fullscreen = false;
  bool verticalSync = false;
  int targetFrameRate = 60;  // 0: as fast as it goes (or as the display, with vertical sync)
};

class Window {
 public:
  using EventHandler = std::function<void(const SDL_Event&)>;

  // Nothing, with `error` set, when there is no display or no OpenGL 3.3.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands each waiting event to `handler` (which may be empty); a close asks to quit.
  void PollEvents(const EventHandler& handler = {});
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Shows the frame drawn since the last call, then waits for the next frame's turn.
  void Present();

  // In pixels of the drawing surface, which can differ from the window's size on screens
  // that scale.
  int DrawableWidth() const;
  int DrawableHeight() const;

  void SetTitle(const std::string& title);
  // Desktop-sized fullscreen; false when the system refused.
  bool SetFullscreen(bool fullscreen);
  bool ToggleFullscreen() { return SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }
  // False when the driver cannot change it; the setting stays as it was.
  bool SetVerticalSync(bool on);
  bool VerticalSync() const { return verticalSync_; }
  void SetTargetFrameRate(int framesPerSecond) { pacer_.SetTarget(framesPerSecond); }
  int TargetFrameRate() const { return pacer_.Target(); }
  // How long the last Present slept to hold the frame rate.
  FramePacer::Clock::duration LastPacingWait() const { return lastWait_; }

  SDL_Window* Native() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool quitRequested_ = false;
  bool fullscreen_ = false;
  bool verticalSync_ = false;
  FramePacer pacer_;
  FramePacer::Clock::duration lastWait_{};
};

}  // namespace tramvolta::platform
