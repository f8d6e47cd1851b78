// The halves of the factory's table. The world's behaviours (bodies, drawing, sound,
// animation, pools) and the interface's (widgets, 2D bodies) are registered from separate
// sources: the physics and the user interface each have a type named Placement.
#pragma once

#include "platform/scene/behaviour_factory.h"

namespace tramvolta::content {

void RegisterWorldBehaviours(platform::BehaviourFactory& factory);
void RegisterInterfaceBehaviours(platform::BehaviourFactory& factory);

}  // namespace tramvolta::content
