// tramvolta: the game's executable.
#include <csignal>
#include <string>
#include <vector>

#include "app/tramvolta_main.h"

namespace {
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) {
  interrupted = 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C or a polite kill ends the loop after the frame, so the dump is still written.
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  std::vector<std::string> args(argv + 1, argv + argc);
  return tramvolta::app::RunTramvolta(args, &interrupted);
}
