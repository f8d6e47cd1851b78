// tramvolta: the game's executable.
#include <malloc.h>

#include <csignal>
#include <string>
#include <vector>

#include "app/tramvolta_main.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <cstdlib>

// In the sanitizer build: libraries the window brings in keep some memory to the end on
// purpose, and the leak checker must not count it. SDL opens a D-Bus connection and never
// shuts D-Bus down (other parts of a process may share it); Mesa's drivers keep a little of
// what they set up. The game's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:_dri.so\n";
}

namespace {
// Mesa unloads its driver when the window closes; what the driver still pointed to then looks
// leaked, from a module the check can no longer name, so no suppression would match it. Kept
// loaded for good, the driver's memory stays its own. Only with a display, where a window
// may open.
void KeepGraphicsDriverLoaded() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) return;
  for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(library, RTLD_LAZY | RTLD_NODELETE);
  }
}
}  // namespace
#endif

namespace {
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) {
  interrupted = 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Large buffers (the sound synthesiser's mixes, pictures) always get pages of their own and
  // give them back when freed. glibc would otherwise raise this bound after the first large
  // free and carve later ones from the heap, where a freed mix stays resident below the clips
  // made after it.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Ctrl-C or a polite kill ends the loop after the frame, so the dump is still written.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
#if defined(__SANITIZE_ADDRESS__)
  KeepGraphicsDriverLoaded();
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  return tramvolta::app::RunTramvolta(args, &interrupted);
}
