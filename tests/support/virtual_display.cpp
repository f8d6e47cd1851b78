#include "support/virtual_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

// SDL opens a D-Bus connection with the video and, on purpose, never shuts D-Bus down (other
// parts of a process may share it): one allocation that the leak checker must not count.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

// The address sanitizer of this compiler misreads the thread-local blocks of libraries that
// Mesa loads (its leak check then crashes at exit); it does without watching them.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

namespace tramvolta::test_support {

namespace {

// A loaded machine running the sanitizers can take its time to bring up a server.
constexpr int kStartTimeoutMs = 30000;
constexpr auto kStopTimeout = std::chrono::seconds(5);

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  const std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) {
    problem_ = "no Xvfb program on the PATH";
    return;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    problem_ = "cannot make a pipe for Xvfb";
    return;
  }
  // Xvfb writes the display number it chose to this descriptor once it accepts clients.
  const std::string fd = std::to_string(ready[1]);
  std::vector<std::string> args{xvfb,           "-displayfd", fd,    "-screen", "0",
                                "1024x1024x24", "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, STDIN_FILENO);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    problem_ = "cannot start Xvfb";
    return;
  }

  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  bool ended = false;
  while (number.find('\n') == std::string::npos && !ended) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{ready[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[32];
    ssize_t n = read(ready[0], buffer, sizeof buffer);
    if (n <= 0) {
      ended = true;
    } else {
      number.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(ready[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r'))
    number.pop_back();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      problem_ = "Xvfb stopped before it offered a display (exit status " +
                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
      pid_ = -1;
    } else {
      problem_ =
          "Xvfb did not offer a display within " + std::to_string(kStartTimeoutMs / 1000) + " s";
    }
    return;
  }
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  // Mesa's software renderer: the same pictures on every machine.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void KeepGraphicsDriverLoaded() {
  for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
    dlopen(library, RTLD_NOW | RTLD_NODELETE);
  }
}

}  // namespace tramvolta::test_support
