// The play command's window: the SDL window and its renderer, the user interface drawn over
// the world, the window's events turned into the user interface's input, F11 for fullscreen,
// the screenshots asked for on the command line, the game's icon and the display requests
// (screen sleep, frame pacing), and a lost focus told to whoever pauses the game. The main
// loop calls Input and Draw as its input and drawing steps.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/device/device.h"

namespace tramvolta::platform {
class FontDiscovery;
class InputMapper;
class MainLoop;
class Renderer;
class TextSystem;
class UiRenderer;
class UserInterface;
class Window;
class World;
}  // namespace tramvolta::platform

namespace tramvolta::app {

class GameWindow {
 public:
  // Opens the window (480 × 800, resizable) and its renderer; nothing, with `error` set, when
  // there is no display, no OpenGL 3.3 or the shaders do not build.
  static std::unique_ptr<GameWindow> Open(std::string* error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Draws `ui` over the world and feeds it the window's input, from now on.
  void Connect(platform::UserInterface& ui);
  platform::FontDiscovery& Fonts();
  platform::TextSystem& Text();
  // Letters and digits typed in the window go to `typed` first; what it takes (returns true
  // for) goes no further, the rest reaches the interface's input as before.
  void SetKeyListener(std::function<bool(char)> typed) { typed_ = std::move(typed); }
  // How the screen sleeps and how the frames are paced, as the game asks.
  void ApplyDisplay(const platform::DisplayRequests& requests);
  // Writes each as a PNG in the first drawn frame whose game time reaches its time.
  void ScheduleScreenshots(std::vector<Screenshot> screenshots);

  // Told when the window loses its focus or is minimised.
  void SetFocusLostListener(std::function<void()> lost) { focusLost_ = std::move(lost); }
  // The window's events into the input model (the caller steps its synthetic touches once the
  // frame's other input is in). A closed window stops the loop after this frame.
  void Input(platform::MainLoop& loop);
  // The input model the window's events go through; null before Connect.
  platform::InputMapper* Mapper() { return input_.get(); }
  // The drawing step: the world, the user interface over it, the screenshots due, shown.
  void Draw(platform::World& world);
  // One warning for each screenshot whose time never came.
  void ReportMissedScreenshots(double gameTime) const;
  // Closes the window and lets go of its renderer. The input model stays until the
  // GameWindow goes, for whoever still holds it (the game's input unhooks itself from it).
  void Close();

 private:
  GameWindow() = default;
  void SyncScreenSize();
  void TakeScreenshotsDue(double gameTime);

  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::Renderer> renderer_;
  std::unique_ptr<platform::TextSystem> text_;
  std::unique_ptr<platform::UiRenderer> uiRenderer_;
  std::unique_ptr<platform::InputMapper> input_;
  platform::UserInterface* ui_ = nullptr;
  std::vector<Screenshot> pending_;  // earliest first
  std::function<bool(char)> typed_;
  std::function<void()> focusLost_;
  // What the frames drew, for the log at the close: sums and the largest frame.
  struct DrawnTotals {
    long frames = 0;
    double triangles = 0, vertices = 0, drawCalls = 0;
    int mostTriangles = 0, mostVertices = 0;
    double drawSeconds = 0, presentSeconds = 0, pacedSeconds = 0, betweenSeconds = 0;
    std::chrono::steady_clock::time_point lastPresent;
  } drawn_;
};

}  // namespace tramvolta::app
