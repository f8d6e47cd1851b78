// A bonus-road plate: the hero's step starts the dip, recovery, wait and collapse with the
// distances and times they promise; a failed roll or another body leaves it ready; a new
// laying puts it back to idle.
#include "world/bonus_road_down.h"

#include <algorithm>

#include "platform/physics/contact.h"
#include "track_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

class BonusRoadDownTest : public test_support::TrackTest {
 protected:
  // parentTran is the plate's own object here, and road is another name for plate, so Y reads the
  // height of the very object that the tests switch off and on.
  BonusRoadDownTest() { road.parentTran = plate.Object().Handle(); }
  void Touch(SceneObject& by) {
    platform::Contact contact;
    contact.other = by.Handle();
    road.OnContactBegin(contact);
  }
  float Y() const { return road.parentTran->LocalPosition().y; }
  // Frames of 0.02 s until `done` holds, at most `limit` seconds; the time taken.
  template <class Done>
  float Until(Done done, float limit = 5) {
    // The condition is checked before the first frame, so one that already holds gives 0. Reaching
    // the limit fails nothing by itself: the caller has to check the state afterwards.
    float time = 0;
    while (!done() && time < limit) {
      world.Frame(0.02f);
      time += 0.02f;
    }
    return time;
  }

  BonusRoadDown& plate = world.CreateObject("BonusPlate").AddBehaviour<BonusRoadDown>();
  BonusRoadDown& road = plate;
};

TEST_F(BonusRoadDownTest, AStepSinksRaisesWaitsAndDropsThePlate) {
  Steps(1);
  Touch(hero);
  EXPECT_TRUE(road.statusRun);
  float lowest = 0;
  const float dip = Until([&] {
    lowest = std::min(lowest, Y());
    return !road.startRunStart;
  });
  EXPECT_NEAR(lowest, -3.2f, 1e-4f);
  EXPECT_NEAR(dip, 0.22f, 0.03f) << "0.2 s, and the frame that ends it";
  Until([&] { return !road.startRunEnd; });
  EXPECT_NEAR(Y(), 0, 1e-4f) << "risen 3.2";
  EXPECT_FALSE(road.GetStatusTrap());
  const float wait = Until([&] { return road.GetStatusTrap(); });
  // The wait may be anything from 0.1 to 0.5 s; the 0.03 allows for time being counted in whole
  // frames of 0.02 s.
  EXPECT_GE(wait, 0.1f - 0.03f);
  EXPECT_LE(wait, 0.5f + 0.03f);
  const float fall = Until([&] { return !road.GetStatusTrap(); });
  EXPECT_NEAR(Y(), -140, 1e-2f);
  EXPECT_NEAR(fall, 2.0f, 0.05f);
  // The fall covers 140 in about 2 s, or 70 a second, so a plate still falling would drop some 35
  // more in this half second.
  world.Frame(0.5f);
  EXPECT_NEAR(Y(), -140, 1e-2f) << "idle at the bottom";

  Touch(hero);
  EXPECT_FALSE(road.startRunStart) << "once per laying";
  plate.Object().SetActive(false);
  plate.Object().SetActive(true);
  EXPECT_FALSE(road.statusRun);
  EXPECT_FALSE(road.GetStatusTrap());
  EXPECT_NEAR(Y(), 0, 1e-4f) << "the fallen plate is back for the new laying";
}

TEST_F(BonusRoadDownTest, AContactThatDoesNotTriggerLeavesThePlateReady) {
  Steps(1);
  road.percentPlay = 0;
  Touch(hero);
  EXPECT_FALSE(road.statusRun) << "the roll failed";
  // With a roll that cannot fail, the coin can only be refused for not being the hero.
  road.percentPlay = 100;
  SceneObject& coin = world.CreateObject("Coin");
  Touch(coin);
  EXPECT_FALSE(road.statusRun) << "not the hero";
  Touch(hero);
  EXPECT_TRUE(road.statusRun);
  EXPECT_TRUE(road.startRunStart);
}

TEST_F(BonusRoadDownTest, ANewLayingCancelsAPendingCollapse) {
  Steps(1);
  // Fixes the wait at 1 s, so that the plate is laid again while the collapse is still pending.
  road.timeFall = {1, 1};
  Touch(hero);
  Until([&] { return !road.startRunEnd && !road.startRunStart; });
  plate.Object().SetActive(false);
  plate.Object().SetActive(true);
  // A condition that never holds just runs the world for 1.5 s, past the 1 s wait; a collapse left
  // over from the old laying would have started by then.
  Until([] { return false; }, 1.5f);
  EXPECT_FALSE(road.GetStatusTrap());
  EXPECT_NEAR(Y(), 0, 1e-4f);
}

}  // namespace
}  // namespace tramvolta
