// The counting number.
#include "world/effects/effect_up_score.h"

#include <string>

#include "state/modules.h"

namespace tramvolta {

// Animates a label that counts up to a score while its size and colour swell and return. OnStart
// records the label's resting look, StartEffect turns the score into per-step amounts and raises
// mesEffect, and OnFixedStep adds those amounts until the second half ends and lowers the flag.
// OnStart has to come before StartEffect, because the colour steps are measured from oldColor.
void EffectUpScore::DeclareFields(platform::FieldsOf<EffectUpScore>& f) {
  using E = EffectUpScore;
  f.Add("timeEffect", &E::timeEffect).Add("runTime", &E::runTime);
  f.Add("timeHalfEffect", &E::timeHalfEffect).Add("colorEffect", &E::colorEffect);
  f.Add("addSizeFont", &E::addSizeFont).Add("myText", &E::myText);
  f.Add("mesEffect", &E::mesEffect).Add("oldColor", &E::oldColor).Add("oldSize", &E::oldSize);
  f.Add("stepScore", &E::stepScore).Add("stepColor", &E::stepColor);
  f.Add("stepSize", &E::stepSize).Add("runUp", &E::runUp);
  f.Add("scoreNew", &E::scoreNew).Add("scoreRun", &E::scoreRun);
}

void EffectUpScore::DeclareRoutines(platform::RoutinesOf<EffectUpScore>& r) {
  r.Add("StartEffect", &EffectUpScore::StartEffect);
}

void EffectUpScore::OnStart() {
  // This is whole division, so a timeEffect of 11 gives 5, just as 10 does.
  timeHalfEffect = timeEffect / 2;
  if (auto* own = Object().GetBehaviour<platform::Text>())
    myText = platform::BehaviourRef<platform::Text>(*own);
  if (const platform::Text* text = myText.Get()) {
    oldColor = text->colour;
    oldSize = static_cast<float>(text->fontSize);
  }
}

void EffectUpScore::StartEffect(float score) {
  scoreNew = score;
  stepScore = score / static_cast<float>(timeEffect);
  const float half = static_cast<float>(timeHalfEffect);
  stepColor = {(colorEffect.r - oldColor.r) / half, (colorEffect.g - oldColor.g) / half,
               (colorEffect.b - oldColor.b) / half, (colorEffect.a - oldColor.a) / half};
  stepSize = static_cast<float>(addSizeFont) / half;
  scoreRun = 0;
  runTime = 0;
  runUp = true;
  mesEffect = true;
}

void EffectUpScore::OnFixedStep() {
  if (!mesEffect) return;
  // With the defaults the run takes 12 steps: 5 growing, 1 turning, 5 shrinking and 1 settling.
  // The label therefore climbs to 1.1 × the score, 110 for a score of 100, before the last step
  // writes the exact number.
  scoreRun += stepScore;
  ShowNumber(scoreRun);
  if (runTime < timeHalfEffect) {
    runTime += 1;
    Pulse(runUp ? 1.0f : -1.0f);
  } else if (runUp) {
    // The number now shrinks back.
    runUp = false;
    // Starting the counter over gives the shrinking as many steps as the growing had.
    runTime = 0;
  } else {
    mesEffect = false;
    ShowNumber(scoreNew);
    if (platform::Text* text = myText.Get()) {
      // Rounded sizes and summed colours need not come back exactly, so the recorded look is
      // written instead of relying on the pulses to cancel out.
      text->colour = oldColor;
      text->fontSize = Modules::RoundHalfToEven(oldSize);
    }
  }
}

void EffectUpScore::ShowNumber(float value) {
  if (platform::Text* text = myText.Get())
    text->text = std::to_string(Modules::RoundHalfToEven(value));
}

void EffectUpScore::Pulse(float sign) {
  platform::Text* text = myText.Get();
  if (text == nullptr) return;
  platform::Colour& c = text->colour;
  c = {c.r + sign * stepColor.r, c.g + sign * stepColor.g, c.b + sign * stepColor.b,
       c.a + sign * stepColor.a};
  // The size is rounded on every step, so a fraction is not carried over: 20 + 1.4 is stored as
  // 21.
  text->fontSize = Modules::RoundHalfToEven(static_cast<float>(text->fontSize) + sign * stepSize);
}

}  // namespace tramvolta
