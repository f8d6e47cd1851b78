// The game state as one JSON object: every registry field under its own name, numbers as
// numbers, lists as arrays, references to scene objects and resources as null or a name.
#pragma once

#include <ostream>

namespace tramvolta::app {

void WriteRegistryDump(std::ostream& out);

}  // namespace tramvolta::app
