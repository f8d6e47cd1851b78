// Runs a program without a shell and collects what it wrote and how it ended.
#pragma once

#include <string>
#include <vector>

namespace tramvolta::test_support {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args`; `extraEnv` entries ("NAME=value") are added to this process's
// environment, and an entry "NAME=" removes NAME.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {});

// The game's executable.
ProcessResult RunTramvolta(const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv = {});

}  // namespace tramvolta::test_support
