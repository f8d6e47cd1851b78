// The world bending's drift: off when the setting is off, frozen outside play, each channel
// moving at a random rate within its range times the game speed and stopping at its limits.
#include "world/effects/curved_controller.h"

#include "effects_test.h"

namespace tramvolta {
namespace {

class CurvedControllerTest : public test_support::EffectsTest {
 protected:
  CurvedControllerTest() {
    Modules::statusGame = StatusGame::play;
    Modules::speedGame = 1;
    curved.minXBend = curved.minYBend = curved.minXBias = curved.minYBias = -1;
    curved.maxXBend = curved.maxYBend = curved.maxXBias = curved.maxYBias = 1;
  }

  platform::SceneObject& object = world.CreateObject("CurvedWorld");
  platform::WorldBending& bending = object.AddBehaviour<platform::WorldBending>();
  CurvedController& curved = object.AddBehaviour<CurvedController>();
};

TEST_F(CurvedControllerTest, WithTheSettingOffTheObjectIsInactiveFromTheFirstFrame) {
  Modules::curvedWorld = 0;
  Steps(1);
  EXPECT_FALSE(object.ActiveSelf());
  EXPECT_EQ(bending.horizontalBend, 0);
  EXPECT_EQ(bending.verticalBias, 0);
}

TEST_F(CurvedControllerTest, AChannelPicksARateInOneStepAndMovesByItInTheNext) {
  curved.speedXBend = {0.1f, 0.1f};
  Modules::speedGame = 1.5f;
  Steps(1);
  EXPECT_TRUE(curved.mesRunXBend);
  EXPECT_FLOAT_EQ(curved.valueXBend, 0.15f);  // the rate times the game speed
  EXPECT_EQ(bending.horizontalBend, 0);       // not moved in the step that picks the rate
  Steps(2);
  EXPECT_FLOAT_EQ(bending.horizontalBend, 0.3f);
}

TEST_F(CurvedControllerTest, AChannelWithAZeroRangeNeverMoves) {
  curved.speedYBias = {0, 0};
  Steps(50);
  EXPECT_EQ(bending.verticalBias, 0);
  // The others drift in the same steps.
  EXPECT_NE(bending.horizontalBend, 0);
}

TEST_F(CurvedControllerTest, AStepPastALimitLandsOnItAndANewRateFollows) {
  struct Case {
    float rate;
    float limit;
  };
  for (const Case& c : {Case{0.4f, 1}, Case{-0.4f, -1}}) {
    SCOPED_TRACE(c.rate);
    bending.verticalBend = 0;
    curved.mesRunYBend = false;
    curved.speedYBend = {c.rate, c.rate};
    Steps(3);  // rate, 0.4, 0.8
    EXPECT_NEAR(bending.verticalBend, 2 * c.rate, 1e-5f);
    Steps(1);  // 1.2 is past the limit
    EXPECT_EQ(bending.verticalBend, c.limit);
    EXPECT_FALSE(curved.mesRunYBend);
    curved.speedYBend = {-c.rate, -c.rate};
    Steps(2);  // a new rate, then a move back
    EXPECT_NEAR(bending.verticalBend, c.limit - c.rate, 1e-5f);
  }
}

TEST_F(CurvedControllerTest, TheRatesAreDrawnWithinTheirRanges) {
  curved.speedXBias = {-0.01f, 0.01f};
  Modules::speedGame = 2;
  for (int i = 0; i < 40; ++i) {
    curved.mesRunXBias = false;
    Steps(1);
    EXPECT_GE(curved.valueXBias, -0.02f);
    EXPECT_LE(curved.valueXBias, 0.02f);
  }
}

TEST_F(CurvedControllerTest, TheBendFreezesOutsidePlay) {
  curved.speedXBend = {0.1f, 0.1f};
  Steps(3);
  const float held = bending.horizontalBend;
  for (StatusGame status : {StatusGame::menu, StatusGame::over, StatusGame::flyScene}) {
    Modules::statusGame = status;
    Steps(5);
    EXPECT_EQ(bending.horizontalBend, held);
  }
}

}  // namespace
}  // namespace tramvolta
