// A fixture for the world and page effects: the game-state fixture's world, registry and
// seeded random generator, with frames one physics step long so that a test counts steps.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "state/state_test.h"

namespace tramvolta::test_support {

class EffectsTest : public StateTest {
 protected:
  // Frames of exactly one physics step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(platform::Time::kFixedDeltaTime);
  }
  // Game time in whole seconds, in frames of a tenth of a second (five steps each).
  void Seconds(float seconds) {
    const int frames = static_cast<int>(seconds * 10 + 0.5f);
    for (int i = 0; i < frames; ++i)
      world.Frame(0.1f);
  }
};

}  // namespace tramvolta::test_support
