// The halves of the factory's table: the world's behaviours (bodies, drawing, sound,
// animation, pools) and the interface's (widgets, 2D bodies).
#pragma once

#include "platform/scene/behaviour_factory.h"

namespace tramvolta::content {

void RegisterWorldBehaviours(platform::BehaviourFactory& factory);
void RegisterInterfaceBehaviours(platform::BehaviourFactory& factory);
void RegisterEffectsBehaviours(platform::BehaviourFactory& factory);
void RegisterRunnerBehaviours(platform::BehaviourFactory& factory);
void RegisterLocalisationBehaviours(platform::BehaviourFactory& factory);
void RegisterTrackBehaviours(platform::BehaviourFactory& factory);
void RegisterStateBehaviours(platform::BehaviourFactory& factory);

}  // namespace tramvolta::content
