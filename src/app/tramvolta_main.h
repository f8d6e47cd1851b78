// The executable's entry: parses the command line and runs the game or a prefs command.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace tramvolta::app {

// Returns the process exit code: 0 done, 1 a prefs entry missing, 2 a bad command line.
// The game loop ends early once *interrupted becomes non-zero.
int RunTramvolta(const std::vector<std::string>& args,
                 const volatile std::sig_atomic_t* interrupted = nullptr);

}  // namespace tramvolta::app
