// Writes the game's icon as a PNG: the build runs it for the file `cmake --install` puts
// beside the desktop entry.
//   tramvolta_icon FILE [SIZE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_icon.h"
#include "platform/render/png_writer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tramvolta_icon FILE [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "tramvolta_icon: SIZE must be from 16 to 1024\n");
    return 2;
  }
  const std::string error =
      tramvolta::platform::WritePng(argv[1], tramvolta::app::DrawGameIcon(size));
  if (!error.empty()) {
    std::fprintf(stderr, "tramvolta_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
