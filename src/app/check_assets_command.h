// tramvolta check-assets [DIR]: checks every scene, template, animation file and sound recipe
// under DIR (default: the game's own assets) and prints each problem on a line of its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tramvolta::app {

// `args` are the words after "check-assets". Exit code 0 when every file is good, 1 when any
// is not, 2 for a bad command line.
int RunCheckAssets(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tramvolta::app
