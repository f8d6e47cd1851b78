// The run's life in the registry: the save-me price and purchase, the first-game-over bonus,
// the end of the run (banking, the record, the next page), the advert counter, the reset, the
// mission and challenge panels, and the banners.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "localisation/language_folders.h"
#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "state/modules.h"
#include "state_test.h"
#include "world/effects/gradient.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"
#include "world/track_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

using test_support::PageRecorder;

// Drives the registry in Modules through the end and restart of a run without playing one. The
// tests set its fields by hand, call its functions, then check the fields, the entries read back
// through ReadProtected and the scene objects whose handles they placed in the registry. The
// device key is set first because the saved entries are enciphered with it. Page and MainPage
// build the containers that the end of a run switches between; RebornClearing puts obstacles and
// physics on a track, and Banners loads languages, animations and templates from the assets.
class RunLifecycle : public test_support::StateTest {
 protected:
  // Saves go under the device's key, as after the start-up load.
  RunLifecycle() { SaveLoadData::UseDeviceKey(device.identifier); }

  // A page container carrying its page, as the later pages are built.
  PageRecorder& Page(ObjectHandle& field, const std::string& name) {
    // The container is switched off before its page is added, so a start counted later comes from
    // the registry opening the page, not from building it here.
    SceneObject& root = world.CreateObject(name);
    root.SetActive(false);
    // The page sits on a child, not on the container itself, so the registry has to look below the
    // handle to find it.
    SceneObject& camera = world.CreateObject("MainCamera", &root);
    field = root.Handle();
    return camera.AddBehaviour<PageRecorder>();
  }
  // The main page is left active, so that a test can tell whether the end of the run hid it.
  SceneObject& MainPage() {
    SceneObject& main = world.CreateObject("ContainMainGame");
    Modules::containMainGame = main.Handle();
    return main;
  }
};

// The price doubles with each purchase in a run: 7 keys less 1 leaves 6, less 2 leaves 4, less 4
// leaves 0. The fourth attempt is refused and must leave both the keys and the status alone.
TEST_F(RunLifecycle, SaveMesInARunCostOneTwoFourAndANewRunStartsAtOneAgain) {
  Modules::totalKey = 7;
  Modules::statusGame = StatusGame::over;
  struct Step {
    bool bought;
    // The balance after the attempt, not its price.
    int keysLeft;
  };
  // The fourth would cost 8: nothing changes.
  const std::vector<Step> steps = {{true, 6}, {true, 4}, {true, 0}, {false, 0}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // A successful purchase puts the run back in play, so the game-over state has to be set again
    // before each attempt.
    Modules::statusGame = StatusGame::over;
    EXPECT_EQ(Modules::HandleReborn(), steps[i].bought) << "save-me " << i + 1;
    EXPECT_EQ(Modules::totalKey, steps[i].keysLeft) << "save-me " << i + 1;
    EXPECT_EQ(Modules::statusGame, steps[i].bought ? StatusGame::play : StatusGame::over);
  }
  // Four attempts give a count of 3, because the refused one is not counted; the count is what the
  // next price follows.
  EXPECT_EQ(Modules::timeSaveMe, 3);
  EXPECT_EQ(ReadProtected("SaveKey"), "0") << "exactly enough keys leaves none, and it is saved";

  Modules::ResetGame();
  // One key is exactly the first price, so this purchase fails if the reset leaves the doubled
  // price standing.
  Modules::totalKey = 1;
  EXPECT_TRUE(Modules::HandleReborn()) << "a new run's first save-me costs 1 again";
  EXPECT_EQ(Modules::totalKey, 0);
}

// Every value set here differs from the one expected after the purchase, so a field that
// HandleReborn forgets shows up as a failure.
TEST_F(RunLifecycle, ABoughtSaveMeResumesWithTheChaserFarAndThePowerUpsGone) {
  Modules::totalKey = 3;
  Modules::statusGame = StatusGame::over;
  Modules::useMagnet = Modules::useRocket = true;
  Modules::distanceEnemy = 0;
  Modules::runGameOverEffect = true;
  SceneObject& crack = world.CreateObject("PanelCrackGlass");
  Modules::panelCrackGlass = crack.Handle();
  ASSERT_TRUE(Modules::HandleReborn());
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_FALSE(Modules::useMagnet || Modules::useRocket);
  // A save-me puts the chaser at 2, whereas ResetGame starts a new run with it at 1.
  EXPECT_EQ(Modules::distanceEnemy, 2);
  EXPECT_FALSE(Modules::runGameOverEffect);
  EXPECT_FALSE(crack.ActiveSelf());
}

// The hero amid obstacles on the track, with the physics that finds them.
class RebornClearing : public test_support::TrackTest {
 protected:
  // The layer, collider and information are attached before CallStart, so the barrier starts
  // complete. The box is 2 deep, small beside the distances that separate the obstacles in the
  // test.
  BarrierController& Obstacle(float z) {
    BarrierController& barrier = Barrier(2, z);
    barrier.Object().SetLayer(world.NameToLayer("ZNV-Barrier"));
    barrier.Object().AddBehaviour<platform::BoxCollider>().size = {4.4f, 2, 2};
    barrier.Object().AddBehaviour<BarrierInformation>();
    barrier.CallStart();
    return barrier;
  }
  // The world belongs to the base fixture, so it is built before this member and outlives it.
  platform::PhysicsWorld physics{world};
};

// The radius is the range times the speed, 100 * 0.5 = 50. The obstacles at 3 and 45 must go and
// the one at 70 must stay; with the unscaled range of 100 that one would vanish too.
TEST_F(RebornClearing, ABoughtSaveMeClearsTheWayWithinItsRangeAtThisSpeed) {
  Modules::totalKey = 1;
  Modules::rangeReborn = 100;
  Modules::speedGame = 0.5f;  // a radius of 50
  BarrierController& hit = Obstacle(3);
  BarrierController& ahead = Obstacle(45);
  BarrierController& far = Obstacle(70);
  Steps(1);
  Modules::statusGame = StatusGame::over;  // the crash
  ASSERT_TRUE(Modules::HandleReborn());
  EXPECT_FALSE(Shown(hit.Object()));
  EXPECT_FALSE(Shown(ahead.Object()));
  EXPECT_TRUE(Shown(far.Object()));
}

// The bonus is 5000 coins, 100 + 5000 = 5100, and board 002 joins the list. The coins, the boards
// and the claimed flag are each saved under their own entry, the flag as the first field of
// "1;0;0".
TEST_F(RunLifecycle, TheFirstEndThroughTheOfferPaysOnceAndUnlocksTheRewardBoard) {
  SceneObject& box = world.CreateObject("MessageBonusFirst");
  box.SetActive(false);
  Modules::bonusFirstBox = box.Handle();
  Modules::totalCoin = 100;
  Modules::ShowBonusFirst();
  EXPECT_EQ(Modules::totalCoin, 5100);
  EXPECT_EQ(Modules::listSkisUnlock, (StringList{"001", "002"}));
  EXPECT_EQ(Modules::bonusFirst, 1);
  EXPECT_EQ(ReadProtected("SaveCoin"), "5100");
  EXPECT_EQ(ReadProtected("SaveSkisUnlock"), "001;002");
  EXPECT_EQ(ReadProtected("SaveBonusWinFirst"), "1;0;0");
  EXPECT_TRUE(box.ActiveSelf());

  // A board already owned is not listed twice.
  Modules::listSkisUnlock = {"002", "001"};
  // The list is given out of order, so a call that sorted or rebuilt it would fail here as well as
  // one that added a second 002.
  Modules::ShowBonusFirst();
  EXPECT_EQ(Modules::listSkisUnlock, (StringList{"002", "001"}));
}

// Checks the priority of the three pages: a new record comes first, then boxes to open, then the
// leaderboard, and just one page starts in each case.
TEST_F(RunLifecycle, TheEndOfARunBanksItAndPicksTheNextPage) {
  enum Next { highScore, openBox, leaderboard };
  struct Case {
    const char* name;
    float score;
    int mysteryBoxes;
    Next next;
  };
  // The record to beat is 100 throughout. The first case also holds two boxes, which shows that a
  // record wins over them; the second equals the record and must not count as one.
  const std::vector<Case> cases = {
      {"a better score", 101, 2, highScore},
      {"an equal score is no record", 100, 0, leaderboard},
      {"no record, boxes to open", 100, 1, openBox},
      {"a lower score", 40, 0, leaderboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The registry is restored and the old scene destroyed before the pages are rebuilt, so each
    // case has its own handles and recorders that have not started.
    Modules::RestoreInitialValues();
    world.DestroyScene();
    SceneObject& main = MainPage();
    PageRecorder& high = Page(Modules::containHighScore, "ContainHighScore");
    PageRecorder& box = Page(Modules::containOpenBox, "ContainOpenBox");
    PageRecorder& board = Page(Modules::containAchievement, "ContainAchievement");
    // Cleared by hand so that the check below sees only what HandleGameOver writes in this case.
    Modules::nextPageOpenBox = "";
    Modules::totalScore = 100;
    Modules::totalCoin = 50;
    Modules::coinPlayer = 25;
    Modules::scorePlayer = c.score;
    Modules::totalMysteryBox = c.mysteryBoxes;
    Modules::statusGame = StatusGame::over;
    Modules::HandleGameOver();

    // The run's coins are added to the total whichever page follows: 50 + 25 = 75.
    EXPECT_EQ(Modules::totalCoin, 75);
    EXPECT_EQ(ReadProtected("SaveCoin"), "75");
    EXPECT_TRUE(Modules::showScorePlay);
    // The total score moves only when the run's score is strictly greater, so 101 replaces 100
    // while 100 and 40 leave it.
    EXPECT_EQ(Modules::totalScore, c.next == highScore ? c.score : 100.0f);
    EXPECT_EQ(high.starts, c.next == highScore ? 1 : 0);
    EXPECT_EQ(box.starts, c.next == openBox ? 1 : 0);
    EXPECT_EQ(board.starts, c.next == leaderboard ? 1 : 0);
    // The follow-up page is named only when the box page opens; the other two cases must leave it
    // empty.
    EXPECT_EQ(Modules::nextPageOpenBox, c.next == openBox ? "ShowAchievement" : "");
    const ObjectHandle& shown = c.next == highScore ? Modules::containHighScore
                                : c.next == openBox ? Modules::containOpenBox
                                                    : Modules::containAchievement;
    EXPECT_TRUE(shown.Get()->ActiveSelf());
    EXPECT_FALSE(main.ActiveSelf());
  }
}

// Banking must not depend on the pages: the score of 300 is kept and saved although its container
// holds no page, and the turn passes to the leaderboard, which has one.
TEST_F(RunLifecycle, APageNotBuiltYetPassesTheTurnAndARecordIsKeptAnyway) {
  SceneObject& main = MainPage();
  PageRecorder& board = Page(Modules::containAchievement, "ContainAchievement");
  // A container without its page does not count.
  SceneObject& bare = world.CreateObject("ContainHighScore");
  bare.SetActive(false);
  Modules::containHighScore = bare.Handle();
  Modules::scorePlayer = 300;
  Modules::HandleGameOver();
  EXPECT_EQ(Modules::totalScore, 300);
  EXPECT_EQ(ReadProtected("SaveScore"), "300");
  EXPECT_FALSE(bare.ActiveSelf());
  EXPECT_EQ(board.starts, 1);
  EXPECT_FALSE(main.ActiveSelf());

  // With no page at all the main page stays and the run is still banked.
  Modules::RestoreInitialValues();
  // The main page is made after the restore, which drops the handles of the pages above; MainPage
  // then writes its own handle into the fresh registry.
  SceneObject& alone = MainPage();
  Modules::coinPlayer = 9;
  Modules::HandleGameOver();
  EXPECT_EQ(Modules::totalCoin, 9);
  EXPECT_TRUE(alone.ActiveSelf());
}

// With an interval of 2 the counter goes to 1, then back to 0 instead of reaching 2, and so on
// round.
TEST_F(RunLifecycle, TheAdvertCounterCyclesWithTheInterval) {
  Modules::timeShowInterstitial = 2;
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    Modules::CheckShowAds();
    seen.push_back(Modules::runTimeShowInterstitial);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST_F(RunLifecycle, TheResumePointIsRecordedOnlyWhereTheMenuMayOpen) {
  // The track on the main camera, its row of two segments laid, as a run ends.
  SceneObject& camera = world.CreateObject("Main Camera");
  // The track is put on an object with the main camera's tag, which is how the registry can find
  // it without a handle being set here.
  camera.SetTag(std::string(platform::kMainCameraTag));
  auto& terrain = camera.AddBehaviour<TerrainController>();
  terrain.listIndexScenesNormal = {0};
  terrain.indexScenesNow = 0;
  // Keeps the segments' information at hand, so that each case can change the first segment's flag
  // without searching the scene.
  std::vector<TerrainInformation*> row;
  for (const char* code : {"A05", "A06"}) {
    SceneObject& segment = world.CreateObject(code);
    segment.SetPosition({0, 0, 12.5f});
    auto& info = segment.AddBehaviour<TerrainInformation>();
    info.codeTerrain = code;
    info.lengthTerrain = 60;
    terrain.listShowTerrain.push_back(segment.Handle());
    row.push_back(&info);
  }
  struct Case {
    const char* name;
    bool menuOnFirst;
    bool recorded;
  };
  // The refused case has to run first: it expects the saved entries to be still empty, and the
  // accepted case fills them.
  for (const Case& c : std::vector<Case>{{"a segment that may not start a run", false, false},
                                         {"a segment that may", true, true}}) {
    SCOPED_TRACE(c.name);
    // Only the first segment's flag changes between the cases, so that flag alone decides whether
    // the point is recorded.
    row[0]->supportMenu = c.menuOnFirst;
    // These starting values differ from what the track would give, so a kept value and a recorded
    // one cannot be confused.
    Modules::indexTypeTerrain = 1;
    Modules::indexRunTerrain = 6;
    Modules::pointRunTerrain = 3;
    Modules::listCodeTerrain = "B01";
    Modules::UpdateIndexRunTerrain();
    EXPECT_EQ(Modules::indexTypeTerrain, c.recorded ? 0 : 1);
    EXPECT_EQ(Modules::indexRunTerrain, c.recorded ? 0 : 6);
    EXPECT_EQ(Modules::pointRunTerrain, c.recorded ? 12.5f : 3.0f);
    EXPECT_EQ(Modules::listCodeTerrain, c.recorded ? "A05;A06" : "B01");
    // The position is saved in thousandths as a whole number: 12.5 becomes 12500. The segment
    // codes are joined with semicolons in row order.
    EXPECT_EQ(ReadProtected("SavePointRunTerrain"), c.recorded ? "12500" : "");
    EXPECT_EQ(ReadProtected("SaveCodeRunTerrain"), c.recorded ? "A05;A06" : "");
  }
}

// With no track in the scene there is nothing to read a point from, so the function must leave the
// fields alone and also write no entry.
TEST_F(RunLifecycle, WithoutATrackTheStoredResumePointStays) {
  Modules::indexTypeTerrain = 1;
  Modules::indexRunTerrain = 6;
  Modules::pointRunTerrain = 12.5f;
  Modules::listCodeTerrain = "A03;A04";
  Modules::UpdateIndexRunTerrain();
  EXPECT_EQ(Modules::indexRunTerrain, 6);
  EXPECT_EQ(Modules::pointRunTerrain, 12.5f);
  EXPECT_EQ(Modules::listCodeTerrain, "A03;A04");
  EXPECT_EQ(ReadProtected("SaveIndexRunTerrain"), "");
}

// Everything is first set to a value the reset must change, and the HUD objects are given contents
// to be removed, so a step dropped from ResetGame is caught by its own check.
TEST_F(RunLifecycle, TheResetStartsARunAfreshAndEmptiesTheHudContainers) {
  SceneObject& buttons = world.CreateObject("ContainButtonBuy");
  world.CreateObject("Button", &buttons);
  SceneObject& timers = world.CreateObject("ContainMesItems");
  world.CreateObject("Timer", &timers);
  world.CreateObject("Timer", &timers);
  Modules::containButtonBuy = buttons.Handle();
  Modules::containMesItems = timers.Handle();
  SceneObject& guide = world.CreateObject("PanelGameGuide");
  SceneObject& hint = world.CreateObject("TextGuide", &guide);
  hint.AddBehaviour<platform::Text>().text = "Swipe up";
  // The hint is both hidden and on a later text, since the reset has to show it again and also
  // return it to the first instruction.
  hint.SetActive(false);
  Modules::panelGameGuide = guide.Handle();
  SceneObject& multiplier = world.CreateObject("TextXPointPlay");
  multiplier.AddBehaviour<platform::Text>();
  Modules::textXPointPlay = TextRef(multiplier.Handle());
  SceneObject& banner = world.CreateObject("PanelTextEffectBonus");
  Modules::panelTextEffectBonus = banner.Handle();

  Modules::statusGame = StatusGame::over;
  Modules::coinPlayer = 40;
  Modules::scorePlayer = 900;
  Modules::xPointPlayer = 6;
  Modules::timeSaveMe = 2;
  Modules::useSkis = Modules::useBonus = true;
  Modules::SetAllowHoverbike(false);
  Modules::distanceEnemy = 0;
  Modules::totalMysteryBox = 3;
  Modules::showScorePlay = true;
  Modules::stepGuide = 3;
  Modules::ResetGame();

  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  EXPECT_EQ(Modules::coinPlayer, 0);
  EXPECT_EQ(Modules::scorePlayer, 0);
  EXPECT_EQ(Modules::xPointPlayer, 1);
  EXPECT_EQ(Modules::timeSaveMe, 0);
  EXPECT_FALSE(Modules::useSkis || Modules::useBonus);
  EXPECT_TRUE(Modules::allowUseHoverbike);
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_EQ(Modules::totalMysteryBox, 0) << "boxes of a run left on the way home are lost";
  EXPECT_FALSE(Modules::showScorePlay);
  EXPECT_EQ(Modules::stepGuide, 0);
  EXPECT_TRUE(hint.ActiveSelf());
  EXPECT_EQ(hint.GetBehaviour<platform::Text>()->text, "Swipe left");
  EXPECT_EQ(buttons.ChildCount(), 0u) << "emptied at once, for what fills them this frame";
  EXPECT_EQ(timers.ChildCount(), 0u);
  EXPECT_EQ(multiplier.GetBehaviour<platform::Text>()->text, "x1");
  EXPECT_FALSE(banner.ActiveSelf());
}

// The accepted mission and challenge are stored as text split at semicolons. In "7;x;2;5;0;250"
// the third to sixth fields give item 2, target 5, bonus kind 0 and amount 250. In "3;y;CAT;1;4,4"
// the third is the word, split into letters, then come the bonus kind and a range for the amount.
TEST_F(RunLifecycle, TheResetReadsTheAcceptedMissionAndChallengeAndThePanelsShowThem) {
  Modules::dataMissionsUse = "7;x;2;5;0;250";
  Modules::dataChallengeUse = "3;y;CAT;1;4,4";
  Modules::runItemMissions = 4;
  Modules::listTextColect = {"C"};
  Modules::ResetGame();
  EXPECT_EQ(Modules::indexItemMissions, 2);
  EXPECT_EQ(Modules::totalItemMissions, 5);
  EXPECT_EQ(Modules::indexBonusMissions, 0);
  EXPECT_EQ(Modules::totalBonusMissions, 250);
  EXPECT_EQ(Modules::runItemMissions, 0) << "progress lasts one run";
  EXPECT_EQ(Modules::listTextRequire, (StringList{"C", "A", "T"}));
  EXPECT_TRUE(Modules::listTextColect.empty());
  EXPECT_EQ(Modules::indexBonusChallenge, 1);
  EXPECT_EQ(Modules::totalBonusChallenge, 4) << "an empty range gives its minimum";

  SceneObject& missions = world.CreateObject("PanelMissions");
  SceneObject& outer = world.CreateObject("TextMissions", &missions);
  // The text lies two levels down, in a child with the same name as its parent, so the refresh
  // must reach the inner object.
  world.CreateObject("TextMissions", &outer).AddBehaviour<platform::Text>();
  Modules::panelMissions = missions.Handle();
  Modules::runItemMissions = 3;
  Modules::UpdateValueMissions();
  EXPECT_EQ(outer.Child(0)->GetBehaviour<platform::Text>()->text, "3/5");

  SceneObject& challenge = world.CreateObject("PanelChallenge");
  SceneObject& content = world.CreateObject("Content", &challenge);
  // One letter object is there at the start; the refresh has to end with one for each required
  // letter, three for CAT.
  world.CreateObject("Text", &content).AddBehaviour<platform::Text>();
  Modules::panelChallenge = challenge.Handle();
  // Two of the three letters are collected, so C and A must turn yellow while T stays dark.
  Modules::listTextColect = {"C", "A"};
  Modules::UpdateValueChallenge();
  Modules::UpdateValueChallenge();  // a second refresh replaces the letters, never adds
  ASSERT_EQ(content.ChildCount(), 3u);
  const platform::Colour yellow{1, 0.92f, 0.016f, 1};
  const platform::Colour dark{0, 40.0f / 255, 70.0f / 255, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    const platform::Text* letter = content.Child(i)->GetBehaviour<platform::Text>();
    EXPECT_EQ(letter->text, Modules::listTextRequire[i]);
    EXPECT_EQ(letter->colour, i < 2 ? yellow : dark) << "letter " << i;
  }
}

class Banners : public RunLifecycle {
 protected:
  // A failed ASSERT here ends the set-up, and the test body is then skipped, so the tests may use
  // both banners without checking the pointers.
  void SetUp() override {
    const std::string problems = AllLanguages::Load(test_support::ShippedLanguages());
    ASSERT_TRUE(problems.empty()) << problems;
    world.Own(std::make_unique<platform::AnimationSystem>(world));
    content = std::make_unique<content::GameContent>(world, TRAMVOLTA_ASSETS_DIR);
    platform::AnimationLoadResult animations = platform::LoadAnimationFile(
        std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation/message_boxes.json");
    ASSERT_TRUE(animations.Ok()) << animations.error;
    // Clips and controllers are registered under their names before the templates are loaded, so
    // that references by name can be resolved.
    for (const auto& clip : animations.library.clips)
      content->Resources().Add(clip->name, clip);
    for (const auto& controller : animations.library.controllers)
      content->Resources().Add(controller->name, controller);
    // The order of the names fixes the indices used below: 0 is the bonus banner, 1 the win or
    // lose banner.
    for (const char* name : {"PanelTextEffectBonus", "PanelTextEffectWinLose"}) {
      platform::SceneLoadResult loaded = content->Loader().LoadTemplate(name);
      ASSERT_TRUE(loaded.Ok()) << loaded.Text();
      templates.push_back(loaded.roots.front().Get());
    }
    // The registry gets copies, and the templates themselves stay untouched by what the tests show
    // and hide.
    bonus = &world.Instantiate(*templates[0]);
    winLose = &world.Instantiate(*templates[1]);
    Modules::panelTextEffectBonus = bonus->Handle();
    Modules::panelTextEffectWinLose = winLose->Handle();
  }
  // The lines are children of the banner's second child, counted from 0.
  static std::string Line(SceneObject& banner, std::size_t line) {
    return banner.Child(1)->Child(line)->GetBehaviour<platform::Text>()->text;
  }
  static Colour32 LineColour(SceneObject& banner, std::size_t line) {
    return banner.Child(1)->Child(line)->GetBehaviour<Gradient>()->EndColor;
  }

  // The member shares its name with the namespace, yet content::GameContent still compiles,
  // because a name before :: is looked up only among namespaces, types and templates.
  std::unique_ptr<content::GameContent> content;
  std::vector<SceneObject*> templates;
  SceneObject* bonus = nullptr;
  SceneObject* winLose = nullptr;
};

// Type 0 is a win, 1 a loss and 2 the bonus road. While a win is showing, type 2 is dropped and
// oldTypeMessage stays 0; once the banner is hidden the same call goes through.
TEST_F(Banners, ABonusRoadBannerNeverReplacesAWinOrLoseStillShown) {
  Modules::ShowMessageBonusRoad(0);
  EXPECT_TRUE(bonus->ActiveSelf());
  Modules::ShowMessageBonusRoad(2);
  EXPECT_EQ(Line(*bonus, 0), "YOU");
  EXPECT_EQ(Line(*bonus, 1), "WIN");
  EXPECT_EQ(LineColour(*bonus, 0), (Colour32{0, 255, 0, 255}));
  EXPECT_EQ(Modules::oldTypeMessage, 0);

  bonus->SetActive(false);  // its clip has run out
  Modules::ShowMessageBonusRoad(2);
  EXPECT_EQ(Line(*bonus, 0), "BONUS");
  EXPECT_EQ(Line(*bonus, 1), "ROAD");
  EXPECT_EQ(LineColour(*bonus, 1), (Colour32{255, 150, 0, 255}));
  // A bonus banner itself may be replaced.
  Modules::ShowMessageBonusRoad(1);
  EXPECT_EQ(Line(*bonus, 1), "LOSE");
  EXPECT_EQ(LineColour(*bonus, 1), (Colour32{255, 0, 0, 255}));
}

TEST_F(Banners, AWinWithABonusShowsAndPaysItAndOneWithoutHidesTheExtraLines) {
  Modules::totalCoin = 10;
  // A title that is not empty brings up both extra lines and pays the bonus at once: 10 + 300 =
  // 310, saved too.
  Modules::ShowMessageWinLose(0, "WIN x3", 300);
  EXPECT_EQ(Line(*winLose, 0), "YOU WIN");
  EXPECT_TRUE(winLose->Child(1)->Child(1)->ActiveSelf());
  EXPECT_EQ(Line(*winLose, 1), "WIN x3");
  EXPECT_EQ(Line(*winLose, 2), "+300 coins");
  EXPECT_EQ(Modules::totalCoin, 310);
  EXPECT_EQ(ReadProtected("SaveCoin"), "310");

  // The amount is still 300 but the title is empty, and the title decides: both extra lines are
  // hidden and nothing is paid.
  Modules::ShowMessageWinLose(1, "", 300);
  EXPECT_EQ(Line(*winLose, 0), "YOU LOSE");
  EXPECT_EQ(LineColour(*winLose, 0), (Colour32{255, 0, 0, 255}));
  EXPECT_FALSE(winLose->Child(1)->Child(1)->ActiveSelf());
  EXPECT_FALSE(winLose->Child(1)->Child(2)->ActiveSelf());
  EXPECT_EQ(Modules::totalCoin, 310) << "no title, no bonus";
}

}  // namespace
}  // namespace tramvolta
