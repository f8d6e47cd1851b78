// A segment's contents: what counts as a display and an alternative, the reset at once, the
// reset spread over frames, and the side decoration at the lowest effect level.
#include "world/terrain_information.h"

#include <iterator>
#include <vector>

#include "track_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// Tests how a segment gathers its contents and lays them again. The constructor gives the terrain
// four empty containers, each test fills them through `Keys`, and `GetStart` then builds the lists
// and records the origin positions that `Restart` puts back. So objects must be in place before
// `GetStart`, and may be moved or hidden only after it. `Restart(false)` finishes within the call,
// while `Restart(true)` needs `world.Frame` to advance it.
class TerrainInformationTest : public test_support::TrackTest {
 protected:
  TerrainInformationTest() {
    terrain.containDisplays = world.CreateObject("Displays", &segment).Handle();
    terrain.containInsteads = world.CreateObject("Insteads", &segment).Handle();
    terrain.coinDisplays = world.CreateObject("CoinDisplays", &segment).Handle();
    terrain.coinInsteads = world.CreateObject("CoinInsteads", &segment).Handle();
  }
  // `count` keys (they stay whole when started) under `parent`.
  std::vector<SceneObject*> Keys(SceneObject* parent, int count) {
    std::vector<SceneObject*> made;
    made.reserve(static_cast<std::size_t>(count));
    // Each key gets its own z, 40, 41 and so on, so recorded positions differ within a list.
    for (int i = 0; i < count; ++i)
      made.push_back(&Item(TypeItems::key, 40.0f + static_cast<float>(i), parent).Object());
    return made;
  }
  // Counts each object's own active flag, so a hidden parent would not lower the result.
  static int CountShown(const std::vector<SceneObject*>& list) {
    int shown = 0;
    for (const SceneObject* o : list)
      shown += o->ActiveSelf() ? 1 : 0;
    return shown;
  }

  // Declared before `terrain`, whose initialiser uses it; both exist before the constructor body
  // runs.
  SceneObject& segment = world.CreateObject("TerrainA00");
  TerrainInformation& terrain = segment.AddBehaviour<TerrainInformation>();
};

TEST_F(TerrainInformationTest, CollectsDisplaysAndAlternativesInOrder) {
  SceneObject* display = Keys(terrain.containDisplays.Get(), 1)[0];
  SceneObject* instead = Keys(terrain.containInsteads.Get(), 1)[0];
  SceneObject& row = world.CreateObject("Row", terrain.coinDisplays.Get());
  SceneObject* coin = Keys(&row, 1)[0];
  SceneObject& otherRow = world.CreateObject("Row", terrain.coinInsteads.Get());
  SceneObject* otherCoin = Keys(&otherRow, 1)[0];
  // An obstacle named directly is one element; a plain group gives its children.
  SceneObject& train = Barrier(30, 60, &segment).Object();
  SceneObject& group = world.CreateObject("Group", &segment);
  SceneObject* grouped = Keys(&group, 2)[1];
  // `train` carries a BarrierController and is listed itself; `group` has no behaviour, so its two
  // keys are listed instead.
  terrain.listObjectChilds = {train.Handle(), group.Handle()};
  terrain.GetStart();

  // The order is part of the check: direct children of the display container, then the children of
  // each coin row, then `listObjectChilds` in its own order.
  const std::vector<SceneObject*> displays{display, coin, &train, group.Child(0), grouped};
  // An assertion, because the loop below indexes both lists by this size.
  ASSERT_EQ(terrain.listDisplays.size(), displays.size());
  for (std::size_t i = 0; i < displays.size(); ++i) {
    EXPECT_EQ(terrain.listDisplays[i].Get(), displays[i]) << i;
    EXPECT_EQ(terrain.listOriginPointDisplays[i], displays[i]->LocalPosition()) << i;
  }
  ASSERT_EQ(terrain.listInsteads.size(), 2u);
  EXPECT_EQ(terrain.listInsteads[0].Get(), instead);
  EXPECT_EQ(terrain.listInsteads[1].Get(), otherCoin);
  EXPECT_EQ(terrain.listOriginPointInsteads.size(), 2u);
}

TEST_F(TerrainInformationTest, AResetAtOnceHidesAlternativesAndStartsDisplaysInPlace) {
  SceneObject* instead = Keys(terrain.containInsteads.Get(), 1)[0];
  SceneObject* display = Keys(terrain.containDisplays.Get(), 1)[0];
  terrain.GetStart();
  // As the last laying left them: moved, the display gone, the alternative shown.
  display->SetLocalPosition({5, 5, -20});
  display->SetActive(false);
  display->GetBehaviour<ItemInformation>()->startNow = false;
  instead->SetLocalPosition({0, 0, 0});
  terrain.Restart(false);
  EXPECT_FALSE(Shown(*instead));
  // The key was moved to the origin above, so this holds only if the reset restores the recorded
  // position.
  EXPECT_EQ(instead->LocalPosition(), terrain.listOriginPointInsteads[0]);
  EXPECT_TRUE(Shown(*display));
  EXPECT_EQ(display->LocalPosition(), terrain.listOriginPointDisplays[0]);
  EXPECT_TRUE(display->GetBehaviour<ItemInformation>()->startNow);
}

TEST_F(TerrainInformationTest, AStagedResetHandlesTenElementsAFrame) {
  std::vector<SceneObject*> insteads = Keys(terrain.containInsteads.Get(), 4);
  // The counts fill whole frames: 4 alternatives, 1 step for the switch and 25 displays make 30
  // steps, three frames of ten. The end is therefore noticed only in a fourth frame, which changes
  // no object.
  std::vector<SceneObject*> displays = Keys(terrain.containDisplays.Get(), 25);
  terrain.GetStart();
  // Displays start hidden and alternatives shown, so both counts must change for the reset to
  // pass.
  for (SceneObject* o : displays)
    o->SetActive(false);
  terrain.Restart(true);
  EXPECT_EQ(CountShown(insteads), 4) << "nothing happens before the next frame";
  struct Frame {
    int insteadsShown, displaysShown;
    bool running;
  };
  // Frame 1: 4 alternatives, the switch of phase, 5 displays; then 10 and 10; then the end.
  const Frame table[] = {{0, 5, true}, {0, 15, true}, {0, 25, true}, {0, 25, false}};
  for (std::size_t f = 0; f < std::size(table); ++f) {
    SCOPED_TRACE(f + 1);
    world.Frame(0.016f);
    EXPECT_EQ(CountShown(insteads), table[f].insteadsShown);
    EXPECT_EQ(CountShown(displays), table[f].displaysShown);
    EXPECT_EQ(terrain.startReset, table[f].running);
  }
}

TEST_F(TerrainInformationTest, TheSideDecorationStaysHiddenAtTheLowestEffects) {
  SceneObject& side = world.CreateObject("TwoSide", &segment);
  terrain.objectTwoSide = side.Handle();
  terrain.GetStart();
  for (const int level : {0, 1, 2, 3}) {
    Modules::reducedEffect = level;
    for (const bool safe : {false, true}) {
      side.SetActive(level == 2);  // the opposite of what the laying must give
      // No frame is run even when `safe` is true, so the decoration must be set inside the call
      // and not by the staged part.
      terrain.Restart(safe);
      EXPECT_EQ(Shown(side), level != 2) << level << " " << safe;
    }
  }
}

}  // namespace
}  // namespace tramvolta
