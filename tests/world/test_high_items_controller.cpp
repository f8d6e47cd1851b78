// The air lane during flights: where its coins go and when, the lane changes with their
// half-way coin, the air items beside the lane, the waits when the pools run dry, the
// clearing when the flight ends, and the pick-up effect pools.
#include "world/high_items_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "track_test.h"
#include "world/effects/particle_effects.h"
#include "world/track_row.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector3;

// A row of one segment, as the streamer keeps it.
class FixtureRow final : public platform::BehaviourOf<FixtureRow, TrackRow> {
 public:
  SceneObject* LastSegment() const override { return last.Get(); }
  platform::ObjectHandle last;
};

class HighItemsTest : public test_support::TrackTest {
 protected:
  HighItemsTest() {
    Modules::poolOthers = others.Handle();
    camera.SetTag(std::string(platform::kMainCameraTag));
    camera.AddBehaviour<FixtureRow>().last = segment.Handle();
  }
  void Coins(int count) {
    for (int i = 0; i < count; ++i) {
      ItemInformation& coin = Item(TypeItems::coin, 0, &others, true);
      coin.Object().SetActive(false);
      air.listCoins.push_back(coin.Object().Handle());
    }
  }
  void Items(const std::vector<TypeItems>& kinds) {
    for (TypeItems kind : kinds) {
      ItemInformation& item = Item(kind, 0, &others, true);
      item.Object().SetActive(false);
      air.listItems.push_back(item.Object().Handle());
    }
  }
  std::vector<SceneObject*> ActiveOf(const std::vector<platform::ObjectHandle>& list) {
    std::vector<SceneObject*> active;
    for (const auto& h : list) {
      if (h->ActiveSelf()) active.push_back(h.Get());
    }
    return active;
  }
  // A physics step with the track carrying the row towards the hero by `move`.
  void Travel(int steps, float move) {
    for (int i = 0; i < steps; ++i) {
      segment.SetLocalPosition(segment.LocalPosition() - Vector3{0, 0, move});
      Steps(1);
    }
  }

  SceneObject& others = world.CreateObject("PoolOthers");
  HighItemsController& air = others.AddBehaviour<HighItemsController>();
  SceneObject& camera = world.CreateObject("Main Camera");
  SceneObject& segment = world.CreateObject("TerrainA00");
};

TEST_F(HighItemsTest, AFlightStreamsCoinsAlongTheLaneWithTheTrack) {
  EXPECT_TRUE(others.Persistent()) << "the pools serve every later scene";
  Coins(4);
  Steps(3);
  EXPECT_TRUE(ActiveOf(air.listCoins).empty()) << "no flight, no lane";
  Modules::useRocket = true;
  Steps(1);
  SceneObject& first = *air.listCoins[0].Get();
  ASSERT_TRUE(Shown(first));
  EXPECT_EQ(first.Position(), (Vector3{0, 27, 50}));
  EXPECT_EQ(first.Parent(), &segment) << "it travels with the track";
  EXPECT_EQ(air.runCoinLane, 1);
  EXPECT_GE(air.totalCoinLane, 15);
  EXPECT_LT(air.totalCoinLane, 30);
  EXPECT_TRUE(first.GetBehaviour<ItemInformation>()->startNow);

  Travel(1, 4.5f);
  EXPECT_EQ(ActiveOf(air.listCoins).size(), 1u) << "the last coin is not yet 5 away";
  Travel(1, 0.5f);
  ASSERT_EQ(ActiveOf(air.listCoins).size(), 2u);
  EXPECT_EQ(air.listCoins[1]->Position(), (Vector3{0, 27, 50}));
  EXPECT_EQ(air.oldIndexCoins, 1);
  EXPECT_EQ(air.runCoinLane, 2);

  // Every coin is out: the lane waits for one to come back.
  Travel(2, 5);
  EXPECT_EQ(ActiveOf(air.listCoins).size(), 4u);
  Travel(3, 5);
  EXPECT_EQ(air.runCoinLane, 4);
  air.listCoins[0]->SetActive(false);  // passed behind the hero
  Travel(1, 5);
  EXPECT_EQ(air.runCoinLane, 5);
  EXPECT_EQ(air.oldIndexCoins, 0);

  // The flight ends: every air coin goes at once, once.
  Modules::useRocket = false;
  Steps(1);
  EXPECT_TRUE(ActiveOf(air.listCoins).empty());
  EXPECT_TRUE(air.lockAllItem);
  air.listCoins[2]->SetActive(true);
  Steps(1);
  EXPECT_TRUE(Shown(*air.listCoins[2].Get())) << "cleared once per landing, not each step";
}

TEST_F(HighItemsTest, ALaneChangeBendsThroughAHalfWayCoin) {
  Coins(8);
  air.rangeChange = {3, 4};  // runs of three coins
  Modules::useRocket = true;
  Steps(1);
  std::vector<float> xs;
  for (int i = 0; i < 6; ++i) {
    Travel(1, 5);
    xs.push_back(air.listCoins[static_cast<std::size_t>(air.oldIndexCoins)]->Position().x);
  }
  // The middle run ends; a side lane s is reached through s/2, and left the same way.
  const float side = xs[3];
  ASSERT_TRUE(side == 5 || side == -5) << side;
  EXPECT_EQ(xs, (std::vector<float>{0, 0, side / 2, side, side / 2, 0}));
}

TEST_F(HighItemsTest, ATrampolineJumpPutsTwoItemsBesideTheLaneAtItsEighthCoin) {
  Coins(12);
  Items({TypeItems::jetpack, TypeItems::hoverbike});
  Modules::useJumper = true;
  Steps(1);
  Travel(6, 5);
  EXPECT_EQ(air.runCoinLane, 7);
  EXPECT_TRUE(ActiveOf(air.listItems).empty());
  Travel(1, 5);
  ASSERT_EQ(air.runCoinLane, 8);
  std::vector<SceneObject*> placed = ActiveOf(air.listItems);
  ASSERT_EQ(placed.size(), 2u) << "flight power-ups are welcome on a trampoline";
  std::vector<float> lanes{placed[0]->Position().x, placed[1]->Position().x};
  std::sort(lanes.begin(), lanes.end());
  EXPECT_EQ(lanes, (std::vector<float>{-5, 5}));
  for (SceneObject* item : placed) {
    EXPECT_EQ(item->Position().y, 27);
    EXPECT_EQ(item->Position().z, 50);
    EXPECT_EQ(item->Parent(), &segment);
  }
}

TEST_F(HighItemsTest, AirItemsNeedEnoughFreeItemsOfTheRightKind) {
  struct Case {
    const char* name;
    bool jumper;
    std::vector<TypeItems> kinds;
    std::size_t placed;
  };
  const Case cases[] = {
      {"one item for two lanes", true, {TypeItems::magnet}, 0},
      {"a flight power-up in a flight", false, {TypeItems::jetpack, TypeItems::hoverbike}, 0},
      {"a magnet in a flight", false, {TypeItems::magnet, TypeItems::jetpack}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    air.ResetAllItems();
    air.listItems.clear();
    air.listCoins.clear();
    Coins(12);
    Items(c.kinds);
    air.percentItems = 100;
    air.indexLane = air.oldLane = 0;
    air.oldIndexCoins = 0;
    Modules::useJumper = c.jumper;
    Modules::useRocket = !c.jumper;
    Steps(1);
    Travel(7, 5);
    ASSERT_EQ(air.runCoinLane, 8);
    // A flight picks one lane or two; with one free kind only the one-lane choice places.
    const std::vector<SceneObject*> placed = ActiveOf(air.listItems);
    EXPECT_LE(placed.size(), c.placed);
    for (const SceneObject* item : placed)
      EXPECT_EQ(item->GetBehaviour<ItemInformation>()->typeItem, TypeItems::magnet);
    Modules::useJumper = Modules::useRocket = false;
    Steps(1);
  }
}

TEST_F(HighItemsTest, EffectsComeFromTheFirstFreeEntryOfTheirPool) {
  std::vector<SceneObject*> eats;
  for (int i = 0; i < 2; ++i) {
    SceneObject& effect = world.CreateObject("EatCoin", &others);
    effect.AddBehaviour<PlayParticle>();
    world.CreateObject("Particles", &effect).AddBehaviour<platform::ParticleSystem>();
    air.listParEatCoins.push_back(effect.Handle());
    eats.push_back(&effect);
  }
  air.PlayEffectEatCoins({1, 2, 3});
  EXPECT_EQ(eats[0]->Position(), (Vector3{1, 2, 3}));
  EXPECT_TRUE(eats[0]->GetBehaviour<PlayParticle>()->IsPlay());
  air.PlayEffectEatCoins({4, 5, 6});
  EXPECT_EQ(eats[1]->Position(), (Vector3{4, 5, 6}));
  air.PlayEffectEatCoins({7, 8, 9});  // all busy: nothing moves
  EXPECT_EQ(eats[0]->Position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(eats[1]->Position(), (Vector3{4, 5, 6}));
  air.PlayEffectEatItems({1, 1, 1});  // an empty pool: nothing happens
}

}  // namespace
}  // namespace tramvolta
