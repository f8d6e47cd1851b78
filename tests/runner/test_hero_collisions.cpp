// The hero's contacts in the real physics world (the shipped hero's capsule, obstacle boxes
// driven into it as the track drives them), and what follows from them: stumbles and the
// chaser's distance, the hoverboard that absorbs a crash, the wall ride, the crash sequences
// and the save-me box after them.
#include <cmath>
#include <string>
#include <vector>

#include "pages/page_main_game.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "runner_test.h"
#include "world/barrier_controller.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// Notes which objects the hero's body began to touch.
class TouchLog final : public platform::BehaviourOf<TouchLog> {
 public:
  void OnContactBegin(const platform::Contact& contact) override {
    if (SceneObject* other = contact.other.Get()) names.push_back(other->Name());
  }
  bool Touched(const std::string& name) const {
    for (const std::string& n : names) {
      if (n == name) return true;
    }
    return false;
  }
  std::vector<std::string> names;
};

// The save-me box's countdown, as the box answers it by name.
class SaveMeBox final : public platform::BehaviourOf<SaveMeBox> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<SaveMeBox>& r) {
    r.Add("StartShowMessage", &SaveMeBox::StartShowMessage);
  }
  void StartShowMessage() { ++started; }
  int started = 0;
};

struct ObstacleBox {
  Vector3 position;
  Vector3 size;
  TypeBarrier type = TypeBarrier::normal;
  TypeFalling falling = TypeFalling::front;
  bool supportSkis = false;
};

class HeroCollisionsTest : public test_support::RunnerTest {
 protected:
  HeroCollisionsTest() {
    MakeHud();
    AddGround();

    heroObject = &Copy("Hero001");
    hero = heroObject->GetBehaviour<HeroController>();
    log = &heroObject->AddBehaviour<TouchLog>();
    Modules::mainCharacter = heroObject->Handle();
    hero->SetRigibodyNormal();
    Modules::gameGuide = "NO";
    Modules::speedGame = 1.5f;
    Modules::speedSlowCollider = 0.5f;  // told apart from the normal 1
    Frames(10);                         // standing on the ground
    Modules::statusGame = StatusGame::play;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }
  void RunSeconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  SceneObject& Obstacle(const std::string& name, const ObstacleBox& box) {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(world.NameToLayer("ZNV-Barrier"));
    o.SetLocalPosition(box.position);
    o.SetLocalScale(box.size);
    o.AddBehaviour<platform::BoxCollider>();
    auto& info = o.AddBehaviour<BarrierInformation>();
    info.typeBarrier = box.type;
    info.typeFalling = box.falling;
    info.supportSkis = box.supportSkis;
    return o;
  }

  // Moves the obstacle by `perSecond` each frame, after the frame as the track does, until the
  // hero has touched it; false when it never did within `seconds`.
  bool DriveUntilTouched(SceneObject& obstacle, const Vector3& perSecond, float seconds = 3) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.Frame(kFrame);
      if (log->Touched(obstacle.Name())) return true;
      obstacle.SetLocalPosition(obstacle.LocalPosition() + perSecond * kFrame);
    }
    return false;
  }
  // The hero stepped sideways by its transform, as a lane change moves it.
  bool StepHeroUntilTouched(SceneObject& obstacle, float perSecond, float seconds = 3) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.Frame(kFrame);
      if (log->Touched(obstacle.Name())) return true;
      Vector3 p = heroObject->Position();
      p.x += perSecond * kFrame;
      heroObject->SetPosition(p);
    }
    return false;
  }

  // A hoverboard in use, with its timer panel on the HUD.
  void RideHoverboard() {
    Modules::useSkis = true;
    Modules::SetPanelShowItem(TypeItems::hoverboard, {});
  }
  int HoverboardPanels() const {
    int count = 0;
    for (const platform::ObjectHandle& h : Modules::containMesItems->Children()) {
      SceneObject* child = h.Get();
      if (child == nullptr || child->IsDestroyPending()) continue;
      auto* panel = child->GetBehaviour<PanelShowUseItem>();
      if (panel != nullptr && panel->codeItemNow == TypeItems::hoverboard && !panel->Closing())
        ++count;
    }
    return count;
  }

  SceneObject& SaveMe() {
    SceneObject& box = world.CreateObject("MessageSaveMe");
    box.AddBehaviour<SaveMeBox>();
    box.SetActive(false);
    Modules::mesSaveMeBox = box.Handle();
    return box;
  }

  platform::PhysicsWorld physics3d{world};
  SceneObject* heroObject = nullptr;
  HeroController* hero = nullptr;
  TouchLog* log = nullptr;
};

// ---- The side a contact touches, found from real contacts. ----

struct SideCase {
  const char* name;
  ObstacleBox obstacle;
  Vector3 obstacleMove;  // per second
  float heroMoveX;       // per second, when the hero moves instead
  Vector3 heroAt;
  bool falling;
  TypeCollider expected;
};

class ContactSide : public HeroCollisionsTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(ContactSide, IsReadFromTheLastContactPoint) {
  const SideCase& c = GetParam();
  heroObject->SetPosition(c.heroAt);
  hero->checkFalling = c.falling;
  SceneObject& obstacle = Obstacle("Obstacle", c.obstacle);
  const bool touched = c.heroMoveX != 0 ? StepHeroUntilTouched(obstacle, c.heroMoveX)
                                        : DriveUntilTouched(obstacle, c.obstacleMove);
  ASSERT_TRUE(touched);
  EXPECT_EQ(hero->typeCollider, c.expected);
}

// A barrier 2 high and a train front 6 high, met at the top speed on the ground (67.5 units
// a second); side walls in the next lanes; a platform under a falling hero.
INSTANTIATE_TEST_SUITE_P(
    Sides, ContactSide,
    ::testing::Values(
        SideCase{"HeadOnLowBarrier",
                 {{0, 1, 12}, {4.4f, 2, 1}},
                 {0, 0, -67.5f},
                 0,
                 {0, 0, 0},
                 false,
                 TypeCollider::front},
        SideCase{"HeadOnTrainFront",
                 {{0, 3, 12}, {4, 6, 1}},
                 {0, 0, -67.5f},
                 0,
                 {0, 0, 0},
                 false,
                 TypeCollider::front},
        SideCase{"WallOnTheLeft",
                 {{-5, 3, 0}, {4, 6, 30}},
                 {},
                 -8,
                 {0, 0, 0},
                 false,
                 TypeCollider::left},
        SideCase{"WallOnTheRight",
                 {{5, 3, 0}, {4, 6, 30}},
                 {},
                 8,
                 {0, 0, 0},
                 false,
                 TypeCollider::right},
        SideCase{"LandingOnAPlatform",
                 {{0, 1, 0}, {4, 2, 30}, TypeBarrier::neverFall},
                 {},
                 0,
                 {0, 3, 0},
                 true,
                 TypeCollider::bottom},
        // Halfway to the right lane, hit on the left by what stands in the lane it left.
        SideCase{"SideOfThePreviousLaneIsHeadOn",
                 {{0, 1, 12}, {4.4f, 2, 1}},
                 {0, 0, -67.5f},
                 0,
                 {2.5f, 0, 0},
                 false,
                 TypeCollider::front},
        SideCase{"SlowingObstacleWhateverTheSide",
                 {{0, 1, 12}, {4.4f, 2, 1}, TypeBarrier::slowSpeed},
                 {0, 0, -67.5f},
                 0,
                 {0, 0, 0},
                 false,
                 TypeCollider::slower}),
    [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// ---- The rule's edges, on single points in the hero's collision frame. ----

struct PointCase {
  const char* name;
  Vector3 point;  // world; the hero stands at the origin, its collision object's at y 0.9
  ObstacleBox obstacle;
  bool crouching;
  TypeCollider expected;
};

class ContactPoint : public HeroCollisionsTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(ContactPoint, FollowsTheEdgesOfTheRule) {
  const PointCase& c = GetParam();
  heroObject->SetPosition({0, 0, 0});
  hero->isDown = c.crouching;
  SceneObject& obstacle = Obstacle("Obstacle", c.obstacle);
  EXPECT_EQ(hero->ClassifyContact(obstacle, {c.point}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ContactPoint,
    ::testing::Values(
        // 0.3 under the collision object's centre: from below while crouching, head-on while
        // running.
        PointCase{"LowWhileCrouching",
                  {0, 0.6f, 0.75f},
                  {{0, 1, 1}, {4.4f, 2, 1}},
                  true,
                  TypeCollider::bottom},
        PointCase{"LowWhileRunning",
                  {0, 0.6f, 0.75f},
                  {{0, 1, 1}, {4.4f, 2, 1}},
                  false,
                  TypeCollider::front},
        // Two under the top of a normal obstacle is its front face, though under the centre.
        PointCase{"FarUnderATopIsAFrontFace",
                  {0, 0.3f, 0.75f},
                  {{0, 1.5f, 1}, {4.4f, 3, 1}},
                  false,
                  TypeCollider::front},
        // Centred on something to run on in the hero's lane.
        PointCase{"CentredOnARoofIsGround",
                  {0, 2.5f, 0.75f},
                  {{0, 1, 10}, {4.4f, 2, 20}, TypeBarrier::neverFall},
                  false,
                  TypeCollider::bottom},
        PointCase{"NearATopIsGround",
                  {0, 0.3f, 0.75f},
                  {{0, 0.5f, 1}, {4.4f, 1, 1}},
                  false,
                  TypeCollider::bottom},
        // Centred, but the obstacle's middle is already behind the hero's.
        PointCase{"CentredBehindIsGround",
                  {0, 2.5f, 0},
                  {{0, 1, -1}, {4.4f, 2, 1}},
                  false,
                  TypeCollider::bottom},
        PointCase{"AlwaysFallIsHeadOn",
                  {0, 2.5f, 0.75f},
                  {{0, 1, 1}, {4.4f, 2, 1}, TypeBarrier::alwaysFall},
                  false,
                  TypeCollider::front}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

TEST_F(HeroCollisionsTest, AWallFlagTurnsAHeadOnTouchIntoASideOne) {
  SceneObject& wall = Obstacle("Wall", {{0, 1, 1}, {4.4f, 2, 1}, TypeBarrier::alwaysFall});
  wall.GetBehaviour<BarrierInformation>()->isWallRight = true;
  EXPECT_EQ(hero->ClassifyContact(wall, {{0, 2.5f, 0.75f}}), TypeCollider::right);
  wall.GetBehaviour<BarrierInformation>()->isWallLeft = true;
  EXPECT_EQ(hero->ClassifyContact(wall, {{0, 2.5f, 0.75f}}), TypeCollider::left);
  // Without points a contact stays head-on.
  SceneObject& plain = Obstacle("Plain", {{0, 1, 1}, {4.4f, 2, 1}});
  EXPECT_EQ(hero->ClassifyContact(plain, {}), TypeCollider::front);
}

// ---- At the fastest track a thin front cannot pass through the hero in one step. ----

struct SpeedCase {
  const char* name;
  float speed;  // units a second towards the hero
};

class TopSpeed : public HeroCollisionsTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TopSpeed, AOneDeepTrainFrontIsMetHeadOn) {
  const float speed = GetParam().speed;
  // Every phase of the frames against the physics steps (they meet again every 0.1 s).
  for (int phase = 0; phase < 20; ++phase) {
    SCOPED_TRACE(phase);
    Modules::statusGame = StatusGame::play;
    hero->statusHero = StatusHero::run;
    log->names.clear();
    const std::string name = "Front" + std::to_string(phase);
    SceneObject& front =
        Obstacle(name, {{0, 3, 20 + static_cast<float>(phase) * speed * kFrame / 6},
                        {4, 6, 1},
                        TypeBarrier::normal,
                        TypeFalling::backScene});
    // Met by the physics, or between two of its steps: either way the run ends.
    for (int i = 0; i < 120 && Modules::statusGame == StatusGame::play; ++i) {
      world.Frame(kFrame);
      front.SetLocalPosition(front.LocalPosition() + Vector3{0, 0, -speed * kFrame});
    }
    EXPECT_EQ(hero->typeCollider, TypeCollider::front);
    EXPECT_EQ(Modules::statusGame, StatusGame::over);
    front.SetActive(false);
    heroObject->SetPosition({0, 0, 0});
    hero->CancelInvoke();
    Frames(5);
  }
}

// The top ground speed (maximum game speed 1.5 × 45 units a second), an oncoming train on it
// (its own 30 units a second), and twice that under a flight's speed-up.
INSTANTIATE_TEST_SUITE_P(Speeds, TopSpeed,
                         ::testing::Values(SpeedCase{"Ground", 67.5f},
                                           SpeedCase{"OncomingTrain", 97.5f},
                                           SpeedCase{"FlightSpeedUp", 165.0f}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Stumbles and the chaser. ----

TEST_F(HeroCollisionsTest, AStumbleBringsTheChaserCloserAndSlowsTheTrack) {
  Modules::distanceEnemy = 2;
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 0.5f);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroCollisionsTest, ASecondStumbleWithinTheRecoveryTimeIsACatch) {
  Modules::distanceEnemy = 2;
  hero->ColliderObjectSlowSpeed();
  RunSeconds(static_cast<float>(Modules::timeFarEnemy) - 1);
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(hero->statusHero, StatusHero::fallC);
  // The crash dropped the pending recovery: the chaser stays at the hero.
  RunSeconds(2);
  EXPECT_EQ(Modules::distanceEnemy, 0);
}

TEST_F(HeroCollisionsTest, EachStumbleIsWonBackAfterTheRecoveryTime) {
  Modules::distanceEnemy = 2;
  hero->ColliderObjectSlowSpeed();
  RunSeconds(static_cast<float>(Modules::timeFarEnemy) - 0.1f);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  RunSeconds(0.2f);
  EXPECT_EQ(Modules::distanceEnemy, 2);
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  // A recovery never takes the chaser beyond far.
  hero->UpdateFarEnemy();
  hero->UpdateFarEnemy();
  EXPECT_EQ(Modules::distanceEnemy, 2);
}

TEST_F(HeroCollisionsTest, ASideKnockInTheTutorialLeavesTheChaserAndTheTrack) {
  Modules::gameGuide = "YES";
  Modules::distanceEnemy = 1;
  SceneObject& wall = Obstacle("Wall", {{-5, 3, 0}, {4, 6, 30}});
  ASSERT_TRUE(StepHeroUntilTouched(wall, -8));
  EXPECT_EQ(hero->typeCollider, TypeCollider::left);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(hero->doneBackHero);  // bounced back all the same
}

// ---- The hoverboard. ----

TEST_F(HeroCollisionsTest, AHoverboardAbsorbsOneHeadOnCrash) {
  RideHoverboard();
  Frames(2);
  SceneObject& first = Obstacle("First", {{0, 1, 12}, {4.4f, 2, 1}});
  SceneObject& beside = Obstacle("Beside", {{5, 1, 30}, {4.4f, 2, 1}});
  ASSERT_TRUE(DriveUntilTouched(first, {0, 0, -67.5f}));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::distanceEnemy, 2);
  // What was around the hero is cleared; the hoverboard goes when its panel has closed.
  EXPECT_FALSE(first.ActiveSelf());
  EXPECT_FALSE(beside.ActiveSelf());
  Frames(2);
  EXPECT_EQ(HoverboardPanels(), 0);
  RunSeconds(0.5f);
  EXPECT_FALSE(Modules::useSkis);

  SceneObject& second = Obstacle("Second", {{0, 1, 12}, {4.4f, 2, 1}});
  ASSERT_TRUE(DriveUntilTouched(second, {0, 0, -67.5f}));
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(hero->statusHero, StatusHero::fallA);
}

TEST_F(HeroCollisionsTest, AHoverboardAbsorbsOneCatch) {
  RideHoverboard();
  Frames(2);
  Modules::distanceEnemy = 1;
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 2);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  Frames(2);
  EXPECT_EQ(HoverboardPanels(), 0);
  RunSeconds(0.5f);
  EXPECT_FALSE(Modules::useSkis);
  hero->ColliderObjectSlowSpeed();
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(hero->statusHero, StatusHero::fallC);
}

TEST_F(HeroCollisionsTest, AHoverboardRidesAlongAWallThatCarriesIt) {
  RideHoverboard();
  Modules::distanceEnemy = 1;
  SceneObject& train =
      Obstacle("Train", {{5, 3, 0}, {4, 6, 30}, TypeBarrier::neverFall, TypeFalling::back, true});
  ASSERT_TRUE(StepHeroUntilTouched(train, 8));
  EXPECT_EQ(hero->typeCollider, TypeCollider::right);
  EXPECT_EQ(hero->handleJumpSkisWall, 2);
  EXPECT_EQ(Modules::distanceEnemy, 1);  // no stumble
  EXPECT_TRUE(hero->stopMoveLeftRight);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

// ---- Crashes. ----

struct CrashCase {
  TypeFalling falling;
  StatusHero status;
  float saveMeDelay;
};

class Crash : public HeroCollisionsTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(Crash, EndsTheRunAndOffersTheSaveMeAfterItsDelay) {
  const CrashCase& c = GetParam();
  SceneObject& box = SaveMe();
  hero->Invoke("UpdateFarEnemy", 0.5f);
  hero->ColliderWithBarrier(c.falling);
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_EQ(hero->statusHero, c.status);
  EXPECT_FALSE(hero->IsInvoking("UpdateFarEnemy"));
  RunSeconds(c.saveMeDelay - 0.1f);
  EXPECT_FALSE(box.ActiveSelf());
  RunSeconds(0.2f);
  EXPECT_TRUE(box.ActiveSelf());
  EXPECT_EQ(box.GetBehaviour<SaveMeBox>()->started, 1);
}

TEST_P(Crash, OffersNoSaveMeWhenTheRunMovedOnMeanwhile) {
  const CrashCase& c = GetParam();
  SceneObject& box = SaveMe();
  hero->ColliderWithBarrier(c.falling);
  Modules::statusGame = StatusGame::menu;
  RunSeconds(c.saveMeDelay + 0.5f);
  EXPECT_FALSE(box.ActiveSelf());
  EXPECT_EQ(box.GetBehaviour<SaveMeBox>()->started, 0);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Crash,
                         ::testing::Values(CrashCase{TypeFalling::front, StatusHero::fallA, 1},
                                           CrashCase{TypeFalling::back, StatusHero::fallA, 1},
                                           CrashCase{TypeFalling::backScene, StatusHero::fallB, 2},
                                           CrashCase{TypeFalling::policeCatch, StatusHero::fallC,
                                                     3}));

TEST_F(HeroCollisionsTest, ACatchBringsTheChaserToTheHero) {
  // The main page on the main camera, switched off: only its chaser is wanted here.
  SceneObject& camera = world.CreateObject("Main Camera");
  camera.SetTag(std::string(platform::kMainCameraTag));
  camera.SetActive(false);
  auto& page = camera.AddBehaviour<PageMainGame>();
  page.SetEnabled(false);
  camera.SetActive(true);
  SceneObject& chaser = world.CreateObject("Chaser");
  auto& enemy = chaser.AddBehaviour<EnemyController>();
  enemy.SetEnabled(false);
  enemy.pointZNear = -6;
  enemy.pointZFar = -40;
  chaser.SetPosition({0, 0, -40});
  page.createEnemyLeft = chaser.Handle();

  Modules::distanceEnemy = 1;
  hero->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 0);
  EXPECT_EQ(hero->statusHero, StatusHero::fallC);
  EXPECT_FLOAT_EQ(chaser.Position().z, -6);
}

TEST_F(HeroCollisionsTest, ACrashIntoTheSceneCracksTheScreenOnlyAfterItsClip) {
  SceneObject& crack = world.CreateObject("PanelCrackGlass");
  crack.SetActive(false);
  Modules::panelCrackGlass = crack.Handle();
  hero->ColliderWithBarrier(TypeFalling::backScene);
  ASSERT_NE(hero->aniDieBackScene, nullptr);
  Frames(2);
  EXPECT_FALSE(crack.ActiveSelf());
  RunSeconds(hero->aniDieBackScene->length / hero->numSpeedAni + 0.2f);
  EXPECT_TRUE(crack.ActiveSelf());
}

TEST_F(HeroCollisionsTest, NoCrackWhenTheRunIsNoLongerOver) {
  SceneObject& crack = world.CreateObject("PanelCrackGlass");
  crack.SetActive(false);
  Modules::panelCrackGlass = crack.Handle();
  hero->ColliderWithBarrier(TypeFalling::backScene);
  Frames(2);
  Modules::statusGame = StatusGame::menu;
  RunSeconds(hero->aniDieBackScene->length / hero->numSpeedAni + 0.2f);
  EXPECT_FALSE(crack.ActiveSelf());
}

TEST_F(HeroCollisionsTest, CrashesAreIgnoredOnceStoppedAndEndOnlyTheBonusRoad) {
  hero->SetStopGame();
  EXPECT_EQ(Modules::statusGame, StatusGame::stop);
  hero->ColliderWithBarrier(TypeFalling::front);
  EXPECT_EQ(Modules::statusGame, StatusGame::stop);

  Modules::statusGame = StatusGame::play;
  Modules::useBonus = true;
  hero->ColliderWithBarrier(TypeFalling::front);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroCollisionsTest, ContactsInFlightHaveNoEffect) {
  Modules::useCable = true;
  SceneObject& front = Obstacle("Front", {{0, 1, 12}, {4.4f, 2, 1}});
  ASSERT_TRUE(DriveUntilTouched(front, {0, 0, -67.5f}));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(HeroCollisionsTest, ABounceBackCollectsTheObstaclesAround) {
  Obstacle("Near", {{5, 1, 10}, {4.4f, 2, 1}});
  Obstacle("Far", {{0, 1, 40}, {4.4f, 2, 1}});
  SceneObject& scenery = world.CreateObject("Scenery");
  scenery.AddBehaviour<platform::BoxCollider>();
  hero->GetCollWhenBack();
  ASSERT_EQ(hero->listCollCheck.size(), 1u);
  EXPECT_EQ(hero->listCollCheck.front()->Name(), "Near");
}

}  // namespace
}  // namespace tramvolta
