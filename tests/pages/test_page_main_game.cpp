// The main page: what it publishes, the swipe recogniser on a phone-sized screen, the in-run
// item buttons, the back key under a box, the start of a run and the score-to-beat panel.
#include "pages/page_main_game.h"

#include <string>
#include <vector>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "localisation/language_resources.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/clip_player.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_loader.h"
#include "platform/text/text_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/user_interface.h"
#include "runner/hero_controller.h"
#include "state/modules.h"
#include "state/state_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector2;

// Drives the main page through its public methods, a simulated pointer and back key, and frames of
// fixed length, then reads its fields and the shared registry. Objects the page refers to are made
// first and handed over in MakePage's callback, because the page publishes them when it is
// created. The run tests add a hero whose clip has a known length, which makes the wait before
// play predictable. They call StartMainGame themselves, in place of the event that ends the
// camera's move. The last test uses the shipped scene instead and measures its labels.
constexpr float kFrame = 1.0f / 60.0f;

class PageMainGameTest : public test_support::StateTest {
 protected:
  // The page on a tagged main camera, as the scene has it; `prepare` sets its fields before
  // it is created.
  PageMainGame& MakePage(const std::function<void(PageMainGame&)>& prepare = {}) {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag(std::string(platform::kMainCameraTag));
    // An inactive object holds back the page's creation step. The handles and the fields set by
    // `prepare` are thus in place when the object is switched on and the page publishes them.
    camera.SetActive(false);
    PageMainGame& page = camera.AddBehaviour<PageMainGame>();
    // Filled before `prepare` runs, so a test may replace them with its own objects.
    page.containUIMenu = world.CreateObject("UIMenu").Handle();
    page.containUIPlay = world.CreateObject("UIPlay").Handle();
    if (prepare) prepare(page);
    camera.SetActive(true);
    Frame();
    return page;
  }
  SceneObject& Box(const std::string& name, bool active) {
    SceneObject& box = world.CreateObject(name);
    box.SetActive(active);
    return box;
  }
  void Frame() { world.Frame(kFrame); }
  // Runs whole frames until their sum reaches the time, so a wait can last up to about a frame
  // longer than asked. Tests that check a moment in time leave room for this.
  void Seconds(float seconds) {
    for (float t = 0; t < seconds; t += kFrame)
      Frame();
  }
  // Presses, then drags to start + (dx, dy), in screen pixels with y up.
  void Drag(PageMainGame& page, Vector2 start, float dx, float dy) {
    // The input methods take no position; the page gets it from the interface, so the pointer has
    // to move before each call.
    ui.MovePointer(0, start);
    page.InputButtonDown();
    ui.MovePointer(0, {start.x + dx, start.y + dy});
    // The finger stays down afterwards. A caller that wants another swipe must call InputButtonUp
    // first.
    page.InputButtonStay();
  }

  // Its size sets the scale from the 480 x 800 reference units of the thresholds to pixels: 2.25
  // across and 2.4 up and down.
  platform::UserInterface ui{world, {1080, 1920}};
};

// ---- Publishing. ----

TEST_F(PageMainGameTest, CreationPublishesTheScenesInterfaceObjects) {
  using Field = platform::ObjectHandle PageMainGame::*;
  // A handle field of the page and the registry variable that must receive it.
  struct Entry {
    Field page;
    platform::ObjectHandle* registry;
  };
  const std::vector<Entry> published = {
      {&PageMainGame::containMainGame, &Modules::containMainGame},
      {&PageMainGame::containHeroConstruct, &Modules::containHeroConstruct},
      {&PageMainGame::containAchievement, &Modules::containAchievement},
      {&PageMainGame::containShopItem, &Modules::containShopItem},
      {&PageMainGame::containHighScore, &Modules::containHighScore},
      {&PageMainGame::containOpenBox, &Modules::containOpenBox},
      {&PageMainGame::containMesItems, &Modules::containMesItems},
      {&PageMainGame::containButtonBuy, &Modules::containButtonBuy},
      {&PageMainGame::containEffectAddPoint, &Modules::containEffectAddPoint},
      {&PageMainGame::panelShowEatItemsLeft, &Modules::panelShowEatItemsLeft},
      {&PageMainGame::panelShowEatItemsRight, &Modules::panelShowEatItemsRight},
      {&PageMainGame::panelEffectAddPoint, &Modules::panelEffectAddPoint},
      {&PageMainGame::panelHighScoreNow, &Modules::panelHighScoreNow},
      {&PageMainGame::panelViewEnemy, &Modules::panelViewEnemy},
      {&PageMainGame::panelGameGuide, &Modules::panelGameGuide},
      {&PageMainGame::panelMissions, &Modules::panelMissions},
      {&PageMainGame::panelChallenge, &Modules::panelChallenge},
      {&PageMainGame::panelBonus, &Modules::panelBonus},
      {&PageMainGame::panelCrackGlass, &Modules::panelCrackGlass},
      {&PageMainGame::panelBGEffectBonus, &Modules::panelBGEffectBonus},
      {&PageMainGame::panelTextEffectBonus, &Modules::panelTextEffectBonus},
      {&PageMainGame::panelTextEffectWinLose, &Modules::panelTextEffectWinLose},
      {&PageMainGame::parSpeedFly, &Modules::parSpeedFly},
      {&PageMainGame::parReborn, &Modules::parReborn},
      {&PageMainGame::parSkisCollider, &Modules::parSkisCollider},
      {&PageMainGame::mesSaveMeBox, &Modules::mesSaveMeBox},
      {&PageMainGame::mesNotEnoughKey, &Modules::mesNotEnoughKey},
      {&PageMainGame::itemShoeLeft, &Modules::itemShoeLeft},
      {&PageMainGame::itemShoeRight, &Modules::itemShoeRight},
      {&PageMainGame::itemMagnet, &Modules::itemMagnet},
      {&PageMainGame::itemRocket, &Modules::itemRocket},
      {&PageMainGame::itemCable, &Modules::itemCable},
      {&PageMainGame::bonusFirstBox, &Modules::bonusFirstBox},
      {&PageMainGame::resultOnlineBox, &Modules::resultOnlineBox},
      {&PageMainGame::parentResultOnline, &Modules::parentResultOnline},
      {&PageMainGame::panelFakeCity, &Modules::panelFakeCity},
  };
  using Label = PageMainGame::TextLabel PageMainGame::*;
  // Labels are kept apart from the handles because they are typed references to a text, and are
  // compared through the text's object.
  const std::vector<std::pair<Label, TextRef*>> labels = {
      {&PageMainGame::textCoinPlay, &Modules::textCoinPlay},
      {&PageMainGame::textScorePlay, &Modules::textScorePlay},
      {&PageMainGame::textXPointPlay, &Modules::textXPointPlay},
      {&PageMainGame::textHighScore, &Modules::textHighScore},
  };
  // Handles first, then labels, in list order: label i is found at published.size() + i.
  std::vector<SceneObject*> objects;
  PageMainGame& page = MakePage([&](PageMainGame& p) {
    for (const Entry& e : published) {
      // Each entry gets an object of its own, so two fields published to each other's variable
      // would fail; a shared object would hide that.
      SceneObject& o = world.CreateObject("Published" + std::to_string(objects.size()));
      // Inactive, as the panels and boxes are until they are needed.
      o.SetActive(false);
      objects.push_back(&o);
      p.*e.page = o.Handle();
    }
    for (const auto& [field, registry] : labels) {
      SceneObject& o = world.CreateObject("Label" + std::to_string(objects.size()));
      // The text is added before the label reference is made from the object, so that the
      // reference has one to find.
      o.AddBehaviour<platform::Text>();
      objects.push_back(&o);
      p.*field = PageMainGame::TextLabel(o.Handle());
    }
  });
  for (std::size_t i = 0; i < published.size(); ++i)
    EXPECT_EQ(published[i].registry->Get(), objects[i]) << "entry " << i;
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_EQ(&labels[i].second->Get()->Object(), objects[published.size() + i]) << "label " << i;
  EXPECT_EQ(FindPageMainGame(), &page);
}

TEST_F(PageMainGameTest, TheSensitivityMovesBothSwipeThresholds) {
  struct Case {
    int sensitivity;
    float threshold;
  };
  PageMainGame& page = MakePage();
  // The expected values follow 60 - sensitivity / 5: 75 gives 60 - 15 = 45. A higher sensitivity
  // asks for a shorter swipe. They are in reference units, not yet scaled to the screen.
  for (const Case& c : std::vector<Case>{{50, 50}, {0, 60}, {100, 40}, {60, 48}, {75, 45}}) {
    Modules::valueSensitivity = c.sensitivity;
    // Setting the value alone does not reach the page; this call carries it to both thresholds.
    Modules::UpdateValueSensitivity();
    EXPECT_EQ(page.minSwipeDistX, c.threshold) << c.sensitivity;
    EXPECT_EQ(page.minSwipeDistY, c.threshold) << c.sensitivity;
  }
}

// ---- The swipe recogniser on a 1080 x 1920 screen. ----

TEST_F(PageMainGameTest, ASwipeMustPassTheThresholdScaledToTheScreen) {
  struct Case {
    // Pixels from the press, y up. The threshold must be exceeded: 120 up gives nothing, 121 does.
    // When both directions pass, the longer distance in raw pixels wins and a tie goes to the
    // vertical: 130, 130 is "up" although 130 / 112.5 is more than 130 / 120, while 130, -129 is
    // "right".
    float dx, dy;
    const char* swipe;  // "" for none
  };
  // Sensitivity 50: 50 x 1080 / 480 = 112.5 pixels across, 50 x 1920 / 800 = 120 up and down.
  const std::vector<Case> cases = {
      {112, 0, ""},      {113, 0, "right"},    {-113, 0, "left"}, {0, 120, ""},
      {0, 121, "up"},    {0, -121, "down"},    {130, 130, "up"},  {-130, -130, "down"},
      {-130, 130, "up"}, {130, -129, "right"},
  };
  Modules::valueSensitivity = 50;
  PageMainGame& page = MakePage();
  for (const Case& c : cases) {
    // Ends the press of the case before and clears its swipe; otherwise a case that expects none
    // would still read the old one.
    page.InputButtonUp();
    Drag(page, {300, 900}, c.dx, c.dy);
    EXPECT_EQ(page.oldSwipe, c.swipe) << c.dx << ", " << c.dy;
    // Far from each other in time, so that no press makes a double tap with the last.
    Seconds(0.3f);
  }
}

TEST_F(PageMainGameTest, OnePressGivesAtMostOneSwipe) {
  PageMainGame& page = MakePage();
  Drag(page, {300, 900}, 200, 0);
  ASSERT_EQ(page.oldSwipe, "right");
  // The press is used up as soon as it has given a swipe; further moves are ignored until a new
  // press.
  EXPECT_FALSE(page.firstSwipe);
  // Further on, and back the other way, with the finger still down.
  for (float x : {800.0f, 100.0f, -400.0f}) {
    // Measured from the press at 300 these are +500, -200 and -700 pixels, each well past the
    // 112.5 needed, so distance is not what stops them.
    ui.MovePointer(0, {x, 900});
    page.InputButtonStay();
  }
  EXPECT_EQ(page.oldSwipe, "right");
  page.InputButtonUp();
  EXPECT_EQ(page.oldSwipe, "");
  Seconds(0.3f);
  Drag(page, {600, 900}, -200, 0);
  EXPECT_EQ(page.oldSwipe, "left");
}

TEST_F(PageMainGameTest, ASecondPressCloseAndSoonIsADoubleTap) {
  // One pair of presses. The distance limit is inclusive, since 22.5 pixels still count and 23 do
  // not. The time limit lies somewhere between the 0.2 seconds that pass and the 0.3 that fail,
  // whatever the distance.
  struct Case {
    float distance;  // pixels from the first press
    float after;     // seconds after it
    bool doubleTap;
  };
  // 10 reference pixels are 22.5 on this screen.
  const std::vector<Case> cases = {
      {0, 0.1f, true},   {22, 0.1f, true}, {22.5f, 0.2f, true},
      {23, 0.1f, false}, {0, 0.3f, false}, {10, 0.35f, false},
  };
  PageMainGame& page = MakePage();
  for (const Case& c : cases) {
    const Vector2 first{500, 1000};
    ui.MovePointer(0, first);
    page.InputButtonDown();
    page.InputButtonUp();
    Seconds(c.after);
    ui.MovePointer(0, {first.x + c.distance, first.y});
    page.InputButtonDown();
    page.InputButtonUp();
    // A double tap leaves no flag to read, but it sets the remembered tap to -1000, -1000. That is
    // far from any point on the screen, so a third press cannot pair with the second.
    const bool reset = page.oldTap.x == -1000 && page.oldTap.y == -1000;
    EXPECT_EQ(reset, c.doubleTap) << c.distance << " px after " << c.after << " s";
    // Keeps the second press of this case from pairing with the first press of the next.
    Seconds(0.5f);
  }
}

TEST_F(PageMainGameTest, ThePauseEndsAHeldSwipe) {
  PageMainGame& page = MakePage();
  ui.MovePointer(0, {300, 900});
  page.InputButtonDown();
  world.SetTimeScale(0);
  // The page notices the pause in its per-frame work, so a frame has to run after the time scale
  // drops to 0.
  Frame();
  EXPECT_FALSE(page.firstSwipe);
  // Dragging while paused, and after the pause, with the same finger: nothing.
  ui.MovePointer(0, {600, 900});
  // A drag of 300 pixels, which would be a swipe to the right if the press still counted.
  page.InputButtonStay();
  world.SetTimeScale(1);
  Frame();
  page.InputButtonStay();
  EXPECT_EQ(page.oldSwipe, "");
}

// ---- The in-run item buttons. ----

TEST_F(PageMainGameTest, ABoosterAloneGetsOneButtonAtTheBottomShowingItsCount) {
  // The template needs both children: the page fills in the icon and the count on each copy it
  // makes.
  SceneObject& buttonTemplate = world.CreateTemplate("PanelShowBuyItems");
  world.CreateObject("Icon", &buttonTemplate).AddBehaviour<platform::Image>();
  world.CreateObject("Number", &buttonTemplate).AddBehaviour<platform::Text>();
  SceneObject& container = world.CreateObject("containButtonBuy");
  PageMainGame& page = MakePage([&](PageMainGame& p) {
    p.panelShowBuyItems = buttonTemplate.Handle();
    p.containButtonBuy = container.Handle();
  });
  Modules::totalHeadStart = 0;
  Modules::totalScoreBooster = 2;
  page.ReCreateButtonItemBuys();
  ASSERT_EQ(container.ChildCount(), 1u);
  SceneObject& button = *container.Child(0);
  EXPECT_EQ(button.LocalPosition(), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(button.FindChild("Number")->GetBehaviour<platform::Text>()->text, "2");
  EXPECT_FALSE(Modules::allowUseHoverbike);

  // With a head start too, the booster moves up a row; the old buttons are gone.
  Modules::totalHeadStart = 1;
  page.ReCreateButtonItemBuys();
  // No frame has run since the second call, so the button from the first must leave the container
  // at once; if it lingered there would be three.
  ASSERT_EQ(container.ChildCount(), 2u);
  // The head start takes the bottom row. The two counts differ, 1 and 2, so the label checked
  // below also shows that the upper button is the booster.
  EXPECT_EQ(container.Child(0)->LocalPosition(), (platform::Vector3{0, 0, 0}));
  EXPECT_EQ(container.Child(1)->LocalPosition(),
            (platform::Vector3{0, PageMainGame::kBuyButtonRowHeight, 0}));
  EXPECT_EQ(container.Child(1)->FindChild("Number")->GetBehaviour<platform::Text>()->text, "2");
}

// ---- The back key. ----

TEST_F(PageMainGameTest, TheBackKeyDoesNothingWhileABoxIsOpen) {
  SceneObject& pauseBox = Box("MessagePauseGame", false);
  SceneObject& rateBox = Box("MessageRate", true);
  SceneObject& quitPanel = Box("QuitPanel", false);
  PageMainGame& page = MakePage([&](PageMainGame& p) {
    p.mesPauseGame = pauseBox.Handle();
    p.rateBox = rateBox.Handle();
    p.quitPanel = quitPanel.Handle();
  });
  // Shown again after the page is made, so the box is open whatever the page did to it while
  // starting.
  rateBox.SetActive(true);
  // Both states are tried because the key has a different job in each, and an open box must block
  // both.
  for (StatusGame status : {StatusGame::play, StatusGame::menu}) {
    Modules::statusGame = status;
    // The press is only recorded here; the page acts on it during the frame that follows.
    ui.PressBackKey();
    Frame();
    EXPECT_FALSE(pauseBox.ActiveSelf());
    EXPECT_FALSE(quitPanel.ActiveSelf());
    EXPECT_FALSE(page.isQuit);
  }
  // With the box closed: in play the key pauses, on the menu it opens and closes the quit panel.
  rateBox.SetActive(false);
  Modules::statusGame = StatusGame::menu;
  ui.PressBackKey();
  Frame();
  EXPECT_TRUE(quitPanel.ActiveSelf());
  // The quit panel is open at this point and the key still works, so it does not count among the
  // boxes that block the key.
  ui.PressBackKey();
  Frame();
  EXPECT_FALSE(quitPanel.ActiveSelf());
  Modules::statusGame = StatusGame::play;
  ui.PressBackKey();
  Frame();
  EXPECT_TRUE(pauseBox.ActiveSelf());
}

TEST_F(PageMainGameTest, TheQuitPanelsYesQuitsTheGameAndNoOnlyHidesThePanel) {
  SceneObject& quitPanel = Box("QuitPanel", false);
  PageMainGame& page = MakePage([&](PageMainGame& p) { p.quitPanel = quitPanel.Handle(); });
  int quits = 0;
  // Counts the requests in place of ending the process, so the test can go on after a quit.
  device.SetQuitHandler([&quits] { ++quits; });
  page.quitFunc();
  EXPECT_TRUE(quitPanel.ActiveSelf());
  page.No_Btn();
  EXPECT_FALSE(quitPanel.ActiveSelf());
  EXPECT_FALSE(page.isQuit);
  EXPECT_EQ(quits, 0);
  page.quitFunc();
  page.yes_Btn();
  EXPECT_EQ(quits, 1);
}

// ---- Starting a run. ----

class PageStartTest : public PageMainGameTest {
 protected:
  // A hero whose surprised clip lasts `surprise` seconds, registered as the run's hero.
  HeroController& MakeHero(float surprise) {
    SceneObject& hero = world.CreateObject("Hero");
    auto& player = hero.AddBehaviour<platform::ClipPlayer>();
    auto clip = std::make_shared<platform::AnimationClip>();
    clip->name = "HeroOhNo";
    // The page waits this long between the end of the camera's move and play, so tests choose it
    // to place the start of the run.
    clip->length = surprise;
    player.AddClip(clip);
    auto& controller = hero.AddBehaviour<HeroController>();
    // The controller is given both the player and the clip; with the hero in the registry, the
    // page can reach them from there.
    controller.aniHero = platform::BehaviourRef<platform::ClipPlayer>(player);
    controller.aniOhNoMenu = clip;
    Modules::mainCharacter = hero.Handle();
    return controller;
  }
  platform::AnimationSystem animation{world};
};

TEST_F(PageStartTest, TapToPlayStartsTheRunAfterTheSurprisedClip) {
  Modules::gameGuide = "NO";
  PageMainGame& page = MakePage();
  HeroController& hero = MakeHero(1.0f);
  hero.Object().SetPosition({0, 0.3f, 0});
  ASSERT_TRUE(page.containUIMenu->ActiveSelf());

  page.ClickPlayGame(true);
  // The tap hides the menu at once, but the status stays at menu until the camera's move has
  // ended.
  EXPECT_FALSE(page.containUIMenu->ActiveSelf());
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  // The end of the camera's move.
  page.StartMainGame();
  EXPECT_EQ(Modules::statusGame, StatusGame::start);
  EXPECT_FLOAT_EQ(page.timeAniStart, 1.0f);
  // A second end of the move (a repeated event) changes nothing.
  page.StartMainGame();
  // 0.9 seconds fall short of the 1-second clip and the 0.2 below go past it. Had the repeated
  // call restarted the wait, play would still not have begun by its first end any differently, so
  // timeAniStart is also checked above.
  Seconds(0.9f);
  EXPECT_EQ(Modules::statusGame, StatusGame::start);
  EXPECT_FALSE(page.containUIPlay->ActiveSelf());
  Seconds(0.2f);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_TRUE(page.containUIPlay->ActiveSelf());
  // The run starts with the hero where it stood; the height of 0.3 would show a reset to the
  // origin.
  EXPECT_EQ(hero.Object().Position(), (platform::Vector3{0, 0.3f, 0}));
  // Taps in play do not start anything again.
  page.ClickPlayGame(true);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(PageStartTest, BackToTheMenuDuringTheCameraMoveLeavesAMenuThatStartsAgain) {
  Modules::gameGuide = "NO";
  PageMainGame& page = MakePage();
  page.ClickPlayGame(true);
  // A page's home button before the camera's move has ended.
  page.ResetGame();
  EXPECT_TRUE(page.containUIMenu->ActiveSelf());
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  // The hero is made only now: the first tap and the way back to the menu do not depend on one.
  MakeHero(0.5f);
  // The tap must be accepted again. A start left half done by the reset would keep the menu up
  // here.
  page.ClickPlayGame(true);
  EXPECT_FALSE(page.containUIMenu->ActiveSelf());
  page.StartMainGame();
  Seconds(0.6f);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  // And back again from the run.
  page.ResetGame();
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  // The wait for the surprised clip must not stay pending, or it could start a run from the menu.
  EXPECT_FALSE(page.mesAniStart);
  EXPECT_TRUE(page.containUIMenu->ActiveSelf());
  EXPECT_FALSE(page.containUIPlay->ActiveSelf());
}

TEST_F(PageStartTest, TheScoreToBeatIsThePlayersOwnBestAfterSixChecks) {
  Modules::gameGuide = "NO";
  // The player's own best. With no list of other players it is what the panel falls back to.
  Modules::totalScore = 4321;
  SceneObject& panel = Box("PanelHighScoreNow", false);
  SceneObject& label = world.CreateObject("TextHighScore", &panel);
  label.AddBehaviour<platform::Text>();
  world.CreateObject("Avatar", &panel).AddBehaviour<platform::Image>();
  PageMainGame& page = MakePage([&](PageMainGame& p) { p.panelHighScoreNow = panel.Handle(); });
  MakeHero(0.1f);
  page.ClickPlayGame(false);
  page.StartMainGame();
  // Past the 0.1-second clip, so the run is about 0.1 seconds old when the checks below are timed.
  Seconds(0.2f);
  ASSERT_EQ(Modules::statusGame, StatusGame::play);
  // The first check a second into the run, then five more a second apart: no list came.
  Seconds(5.5f);
  EXPECT_FALSE(panel.ActiveSelf());
  // Checks come at about 1, 2 and so on up to 6 seconds into the run. The wait above ended near
  // 5.6, after the fifth; this one ends near 6.6, after the sixth.
  Seconds(1.0f);
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_EQ(Modules::totalScoreNow, 4321);
  EXPECT_EQ(label.GetBehaviour<platform::Text>()->text,
            AllLanguages::Current(AllLanguages::playHighScore()));
  // The count of checks is back at zero once the panel is shown.
  EXPECT_EQ(page.Runtime, 0);
}

// ---- The shipped page. ----

class ShippedPageTest : public test_support::StateTest {
 protected:
  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
  platform::TextSystem text;
};

TEST_F(ShippedPageTest, EveryLabelOfThePageFitsItsBoxInEveryLanguage) {
  ASSERT_TRUE(content.LoadResources().empty());
  ASSERT_EQ(AllLanguages::Load(content.AssetsDir() / "languages"), "");
  // Puts the fonts into the same text system that measures the labels below.
  FillLanguageResources(text.Fonts());
  std::string error;
  // Builds the scene in the fixture's world, after the resources, texts and fonts are loaded. The
  // page is then found there, not made by the test.
  ASSERT_TRUE(platform::SceneFileBuilder(content.Loader(), content.AssetsDir() / "scenes")(
      world, "MainGame", &error))
      << error;
  PageMainGame* page = FindPageMainGame();
  ASSERT_NE(page, nullptr);
  const std::vector<std::pair<const char*, PageMainGame::TextLabel PageMainGame::*>> labels = {
      {"textTapToPlay", &PageMainGame::textTapToPlay},
      {"textButMission", &PageMainGame::textButMission},
      {"textButChallenge", &PageMainGame::textButChallenge},
      {"textButTopRun", &PageMainGame::textButTopRun},
      {"textButHero", &PageMainGame::textButHero},
      {"textButShop", &PageMainGame::textButShop},
      {"textButOnline", &PageMainGame::textButOnline},
      {"textButApply", &PageMainGame::textButApply},
      {"textButCancel", &PageMainGame::textButCancel},
      {"textNoteGetFree", &PageMainGame::textNoteGetFree},
      {"textQuitGame", &PageMainGame::textQuitGame},
  };
  for (int language = 0; language < AllLanguages::kLanguageCount; ++language) {
    // The index picks both the texts and the language tag used below. Changing it does nothing to
    // the labels until the page rewrites them.
    Modules::indexLanguage = language;
    page->ChangeAllLanguage();
    for (const auto& [name, field] : labels) {
      const platform::Text* label = (page->*field).Get();
      ASSERT_NE(label, nullptr) << name;
      const platform::Vector2 box = label->Object().GetBehaviour<platform::RectTransform>()->Size();
      platform::TextStyle style;
      // A label without a font of its own is measured with the style's default.
      if (label->font) style.font = *label->font;
      style.language = std::string(AllLanguages::listLangTag[language]);
      style.size = static_cast<float>(label->fontSize);
      style.wrap = label->wrap;
      // A wrapping label is broken at its box's width, so a long text shows up as too much height.
      // Without wrapping the width is left at 0 and the text runs on in its line, so the width
      // check is the one that catches it.
      style.boxWidth = label->wrap ? box.x : 0;
      const platform::TextLayout laid = text.Measure(label->text, style);
      ASSERT_TRUE(laid.Ok()) << laid.error;
      EXPECT_LE(laid.width, box.x) << name << " in " << style.language << ": " << label->text;
      EXPECT_LE(laid.height, box.y) << name << " in " << style.language << ": " << label->text;
    }
  }
}

}  // namespace
}  // namespace tramvolta
