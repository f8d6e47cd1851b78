// A number that counts up to its value: over a few physics steps the label runs from 0 past
// the target while it swells towards a highlight colour, shrinks back, and settles on the
// exact value in its original colour and size.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class EffectUpScore final : public platform::BehaviourOf<EffectUpScore> {
 public:
  int timeEffect = 10;  // physics steps of the count
  int runTime = 0;
  int timeHalfEffect = 5;
  platform::Colour colorEffect{1, 0.92f, 0.016f, 1};  // yellow
  int addSizeFont = 5;
  platform::BehaviourRef<platform::Text> myText;
  bool mesEffect = false;
  platform::Colour oldColor{1, 1, 1, 1};
  float oldSize = 20;
  float stepScore = 0;
  platform::Colour stepColor{1, 1, 1, 1};
  float stepSize = 0;
  bool runUp = true;
  float scoreNew = 0;
  float scoreRun = 0;

  static void DeclareFields(platform::FieldsOf<EffectUpScore>& f);
  static void DeclareRoutines(platform::RoutinesOf<EffectUpScore>& r);

  void OnStart() override;
  void OnFixedStep() override;

  // Counts the label up to `score` (from 0 again if a count is running).
  void StartEffect(float score);

 private:
  void ShowNumber(float value);
  // Adds `sign` × the colour and size steps to the label.
  void Pulse(float sign);
};

}  // namespace tramvolta
