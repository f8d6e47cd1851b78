// Runs a program without a shell and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace tramvolta::test_support {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
  bool runningWhenInterrupted = false;  // with an Interrupt: it was still running then
};

// A signal sent to the program after a while, for programs that run until they are stopped.
struct Interrupt {
  int signal = 0;  // 0: none
  int afterMilliseconds = 0;
};

// Runs `program` with `args`; `extraEnv` entries ("NAME=value") are added to this process's
// environment, and an entry "NAME=" removes NAME.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}, Interrupt interrupt = {});

// The game's executable.
ProcessResult RunTramvolta(const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv = {}, Interrupt interrupt = {});

}  // namespace tramvolta::test_support
