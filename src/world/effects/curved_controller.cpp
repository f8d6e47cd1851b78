// The drifting bend of the drawn world.
#include "world/effects/curved_controller.h"

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "state/modules.h"

namespace tramvolta {

// Lets four bend and bias channels wander between their limits. OnFixedStep runs Advance on each
// channel with its own running flag, rate range, rate and limits, and Advance writes straight into
// the WorldBending that myCurved refers to. The valueXBend group of fields holds each channel's
// current rate, not its position, which is kept in the WorldBending alone.
void CurvedController::DeclareFields(platform::FieldsOf<CurvedController>& f) {
  using C = CurvedController;
  f.Add("myCurved", &C::myCurved);
  f.Add("maxXBend", &C::maxXBend).Add("minXBend", &C::minXBend);
  f.Add("maxXBias", &C::maxXBias).Add("minXBias", &C::minXBias);
  f.Add("maxYBend", &C::maxYBend).Add("minYBend", &C::minYBend);
  f.Add("maxYBias", &C::maxYBias).Add("minYBias", &C::minYBias);
  f.Add("speedXBend", &C::speedXBend).Add("speedYBend", &C::speedYBend);
  f.Add("speedXBias", &C::speedXBias).Add("speedYBias", &C::speedYBias);
  f.Add("mesRunXBend", &C::mesRunXBend).Add("mesRunYBend", &C::mesRunYBend);
  f.Add("mesRunXBias", &C::mesRunXBias).Add("mesRunYBias", &C::mesRunYBias);
  f.Add("valueXBend", &C::valueXBend).Add("valueYBend", &C::valueYBend);
  f.Add("valueXBias", &C::valueXBias).Add("valueYBias", &C::valueYBias);
}

void CurvedController::OnStart() {
  // The setting is read once: a change shows when the scene is next loaded.
  if (Modules::curvedWorld == 0) {
    // The whole object goes inactive, not just this behaviour.
    Object().SetActive(false);
    return;
  }
  if (auto* own = Object().GetBehaviour<platform::WorldBending>())
    myCurved = platform::BehaviourRef<platform::WorldBending>(*own);
}

void CurvedController::OnFixedStep() {
  if (Modules::statusGame != StatusGame::play) return;
  platform::WorldBending* bending = myCurved.Get();
  if (bending == nullptr) return;
  Advance(mesRunXBend, speedXBend, valueXBend, minXBend, maxXBend, bending->horizontalBend);
  Advance(mesRunYBend, speedYBend, valueYBend, minYBend, maxYBend, bending->verticalBend);
  Advance(mesRunXBias, speedXBias, valueXBias, minXBias, maxXBias, bending->horizontalBias);
  Advance(mesRunYBias, speedYBias, valueYBias, minYBias, maxYBias, bending->verticalBias);
}

// A channel spends one step drawing its rate without moving, and drifts from the next step on. If
// the new rate points outward at a limit, the value is clamped again and another draw follows,
// until one leads back inside.
void CurvedController::Advance(bool& running, const platform::Vector2& rateRange, float& rate,
                               float lower, float upper, float& value) {
  if (!running) {
    // The game speed enters only here, so a change of speed reaches a drifting channel at its next
    // draw.
    rate = platform::Services::GetRandom().Range(rateRange.x, rateRange.y) * Modules::speedGame;
    running = true;
    return;
  }
  value += rate;
  // With an upper limit of 0.5, a value of 0.495 and a rate of 0.01, the sum 0.505 is cut to 0.5
  // and the channel stops.
  if (value > upper) {
    value = upper;
    running = false;
  } else if (value < lower) {
    value = lower;
    running = false;
  }
}

}  // namespace tramvolta
