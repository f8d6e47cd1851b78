// The world's objects as JSON, for the game's dump: each root's tree with its names, tags,
// layers, placements and behaviours, every behaviour with the fields its type declares.
#pragma once

#include "platform/core/json_writer.h"
#include "platform/core/world.h"
#include "platform/scene/behaviour_factory.h"

namespace tramvolta::platform {

// An array of the world's roots. Behaviours are named as the factory names them; a type it
// does not know is written by its C++ name.
void WriteSceneObjects(const World& world, const BehaviourFactory& factory, JsonWriter& out);

}  // namespace tramvolta::platform
