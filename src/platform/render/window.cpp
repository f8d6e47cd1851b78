/*
 * Opens an SDL window with an OpenGL context, passes its events on and shows finished frames.
 * Create works in stages that lean on one another: video, window, context, version check, then the
 * settings. The destructor undoes as many of them as were reached. Afterwards the caller polls
 * events and presents frames; Present waits in the buffer swap or by the pacer's reckoning,
 * depending on what the last successful SetVerticalSync left behind.
 */
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

#include "platform/core/log.h"

namespace tramvolta::platform {

namespace {
// Smaller sizes are raised to this, so a width of 0 or -5 opens as 64.
constexpr int kSmallestSide = 64;
constexpr int kRequiredGlVersion = 33;  // as epoxy counts: 10 × major + minor
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    if (error != nullptr) *error = what;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  // Made only once SDL video has started, because its destructor shuts that down again. From here
  // on a failed return destroys what exists so far.
  std::unique_ptr<Window> window(new Window());

  // SDL reads these attributes when it makes the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window->window_ = SDL_CreateWindow(
      settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      std::max(settings.width, kSmallestSide), std::max(settings.height, kSmallestSide), flags);
  if (window->window_ == nullptr) {
    return fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr) {
    return fail(std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
  }
  SDL_GL_MakeCurrent(window->window_, static_cast<SDL_GLContext>(window->context_));
  // epoxy asks the current context for its version, so this has to follow SDL_GL_MakeCurrent. A
  // result of 21 is reported as 2.1.
  if (epoxy_gl_version() < kRequiredGlVersion) {
    return fail("the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ", 3.3 is needed");
  }
  // The swap interval belongs to the current context. If it is refused, the window still opens and
  // the pacer holds the frame rate.
  window->SetVerticalSync(settings.verticalSync);
  window->pacer_.SetTarget(settings.targetFrameRate);
  if (settings.fullscreen) window->SetFullscreen(true);
  return window;
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL also lets go of what SDL keeps beside its subsystems (its D-Bus
  // connection, its hints).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Window::PollEvents(const EventHandler& handler) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      // Either kind of close sets the flag, and the event still reaches the handler below.
      quitRequested_ = true;
    }
    if (handler) handler(event);
  }
}

void Window::Present() {
  SDL_GL_SwapWindow(window_);
  // With vertical sync the swap itself waits for the display.
  lastWait_ = {};
  if (verticalSync_) return;
  auto wait = pacer_.WaitAfterFrame(FramePacer::Clock::now());
  if (wait > FramePacer::Clock::duration::zero()) {
    const auto asleep = FramePacer::Clock::now();
    std::this_thread::sleep_for(wait);
    // Measured rather than taken from the request, because a sleep may last longer than asked.
    lastWait_ = FramePacer::Clock::now() - asleep;
  }
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

bool Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("cannot change fullscreen: ") + SDL_GetError());
    return false;
  }
  // Set after SDL agreed, so that a refused change leaves ToggleFullscreen asking for the same
  // state again.
  fullscreen_ = fullscreen;
  return true;
}

bool Window::SetVerticalSync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    // A driver without swap control never waits for the display: that is vsync off.
    if (!on) {
      verticalSync_ = false;
      return true;
    }
    Log::Warning(std::string("cannot turn vertical sync ") + (on ? "on: " : "off: ") +
                 SDL_GetError());
    return false;
  }
  verticalSync_ = on;
  return true;
}

}  // namespace tramvolta::platform
