/*
 * Starts a program with fork and execve, gathers its standard output and error through two pipes,
 * and reports how it ended. The argument and environment arrays are built before the fork, so the
 * child only rearranges descriptors and executes. The parent polls both pipes together until each
 * reaches its end, and the same poll's timeout serves as the timer for an optional signal. The
 * child is reaped once, either when that timer runs out or after the pipes close.
 */
#include "support/run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>

extern char** environ;

namespace tramvolta::test_support {

namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    env.emplace_back(*e);
  for (const std::string& entry : extra) {
    // The name keeps its equals sign: "HOME=/x" gives "HOME=", which matches the inherited HOME
    // but not HOMEPAGE. An entry that is nothing but "HOME=" is no longer than its name, so it
    // removes without adding.
    std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    if (entry.size() > name.size()) env.push_back(entry);
  }
  return env;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged until execve. The closing null ends the list, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, Interrupt interrupt) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = MergedEnvironment(extraEnv);
  std::vector<char*> argp = Pointers(argv);
  std::vector<char*> envp = Pointers(env);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    close(out[0]);
    close(err[0]);
    execve(program.c_str(), argp.data(), envp.data());
    // Reached only when execve fails; _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of the output and the loop
  // would not finish.
  close(out[1]);
  close(err[1]);

  ProcessResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  using Clock = std::chrono::steady_clock;
  const Clock::time_point interruptAt =
      Clock::now() + std::chrono::milliseconds(interrupt.afterMilliseconds);
  bool interruptPending = interrupt.signal != 0;
  int status = 0;
  bool reaped = false;
  int open = 2;
  while (open > 0) {
    int timeout = -1;
    if (interruptPending) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(interruptAt - Clock::now());
      // Clamped at zero because poll takes a negative timeout as waiting without limit.
      timeout = static_cast<int>(std::max<long long>(0, left.count()));
    }
    int ready = poll(fds, 2, timeout);
    if (ready < 0) break;
    if (ready == 0 && interruptPending) {
      interruptPending = false;
      // Zero means still running, so the signal is sent. The child's own id means it has ended and
      // its status is already collected, so the final waitpid must be skipped.
      pid_t ended = waitpid(pid, &status, WNOHANG);
      reaped = ended == pid;
      result.runningWhenInterrupted = ended == 0;
      if (result.runningWhenInterrupted) kill(pid, interrupt.signal);
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores a negative descriptor, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (!reaped) waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

ProcessResult RunTramvolta(const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv, Interrupt interrupt) {
  return RunProcess(TRAMVOLTA_EXE, args, extraEnv, interrupt);
}

}  // namespace tramvolta::test_support
