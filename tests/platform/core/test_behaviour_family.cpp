// Behaviour families: a type built on another behaviour type keeps its own hooks, routines,
// fields and copy, through two levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

using Lines = std::vector<std::string>;

// The family base: a pick-up with a value, which itself has no per-frame hook.
class Pickup : public BehaviourOf<Pickup> {
 public:
  Lines* log = nullptr;
  int value = 1;

  static void DeclareRoutines(RoutinesOf<Pickup>& r) { r.Add("Collect", &Pickup::Collect); }
  void Collect() { Note("collect " + std::to_string(value)); }
  void OnCreated() override { Note("created"); }
  void OnDestroyed() override { Note("destroyed"); }

 protected:
  void Note(const std::string& what) {
    if (log != nullptr) log->push_back(Object().Name() + " " + what);
  }
};

// First level: spins every frame.
class SpinningPickup : public BehaviourOf<SpinningPickup, Pickup> {
 public:
  float speed = 90;
  static void DeclareRoutines(RoutinesOf<SpinningPickup>& r) {
    r.Add("Spin", &SpinningPickup::Spin);
  }
  void Spin() { Note("spin " + std::to_string(static_cast<int>(speed))); }
  void OnFrame() override { Note("frame"); }
};

// Second level: also steps with the physics, and is not meant to be derived from.
class MagnetCoin final : public BehaviourOf<MagnetCoin, SpinningPickup> {
 public:
  std::string label = "coin";
  void OnFixedStep() override { Note("fixed " + label); }
};

// Derives from a behaviour without passing through BehaviourOf: refused when attached.
class Careless final : public Pickup {};

TEST(BehaviourFamily, TheMostDerivedTypeIsHookedCopiedAndCalled) {
  World world;
  Lines log;
  SceneObject& original = world.CreateTemplate("coin");
  MagnetCoin& coin = original.AddBehaviour<MagnetCoin>();
  coin.log = &log;
  coin.value = 5;
  coin.speed = 180;
  coin.label = "gold";

  SceneObject& copy = world.Instantiate(original);
  auto* copied = copy.GetBehaviour<MagnetCoin>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->value, 5);
  EXPECT_EQ(copied->speed, 180);
  EXPECT_EQ(copied->label, "gold");
  // Found through every level of the family.
  EXPECT_EQ(copy.GetBehaviour<Pickup>(), copied);
  EXPECT_EQ(copy.GetBehaviour<SpinningPickup>(), copied);

  world.Frame(0.02f);
  EXPECT_TRUE(copy.SendMessage("Collect"));
  EXPECT_TRUE(copy.SendMessage("Spin"));
  world.Destroy(copy);
  world.Frame(0.0f);
  EXPECT_EQ(log, (Lines{"coin created", "coin fixed gold", "coin frame", "coin collect 5",
                        "coin spin 180", "coin destroyed"}));
}

TEST(BehaviourFamily, EachLevelHasItsOwnRoutinesAndItsBasesOnes) {
  EXPECT_TRUE(Pickup::RoutineTableOf().Has("Collect"));
  EXPECT_FALSE(Pickup::RoutineTableOf().Has("Spin"));
  EXPECT_TRUE(MagnetCoin::RoutineTableOf().Has("Collect"));
  EXPECT_TRUE(MagnetCoin::RoutineTableOf().Has("Spin"));
}

TEST(BehaviourFamilyDeathTest, ADerivedTypeWithoutBehaviourOfIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  World world;
  SceneObject& object = world.CreateObject("careless");
  EXPECT_DEATH(object.AddBehaviour<Careless>(), "without BehaviourOf");
}

}  // namespace
}  // namespace tramvolta::platform
