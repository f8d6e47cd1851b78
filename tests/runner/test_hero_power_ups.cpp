// The power-ups the hero carries in a run: the hoverboard from stock and when it is refused,
// the tutorial's hoverboard step, the hoverbike ride (climb, timer, end), the score booster
// with and without the 2x, the lane under an item and the roof check of the head start.
#include <cmath>
#include <functional>
#include <string>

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

namespace tramvolta {
namespace {

using platform::SceneObject;

constexpr float kFrame = 1.0f / 60.0f;

// A test body starts in play with the tutorial off, with a hero from Hero001 that has already run
// ten frames. Timer panels open under Modules::containMesItems, so MakeHud has to run before the
// hero uses a power-up.
class HeroPowerUpsTest : public test_support::RunnerTest {
 protected:
  HeroPowerUpsTest() : stored_({&world, &random, &store}) {
    MakeHud();
    AddGround();

    heroObject = &Copy("Hero001");
    hero = heroObject->GetBehaviour<HeroController>();
    // The rest of the game reaches the hero through this handle, so it has to name the copy the
    // tests drive.
    Modules::mainCharacter = heroObject->Handle();
    hero->SetRigibodyNormal();
    Modules::gameGuide = "NO";
    Frames(10);
    // Play begins after the ten frames, so what the hero does in its first frames is over before a
    // test looks at it.
    Modules::statusGame = StatusGame::play;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }
  // Rounding keeps a quotient that lands just under a whole number from losing a frame: 1.1 s
  // becomes 66 frames and 0.4 s becomes 24.
  void RunSeconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  // Counts the open panels of one kind. A panel that is closing or about to be destroyed is left
  // out, so the count drops as soon as the closing begins, before the object leaves the HUD.
  int Panels(TypeItems kind) const {
    int count = 0;
    for (const platform::ObjectHandle& h : Modules::containMesItems->Children()) {
      SceneObject* child = h.Get();
      if (child == nullptr || child->IsDestroyPending()) continue;
      auto* panel = child->GetBehaviour<PanelShowUseItem>();
      if (panel != nullptr && panel->codeItemNow == kind && !panel->Closing()) ++count;
    }
    return count;
  }

  TextRef Label(const std::string& name) {
    SceneObject& o = world.CreateObject(name);
    o.AddBehaviour<platform::Text>();
    return TextRef(o.Handle());
  }

  platform::MemoryPreferenceStore store;
  platform::PhysicsWorld physics3d{world};
  SceneObject* heroObject = nullptr;
  HeroController* hero = nullptr;

 private:
  // Must stay declared below store: members are built in order of declaration, so store exists
  // when its address is taken, and stored_ is destroyed before it.
  platform::ScopedServices stored_;
};

// ---- The hoverboard from stock. ----

struct RefusalCase {
  // Becomes the suffix of the test's name, so it may hold letters and digits but no spaces.
  const char* name;
  // Runs after the stock has been set to 3, which lets NoStock put it back to 0.
  std::function<void()> set;
};

class UseSkisRefused : public HeroPowerUpsTest,
                       public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UseSkisRefused, SpendsNothing) {
  Modules::totalSkis = 3;
  GetParam().set();
  // The state is read after the case's change and compared with itself afterwards, because the
  // starting values differ: AlreadyRiding begins with useSkis true and NoStock with a stock of 0.
  const bool hadSkis = Modules::useSkis;
  const int skis = Modules::totalSkis;
  hero->UseSkis();
  EXPECT_EQ(Modules::totalSkis, skis);
  EXPECT_EQ(Modules::useSkis, hadSkis);
  // Holds for AlreadyRiding too, since that case raises the flag without opening a panel.
  EXPECT_EQ(Panels(TypeItems::hoverboard), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, UseSkisRefused,
    ::testing::Values(RefusalCase{"NoStock", [] { Modules::totalSkis = 0; }},
                      RefusalCase{"NotInPlay", [] { Modules::statusGame = StatusGame::over; }},
                      RefusalCase{"OnTheBonusRoad", [] { Modules::useBonus = true; }},
                      RefusalCase{"AlreadyRiding", [] { Modules::useSkis = true; }},
                      RefusalCase{"Jetpack", [] { Modules::useRocket = true; }},
                      RefusalCase{"Trampoline", [] { Modules::useJumper = true; }},
                      RefusalCase{"Hoverbike", [] { Modules::useCable = true; }},
                      RefusalCase{"TutorialBeforeItsStep",
                                  [] {
                                    Modules::gameGuide = "YES";
                                    // Step 2 is refused, while the two tutorial tests below get
                                    // their hoverboard at step 4.
                                    Modules::stepGuide = 2;
                                  }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(HeroPowerUpsTest, AHoverboardFromStockOpensItsPanelAndEndsWithIt) {
  Modules::totalSkis = 2;
  hero->UseSkis();
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_EQ(Modules::totalSkis, 1);
  EXPECT_EQ(Panels(TypeItems::hoverboard), 1);
  EXPECT_EQ(hero->typeAniRun, TypeAniRun::runSkis);
  // A second double tap while riding spends nothing.
  hero->UseSkis();
  EXPECT_EQ(Modules::totalSkis, 1);

  // Its panel's time up, the hoverboard goes and the hero runs on foot again.
  RunSeconds(Modules::GetTimeItemUse(TypeItems::hoverboard).y + 1);
  // The wait above is the upper end of the duration range plus one second, so whatever duration
  // was drawn has run out and the closing animation has had time to finish.
  EXPECT_EQ(Panels(TypeItems::hoverboard), 0);
  EXPECT_FALSE(Modules::useSkis);
  EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
}

TEST_F(HeroPowerUpsTest, TheTutorialsHoverboardStepWithAHeadStartGoesOn) {
  Modules::gameGuide = "YES";
  Modules::stepGuide = 4;
  Modules::totalHeadStart = 1;
  // Locked first, so that finding it allowed at the end proves UseSkis unlocked it.
  Modules::SetAllowHoverbike(false);
  hero->UseSkis();
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_EQ(Modules::stepGuide, 5);
  EXPECT_EQ(Modules::gameGuide, "YES");
  EXPECT_TRUE(Modules::allowUseHoverbike);
}

TEST_F(HeroPowerUpsTest, TheTutorialsHoverboardStepWithoutAHeadStartEndsIt) {
  // Hiding the guide is all this test needs from the panel, so a bare object will do.
  SceneObject& guide = world.CreateObject("PanelGameGuide");
  Modules::panelGameGuide = guide.Handle();
  Modules::gameGuide = "YES";
  Modules::stepGuide = 4;
  Modules::totalHeadStart = 0;
  hero->UseSkis();
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_EQ(Modules::gameGuide, "NO");
  // The tutorial is over at once, but its panel stays up for a while and is gone 66 frames later.
  EXPECT_TRUE(guide.ActiveSelf());
  RunSeconds(1.1f);
  EXPECT_FALSE(guide.ActiveSelf());
}

// ---- The hoverbike ride, as a head start uses it. ----

TEST_F(HeroPowerUpsTest, AHoverbikeRideClimbsHoversAndEndsWithItsTimer) {
  // An item at x 5.3 puts the hero in lane 1, whose centre is at x 5.0, so the hero is moved to
  // the lane and not to the item.
  hero->RunFunctionItem(TypeItems::hoverbike, 5.3f, true);
  EXPECT_TRUE(Modules::useCable);
  EXPECT_EQ(Modules::distanceEnemy, 2);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 2.0f);
  EXPECT_FLOAT_EQ(heroObject->Position().x, 5.0f);
  EXPECT_EQ(hero->numberLaneNew, 1);
  EXPECT_EQ(Panels(TypeItems::hoverbike), 1);
  EXPECT_FLOAT_EQ(hero->myCollider->LocalScale().x, 2 * hero->originScaleX);

  // The range's x is the shortest duration. One second less than that is still inside the ride for
  // any duration drawn, and leaves time for the climb to reach jumpCableHeight.
  RunSeconds(Modules::GetTimeItemUse(TypeItems::hoverbike).x - 1);
  EXPECT_TRUE(Modules::useCable);
  EXPECT_NEAR(heroObject->Position().y, hero->jumpCableHeight, 0.5f);

  // Together with the wait above this makes (x - 1) + (y - x + 2) = y + 1 seconds, one second past
  // the longest ride.
  RunSeconds(Modules::GetTimeItemUse(TypeItems::hoverbike).y -
             Modules::GetTimeItemUse(TypeItems::hoverbike).x + 2);
  EXPECT_FALSE(Modules::useCable);
  EXPECT_FLOAT_EQ(Modules::speedAddMoreUse, 1.0f);
  // The ride doubled the collider's width, and the end has to bring back the original scale.
  EXPECT_FLOAT_EQ(hero->myCollider->LocalScale().x, hero->originScaleX);
  RunSeconds(3);
  EXPECT_LT(heroObject->Position().y, 1.0f);  // back on the ground
}

// ---- The score booster. ----

struct BoosterCase {
  const char* name;
  bool doubled;  // a 2x running with multiplier 3
  bool useBuy;
  int multiplierAfter;
  // The multiplier once RemoveXPointItem has run. Without a 2x the call must change nothing, so
  // the first and third rows repeat multiplierAfter.
  int multiplierAfterTheDouble;
  int stockAfter;  // from 6, capped at 7
  int uses = 1;
};

class ScoreBooster : public HeroPowerUpsTest, public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(ScoreBooster, AddsOneToTheMultiplierOrToTheStock) {
  const BoosterCase& c = GetParam();
  Modules::textXPointPlay = Label("TextXPointPlay");
  Modules::xPointPlayer = 3;
  Modules::totalScoreBooster = 6;
  // Sets up a running 2x by hand: 3 from the hero's own multiplier and 3 more kept in numberXpoint
  // make 6. A booster bought now gives 7, and taking the 2x away leaves 7 - 3 = 4, so the bought
  // point survives.
  if (c.doubled) {
    Modules::numberXpoint = 3;
    Modules::xPointPlayer = 6;
    Modules::useXPoint = true;
  }
  // A bought booster raises the multiplier and leaves the stock at 6. One picked up goes to the
  // stock instead, and two of them take it from 6 to 7 and no further.
  for (int i = 0; i < c.uses; ++i)
    hero->RunFunctionItem(TypeItems::scoreBooster, 0, c.useBuy);
  EXPECT_EQ(Modules::xPointPlayer, c.multiplierAfter);
  EXPECT_EQ(Modules::totalScoreBooster, c.stockAfter);
  RunSeconds(0.4f);
  if (c.useBuy) {
    EXPECT_EQ(Modules::textXPointPlay->text, "x" + std::to_string(c.multiplierAfter));
  }
  hero->RemoveXPointItem();
  EXPECT_EQ(Modules::xPointPlayer, c.multiplierAfterTheDouble);
}

INSTANTIATE_TEST_SUITE_P(Uses, ScoreBooster,
                         ::testing::Values(BoosterCase{"Bought", false, true, 4, 4, 6},
                                           BoosterCase{"BoughtDuringThe2x", true, true, 7, 4, 6},
                                           BoosterCase{"PickedUpTwice", false, false, 3, 3, 7, 2}),
                         [](const ::testing::TestParamInfo<BoosterCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- The camera back on the hero. ----

TEST_F(HeroPowerUpsTest, TheCameraFollowsTheHeroAgainAfterAGateAndAfterACrash) {
  SceneObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag(std::string(platform::kMainCameraTag));
  cameraObject.SetActive(false);
  auto& camera = cameraObject.AddBehaviour<CameraController>();
  // Disabled while the object is still inactive, so the controller is already off when the object
  // wakes and the changes checked below come from the hero's calls.
  camera.SetEnabled(false);
  cameraObject.SetActive(true);
  // Differs from the 0.5 set below, so the return to the original value shows.
  camera.originTimeFollow = 0.25f;

  SceneObject& gate = world.CreateObject("PointFollow");
  // A separate handle, because the hero's own itemCamera is expected to be empty afterwards and
  // could not tell whether the object itself was destroyed.
  const platform::ObjectHandle gateHandle = gate.Handle();
  camera.objectFollow = gateHandle;
  camera.timeFollow = 0.5f;
  hero->itemCamera = gate.Handle();
  hero->SetBackObjectFollow();
  EXPECT_FLOAT_EQ(camera.timeFollow, 0.25f);
  EXPECT_EQ(camera.objectFollow.Get(), heroObject);
  Frames(1);
  EXPECT_EQ(hero->itemCamera.Get(), nullptr);
  EXPECT_EQ(gateHandle.Get(), nullptr);  // the gate's point is gone

  // Cleared so that the check after the crash cannot pass on the target left by the gate.
  camera.objectFollow = platform::ObjectHandle();
  hero->ColliderWithBarrier(TypeFalling::front);
  EXPECT_EQ(camera.objectFollow.Get(), heroObject);
}

// ---- The lane under an item, and the roof over the head start. ----

TEST_F(HeroPowerUpsTest, TheLaneUnderAnItemIsItsRoundedX) {
  struct Row {
    float x;
    int lane;
  };
  // The middle lane still holds 1.4, and 1.6 already belongs to lane 1. On the other side -1.5 is
  // lane -1, and the far values 5.3 and -9 stop at the outer lanes.
  for (const Row& row :
       {Row{5.3f, 1}, Row{1.4f, 0}, Row{1.6f, 1}, Row{-1.5f, -1}, Row{0.5f, 0}, Row{-9, -1}}) {
    hero->SetLaneFollowItem(row.x);
    // Old and new lane must agree, or the hero would be left in the middle of a lane change.
    EXPECT_EQ(hero->numberLaneOld, row.lane) << row.x;
    EXPECT_EQ(hero->numberLaneNew, row.lane) << row.x;
    EXPECT_FLOAT_EQ(heroObject->Position().x, static_cast<float>(row.lane) * hero->moveLeftRight);
    EXPECT_FLOAT_EQ(hero->oldPointBefore.x, heroObject->Position().x);
  }
}

TEST_F(HeroPowerUpsTest, ARoofLocksTheHeadStartAndPlainSceneryDoesNot) {
  SceneObject& roof = world.CreateObject("Roof");
  roof.SetLocalPosition({0, 12, 0});
  roof.SetLocalScale({20, 1, 20});
  roof.AddBehaviour<platform::BoxCollider>();
  Frames(1);

  hero->CheckCeintBlock();  // plain scenery: as it was
  EXPECT_TRUE(Modules::allowUseHoverbike);
  // The layer is the one thing that changes between the two checks, so it alone decides whether
  // the slab counts as a roof. A frame passes after each change before the hero looks again.
  roof.SetLayer(world.NameToLayer("ZNV-Terrain"));
  Frames(1);
  hero->CheckCeintBlock();
  EXPECT_FALSE(Modules::allowUseHoverbike);
  roof.SetActive(false);
  Frames(1);
  // The same call that set the lock has to lift it once nothing is overhead.
  hero->CheckCeintBlock();
  EXPECT_TRUE(Modules::allowUseHoverbike);
}

}  // namespace
}  // namespace tramvolta
