// The in-run item button: its lock follows the registry's hoverbike flag; a click spends a
// head start (a hoverbike ride) or a score booster, and is refused outside play, without
// stock, under a roof or by the tutorial; the tutorial's head-start step; the other button
// dropped out of the way.
#include "pages/button_item_buy.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/game_content.h"
#include "platform/animation/animation_loader.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigidbody_2d.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/hero_controller.h"
#include "state/state_test.h"
#include "support/ui_elements.h"

namespace tramvolta {
namespace {

// Tests the item button with three layers of fixture. The base one puts a button with a lock under
// a shared container; its tests change the hoverbike flag in the registry, run a frame and read
// the lock. The click fixture adds a game in play, a registered hero and a fuller button, so that
// a single ClickButton call shows in the stock, the label and the slide-away trigger. The
// parameterised one breaks a condition for each case and expects none of these to move. The
// registry is static, so tests set the values they depend on before they click.
class ButtonItemBuyTest : public test_support::StateTest {
 protected:
  // A HUD button as the main page makes it: a code, and a lock image with parts under it.
  platform::SceneObject& ItemButton(const char* code) {
    platform::SceneObject& button = world.CreateObject(code, &container);
    Dress(button, code);
    return button;
  }
  // Separate from ItemButton so that a template, which is not made under the container, can get
  // the same parts.
  void Dress(platform::SceneObject& button, const char* code) {
    button.AddBehaviour<ButtonItemBuy>().codeItem = code;
    platform::SceneObject& lock = world.CreateObject("IconLock", &button);
    lock.AddBehaviour<platform::Image>();
    world.CreateObject("Chain", &lock);
  }
  // Whether the button shows its lock; the image and its parts always agree.
  static bool LockShown(const platform::SceneObject& button) {
    platform::SceneObject* lock = button.FindChild("IconLock");
    bool image = lock->GetBehaviour<platform::Image>()->Enabled();
    bool part = lock->FindChild("Chain")->ActiveSelf();
    // A mismatch is recorded as a failure but does not stop the caller, which still gets the
    // image's state.
    EXPECT_EQ(image, part) << button.Name();
    return image;
  }
  void Frame() { world.Frame(1.0f / 60.0f); }

  // Made from the base fixture's world as a member initialiser, so it already exists when a
  // derived fixture's constructor takes its handle.
  platform::SceneObject& container = world.CreateObject("containButtonBuy");
};

TEST_F(ButtonItemBuyTest, AHeadStartButtonShowsItsLockWhileTheHoverbikeIsForbidden) {
  platform::SceneObject& headStart = ItemButton(ButtonItemBuy::kHeadStart);
  platform::SceneObject& booster = ItemButton(ButtonItemBuy::kScoreBooster);
  Frame();

  // Already allowed: nothing changes, so the lock keeps whatever it showed.
  ASSERT_TRUE(Modules::allowUseHoverbike);
  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_TRUE(LockShown(headStart));

  Modules::SetAllowHoverbike(false);
  Frame();
  EXPECT_TRUE(LockShown(headStart));
  EXPECT_TRUE(LockShown(booster));

  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_FALSE(LockShown(headStart));
  EXPECT_TRUE(LockShown(booster));  // not a head start: left as it was

  // Two changes between frames end where the second one leaves the flag.
  Modules::SetAllowHoverbike(false);
  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_FALSE(LockShown(headStart));
}

TEST_F(ButtonItemBuyTest, AHiddenButtonCatchesUpWhenItIsShownAgain) {
  platform::SceneObject& headStart = ItemButton(ButtonItemBuy::kHeadStart);
  Modules::SetAllowHoverbike(false);
  Frame();
  ASSERT_TRUE(LockShown(headStart));

  // The button's own active flag stays set; it is hidden through its parent. The flag changes and
  // a frame passes meanwhile, so showing the container again has to bring the lock up to date by
  // itself.
  container.SetActive(false);
  Modules::SetAllowHoverbike(true);
  Frame();
  container.SetActive(true);
  EXPECT_FALSE(LockShown(headStart));  // before any frame draws it
}

TEST_F(ButtonItemBuyTest, AButtonAnswersOnlyTheChangesMadeAfterIt) {
  // The two changes below happen while only the template exists. They leave the flag at true, so a
  // button that took them for news would drop its lock in the next frame.
  platform::SceneObject& original = world.CreateTemplate(ButtonItemBuy::kHeadStart);
  Dress(original, ButtonItemBuy::kHeadStart);
  Modules::SetAllowHoverbike(false);
  Modules::SetAllowHoverbike(true);
  platform::SceneObject& copy = world.Instantiate(original, &container);
  platform::SceneObject& made = ItemButton(ButtonItemBuy::kHeadStart);
  Frame();
  EXPECT_TRUE(LockShown(copy));  // as the page made it
  EXPECT_TRUE(LockShown(made));

  // The same two changes with both buttons alive. The flag ends at the value it had, yet the locks
  // go: what counts is that a change was made, not that the value differs from the last frame's.
  Modules::SetAllowHoverbike(false);
  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_FALSE(LockShown(copy));
  EXPECT_FALSE(LockShown(made));
}

// ---- Spending the stock. ----

class ItemButtonClickTest : public ButtonItemBuyTest {
 protected:
  // Sets up a state in which a click can be accepted: in play, with the tutorial off and a hero
  // registered. The tests add the stock, and the refusal cases each undo one of these conditions.
  ItemButtonClickTest() {
    Modules::containButtonBuy = container.Handle();
    platform::SceneObject& heroObject = world.CreateObject("Hero");
    heroObject.SetPosition({5.3f, 0, 0});
    hero = &heroObject.AddBehaviour<HeroController>();
    Modules::mainCharacter = heroObject.Handle();
    Modules::statusGame = StatusGame::play;
    Modules::gameGuide = "NO";
  }

  // A button as the HUD has it: its stock label, the slide-away trigger and a 2D body.
  platform::SceneObject& HudButton(const char* code) {
    platform::SceneObject& button = ItemButton(code);
    // The question mark is a value no stock count produces, so a refused click that rewrites the
    // label is noticed.
    world.CreateObject("Number", &button).AddBehaviour<platform::Text>().text = "?";
    auto machine = std::make_shared<platform::AnimatorController>();
    machine->triggers = {"TriClose"};
    platform::AnimatorLayer layer;
    layer.states.push_back({"Shown", nullptr, 1, platform::WrapMode::loop, {}});
    machine->layers.push_back(layer);
    button.AddBehaviour<platform::Animator>().controller = machine;
    // Without gravity the body stays where it was put until something pushes it.
    button.AddBehaviour<platform::Rigidbody2D>().gravityScale = 0;
    return button;
  }
  static ButtonItemBuy& Of(platform::SceneObject& button) {
    return *button.GetBehaviour<ButtonItemBuy>();
  }
  static std::string Number(const platform::SceneObject& button) {
    return button.FindChild("Number")->GetBehaviour<platform::Text>()->text;
  }
  // Reads whether the trigger was set, not where the button is. The machine built above has a
  // single state, so there is no second one for the trigger to lead to.
  static bool SlidAway(const platform::SceneObject& button) {
    return button.GetBehaviour<platform::Animator>()->IsTriggerSet("TriClose");
  }

  // Bound to the base fixture's world, which is destroyed after this member.
  platform::PhysicsWorld2D physics2d{world};
  // The hero's scene object owns the behaviour; this is just a shortcut to it.
  HeroController* hero = nullptr;
};

TEST_F(ItemButtonClickTest, AHeadStartIsAHoverbikeRideFromTheHerosLane) {
  platform::SceneObject& button = HudButton(ButtonItemBuy::kHeadStart);
  // Two in stock, so that the first click leaves one and the button stays, and the second reaches
  // zero.
  Modules::totalHeadStart = 2;
  Of(button).ClickButton();
  EXPECT_EQ(Modules::totalHeadStart, 1);
  EXPECT_EQ(store.GetString("SaveHeadStart"), "1");
  EXPECT_EQ(Number(button), "1");
  EXPECT_FALSE(SlidAway(button));
  EXPECT_TRUE(Modules::useCable);
  EXPECT_EQ(hero->numberLaneNew, 1);  // the hero stood at x 5.3

  // The last one slides the button away.
  Of(button).ClickButton();
  EXPECT_EQ(Modules::totalHeadStart, 0);
  EXPECT_EQ(Number(button), "0");
  EXPECT_TRUE(SlidAway(button));
}

TEST_F(ItemButtonClickTest, AScoreBoosterAddsOneToTheMultiplier) {
  platform::SceneObject& button = HudButton(ButtonItemBuy::kScoreBooster);
  // With a single booster one click shows both the spending and the slide-away that comes with an
  // empty stock.
  Modules::totalScoreBooster = 1;
  Modules::xPointPlayer = 2;
  Of(button).ClickButton();
  EXPECT_EQ(Modules::totalScoreBooster, 0);
  EXPECT_EQ(store.GetString("SaveScoreBooster"), "0");
  EXPECT_EQ(Modules::xPointPlayer, 3);
  EXPECT_EQ(Number(button), "0");
  EXPECT_TRUE(SlidAway(button));
}

// One refused click: `name` becomes the test's name, `code` picks the button and `set` spoils one
// condition once the stocks are filled.
struct RefusedClick {
  const char* name;
  const char* code;
  std::function<void()> set;
};

class ItemButtonRefuses : public ItemButtonClickTest,
                          public ::testing::WithParamInterface<RefusedClick> {};

TEST_P(ItemButtonRefuses, SpendsNothing) {
  const RefusedClick& c = GetParam();
  platform::SceneObject& button = HudButton(c.code);
  Modules::totalHeadStart = 3;
  Modules::totalScoreBooster = 3;
  // Runs after the stocks are set to 3 so that a case can empty one. The expected counts are read
  // after it for the same reason: the cases without stock must stay at 0, not at 3.
  c.set();
  const int headStarts = Modules::totalHeadStart, boosters = Modules::totalScoreBooster;
  Of(button).ClickButton();
  EXPECT_EQ(Modules::totalHeadStart, headStarts);
  EXPECT_EQ(Modules::totalScoreBooster, boosters);
  EXPECT_FALSE(Modules::useCable);
  // No case touches the multiplier, so 1 is the value it has in a fresh state; an accepted booster
  // would make it 2.
  EXPECT_EQ(Modules::xPointPlayer, 1);
  EXPECT_EQ(Number(button), "?");
  EXPECT_FALSE(SlidAway(button));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ItemButtonRefuses,
    ::testing::Values(RefusedClick{"HeadStartOutsidePlay", ButtonItemBuy::kHeadStart,
                                   [] { Modules::statusGame = StatusGame::over; }},
                      RefusedClick{"HeadStartWithoutStock", ButtonItemBuy::kHeadStart,
                                   [] { Modules::totalHeadStart = 0; }},
                      RefusedClick{"HeadStartUnderARoof", ButtonItemBuy::kHeadStart,
                                   [] { Modules::SetAllowHoverbike(false); }},
                      RefusedClick{"HeadStartInTheTutorialBeforeItsStep", ButtonItemBuy::kHeadStart,
                                   [] {
                                     // Step 4 is one short of step 5, at which the tutorial does
                                     // accept the head start in TheTutorialEndsWithItsHeadStart.
                                     Modules::gameGuide = "YES";
                                     Modules::stepGuide = 4;
                                   }},
                      RefusedClick{"BoosterOutsidePlay", ButtonItemBuy::kScoreBooster,
                                   [] { Modules::statusGame = StatusGame::start; }},
                      RefusedClick{"BoosterWithoutStock", ButtonItemBuy::kScoreBooster,
                                   [] { Modules::totalScoreBooster = 0; }},
                      RefusedClick{"BoosterInTheTutorial", ButtonItemBuy::kScoreBooster,
                                   [] {
                                     // Step 5 opens the head start alone; a booster is still
                                     // refused there.
                                     Modules::gameGuide = "YES";
                                     Modules::stepGuide = 5;
                                   }},
                      RefusedClick{"UnknownCode", "coin", [] {}}),
    [](const ::testing::TestParamInfo<RefusedClick>& info) {
      // GoogleTest accepts letters, digits and underscores in these names and needs them unique,
      // hence the plain words.
      return std::string(info.param.name);
    });

TEST_F(ItemButtonClickTest, TheShippedButtonSpendsOnATapAndShowsTheStockLeft) {
  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
  // Clips and controllers are registered under their names before the template is loaded, so they
  // are there to be looked up when its parts are built.
  for (const char* file : {"panel_show_item.json"}) {
    platform::AnimationLoadResult loaded = platform::LoadAnimationFile(
        std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation" / file, nullptr);
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    for (const auto& clip : loaded.library.clips)
      content.Resources().Add(clip->name, clip);
    for (const auto& controller : loaded.library.controllers)
      content.Resources().Add(controller->name, controller);
  }
  platform::SceneLoadResult loaded = content.Loader().LoadTemplate("PanelShowBuyItems");
  ASSERT_TRUE(loaded.Ok()) << loaded.Text();
  platform::SceneObject& button = world.Instantiate(*loaded.roots.front().Get(), &container);
  // The template serves both items, so the code is given to the instance, before its first frame.
  Of(button).codeItem = ButtonItemBuy::kScoreBooster;
  Modules::totalScoreBooster = 2;
  Frame();
  auto* tap = button.GetBehaviour<platform::Button>();
  ASSERT_NE(tap, nullptr);
  // Goes through the button component instead of calling ClickButton, so the link between the two
  // in the shipped asset is tested as well.
  ASSERT_TRUE(tap->Click());
  EXPECT_EQ(Modules::totalScoreBooster, 1);
  EXPECT_EQ(Modules::GetChildObject(&button, "Number")->GetBehaviour<platform::Text>()->text, "1");
}

TEST_F(ItemButtonClickTest, TheTutorialEndsWithItsHeadStart) {
  platform::SceneObject& guide = world.CreateObject("PanelGameGuide");
  world.CreateObject("TextGuide", &guide).AddBehaviour<platform::Text>();
  platform::Image& icon = world.CreateObject("IconItemBuy", &guide).AddBehaviour<platform::Image>();
  Modules::panelGameGuide = guide.Handle();
  Modules::gameGuide = "YES";
  // The step that waits for the head start. An accepted click moves it to 6, turns the tutorial
  // off and stores that.
  Modules::stepGuide = 5;
  Modules::totalHeadStart = 1;
  platform::SceneObject& button = HudButton(ButtonItemBuy::kHeadStart);
  Of(button).ClickButton();
  EXPECT_EQ(Modules::stepGuide, 6);
  EXPECT_EQ(Modules::gameGuide, "NO");
  EXPECT_EQ(store.GetString("SaveGameGuide"), "NO");
  EXPECT_FALSE(icon.Enabled());
  EXPECT_TRUE(Modules::useCable);
  EXPECT_TRUE(guide.ActiveSelf());
  // 70 frames of 1/60 second are about 1.17 seconds, enough to pass the one-second delay. The
  // check before the loop shows that the panel does not go at once.
  for (int i = 0; i < 70; ++i)
    Frame();
  EXPECT_FALSE(guide.ActiveSelf());  // a second later
}

TEST_F(ItemButtonClickTest, TheOtherButtonDropsOutOfTheWay) {
  // The HUD's buttons as the page lays them: floating 2D bodies on the canvas.
  platform::SceneObject& canvas = test_support::AddCanvas(world, "Canvas");
  platform::SceneObject& hud =
      test_support::AddElement(world, "containButtonBuy", canvas, {0, 0}, 0, 0, 480, 800);
  Modules::containButtonBuy = hud.Handle();
  const auto button = [&](const char* code, float x) -> platform::SceneObject& {
    platform::SceneObject& b =
        test_support::AddElement(world, code, hud, {0.5f, 0.5f}, x, 260, 90, 90);
    // No label or animator here, unlike HudButton: this test looks at motion alone. The body needs
    // a collider and a mass to be pushed like the real ones.
    b.AddBehaviour<ButtonItemBuy>().codeItem = code;
    auto& body = b.AddBehaviour<platform::Rigidbody2D>();
    body.gravityScale = 0;
    body.mass = 0.25f;
    b.AddBehaviour<platform::BoxCollider2D>();
    return b;
  };
  // The rects are 90 wide and 100 apart, which leaves a gap of 10, so the buttons do not start in
  // contact.
  platform::SceneObject& headStart = button(ButtonItemBuy::kHeadStart, 190);
  platform::SceneObject& booster = button(ButtonItemBuy::kScoreBooster, 290);
  Frame();
  // Called on the button that stays. The push goes to its sibling, which is why the container had
  // to be registered above.
  Of(headStart).AddForeDown();
  for (int i = 0; i < 3; ++i)
    Frame();
  const platform::Vector2 dropped = booster.GetBehaviour<platform::Rigidbody2D>()->Velocity();
  const platform::Vector2 stayed = headStart.GetBehaviour<platform::Rigidbody2D>()->Velocity();
  EXPECT_LT(dropped.y, 0);
  EXPECT_GT(dropped.x, 0);
  // Compares the two parts by ratio and not by fixed speeds: a fall of 500 allows a sideways speed
  // below 0.5.
  EXPECT_GT(-dropped.y, 1000 * dropped.x);  // straight down, a hair to the right
  EXPECT_EQ(stayed, (platform::Vector2{0, 0}));
}

}  // namespace
}  // namespace tramvolta
