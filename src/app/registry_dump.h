// The game state as one JSON object: every registry field under its own name, numbers as
// numbers, lists as arrays, references to scene objects and resources as null or a name;
// with a world, its objects and their behaviours' fields under "scene" as well.
#pragma once

#include <ostream>

namespace tramvolta::platform {
class World;
class BehaviourFactory;
}  // namespace tramvolta::platform

namespace tramvolta::app {

void WriteRegistryDump(std::ostream& out, const platform::World* world = nullptr,
                       const platform::BehaviourFactory* factory = nullptr);

}  // namespace tramvolta::app
