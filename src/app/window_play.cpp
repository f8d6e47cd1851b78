/*
 * Owns the game's window and carries each frame between SDL and the engine. Open creates the
 * window and then the renderer on it; Connect adds the interface's renderer and the input mapper,
 * and until then frames show the world alone. In each frame Input brings the sizes up to date and
 * passes events through the shortcuts and listeners to the mapper, and Draw renders, takes the
 * screenshots due and presents, adding up timings as it goes. Close logs those totals and takes
 * the graphics objects down in reverse order, so neither Input nor Draw may be called after it.
 */
#include "app/window_play.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "app/game_icon.h"
#include "localisation/all_languages.h"
#include "platform/core/log.h"
#include "platform/core/main_loop.h"
#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/text/text_system.h"
#include "platform/ui/user_interface.h"
#include "platform/ui_render/ui_renderer.h"
#include "state/modules.h"

namespace tramvolta::app {

namespace {

// The size the window's icon is drawn at; the desktop scales it for its title bars.
constexpr int kWindowIconSize = 64;

void SetIcon(SDL_Window* window) {
  platform::Picture icon = DrawGameIcon(kWindowIconSize);
  // The surface borrows the icon's pixels instead of copying them, so `icon` has to outlive it. A
  // row is width × 4 bytes, one byte for each of the four channels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    platform::Log::Warning(std::string("no window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

// The clock adds up float frame times; a screenshot asked for at a whole frame's time must
// not slip to the frame after.
constexpr double kTimeTolerance = 1e-6;

std::string Milliseconds(double seconds) {
  // Two fixed decimals, so 0.00416 s reads "4.16 ms".
  std::ostringstream text;
  text.precision(2);
  text << std::fixed << seconds * 1000 << " ms";
  return text.str();
}

std::string Seconds(double seconds) {
  std::ostringstream text;
  text << seconds << " s";
  return text.str();
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(std::string* error) {
  // The constructor is private, which rules out std::make_unique. An early return below destroys
  // whatever has been made so far, and the step that failed has been given `error` to fill.
  std::unique_ptr<GameWindow> window(new GameWindow());
  window->window_ = platform::Window::Create(platform::WindowSettings{}, error);
  if (window->window_ == nullptr) return nullptr;
  window->renderer_ = platform::Renderer::Create(*window->window_, error);
  if (window->renderer_ == nullptr) return nullptr;
  window->text_ = std::make_unique<platform::TextSystem>();
  SetIcon(window->window_->Native());
  return window;
}

void GameWindow::ApplyDisplay(const platform::DisplayRequests& requests) {
  if (requests.screenSleep == platform::ScreenSleep::never) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
  // A driver that refuses says so itself, and the setting stays as it was.
  if (requests.verticalSync != window_->VerticalSync())
    window_->SetVerticalSync(requests.verticalSync);
  window_->SetTargetFrameRate(requests.targetFrameRate);
}

// Defined here because the header only forward-declares the types its unique_ptr members hold, and
// deleting them needs the full definitions.
GameWindow::~GameWindow() = default;

void GameWindow::Connect(platform::UserInterface& ui) {
  // Only a pointer is kept, so the interface must outlive its use by this window.
  ui_ = &ui;
  uiRenderer_ = std::make_unique<platform::UiRenderer>(ui, *text_);
  input_ = std::make_unique<platform::InputMapper>(ui);
  std::string error;
  if (!input_->EnableGamepads(&error)) platform::Log::Warning(error + "; gamepads are not read");
  // Comes last, so that the new mapper and the interface both know the size before the first
  // frame.
  SyncScreenSize();
}

platform::FontDiscovery& GameWindow::Fonts() {
  return text_->Fonts();
}

platform::TextSystem& GameWindow::Text() {
  return *text_;
}

void GameWindow::ScheduleScreenshots(std::vector<Screenshot> screenshots) {
  // Replaces any earlier schedule. TakeScreenshotsDue looks only at the front, so the list has to
  // be in time order; shots for the same time keep the order they were given in.
  pending_ = std::move(screenshots);
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.time < b.time; });
}

// ---------------------------------------------------------------- the frame's steps

void GameWindow::Input(platform::MainLoop& loop) {
  SyncScreenSize();
  window_->PollEvents([this](const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F11) {
      // Key repeats are swallowed too, or holding F11 would flip the window back and forth.
      if (event.key.repeat == 0) window_->ToggleFullscreen();
      return;
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && typed_ &&
        (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0) {
      // SDL's codes for these keys equal their ASCII characters, so the cast below gives 'a' to
      // 'z' or '0' to '9'. Shift does not alter the code, so letters arrive in lower case.
      // Combinations with Ctrl, Alt or the system key are left to the mapper.
      const SDL_Keycode key = event.key.keysym.sym;
      const bool letterOrDigit =
          (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9);
      if (letterOrDigit && typed_(static_cast<char>(key))) return;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SyncScreenSize();  // before any touch of the new size is placed
    }
    // A phone pauses a game sent to the background; a window that loses its focus or is
    // minimised is the desktop's way of the same.
    if (event.type == SDL_WINDOWEVENT && focusLost_ &&
        (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
         event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
      // Each of the two events calls the listener, so it must cope with being told more than once.
      // The event still goes on to the mapper.
      focusLost_();
    }
    if (input_) input_->HandleEvent(event);
  });
  if (window_->QuitRequested()) loop.RequestStop();
}

void GameWindow::Draw(platform::World& world) {
  if (uiRenderer_) {
    // The interface's texts pick their fallback fonts by the language the player chose.
    const int language = Modules::indexLanguage;
    // An index outside the table leaves the language set earlier in place.
    if (language >= 0 && language < AllLanguages::kLanguageCount) {
      uiRenderer_->SetLanguage(std::string(AllLanguages::listLangTag[language]));
    }
    uiRenderer_->Draw(*renderer_);
  }
  const auto drawStart = std::chrono::steady_clock::now();
  renderer_->Draw(world);
  const auto drawEnd = std::chrono::steady_clock::now();
  const platform::RenderStats& stats = renderer_->Stats();
  ++drawn_.frames;
  drawn_.triangles += stats.triangles;
  drawn_.vertices += stats.vertices;
  drawn_.drawCalls += stats.drawCalls;
  drawn_.mostTriangles = std::max(drawn_.mostTriangles, stats.triangles);
  drawn_.mostVertices = std::max(drawn_.mostVertices, stats.vertices);
  // The frame has to be read before Present, since OpenGL leaves the back buffer undefined after a
  // swap. Standing between the two timed spans, the reading and writing of files counts in
  // neither.
  TakeScreenshotsDue(world.GetTime().time);
  const auto presentStart = std::chrono::steady_clock::now();
  window_->Present();
  const auto presentEnd = std::chrono::steady_clock::now();
  drawn_.drawSeconds += std::chrono::duration<double>(drawEnd - drawStart).count();
  // Present's time includes the wait that paces the frames, so it is taken out and summed apart:
  // 16 ms with 12 ms of waiting counts as 4 ms presenting and 12 ms paced.
  const double paced = std::chrono::duration<double>(window_->LastPacingWait()).count();
  drawn_.presentSeconds += std::chrono::duration<double>(presentEnd - presentStart).count() - paced;
  drawn_.pacedSeconds += paced;
  // The first frame has no earlier present to measure from.
  if (drawn_.frames > 1) {
    drawn_.betweenSeconds += std::chrono::duration<double>(drawStart - drawn_.lastPresent).count();
  }
  drawn_.lastPresent = presentEnd;
}

void GameWindow::ReportMissedScreenshots(double gameTime) const {
  // What is left in the list was never reached. A shot whose file could not be written has been
  // removed already and is not reported again here.
  for (const Screenshot& shot : pending_) {
    platform::Log::Warning("no screenshot \"" + shot.file.string() + "\": the game stopped at " +
                           Seconds(gameTime) + " of game time, before " + Seconds(shot.time));
  }
}

void GameWindow::Close() {
  // Guards the divisions below; as the totals are cleared afterwards, a second call logs nothing.
  if (drawn_.frames > 0) {
    const double n = static_cast<double>(drawn_.frames);
    platform::Log::Debug(
        "drawn a frame on average: " + std::to_string(std::lround(drawn_.triangles / n)) +
        " triangles, " + std::to_string(std::lround(drawn_.vertices / n)) + " vertices, " +
        std::to_string(std::lround(drawn_.drawCalls / n)) + " draw calls; at most " +
        std::to_string(drawn_.mostTriangles) + " triangles, " +
        std::to_string(drawn_.mostVertices) + " vertices; " + Milliseconds(drawn_.drawSeconds / n) +
        " handing the world to the driver, " + Milliseconds(drawn_.presentSeconds / n) +
        " finishing and showing it, " + Milliseconds(drawn_.pacedSeconds / n) +
        " waiting for the next frame's time, " + Milliseconds(drawn_.betweenSeconds / n) +
        " in the rest of the frame");
    drawn_ = {};
  }
  uiRenderer_.reset();
  renderer_.reset();  // needs the window's context, so before the window
  window_.reset();
}

// ---------------------------------------------------------------- helpers

void GameWindow::SyncScreenSize() {
  // On a high-density display the drawable size in pixels can exceed the window's size, say 960 ×
  // 1600 against 480 × 800. The interface is laid out in pixels, while SDL gives mouse positions
  // in window units, so the mapper is told the latter.
  const platform::Vector2 pixels{static_cast<float>(window_->DrawableWidth()),
                                 static_cast<float>(window_->DrawableHeight())};
  // A minimised window has no surface; the interface keeps its last size.
  if (ui_ != nullptr && pixels.x > 0 && pixels.y > 0 && !(ui_->ScreenSize() == pixels)) {
    ui_->SetScreenSize(pixels);
  }
  if (input_) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_->Native(), &width, &height);
    input_->SetWindowSize({static_cast<float>(width), static_cast<float>(height)});
  }
}

void GameWindow::TakeScreenshotsDue(double gameTime) {
  // Leaves early when nothing is due, which spares most frames the slow read back from the
  // graphics card. A shot for 0.5 s is still taken at 0.4999998 s, within the tolerance.
  if (pending_.empty() || pending_.front().time > gameTime + kTimeTolerance) return;
  // One reading serves all the shots due in this frame.
  const platform::Picture frame = renderer_->ReadFrame();
  while (!pending_.empty() && pending_.front().time <= gameTime + kTimeTolerance) {
    const Screenshot& shot = pending_.front();
    std::string error = platform::WritePng(shot.file, frame);
    if (error.empty()) {
      platform::Log::Debug("screenshot \"" + shot.file.string() + "\" at " + Seconds(gameTime));
    } else {
      platform::Log::Warning("no screenshot: " + error);
    }
    // Removed even after a failed write, or it would be tried again in every later frame. `shot`
    // refers to this element, so it must not be used past this point.
    pending_.erase(pending_.begin());
  }
}

}  // namespace tramvolta::app
