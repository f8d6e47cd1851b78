// The pool: built a few copies per physics step with its progress, copies lent by activation
// and taken back, never destroyed, and a clear word when it has none left or nothing to copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/pool.h"
#include "platform/core/world.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

constexpr float kStep = Time::kFixedDeltaTime;  // one physics step a frame

// Counts the life of a pooled copy.
class Segment final : public BehaviourOf<Segment> {
 public:
  void OnCreated() override { ++created; }
  void OnEnabled() override { ++enabled; }
  void OnDisabled() override { ++disabled; }
  void OnDestroyed() override { ++destroyed; }
  int created = 0, enabled = 0, disabled = 0, destroyed = 0;
};

// A pool of copies of a small segment template (an object with one child).
Pool& MakePool(World& world, int count, int perStep = 1) {
  SceneObject& segment = world.CreateTemplate("segment");
  segment.AddBehaviour<Segment>();
  world.CreateObject("rails", &segment);
  Pool& pool = world.CreateObject("pool").AddBehaviour<Pool>();
  pool.count = count;
  pool.perStep = perStep;
  pool.templateObject = segment.Handle();
  return pool;
}

void Steps(World& world, int n) {
  for (int i = 0; i < n; ++i)
    world.Frame(kStep);
}

class PoolTest : public ::testing::Test {
 protected:
  Pool& MakePool(int count, int perStep = 1) { return platform::MakePool(world, count, perStep); }
  void Steps(int n) { platform::Steps(world, n); }
  World world;
};

TEST(Pool, BuildsOverPhysicsStepsAndReportsItsProgress) {
  struct Case {
    int count, perStep;
    std::vector<float> progress;  // after each physics step
  };
  for (const Case& c : {Case{5, 1, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}}, Case{5, 2, {0.4f, 0.8f, 1.0f}},
                        Case{3, 10, {1.0f}}}) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", per step " + std::to_string(c.perStep));
    World world;
    Pool& pool = MakePool(world, c.count, c.perStep);
    EXPECT_EQ(pool.Progress(), 0.0f);
    for (std::size_t k = 0; k < c.progress.size(); ++k) {
      EXPECT_FALSE(pool.IsBuilt());
      Steps(world, 1);
      EXPECT_FLOAT_EQ(pool.Progress(), c.progress[k]) << "after step " << k + 1;
    }
    EXPECT_TRUE(pool.IsBuilt());
    Steps(world, 3);
    EXPECT_EQ(pool.BuiltCount(), static_cast<std::size_t>(c.count));  // no more than asked
  }
}

TEST_F(PoolTest, CopiesWaitInactiveUnderThePoolAfterTheirCreation) {
  Pool& pool = MakePool(2);
  Steps(2);
  ASSERT_EQ(pool.Object().ChildCount(), 2u);
  for (const ObjectHandle& copy : pool.Instances()) {
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Parent(), &pool.Object());
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->ChildCount(), 1u);  // the whole tree is copied
    const Segment* s = copy->GetBehaviour<Segment>();
    EXPECT_EQ(s->created, 1);
    EXPECT_EQ(s->disabled, 1);
  }
}

TEST_F(PoolTest, TakeAndReturnLendCopiesByActivationAndNeverDestroyThem) {
  Pool& pool = MakePool(2);
  Steps(2);
  SceneObject* a = pool.Take();
  SceneObject* b = pool.Take();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_EQ(pool.TakenCount(), 2u);

  // The track moves a copy elsewhere; taking it back puts it under the pool again.
  SceneObject& row = world.CreateObject("row");
  a->SetParent(&row);
  pool.Return(*a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->Parent(), &pool.Object());
  EXPECT_EQ(pool.Take(), a);  // the same copy comes out again

  ObjectHandle handleA = a->Handle();
  for (int round = 0; round < 3; ++round) {
    pool.Return(*a);
    a = pool.Take();
  }
  Steps(5);
  EXPECT_TRUE(handleA);
  EXPECT_EQ(a->GetBehaviour<Segment>()->destroyed, 0);
  EXPECT_EQ(a->GetBehaviour<Segment>()->created, 1);
  EXPECT_EQ(world.ObjectCount(), 1u + 2u + 1u + 2u * 2u);  // template tree, pool, row, copies
}

TEST_F(PoolTest, WhenAllAreOutTakeGivesNoneAndSaysSoOnce) {
  test_support::WarningCapture warnings;
  Pool& pool = MakePool(1);
  EXPECT_EQ(pool.Take(), nullptr);  // nothing built yet
  Steps(1);
  SceneObject* only = pool.Take();
  ASSERT_NE(only, nullptr);
  warnings.lines.clear();
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_EQ(pool.Take(), nullptr);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("no copy left"), std::string::npos);
  pool.Return(*only);
  EXPECT_EQ(pool.Take(), only);
}

TEST_F(PoolTest, ReturningWhatIsNotOutIsRefused) {
  test_support::WarningCapture warnings;
  Pool& pool = MakePool(1);
  Steps(1);
  SceneObject& stranger = world.CreateObject("stranger");
  pool.Return(stranger);
  EXPECT_TRUE(stranger.ActiveSelf());
  pool.Return(*pool.Instances()[0].Get());  // never taken
  ASSERT_EQ(warnings.lines.size(), 2u);
  EXPECT_NE(warnings.lines[0].find("does not belong"), std::string::npos);
  EXPECT_NE(warnings.lines[1].find("is not out"), std::string::npos);
}

TEST(Pool, WithoutATemplateItIsDoneAtOnceAndSaysWhy) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view message) {
    if (level == LogLevel::error) errors.emplace_back(message);
  });
  World world;
  Pool& pool = world.CreateObject("pool").AddBehaviour<Pool>();
  pool.count = 4;
  world.Frame(kStep);
  Log::SetSink({});
  EXPECT_TRUE(pool.IsBuilt());
  EXPECT_EQ(pool.Progress(), 1.0f);
  EXPECT_EQ(pool.BuiltCount(), 0u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no template"), std::string::npos);
}

TEST(Pool, ACopyOfAPoolTakesTheSettingsAndBuildsItsOwn) {
  World world;
  SceneObject& coin = world.CreateTemplate("coin");
  SceneObject& holder = world.CreateTemplate("holder");
  Pool& pool = holder.AddBehaviour<Pool>();
  pool.count = 2;
  pool.templateObject = coin.Handle();
  SceneObject& copy = world.Instantiate(holder);
  world.Frame(kStep);
  world.Frame(kStep);
  const Pool* copied = copy.GetBehaviour<Pool>();
  EXPECT_TRUE(copied->IsBuilt());
  EXPECT_EQ(copied->BuiltCount(), 2u);
  EXPECT_EQ(pool.BuiltCount(), 0u);  // the template's pool never runs
}

}  // namespace
}  // namespace tramvolta::platform
