// A private X server (Xvfb) for the drawing tests, on a display number it picks itself, so
// that tests running side by side never share one. It stops with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace tramvolta::test_support {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ok() const { return problem_.empty(); }
  // Why there is no display.
  const std::string& Problem() const { return problem_; }
  const std::string& Name() const { return name_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string problem_;
};

// Loads Mesa's driver for the rest of the process, before a window does: unloaded when the
// window closes, its static data would read to the leak checker as memory nobody points to.
// A library that is not installed is simply not kept.
void KeepGraphicsDriverLoaded();

}  // namespace tramvolta::test_support
