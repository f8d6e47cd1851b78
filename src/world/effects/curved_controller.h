// Drives the world bending: each of its four channels (horizontal and vertical bend and
// bias) drifts at a random signed rate until it reaches one of its limits, then picks a new
// rate. The drift runs only during play and is faster at a higher game speed.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/world_bending.h"

namespace tramvolta {

class CurvedController final : public platform::BehaviourOf<CurvedController> {
 public:
  platform::BehaviourRef<platform::WorldBending> myCurved;
  float maxXBend = 0, minXBend = 0, maxXBias = 0, minXBias = 0;
  float maxYBend = 0, minYBend = 0, maxYBias = 0, minYBias = 0;
  // Rate ranges per physics step: lowest, highest.
  platform::Vector2 speedXBend{-0.01f, 0.01f};
  platform::Vector2 speedYBend{-0.01f, 0.01f};
  platform::Vector2 speedXBias{-0.01f, 0.01f};
  platform::Vector2 speedYBias{-0.01f, 0.01f};
  bool mesRunXBend = false, mesRunYBend = false, mesRunXBias = false, mesRunYBias = false;
  float valueXBend = 0, valueYBend = 0, valueXBias = 0, valueYBias = 0;

  static void DeclareFields(platform::FieldsOf<CurvedController>& f);

  void OnStart() override;
  void OnFixedStep() override;

 private:
  // One channel's step: a new rate when it is not running, else a move clamped at the limits.
  static void Advance(bool& running, const platform::Vector2& rateRange, float& rate, float lower,
                      float upper, float& value);
};

}  // namespace tramvolta
