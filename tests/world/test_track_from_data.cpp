// The track's types as segment files write them: names in the factory, the enum names, the
// lists of code lists, and a segment read from a file laid with its contents.
#include <gtest/gtest.h>

#include <string>

#include "content/game_content.h"
#include "platform/core/world.h"
#include "world/barrier_controller.h"
#include "world/bonus_road_down.h"
#include "world/create_pool_terrains.h"
#include "world/effects/effects_test.h"
#include "world/high_items_controller.h"
#include "world/item_information.h"
#include "world/terrain_information.h"

namespace tramvolta {
namespace {

using namespace platform;

// Checks that segment files reach the track's behaviours intact. JSON text goes through the
// content loader's `ParseScene`, which builds objects in the fixture's world, and the tests then
// read the fields back or lay the segment. One test gives a wrong enum name and expects a readable
// problem instead. The last runs `GetStart` and then `Restart` on a loaded segment, so references
// between its objects must have been resolved by then.
class TrackFromDataTest : public test_support::EffectsTest {
 protected:
  TrackFromDataTest() { content::DefineGameLayers(world); }
  // Wraps the given objects in a scene document and returns the first root, or null when nothing
  // was read. A failed read is reported with `EXPECT_TRUE`, since gtest's fatal assertions cannot
  // be used in a function that returns a value; callers that use the result therefore check it for
  // null.
  SceneObject* Load(const std::string& objects) {
    SceneLoadResult read =
        content.Loader().ParseScene(R"({"objects": [)" + objects + "]}", "track.json");
    EXPECT_TRUE(read.Ok()) << read.Text();
    return read.roots.empty() ? nullptr : read.roots.front().Get();
  }

  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
};

TEST_F(TrackFromDataTest, AFileNamesEveryFieldAndChoice) {
  // One object carries all seven behaviours. Several fields are left out on purpose of the checks
  // below, which then see the defaults beside the values read.
  SceneObject* o = Load(R"({"name": "Train", "behaviours": [
      {"type": "BarrierController", "lengthBarrier": 30, "speedMove": -0.4, "farMoreHide": 5},
      {"type": "BarrierInformation", "typeBarrier": "neverFall", "typeFalling": "policeCatch",
       "neverDestroy": true, "isWallLeft": true},
      {"type": "ItemInformation", "typeItem": "jetpack", "percentShow": 60, "heightItem": true},
      {"type": "BonusRoadDown", "timeFall": [0.2, 0.3], "percentPlay": 50},
      {"type": "HighItemsController", "rangeChange": [10, 20]},
      {"type": "CreatePoolTerrains", "listSceneTerrain": [{"listTerrain": ["A00", "A01"]},
                                                          {"listTerrain": ["B00"]}]},
      {"type": "TerrainInformation", "codeTerrain": "A03", "lengthTerrain": 60,
       "listTerrainRan": ["A04"], "percentRan": 30}]})");
  ASSERT_NE(o, nullptr);
  const auto& barrier = *o->GetBehaviour<BarrierController>();
  EXPECT_EQ(barrier.lengthBarrier, 30);
  EXPECT_FLOAT_EQ(barrier.speedMove, -0.4f);
  // The file gives no `percentShow` for the barrier, so this is its default; the 60 belongs to the
  // item on the same object and must not leak across.
  EXPECT_EQ(barrier.percentShow, 100);
  EXPECT_EQ(barrier.distancePlay, 70);
  const auto& info = *o->GetBehaviour<BarrierInformation>();
  EXPECT_EQ(info.typeBarrier, TypeBarrier::neverFall);
  EXPECT_EQ(info.typeFalling, TypeFalling::policeCatch);
  EXPECT_TRUE(info.neverDestroy);
  EXPECT_TRUE(info.isWallLeft);
  const auto& item = *o->GetBehaviour<ItemInformation>();
  EXPECT_EQ(item.typeItem, TypeItems::jetpack);
  EXPECT_EQ(item.speedRotate, 50);
  // Not in the file either: -1 is the default, as 50 is for `speedRotate`.
  EXPECT_EQ(item.indexText, -1);
  const auto& plate = *o->GetBehaviour<BonusRoadDown>();
  EXPECT_EQ(plate.timeFall, (Vector2{0.2f, 0.3f}));
  EXPECT_EQ(plate.speedDownTrap, 70);
  const auto& air = *o->GetBehaviour<HighItemsController>();
  EXPECT_EQ(air.rangeChange, (Vector2{10, 20}));
  EXPECT_EQ(air.heighItems, 27);
  EXPECT_TRUE(air.lockAllItem);
  const auto& pool = *o->GetBehaviour<CreatePoolTerrains>();
  ASSERT_EQ(pool.listSceneTerrain.size(), 2u);
  // Each inner object becomes one entry with its own list, so the codes stay grouped: A00 and A01
  // in the first, B00 in the second.
  EXPECT_EQ(pool.listSceneTerrain[0].listTerrain, (std::vector<std::string>{"A00", "A01"}));
  const auto& terrain = *o->GetBehaviour<TerrainInformation>();
  EXPECT_EQ(terrain.codeTerrain, "A03");
  EXPECT_EQ(terrain.listTerrainRan, std::vector<std::string>{"A04"});
  EXPECT_TRUE(terrain.supportMenu);
  EXPECT_EQ(terrain.handelPerTime, 10);
}

TEST_F(TrackFromDataTest, AnUnknownChoiceIsAProblem) {
  const std::string file = R"({"objects": [{"name": "Block", "behaviours": [
      {"type": "BarrierInformation", "typeBarrier": "sometimes"}]}]})";
  // Calls the loader directly, because `Load` would fail the test on a read that is not Ok.
  SceneLoadResult read = content.Loader().ParseScene(file, "track.json");
  EXPECT_FALSE(read.Ok());
  // The problem text must quote a valid choice, so that whoever edits the file can see what is
  // accepted.
  EXPECT_NE(read.Text().find("\"neverFall\""), std::string::npos) << read.Text();
}

TEST_F(TrackFromDataTest, ASegmentFromAFileIsLaidWithItsContents) {
  // This fixture derives from `EffectsTest`, not `TrackTest`, so the play state is set by hand
  // before the segment is laid.
  Modules::gameGuide = "NO";
  Modules::statusGame = StatusGame::play;
  // The container paths start at the root's name and point to children that appear later in the
  // same text, as does the block's `objectOther`.
  SceneObject* segment = Load(R"({"name": "TerrainA00", "behaviours": [
      {"type": "TerrainInformation", "codeTerrain": "A00", "lengthTerrain": 60,
       "containDisplays": "TerrainA00/Displays", "containInsteads": "TerrainA00/Insteads",
       "coinDisplays": "TerrainA00/CoinDisplays", "coinInsteads": "TerrainA00/CoinInsteads"}],
    "children": [
      {"name": "Displays", "children": [
        {"name": "Block", "position": [0, 0, 20], "behaviours": [
          {"type": "BarrierController", "lengthBarrier": 1, "percentShow": 0,
           "objectOther": "TerrainA00/Insteads/Key"}]}]},
      {"name": "Insteads", "children": [
        {"name": "Key", "position": [0, 1.2, 20], "behaviours": [
          {"type": "ItemInformation", "typeItem": "key"}]}]},
      {"name": "CoinDisplays", "children": [{"name": "Row", "children": [
        {"name": "Coin", "position": [5, 1.2, 10], "behaviours": [{"type": "ItemInformation"}],
         "children": [{"name": "Mesh"}]}]}]},
      {"name": "CoinInsteads"}]})");
  ASSERT_NE(segment, nullptr);
  auto& terrain = *segment->GetBehaviour<TerrainInformation>();
  terrain.GetStart();
  // Block and Coin are the displays and Key the one alternative. Coin is found one level down,
  // inside Row, while the empty CoinInsteads adds nothing.
  ASSERT_EQ(terrain.listDisplays.size(), 2u);
  ASSERT_EQ(terrain.listInsteads.size(), 1u);
  // Block has `percentShow` 0, so it never stays and hands over to Key. Key is also an alternative
  // that the reset hides, so it must be hidden before Block starts, or the handover would be
  // undone.
  terrain.Restart(false);
  EXPECT_FALSE(segment->FindChild("Displays/Block")->ActiveSelf());
  EXPECT_TRUE(segment->FindChild("Insteads/Key")->ActiveSelf()) << "the block gave way";
  EXPECT_TRUE(segment->FindChild("CoinDisplays/Row/Coin")->ActiveSelf());
  // The coin object is active while its Mesh child is off, so the object's own flag does not tell
  // whether the coin can be seen.
  EXPECT_FALSE(segment->FindChild("CoinDisplays/Row/Coin/Mesh")->ActiveSelf());
}

}  // namespace
}  // namespace tramvolta
