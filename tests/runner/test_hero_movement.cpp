// The hero's movement in the real physics world, on the shipped hero: standing, falling and
// jumping under gravity, the swipes and the swipe remembered for later, the lane beyond the
// outer lanes, the roll and the slam, the hangs at the top of each kind of jump, the fall
// after a lane change, the edges of the playable volume and the clips' speeds.
#include <cmath>
#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "platform/animation/clip_player.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/store/memory_preference_store.h"
#include "platform/ui/text.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "runner_test.h"
#include "support/fake_device.h"
#include "world/barrier_controller.h"
#include "world/bonus_road_down.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Tests step the world by this fixed amount and turn frame counts back into seconds with it.
// Timing checks allow two frames either way, about 0.033 s, so a 0.2 s move may take 10 to 14
// frames.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNear = 1e-3f;

// Builds a small physics world with one ground box and one hero, already restarted and standing at
// the origin when a test body begins. Tests call the hero's methods directly in place of touch
// input, step the world through Frames or world.Frame, and read the outcome from the hero's public
// state and from Modules. Modules is shared global state, so tests that loop over cases put back
// what the previous case changed.
class HeroMovementTest : public test_support::RunnerTest {
 protected:
  HeroMovementTest() {
    // Its centre at -0.5 and height of 1 put the top at y = 0, which is the standing height the
    // tests compare with. It reaches 20 to each side, so the playable edges at x = 10 and -10
    // still have ground under them.
    ground = &Box("Ground", {0, -0.5f, 0}, {40, 1, 400});
    heroObject = &Copy("Hero001");
    hero = heroObject->GetBehaviour<HeroController>();
    body = heroObject->GetBehaviour<platform::Rigidbody>();
    Modules::mainCharacter = heroObject->Handle();
    Modules::gameGuide = "NO";
    Modules::statusGame = StatusGame::play;
    // Frames run before the restart as well as after it, so ReStart works on a hero the world has
    // already stepped, and the test begins after the restart has had ten frames to take effect.
    Frames(10);
    hero->ReStart();
    Frames(10);
  }

  // A still box on the track's ground layer: its centre and its size.
  SceneObject& Box(const std::string& name, const Vector3& centre, const Vector3& size) {
    SceneObject& box = world.CreateObject(name);
    // The layer decides what the hero takes the box for. Tests that need an obstacle build it here
    // and then move it to the barrier layer.
    box.SetLayer(world.NameToLayer("ZNV-Terrain"));
    box.SetLocalPosition(centre);
    // The collider keeps its default size and the object's scale stretches it, so the top lies at
    // centre.y + size.y / 2.
    box.SetLocalScale(size);
    box.AddBehaviour<platform::BoxCollider>();
    return box;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }
  // Frames until the condition holds (true) or the time runs out (false).
  template <class Condition>
  bool FramesUntil(Condition condition, float seconds = 5) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // default of 5 seconds allows about 300 frames, and the check after the loop covers the last
    // of them.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (condition()) return true;
      world.Frame(kFrame);
    }
    return condition();
  }
  // How long the hero stays at the top of its climb before it falls.
  float HangAtTop() {
    // Needs a jump that has already begun, because the jump itself sets maxHeightJump.
    EXPECT_TRUE(FramesUntil([&] { return Y() >= hero->maxHeightJump - kNear; }));
    int frames = 0;
    // Counts the frames between reaching the top and the end of the scripted jump, checking that
    // the height holds throughout. The cap of 2000 frames, about 33 seconds, lets a jump that
    // never ends fail on its time instead of blocking the run.
    while (hero->mesStartJump && frames < 2000) {
      EXPECT_NEAR(Y(), hero->maxHeightJump, kNear);
      world.Frame(kFrame);
      ++frames;
    }
    return static_cast<float>(frames) * kFrame;
  }
  // Finishes whatever lane change runs.
  void SettleLane() {
    // Returns at once if no lane change is running, so it also suits swipes that may have been
    // refused. A change still running after 5 seconds fails the expectation.
    EXPECT_TRUE(FramesUntil([&] { return hero->doneMoveLeftRight; }));
  }
  SceneObject& CameraWithLag() {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag(std::string(platform::kMainCameraTag));
    CameraController& c = camera.AddBehaviour<CameraController>();
    // Both values start equal, so a test can tell a lag changed by a jump from the resting one,
    // and can see that a restart brings the resting one back.
    c.timeFollow = c.originTimeFollow = 0.25f;
    // Its lag and pose as the hero leaves them, without its own follow on top.
    c.SetEnabled(false);
    return camera;
  }

  float X() const { return heroObject->Position().x; }
  float Y() const { return heroObject->Position().y; }
  float ClipSpeed(const HeroController::Clip& clip) const {
    // The clip is dereferenced, so it must not be empty. A clip without a state yields -1, which
    // matches none of the speeds the tests expect.
    const platform::ClipState* state = hero->aniHero->State(clip->name);
    return state != nullptr ? state->Speed() : -1;
  }

  // Members are constructed in the order they are declared. The physics world, store and device
  // come before the services that hold their addresses, and all of them exist before the
  // constructor's body creates objects.
  platform::PhysicsWorld physics3d{world};
  // The end of a run banks its coins in the store.
  platform::MemoryPreferenceStore store;
  test_support::FakeDevice device;
  platform::ScopedServices services{{.world = &world,
                                     .random = &random,
                                     .store = &store,
                                     .device = &device,
                                     .physics = &physics3d}};
  SceneObject* ground = nullptr;
  SceneObject* heroObject = nullptr;
  HeroController* hero = nullptr;
  platform::Rigidbody* body = nullptr;
};

TEST_F(HeroMovementTest, ADisplayCopyStaysStillAndRunsAgainOnceTakenIntoARun) {
  // An argument of 1 makes the hero a display copy and 0 takes it back. Both swipes below pass
  // true, the form that may be remembered, so addMoreMove staying 0 shows that they are dropped
  // rather than kept for later.
  hero->SetupShowMenu(1);
  EXPECT_FALSE(body->Enabled());
  hero->MoveRight(true);  // input reaches a display copy only by mistake
  hero->MoveUp(true);
  Frames(30);
  EXPECT_TRUE(hero->doneMoveLeftRight && hero->doneJumpHero);
  EXPECT_EQ(hero->addMoreMove, 0);
  EXPECT_EQ(X(), 0) << "nothing of the run moves it";

  hero->SetupShowMenu(0);
  hero->ReStart();
  EXPECT_TRUE(body->Enabled());
  hero->MoveRight(false);
  SettleLane();
  // An exact comparison works here because a finished lane change leaves the hero on the lane's
  // own x rather than near it.
  EXPECT_EQ(X(), hero->moveLeftRight);
}

// ---- The body under gravity. ----

TEST_F(HeroMovementTest, StandsOnTheGroundAndFallsWhenTheGroundHasPassed) {
  Frames(60);
  EXPECT_NEAR(Y(), 0, 0.05f) << "on the ground box, not in it and not above it";
  EXPECT_NEAR(body->Velocity().y, 0, 0.05f);
  EXPECT_EQ(heroObject->Position().z, 0);

  // The ground streams away along -z as the track does; the hero stays at z = 0 and drops.
  for (int i = 0; i < 300 && ground->Position().z > -210; ++i) {
    Vector3 p = ground->Position();
    ground->SetPosition({p.x, p.y, p.z - 120 * kFrame});
    world.Frame(kFrame);
  }
  Frames(30);
  EXPECT_LT(Y(), -2);
  EXPECT_EQ(heroObject->Position().z, 0) << "only the hero's own steps move it along z";
  EXPECT_EQ(X(), 0);
}

TEST_F(HeroMovementTest, AJumpClimbsToItsHeightHangsAndComesBackDown) {
  // The fall's push grows with the game's speed, so a jump is shorter at full speed; both
  // stay long enough over a low barrier (2 tall) and short enough to react again.
  for (float speed : {0.78f, 1.5f}) {
    SCOPED_TRACE(speed);
    Modules::speedGame = speed;
    hero->ReStart();
    Frames(30);
    hero->MoveUp(false);
    EXPECT_EQ(hero->statusHero, StatusHero::jump);
    EXPECT_FALSE(body->useGravity) << "the climb is scripted";
    // Read before the world steps again, so it is still the standing height, and the expected top
    // is measured from it rather than from an assumed zero.
    const float takeOff = Y();
    EXPECT_NEAR(hero->maxHeightJump, takeOff + hero->jumpNormalHeight, kNear);
    float top = 0;
    int airborne = 0;
    int overBarrier = 0;
    // The 120 frames are two seconds, twice the longest flight allowed below, so the landing falls
    // inside the window. Airtime must come to 42 to 60 frames, with at least 30 of them above the
    // barrier's 2 units.
    for (int i = 0; i < 120; ++i) {
      world.Frame(kFrame);
      top = std::max(top, Y());
      if (Y() > 0.05f) ++airborne;
      if (Y() > 2) ++overBarrier;
    }
    EXPECT_NEAR(top, takeOff + hero->jumpNormalHeight, kNear);
    EXPECT_NEAR(Y(), 0, 0.05f) << "landed";
    EXPECT_TRUE(body->useGravity);
    EXPECT_GE(airborne * kFrame, 0.7f);
    EXPECT_LE(airborne * kFrame, 1.0f);
    EXPECT_GE(overBarrier * kFrame, 0.5f);
    EXPECT_EQ(X(), 0);
  }
}

TEST_F(HeroMovementTest, AJumpInTimeClearsALowBarrierComingAtFullSpeed) {
  // The track at its fastest: the game's top speed times the streamer's 25 units a second.
  constexpr float kTopSpeed = 1.5f * 25;
  struct Case {
    const char* name;
    float jumpAt;  // the barrier's distance when the hero jumps; 0: no jump
    bool crashes;
  };
  const std::vector<Case> cases = {
      {"no jump", 0, true},
      {"jump late", 3, true},
      {"jump at 10", 10, false},
      {"jump at 20", 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::statusGame = StatusGame::play;
    Modules::speedGame = 1.5f;
    heroObject->SetPosition({0, 0, 0});
    hero->ReStart();
    Frames(30);
    // The top is at y = 2, and the width of 4.4 is less than the lane spacing of 5, so the barrier
    // blocks the middle lane alone.
    SceneObject& barrier = Box("BarrierLow", {0, 1, 30}, {4.4f, 2, 1});
    barrier.SetLayer(world.NameToLayer("ZNV-Barrier"));
    BarrierInformation& info = barrier.AddBehaviour<BarrierInformation>();
    info.typeFalling = TypeFalling::front;
    bool jumped = false;
    while (barrier.Position().z > -5 && Modules::statusGame == StatusGame::play) {
      // The test for jumpAt > 0 keeps the case without a jump from jumping once the barrier has
      // reached z = 0.
      if (!jumped && c.jumpAt > 0 && barrier.Position().z <= c.jumpAt) {
        hero->MoveUp(false);
        jumped = true;
      }
      world.Frame(kFrame);
      Vector3 p = barrier.Position();
      barrier.SetPosition({p.x, p.y, p.z - kTopSpeed * kFrame});
    }
    EXPECT_EQ(Modules::statusGame == StatusGame::over, c.crashes);
    world.Destroy(barrier);
    // Calls the hero has scheduled for later are dropped before the next second of frames, so the
    // end of one case's run cannot reach into the next case.
    hero->CancelInvoke();
    Frames(60);
  }
}

// ---- Lane changes and the remembered swipe. ----

TEST_F(HeroMovementTest, ALaneChangeTakesAFifthOfASecond) {
  hero->MoveRight(false);
  int frames = 0;
  // The cap of 200 frames ends the loop if the change never finishes, and the duration check then
  // fails.
  while (!hero->doneMoveLeftRight && frames < 200) {
    world.Frame(kFrame);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 0.2f, 2 * kFrame);
  EXPECT_EQ(X(), hero->moveLeftRight);
  // On arrival the lane reached becomes the old lane, and the point to return to moves with it. A
  // later bounce back starts from these values.
  EXPECT_EQ(hero->numberLaneOld, 1);
  EXPECT_EQ(hero->oldPointBefore.x, hero->moveLeftRight);
}

// There is room for one remembered swipe, held in addMoreMove as 1 for left and 2 for right, with
// 0 for none. A newer swipe overwrites it, and it is replayed when the running change ends.
TEST_F(HeroMovementTest, ASwipeDuringALaneChangeIsRememberedAndTheLastOneWins) {
  struct Case {
    const char* name;
    std::vector<bool> during;  // true: left
    int remembered;
    int laneAfter;
  };
  // From the left lane towards the middle one.
  const std::vector<Case> cases = {
      {"left replayed", {true}, 1, -1},
      {"left replaced by right", {true, false}, 2, 1},
      {"right replaced by left", {false, true}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero->ReStart();
    Frames(30);
    // Starting in the left lane and heading for the middle leaves a free lane on both sides when
    // the change ends, so either remembered swipe can be carried out: from lane 0, left leads to
    // -1 and right to 1.
    hero->MoveLeft(false);
    SettleLane();
    hero->MoveRight(false);
    world.Frame(kFrame);
    for (bool left : c.during)
      left ? hero->MoveLeft(true) : hero->MoveRight(true);
    EXPECT_EQ(hero->addMoreMove, c.remembered);
    EXPECT_EQ(hero->numberLaneNew, 0) << "the running change goes on";
    // One second covers the rest of the running change and the whole replayed one, at 0.2 s each.
    Frames(60);
    EXPECT_EQ(hero->numberLaneOld, c.laneAfter);
    EXPECT_EQ(X(), static_cast<float>(c.laneAfter) * hero->moveLeftRight);
    EXPECT_EQ(hero->addMoreMove, 0) << "the replayed move took it";
  }
}

TEST_F(HeroMovementTest, ARememberedLeftIsNotReplayedInTheLeftLane) {
  hero->MoveLeft(false);
  world.Frame(kFrame);
  // Passing true while the change to lane -1 runs stores the swipe. On arrival there is no lane
  // further left, so the stored value stays at 1 and x remains at minus one lane width.
  hero->MoveLeft(true);
  SettleLane();
  Frames(30);
  EXPECT_EQ(hero->numberLaneOld, -1);
  EXPECT_EQ(X(), -hero->moveLeftRight);
  EXPECT_EQ(hero->addMoreMove, 1) << "kept, not carried out";
}

// A lane is 5 units wide, so two left swipes give -5 and then -10. In the tutorial the second is
// refused and the hero stays at -5. Passing false makes the swipe a direct one, which is what sets
// this apart from a remembered swipe in the outer lane.
TEST_F(HeroMovementTest, ADirectSwipeBeyondTheOuterLaneHeadsForTheEdgeOutsideTheTutorial) {
  struct Case {
    const char* name;
    bool tutorial;
    bool rocket;
    float xAfter;
  };
  const std::vector<Case> cases = {
      {"plain run", false, false, -10},
      {"tutorial", true, false, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero->ReStart();
    Frames(30);
    Modules::gameGuide = c.tutorial ? "YES" : "NO";
    hero->MoveLeft(false);
    SettleLane();
    hero->MoveLeft(false);
    SettleLane();
    // Gives the check of the playable volume a few frames to react to the final position before
    // the status is read.
    Frames(5);
    EXPECT_EQ(X(), c.xAfter);
    EXPECT_EQ(Modules::statusGame, StatusGame::play) << "x = -10 is still inside";
    Modules::gameGuide = "NO";
    Modules::statusGame = StatusGame::play;
  }
}

TEST_F(HeroMovementTest, TheTutorialAdvancesOnTheAwaitedSwipeOnly) {
  SceneObject& panel = world.CreateObject("PanelGameGuide");
  platform::Text& hint = world.CreateObject("TextGuide", &panel).AddBehaviour<platform::Text>();
  SceneObject& arrow = world.CreateObject("ArrowGuide", &panel);
  // The panel, with its text and arrow beneath it, must be in place before the first swipe, since
  // each accepted swipe rewrites the hint for the next step. The steps await left, right, up and
  // down in turn, and step 4 shows the hoverboard hint without an arrow.
  Modules::panelGameGuide = panel.Handle();
  Modules::gameGuide = "YES";
  Modules::stepGuide = 0;

  hero->MoveRight(false);  // not the awaited left
  SettleLane();
  EXPECT_EQ(Modules::stepGuide, 0);
  hero->MoveLeft(false);
  SettleLane();
  EXPECT_EQ(Modules::stepGuide, 1);
  EXPECT_EQ(hint.text, AllLanguages::Current(AllLanguages::playSwipeRight()));
  EXPECT_NEAR(arrow.LocalEulerAngles().z, 180, 0.01f);
  hero->MoveRight(false);
  SettleLane();
  EXPECT_EQ(Modules::stepGuide, 2);
  EXPECT_EQ(hint.text, AllLanguages::Current(AllLanguages::playSwipeUp()));
  Frames(60);
  hero->MoveUp(false);
  EXPECT_EQ(Modules::stepGuide, 3);
  // The 1.5 seconds outlast a normal jump, so the down swipe comes from a hero back on the ground
  // and not in mid-air.
  Frames(90);
  hero->MoveDown(false);
  EXPECT_EQ(Modules::stepGuide, 4);
  EXPECT_EQ(hint.text, AllLanguages::Current(AllLanguages::playUseHoverboard()));
  EXPECT_FALSE(arrow.ActiveSelf());
}

// ---- Jumps and the roll. ----

TEST_F(HeroMovementTest, AnUpSwipeIsRefusedWhileAJumpClipIsCurrent) {
  // The clip marker is set by hand while the hero stands still, so the refusal has to come from
  // the marker and not from a jump in progress. Passing false drops the refused swipe, and passing
  // true stores it as 3, the code for up.
  hero->mesAniRunNow = TypeAniRun::jumpMagnet;
  hero->MoveUp(false);
  EXPECT_FALSE(hero->mesStartJump);
  EXPECT_EQ(hero->addMoreMove, 0);
  hero->MoveUp(true);
  EXPECT_FALSE(hero->mesStartJump);
  EXPECT_EQ(hero->addMoreMove, 3) << "remembered instead";
}

TEST_F(HeroMovementTest, AnUpSwipeDuringTheRollStandsTheHeroUpAndJumps) {
  // The hero's collision shape is an object of its own. The roll halves its height and lowers its
  // centre, so a jump out of the roll has to restore both, or the hero would stay low in the air.
  SceneObject& shape = *hero->myCollider.Get();
  hero->MoveDown(false);
  EXPECT_TRUE(hero->isDown);
  EXPECT_NEAR(shape.LocalScale().y, hero->originScaleY * 0.5f, kNear);
  Frames(3);
  hero->MoveUp(false);
  EXPECT_FALSE(hero->isDown);
  EXPECT_TRUE(hero->mesStartJump);
  EXPECT_NEAR(shape.LocalScale().y, hero->originScaleY, kNear);
  EXPECT_NEAR(shape.LocalPosition().y, hero->originPointY, kNear);
}

TEST_F(HeroMovementTest, ADownSwipeInMidAirSlamsTheHeroDownAtHalfHeight) {
  Modules::speedGame = 1.2f;
  hero->MoveUp(false);
  Frames(10);
  // Stops the test if the hero is not clearly airborne, because on the ground the same swipe is a
  // roll and the checks below would prove nothing about the slam.
  ASSERT_GT(Y(), 1);
  hero->MoveDown(false);
  EXPECT_FALSE(hero->mesStartJump) << "the climb is cancelled";
  EXPECT_TRUE(hero->doneJumpHero);
  EXPECT_TRUE(body->useGravity);
  // The push is 20 times the game's speed times numSpeedAct, here 24 times numSpeedAct downwards.
  // It is set at once, before another physics step.
  EXPECT_NEAR(body->Velocity().y, -20 * 1.2f * hero->numSpeedAct, 1e-3f);
  SceneObject& shape = *hero->myCollider.Get();
  EXPECT_NEAR(shape.LocalScale().y, hero->originScaleY * 0.5f, kNear);
  // Height and centre are halved together. A shape 2 tall centred at 1 reaches from 0 to 2, and
  // after halving from 0 to 1, so its lower end stays where it was.
  EXPECT_NEAR(shape.LocalPosition().y, hero->originPointY * 0.5f, kNear);
  EXPECT_TRUE(FramesUntil([&] { return Y() < 0.05f; }, 0.5f)) << "down within a moment";
}

TEST_F(HeroMovementTest, SuperSneakersJumpHigherUnlessTheRoofIsLow) {
  struct Case {
    const char* name;
    float roofBottom;  // 0: no roof
    float top;
  };
  const std::vector<Case> cases = {
      {"open sky", 0, 7},
      {"high roof", 11, 7},
      {"low roof", 9.5f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The roof is 2 thick, so its centre lies 1 above the wanted underside. An underside at 11
    // still allows the top of 7, while one at 9.5 brings the jump down to 5.
    SceneObject* roof =
        c.roofBottom > 0 ? &Box("Roof", {0, c.roofBottom + 1, 0}, {20, 2, 20}) : nullptr;
    Modules::usePower = true;
    hero->ReStart();
    Frames(20);
    hero->MoveUp(false);
    EXPECT_NEAR(hero->maxHeightJump, c.top, 0.05f);
    EXPECT_NEAR(HangAtTop(), 0.5f, 2 * kFrame) << "the sneakers' hang either way";
    // Lets the hero come down before the roof goes and the next case begins. The single frame
    // after the removal lets the world take it in.
    Frames(90);
    if (roof != nullptr) world.Destroy(*roof);
    Frames(1);
  }
}

TEST_F(HeroMovementTest, AJetpackHoversWhileItsTimerPanelIsOnTheHud) {
  // The flight has no length of its own here: it goes on while a jetpack timer panel sits in this
  // container. Both are therefore set up before the jump, and the test ends the flight by
  // destroying the panel rather than by waiting for its time.
  SceneObject& container = world.CreateObject("containMesItems");
  Modules::containMesItems = container.Handle();
  SceneObject& panel = world.CreateObject("PanelJetpack", &container);
  PanelShowUseItem& timer = panel.AddBehaviour<PanelShowUseItem>();
  timer.codeItemNow = TypeItems::jetpack;
  timer.timeUseItem = {1000, 1000};  // outlasts the test
  Modules::useRocket = true;
  hero->JumpHero();
  EXPECT_TRUE(body->isKinematic) << "a flight is carried by its script alone";
  EXPECT_TRUE(FramesUntil([&] { return Y() >= hero->jumpRocketHeight - kNear; }));
  // Three seconds at the top, far beyond the hang of the other jumps, show that the panel is what
  // keeps the hero up.
  Frames(180);
  EXPECT_NEAR(Y(), hero->jumpRocketHeight, kNear);
  EXPECT_TRUE(hero->mesStartJump);

  world.Destroy(panel);
  int frames = 0;
  while (hero->mesStartJump && frames < 600) {
    world.Frame(kFrame);
    ++frames;
  }
  // The hero keeps hanging for a fifth of a second once the panel is gone. Then the script lets go
  // and the body returns to gravity, so it has to stop being kinematic.
  EXPECT_NEAR(frames * kFrame, 0.2f, 2 * kFrame);
  EXPECT_TRUE(hero->checkFalling);
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
}

TEST_F(HeroMovementTest, ATrampolineJumpHangsTwoSecondsAndAFifth) {
  Modules::useJumper = true;
  hero->JumpHero();
  EXPECT_NEAR(hero->maxHeightJump, hero->jumpJumperHeight, kNear);
  // The 2.2 seconds are 132 frames at the top, with the climb left out, since counting starts once
  // the height is reached.
  EXPECT_NEAR(HangAtTop(), 2.2f, 2 * kFrame);
}

TEST_F(HeroMovementTest, EachKindOfJumpSetsItsBodyAndTheCameraLagAndAFlightLevelsTheCamera) {
  SceneObject& camera = CameraWithLag();
  CameraController& lag = *camera.GetBehaviour<CameraController>();
  constexpr float kPitch = 14;
  struct Case {
    const char* name;
    // Points at the global switch that selects the kind of jump, or is null for the normal one, so
    // one loop can turn on a different switch in each case.
    bool* flag;
    float takeOffLag;    // from the ground, y = 0
    float lagPerHeight;  // during the climb: lag = this × y; 0: the take-off lag stays
    bool kinematic;
    float pitchAfter;  // a tenth of a second into the climb
  };
  const std::vector<Case> cases = {
      {"normal", nullptr, 1.0f, 0, false, kPitch},
      {"sneakers", &Modules::usePower, 1.0f, 0, false, kPitch},
      {"jetpack", &Modules::useRocket, 0, 0.02f, true, kPitch - 7},
      {"trampoline", &Modules::useJumper, 0, 0.03f, true, kPitch - 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's switch so that one kind of jump is in force at a time. The
    // position is reset too, because the last case stopped in mid-climb.
    Modules::usePower = Modules::useRocket = Modules::useJumper = false;
    heroObject->SetPosition({0, 0, 0});
    hero->ReStart();
    Frames(30);
    EXPECT_NEAR(lag.timeFollow, lag.originTimeFollow, kNear);
    // Set after the settling frames, so the pitch is exactly 14 at take-off.
    camera.SetLocalEulerAngles({kPitch, 0, 0});
    if (c.flag != nullptr) *c.flag = true;
    hero->JumpHero();
    EXPECT_NEAR(lag.timeFollow, c.takeOffLag, kNear);
    EXPECT_EQ(body->isKinematic, c.kinematic);
    Frames(6);
    // During a flight the lag follows the height: at y = 5 a jetpack would give 0.1 and a
    // trampoline 0.15. The other jumps keep their take-off lag of 1. In the same six frames a
    // flight takes 7 of the camera's 14 degrees of pitch.
    EXPECT_NEAR(lag.timeFollow, c.lagPerHeight > 0 ? c.lagPerHeight * Y() : c.takeOffLag, kNear);
    EXPECT_NEAR(camera.LocalEulerAngles().x, c.pitchAfter, 0.1f);
  }
}

TEST_F(HeroMovementTest, TheRollSlamsTheHeroOntoTheGroundWithoutSinkingIt) {
  Modules::speedGame = 1.5f;  // the hardest slam
  hero->MoveDown(false);
  // The height is checked after each frame and not just at the end, because a hard push could sink
  // the hero into the box for a moment and the physics could lift it out again.
  for (int i = 0; i < 30; ++i) {
    world.Frame(kFrame);
    EXPECT_GT(Y(), -0.1f);
    EXPECT_LT(Y(), 0.1f);
  }
}

// ---- The bounce back. ----

TEST_F(HeroMovementTest, TheBounceBackReturnsToTheLaneLeftUnlessItRunsIntoAnObstacle) {
  struct Case {
    const char* name;
    bool obstacleInTheWay;
  };
  for (const Case& c : {Case{"clear", false}, Case{"obstacle", true}}) {
    SCOPED_TRACE(c.name);
    Modules::statusGame = StatusGame::play;
    hero->ReStart();
    Frames(30);
    hero->MoveRight(false);
    Frames(6);
    // Six frames are about half of a lane change, so the hero should be near x = 2.5. The
    // assertion makes sure there is a real way back before the bounce starts.
    ASSERT_GT(X(), 1.5f);
    SceneObject* obstacle = nullptr;
    if (c.obstacleInTheWay) {
      // Beside the hero's path back, as a side knock would have collected it.
      obstacle = &Box("Beside", {0, 1, 0}, {0.4f, 2, 2});
      obstacle->SetLayer(world.NameToLayer("ZNV-Barrier"));
      // As a trigger the box does not push the hero aside, so its end has to come from the bounce
      // finding the box among the collected colliders.
      obstacle->GetBehaviour<platform::BoxCollider>()->isTrigger = true;
      hero->listCollCheck = {obstacle->Handle()};
    }
    hero->BackHero(1.0f);
    // Marks the interrupted lane change as finished and stopped, so it does not go on pulling the
    // hero to the right while the bounce carries it left.
    hero->doneMoveLeftRight = hero->stopMoveLeftRight = true;
    EXPECT_FALSE(body->useGravity);
    Frames(30);
    EXPECT_FALSE(hero->mesStartBack);
    if (c.obstacleInTheWay) {
      EXPECT_EQ(Modules::statusGame, StatusGame::over);
      EXPECT_LT(X(), 0.5f) << "stopped where it ran in";
      world.Destroy(*obstacle);
      // The list still refers to the destroyed box, so it is emptied before the next pass.
      hero->listCollCheck.clear();
    } else {
      EXPECT_EQ(Modules::statusGame, StatusGame::play);
      EXPECT_TRUE(hero->doneBackHero);
      EXPECT_EQ(X(), 0);
      EXPECT_EQ(hero->numberLaneOld, 0);
      EXPECT_TRUE(body->useGravity);
    }
    Frames(1);
  }
}

// ---- Falls after a lane change. ----

TEST_F(HeroMovementTest, ALaneChangeOverAGapFallsButOverNothingItDoesNot) {
  struct Case {
    const char* name;
    bool lowGround;  // something far below the next lane
    bool falls;
  };
  const std::vector<Case> cases = {
      {"gap", true, true},
      {"nothing", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.Destroy(*ground);
    // Only 5 wide, so it ends at x = 2.5 and the right lane at x = 5 has nothing directly beneath
    // it. The low box, where present, has its top at y = -10.
    ground = &Box("Ground", {0, -0.5f, 0}, {5, 1, 400});
    SceneObject* low = c.lowGround ? &Box("Low", {5, -10.5f, 0}, {5, 1, 400}) : nullptr;
    heroObject->SetPosition({0, 0, 0});
    hero->ReStart();
    Frames(30);
    hero->MoveRight(false);
    while (!hero->doneMoveLeftRight)
      world.Frame(kFrame);
    // Read on the very frame the change ends, when the decision to fall is made. With no surface
    // below at all the hero does not count as falling, which agrees with CheckNearGround reporting
    // near when it finds nothing.
    EXPECT_EQ(hero->checkFalling, c.falls);
    EXPECT_EQ(hero->statusHero == StatusHero::fall, c.falls);
    EXPECT_EQ(hero->mesAniRunNow == TypeAniRun::fallNormal, c.falls);
    if (low != nullptr) world.Destroy(*low);
    Frames(1);
  }
}

// ---- A storm of swipes. ----

TEST_F(HeroMovementTest, AStormOfSwipesAlwaysSettlesInALaneOnTheGround) {
  // The fixed seed makes the same swipes come in the same order on each run, so a failure can be
  // repeated. Eight swipes a frame over 1200 frames make 9600 in 20 seconds, many of them while
  // another move is still running.
  platform::Random draws(7);
  for (int frame = 0; frame < 1200; ++frame) {
    for (int swipe = 0; swipe < 8; ++swipe) {
      switch (draws.Range(0, 4)) {
        case 0:
          hero->MoveLeft(true);
          break;
        case 1:
          hero->MoveRight(true);
          break;
        case 2:
          hero->MoveUp(true);
          break;
        default:
          hero->MoveDown(true);
          break;
      }
    }
    world.Frame(kFrame);
    ASSERT_TRUE(std::isfinite(X()) && std::isfinite(Y()));
    if (Modules::statusGame == StatusGame::over) {
      // Off the edge of the ground: saved, as the save-me box would.
      Modules::statusGame = StatusGame::play;
      heroObject->SetPosition({0, 0, 0});
      hero->ReStart();
    }
  }
  // Drops the last remembered swipe so that no new move starts from it while the hero settles. The
  // four seconds then cover any lane change, jump or roll still under way.
  hero->addMoreMove = 0;
  Frames(240);
  EXPECT_TRUE(hero->doneMoveLeftRight && hero->doneJumpHero && hero->doneBackHero);
  EXPECT_FALSE(hero->mesStartMove || hero->mesStartJump || hero->mesStartBack);
  EXPECT_NEAR(Y(), 0, 0.05f);
  // Compares with the lane the hero believes it is in, so a position left between lanes fails, and
  // so does a lane number that has drifted from the position.
  EXPECT_EQ(X(), static_cast<float>(hero->numberLaneOld) * hero->moveLeftRight);
  EXPECT_EQ(heroObject->Position().z, 0);
}

// With the hero at y = 20, a top at 18 is near and one at 16 is not, although it is only 4 below
// the hero. The reach of 5.5 is counted from a point above the hero. For a bonus plate the
// distance does not matter, only whether it has begun to fall away.
TEST_F(HeroMovementTest, GroundIsNearWithinItsHeightOrOnABonusPlateThatHolds) {
  world.Destroy(*ground);
  body->isKinematic = true;  // held where it is put
  heroObject->SetPosition({0, 20, 0});
  struct Case {
    const char* name;
    float top;   // of what lies under the hero; NaN: nothing
    bool plate;  // a bonus-road plate
    bool collapsing;
    bool near;
  };
  // Zero is a real height in this table, so it cannot stand for an empty place. NaN does not
  // compare equal even to itself, hence the test with isnan below.
  const float nothing = std::nanf("");
  const std::vector<Case> cases = {
      {"ground within 5.5 of the ray's start", 18, false, false, true},
      {"ground further down", 16, false, false, false},
      {"nothing at all", nothing, false, false, true},
      {"a plate far down that holds", 0, true, false, true},
      {"a plate that falls away", 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* under = nullptr;
    if (!std::isnan(c.top)) {
      under = &Box("Under", {0, c.top - 0.5f, 0}, {5, 1, 10});
      if (c.plate) under->AddBehaviour<BonusRoadDown>().startRunTrap = c.collapsing;
    }
    // No frame runs between placing the box and the query, so the physics world has to be told of
    // the new position first.
    physics3d.SyncTransforms();
    EXPECT_EQ(hero->CheckNearGround(5.5f), c.near);
    if (under != nullptr) world.Destroy(*under);
    Frames(1);
  }
}

// ---- The playable volume. ----

TEST_F(HeroMovementTest, LeavingThePlayableVolumeEndsTheRunOnTheNextFrame) {
  struct Case {
    Vector3 place;
    bool ends;
  };
  const std::vector<Case> cases = {
      {{10.01f, 0, 0}, true}, {{-10.01f, 0, 0}, true}, {{10, 0, 0}, false},
      {{-10, 0, 0}, false},   {{0, -50.01f, 0}, true}, {{0, -50, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.place.x << ", " << c.place.y);
    Modules::statusGame = StatusGame::play;
    Modules::startViewOnline = true;
    // At y = -50 the slightest fall would cross the limit, so gravity must not move the hero
    // during the frame under test.
    body->isKinematic = true;  // held where it is put
    heroObject->SetPosition(c.place);
    world.Frame(kFrame);
    EXPECT_EQ(Modules::statusGame == StatusGame::over, c.ends);
    EXPECT_EQ(Modules::startViewOnline, !c.ends);
  }
}

// ---- Clips. ----

TEST_F(HeroMovementTest, ClipSpeedsFollowTheTuningAndACapOfMinusOneIsNone) {
  EXPECT_TRUE(hero->aniHero->IsPlaying(hero->aniRunNormal->name)) << "started by the run's start";
  EXPECT_NEAR(ClipSpeed(hero->aniRunNormal), 1.75f, kNear) << "min(3 x 1 + 0, 1.75)";
  struct Case {
    float speedMore, speedAdd, maxSpeed, speed;
  };
  const std::vector<Case> cases = {
      {1, 0, 1.75f, 1.75f},
      {0.75f, 0, -1, 2.25f},
      {1.75f, 0, -1, 5.25f},
      {1, 0.5f, 10, 3.5f},
  };
  for (const Case& c : cases) {
    hero->CallAniNew(hero->aniFallNormal, TypeAniRun::fallNormal, false, c.speedMore, c.speedAdd,
                     c.maxSpeed);
    EXPECT_NEAR(ClipSpeed(hero->aniFallNormal), c.speed, kNear);
  }
  // Set to a value the call does not ask for, so any change made for the empty clip would show.
  hero->mesAniRunNow = TypeAniRun::runMagnet;
  hero->CallAniNew(HeroController::Clip(), TypeAniRun::fallNormal, false, 1, 0, -1);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runMagnet) << "a missing clip changes nothing";
}

TEST_F(HeroMovementTest, EachActionPlaysTheClipOfTheRunningStyle) {
  enum class Action { fall, roll, left, right, up };
  using T = TypeAniRun;
  struct Case {
    T style;
    Action action;
    bool power;
    T plays;  // none: no clip for this style
  };
  const std::vector<Case> cases = {
      {T::runMagnet, Action::fall, false, T::fallMagnet},
      {T::runSkisMagnet, Action::fall, false, T::fallSkisMagnet},
      {T::runRocket, Action::fall, false, T::none},
      {T::runMagnet, Action::roll, false, T::downMagnet},
      {T::runCable, Action::roll, false, T::none},
      {T::runCable, Action::left, false, T::moveCableLeft},
      {T::runRocketMagnet, Action::right, false, T::moveRocketMagnetRight},
      {T::runBonus, Action::left, false, T::none},
      {T::runSkis, Action::up, false, T::jumpSkis},
      {T::runSkis, Action::up, true, T::jumpSkisPower},
      {T::runMagnet, Action::up, true, T::jumpMagnetPower},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.style) << " action " << static_cast<int>(c.action));
    heroObject->SetPosition({0, 0, 0});
    hero->ReStart();
    Frames(30);
    Modules::usePower = c.power;
    // The style is set after the restart and its frames, so neither can replace it. Clearing the
    // current clip lets an action without a clip for the style show as none, and keeps an earlier
    // jump clip from refusing the up swipe.
    hero->typeAniRun = c.style;
    hero->mesAniRunNow = T::none;
    switch (c.action) {
      case Action::fall:
        hero->SetAniFalling();
        break;
      case Action::roll:
        hero->MoveDown(false);
        break;
      case Action::left:
        hero->MoveLeft(false);
        break;
      case Action::right:
        hero->MoveRight(false);
        break;
      case Action::up:
        hero->MoveUp(false);
        break;
    }
    EXPECT_EQ(hero->mesAniRunNow, c.plays);
    // Lets the action run for a second before the next case puts the hero back at the origin.
    Frames(60);
  }
}

// ---- The ground under the hero. ----

TEST_F(HeroMovementTest, TheGroundUnderTheMiddleLaneLooksPastObstaclesThatGo) {
  // High above the right lane: the search looks down the middle from the hero's height.
  body->isKinematic = true;
  // The train reaches from x = -2 to 2, so it is not under the hero at x = 5, and a result of 6
  // can only come from looking down the middle lane. The height of 8 puts the hero above the
  // train's top.
  heroObject->SetPosition({5, 8, 0});
  struct Case {
    const char* name;
    bool neverDestroy;
    float ground;
  };
  const std::vector<Case> cases = {
      {"an obstacle that goes is looked through", false, 0},
      {"one that stays is ground", true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& train = Box("Train", {0, 3, 0}, {4, 6, 20});
    train.SetLayer(world.NameToLayer("ZNV-Barrier"));
    train.AddBehaviour<BarrierInformation>().neverDestroy = c.neverDestroy;
    physics3d.SyncTransforms();
    // With a train that goes, the search passes through it to the ground box at 0. With one that
    // stays it stops at the roof, 3 + 6 / 2 = 6.
    EXPECT_NEAR(hero->GetGroundNear(), c.ground, kNear);
    world.Destroy(train);
    Frames(1);
  }
  world.Destroy(*ground);
  Frames(1);
  // Zero is also the answer when nothing is found, so a caller cannot tell an empty track from
  // ground at height 0.
  EXPECT_EQ(hero->GetGroundNear(), 0) << "nothing under the track";
}

}  // namespace
}  // namespace tramvolta
