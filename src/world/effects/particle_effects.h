// Particle effects with a sound: DestroyParticle plays once and removes its object after the
// effect; PlayParticle is kept in a pool and played again on call.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "state/modules.h"

namespace tramvolta {

class DestroyParticle final : public platform::BehaviourOf<DestroyParticle> {
 public:
  // The name of the clip that plays as a coin (with the coin chime's rising pitch).
  static constexpr std::string_view kCoinClipName = "EatCoin";

  ClipRef sound;
  std::vector<ClipRef> listSound;  // one of these, when any, in place of `sound`
  float timeMore = 0;              // seconds after the effect; below 0 the object stays

  static void DeclareFields(platform::FieldsOf<DestroyParticle>& f);
  static void DeclareRoutines(platform::RoutinesOf<DestroyParticle>& r);

  void OnStart() override;

  void DestroyEffect();
};

class PlayParticle final : public platform::BehaviourOf<PlayParticle> {
 public:
  ClipRef audioPlay;

  static void DeclareFields(platform::FieldsOf<PlayParticle>& f);
  static void DeclareRoutines(platform::RoutinesOf<PlayParticle>& r);

  // Plays the sound, then every direct child's particle system.
  void Play(bool isCoins);
  // Whether the first child's particle system still plays.
  bool IsPlay() const;
};

}  // namespace tramvolta
