// The pick-up templates as the track places them: each is a trigger of its kind that the hero
// can reach where it floats, with an upright spinning model, and the persistent pool holder
// lists only copies of the right kind that wait hidden.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/shape_geometry.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "world/effects/effects_test.h"
#include "world/effects/particle_effects.h"
#include "world/high_items_controller.h"
#include "world/item_information.h"

namespace tramvolta {
namespace {

using namespace platform;

// The hero's capsule (0.75 across its radius, 4 tall from its feet) as a box, with its feet
// at `feetY`; `widened` doubles its width as a flight does.
Aabb HeroBounds(float x, float feetY, bool widened) {
  const float half = widened ? 1.5f : 0.75f;
  return {{x - half, feetY, -0.75f}, {x + half, feetY + 4, 0.75f}};
}

Aabb TriggerBounds(const Collider& trigger, const Vector3& itemAt) {
  WorldPose pose;
  pose.position = itemAt;
  return PlaceShape(trigger.Shape(), pose).Bounds();
}

bool IsBelow(const SceneObject& object, const SceneObject& root) {
  for (const SceneObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
    if (o == &root) return true;
  }
  return false;
}

class ItemTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::DefineGameLayers(world);
    ASSERT_TRUE(content.LoadResources().empty());
  }
  SceneObject* Load(const char* name) {
    SceneLoadResult read = content.Loader().LoadTemplate(name);
    EXPECT_TRUE(read.Ok()) << read.Text();
    return read.roots.empty() ? nullptr : read.roots.front().Get();
  }

  World world;
  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
};

struct ItemCase {
  const char* name;
  TypeItems kind;
  bool high;
};

const ItemCase kItems[] = {
    {"Coin", TypeItems::coin, false},
    {"Key", TypeItems::key, false},
    {"ItemSneaker", TypeItems::sneaker, false},
    {"ItemMagnet", TypeItems::magnet, false},
    {"ItemJetpack", TypeItems::jetpack, false},
    {"ItemTrampoline", TypeItems::trampoline, false},
    {"ItemXPoint", TypeItems::xpoint, false},
    {"ItemHoverbike", TypeItems::hoverbike, false},
    {"ItemBalloon", TypeItems::balloon, false},
    {"ItemMysteryBox", TypeItems::mysteryBox, false},
    {"ItemMission", TypeItems::missions, false},
    {"ItemChallenge", TypeItems::challenge, false},
    {"ItemRoadBonus", TypeItems::roadBonus, false},
    {"ItemBoxBonus", TypeItems::boxBonus, false},
    {"CoinAir", TypeItems::coin, true},
    {"AirMagnet", TypeItems::magnet, true},
    {"AirSneaker", TypeItems::sneaker, true},
    {"AirXPoint", TypeItems::xpoint, true},
    {"AirJetpack", TypeItems::jetpack, true},
    {"AirHoverbike", TypeItems::hoverbike, true},
    {"AirMysteryBox", TypeItems::mysteryBox, true},
    {"AirKey", TypeItems::key, true},
};

TEST_F(ItemTemplatesTest, EachItemIsATriggerOfItsKindWithAnUprightModel) {
  const int barrier = world.NameToLayer("ZNV-Barrier");
  for (const ItemCase& c : kItems) {
    SCOPED_TRACE(c.name);
    SceneObject* root = Load(c.name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Layer(), barrier);
    const auto* trigger = root->GetBehaviour<Collider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    const auto* info = root->GetBehaviour<ItemInformation>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->typeItem, c.kind);
    EXPECT_EQ(info->heightItem, c.high);

    // The model turns about the world's vertical, like a top: a model laid on its side
    // would only roll in its own plane and never be seen to spin.
    const SceneObject* model = info->meshShow.Get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(IsBelow(*model, *root));
    const Vector3 up = model->Rotation() * Vector3{0, 1, 0};
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);
    const auto* renderer = model->GetBehaviour<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_GT(renderer->mesh->TriangleCount(), 0u);

    // Coins and high items hide their children until the hero is near, and the pick-up
    // takes an unrevealed coin by its first child being inactive: the model comes first,
    // and a shadow must be among the hidden parts, not on the root that stays active.
    if (c.kind == TypeItems::coin || c.high) {
      EXPECT_EQ(model, root->Child(0));
    }
    EXPECT_EQ(root->GetBehaviour<BlobShadow>(), nullptr);
    const bool shadowed = !root->GetBehavioursInChildren<BlobShadow>(true).empty();
    EXPECT_EQ(shadowed, !c.high);
  }
}

// Ground items sit with their centre 1.2 up in a lane, air items 27 up, where the hero flies
// with its feet at 20 and its collider twice as wide. Each must meet the hero in its own lane
// and not the hero one lane over.
TEST_F(ItemTemplatesTest, EachTriggerMeetsTheHeroInItsLaneOnly) {
  for (const ItemCase& c : kItems) {
    SCOPED_TRACE(c.name);
    SceneObject* root = Load(c.name);
    ASSERT_NE(root, nullptr);
    const Collider& trigger = *root->GetBehaviour<Collider>();
    const Vector3 at{0, c.high ? 27.0f : 1.2f, 0};
    const Aabb reach = TriggerBounds(trigger, at);
    const float feet = c.high ? 20.0f : 0.0f;
    EXPECT_TRUE(reach.Overlaps(HeroBounds(0, feet, c.high)));
    EXPECT_FALSE(reach.Overlaps(HeroBounds(5, feet, c.high)));
    if (!c.high) {
      const Aabb rolling{{-0.75f, 0, -0.75f}, {0.75f, 2, 0.75f}};
      EXPECT_TRUE(reach.Overlaps(rolling));
    }
  }
}

TEST_F(ItemTemplatesTest, PoolOthersListsHiddenCopiesOfTheRightKinds) {
  SceneObject* pool = Load("PoolOthers");
  ASSERT_NE(pool, nullptr);
  const auto* controller = pool->GetBehaviour<HighItemsController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->heighItems, 27.0f);
  EXPECT_EQ(controller->farMaxItems, 50.0f);
  EXPECT_EQ(controller->distance, 5.0f);

  std::set<const SceneObject*> seen;
  auto entry = [&](const ObjectHandle& handle) -> const SceneObject* {
    const SceneObject* o = handle.Get();
    EXPECT_NE(o, nullptr);
    if (o == nullptr) return nullptr;
    EXPECT_TRUE(IsBelow(*o, *pool));
    EXPECT_FALSE(o->ActiveSelf()) << o->Name() << " would draw while the pool is idle";
    EXPECT_TRUE(seen.insert(o).second) << o->Name() << " is listed twice";
    return o;
  };

  // A lane run is 15 to 29 coins, 5 apart from 50 ahead: enough coins for the longest
  // stretch that is in front of the hero at once.
  EXPECT_GE(controller->listCoins.size(), 30u);
  for (const ObjectHandle& h : controller->listCoins) {
    const SceneObject* coin = entry(h);
    if (coin == nullptr) continue;
    const auto* info = coin->GetBehaviour<ItemInformation>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->typeItem, TypeItems::coin);
    EXPECT_TRUE(info->heightItem);
  }

  // Two items beside the lane need two free candidates; outside a trampoline jump the
  // flights are left out, so at least two must be something else.
  int notFlights = 0;
  std::set<TypeItems> kinds;
  for (const ObjectHandle& h : controller->listItems) {
    const SceneObject* item = entry(h);
    if (item == nullptr) continue;
    const auto* info = item->GetBehaviour<ItemInformation>();
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->typeItem, TypeItems::coin);
    EXPECT_TRUE(info->heightItem);
    kinds.insert(info->typeItem);
    if (info->typeItem != TypeItems::jetpack && info->typeItem != TypeItems::hoverbike)
      ++notFlights;
  }
  EXPECT_GE(notFlights, 2);
  EXPECT_EQ(kinds.count(TypeItems::jetpack), 1u);
  EXPECT_EQ(kinds.count(TypeItems::hoverbike), 1u);

  EXPECT_GE(controller->listParCoins.size(), 4u);
  for (const ObjectHandle& h : controller->listParCoins) {
    const SceneObject* sparkle = entry(h);
    if (sparkle == nullptr) continue;
    const auto systems = sparkle->GetBehavioursInChildren<ParticleSystem>(true);
    ASSERT_FALSE(systems.empty());
    for (const ParticleSystem* s : systems) {
      EXPECT_FALSE(s->looping);
      EXPECT_FALSE(s->playOnStart);
    }
  }

  struct EatPool {
    const std::vector<ObjectHandle>& list;
    const char* sound;
  };
  for (const EatPool& eat : {EatPool{controller->listParEatCoins, "EatCoin"},
                             EatPool{controller->listParEatItems, "EatPowerUp"}}) {
    SCOPED_TRACE(eat.sound);
    EXPECT_GE(eat.list.size(), 4u);
    for (const ObjectHandle& h : eat.list) {
      const SceneObject* effect = entry(h);
      if (effect == nullptr) continue;
      const auto* play = effect->GetBehaviour<PlayParticle>();
      ASSERT_NE(play, nullptr);
      ASSERT_NE(play->audioPlay, nullptr);
      EXPECT_EQ(play->audioPlay->name, eat.sound);
      // Whether it still plays is read from its first child, so that one must be a
      // one-shot system, and none may start by itself.
      ASSERT_GT(effect->ChildCount(), 0u);
      const auto* first = effect->Child(0)->GetBehaviour<ParticleSystem>();
      ASSERT_NE(first, nullptr);
      for (const ParticleSystem* s : effect->GetBehavioursInChildren<ParticleSystem>(true)) {
        EXPECT_FALSE(s->looping);
        EXPECT_FALSE(s->playOnStart);
        EXPECT_LE(s->lifetime * (1 + s->lifetimeSpread) + s->duration,
                  first->lifetime * (1 + first->lifetimeSpread) + first->duration);
      }
    }
  }
}

// The pool holder as the loading scene places it, its effects played as pick-ups play them.
class PoolOthersInPlayTest : public test_support::EffectsTest {
 protected:
  void SetUp() override {
    content::DefineGameLayers(world);
    ASSERT_TRUE(content.LoadResources().empty());
    SceneLoadResult read = content.Loader().ParseScene(
        R"({"objects": [{"template": "PoolOthers", "name": "PoolOthers"}]})", "loading.json");
    ASSERT_TRUE(read.Ok()) << read.Text();
    controller = read.roots.front().Get()->GetBehaviour<HighItemsController>();
    Steps(1);
  }
  static int Playing(const std::vector<ObjectHandle>& pool) {
    int playing = 0;
    for (const ObjectHandle& h : pool)
      playing += h.Get()->GetBehaviour<PlayParticle>()->IsPlay();
    return playing;
  }

  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
  HighItemsController* controller = nullptr;
};

// Each pick-up takes a copy that is not still playing, so quick pick-ups each get their own
// burst; a full pool leaves the copies where they are; a finished burst frees its copy.
TEST_F(PoolOthersInPlayTest, EachPickUpTakesAFreeEffectUntilThePoolIsBusy) {
  for (const bool coins : {true, false}) {
    SCOPED_TRACE(coins ? "coins" : "items");
    const std::vector<ObjectHandle>& pool =
        coins ? controller->listParEatCoins : controller->listParEatItems;
    auto play = [this, coins](const Vector3& at) {
      if (coins) {
        controller->PlayEffectEatCoins(at);
      } else {
        controller->PlayEffectEatItems(at);
      }
    };
    const int size = static_cast<int>(pool.size());
    for (int i = 0; i < size; ++i) {
      play({static_cast<float>(i), 1.2f, 0});
      EXPECT_EQ(Playing(pool), i + 1);
      EXPECT_EQ(pool[static_cast<std::size_t>(i)].Get()->Position().x, static_cast<float>(i));
    }
    play({50, 1.2f, 0});
    for (const ObjectHandle& h : pool)
      EXPECT_LT(h.Get()->Position().x, 50);
    Seconds(1.5f);
    EXPECT_EQ(Playing(pool), 0);
  }
}

TEST_F(PoolOthersInPlayTest, ARevealedCoinSparklesUntilTheBurstIsOver) {
  SceneObject& coin = world.CreateObject("Coin");
  coin.SetPosition({0, 1.2f, 30});
  controller->PlayEffectCoin(coin);
  ASSERT_EQ(coin.ChildCount(), 1u);
  auto* sparkle = coin.Child(0)->GetBehaviourInChildren<ParticleSystem>();
  ASSERT_NE(sparkle, nullptr);
  Steps(2);
  EXPECT_GT(sparkle->ParticleCount(), 0u);
  Seconds(1);
  EXPECT_FALSE(sparkle->IsPlaying());
}

}  // namespace
}  // namespace tramvolta
