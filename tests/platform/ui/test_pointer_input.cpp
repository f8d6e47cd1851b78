// Presses: which element a press reaches, buttons and touch areas bound by name, the scripted
// button press, and the back key.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_area.h"
#include "support/warning_capture.h"
#include "ui_scene.h"

namespace tramvolta::platform::ui_test {
namespace {

using Lines = std::vector<std::string>;

class PointerTest : public UiScene {
 protected:
  // A button at (100, 100)-(300, 200) with a label over all of it, bound to Ping on the page.
  Button& MakeButton(SceneObject& parent, const std::string& name = "Play") {
    SceneObject& object = Panel(name, parent, 100, 100, 200, 100);
    Button& button = object.AddBehaviour<Button>();
    button.onClick.push_back({page.Object().Handle(), "Ping", {}});
    SceneObject& label = world.CreateObject("Label", &object);
    label.AddBehaviour<RectTransform>().Stretch();
    label.AddBehaviour<Text>().text = "PLAY";
    return button;
  }

  Calls& page = MakeCalls();
};

TEST_F(PointerTest, APressReachesTheTopmostTargetAndIsBlockedByWhatLiesAbove) {
  SceneObject& canvas = MakeCanvas();
  Button& button = MakeButton(canvas);
  // A shade over the right half of the button.
  SceneObject& shade = Panel("Shade", canvas, 200, 0, 280, 800);

  EXPECT_EQ(ui.Raycast({150, 150})->Name(), "Label");  // the label, whose button takes it
  Tap({150, 150});
  EXPECT_EQ(page.log, Lines{"Ping"});

  EXPECT_EQ(ui.Raycast({250, 150}), &shade);
  Tap({250, 150});
  EXPECT_EQ(page.log, Lines{"Ping"});  // blocked

  // A shade that takes no presses, or one switched off, lets them through.
  shade.GetBehaviour<Image>()->raycastTarget = false;
  Tap({250, 150});
  shade.GetBehaviour<Image>()->raycastTarget = true;
  shade.SetActive(false);
  Tap({250, 150});
  EXPECT_EQ(page.log, (Lines{"Ping", "Ping", "Ping"}));

  // A canvas sorted higher lies over the first, whatever the order of the roots.
  SceneObject& overlay = MakeCanvas("Overlay", -1);
  Panel("Veil", overlay, 0, 0, 480, 800);
  overlay.GetBehaviour<Canvas>()->sortOrder = 5;
  Tap({150, 150});
  EXPECT_EQ(page.log.size(), 3u);
  EXPECT_FALSE(button.IsPressed());
}

TEST_F(PointerTest, AButtonDestroyedThisFrameTakesNoPressBeforeItGoes) {
  SceneObject& canvas = MakeCanvas();
  Button& button = MakeButton(canvas);
  world.Destroy(button.Object());
  Tap({150, 150});
  EXPECT_FALSE(ui.PressButton("Play"));
  EXPECT_TRUE(page.log.empty());
}

TEST(UserInterfaceTurn, AUserInterfaceThatGoesLeavesTheWorldsFrame) {
  World world;
  std::vector<std::string> turns;
  world.SetTurnObserver([&](Phase phase, std::string_view name) {
    turns.push_back(std::string(PhaseName(phase)) + ": " + std::string(name));
  });
  auto ui = std::make_unique<UserInterface>(world);
  EXPECT_EQ(world.Find<UserInterface>(), ui.get());
  world.Frame(1.0f / 60);
  EXPECT_EQ(turns, std::vector<std::string>{"layout: user interface"});
  ui.reset();
  turns.clear();
  world.Frame(1.0f / 60);
  EXPECT_TRUE(turns.empty());
  EXPECT_EQ(world.Find<UserInterface>(), nullptr);
}

TEST_F(PointerTest, AMaskedRowOutsideItsViewportTakesNoPress) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& viewport = Box("Viewport", canvas, 100, 100, 200, 100);
  viewport.AddBehaviour<RectMask>();
  // The row hangs below the viewport; only its visible part is pressable.
  Button& row = MakeButton(viewport, "Row");
  row.Object().GetBehaviour<RectTransform>()->anchoredPosition = {0, -50};
  ui.Refresh();
  EXPECT_EQ(ui.Raycast({150, 120})->Name(), "Label");
  EXPECT_EQ(ui.Raycast({150, 80}), nullptr);
}

TEST_F(PointerTest, AButtonClicksOnlyWhenPressedAndReleasedOnItAndInteractable) {
  SceneObject& canvas = MakeCanvas();
  Button& button = MakeButton(canvas);
  button.onClick.push_back({page.Object().Handle(), "Code", 7});
  int callbacks = 0;
  button.AddListener([&] { ++callbacks; });

  ui.PressPointer(0, {120, 120});
  EXPECT_TRUE(button.IsPressed());
  ui.MovePointer(0, {280, 180});  // still on it
  ui.ReleasePointer(0, {280, 180});
  EXPECT_EQ(page.log, (Lines{"Ping", "Code 7"}));
  EXPECT_EQ(callbacks, 1);

  ui.PressPointer(0, {120, 120});
  ui.ReleasePointer(0, {400, 400});  // slid off before letting go
  ui.PressPointer(0, {400, 400});
  ui.ReleasePointer(0, {120, 120});  // slid on
  button.interactable = false;
  Tap({150, 150});
  button.interactable = true;
  button.SetEnabled(false);
  Tap({150, 150});
  button.SetEnabled(true);
  button.Object().SetActive(false);
  Tap({150, 150});
  EXPECT_EQ(page.log.size(), 2u);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(PointerTest, ACopiedButtonKeepsItsBindingsButNotTheCallbacksOfCode) {
  SceneObject& canvas = MakeCanvas();
  Button& original = MakeButton(canvas);
  int callbacks = 0;
  original.AddListener([&] { ++callbacks; });
  SceneObject& copy = world.Instantiate(original.Object(), &canvas);
  ASSERT_TRUE(copy.GetBehaviour<Button>()->Click());
  EXPECT_EQ(page.log, Lines{"Ping"});
  EXPECT_EQ(callbacks, 0);
}

TEST_F(PointerTest, ABindingToAMissingRoutineOrObjectWarnsWithTheNames) {
  test_support::WarningCapture warnings;
  SceneObject& canvas = MakeCanvas();
  Button& button = MakeButton(canvas);
  button.onClick = {{page.Object().Handle(), "Missing", {}}};
  button.Click();
  SceneObject& gone = world.CreateObject("Gone");
  button.onClick = {{gone.Handle(), "Ping", {}}};
  world.Destroy(gone);
  Frames(1);
  button.Click();
  ASSERT_EQ(warnings.lines.size(), 2u);
  EXPECT_NE(warnings.lines[0].find("\"Play\" calls \"Missing\" on \"Page\""), std::string::npos);
  EXPECT_NE(warnings.lines[1].find("does not exist"), std::string::npos);
}

TEST_F(PointerTest, ATouchAreaCallsItsRoutinesWithThePointerWhereItIs) {
  SceneObject& canvas = MakeCanvas();
  TouchArea& area = Panel("TouchArea", canvas, 0, 0, 480, 800).AddBehaviour<TouchArea>();
  ObjectHandle target = page.Object().Handle();
  area.onPointerDown = {{target, "Where", {}}};
  area.onDrag = {{target, "Where", {}}};
  area.onPointerUp = {{target, "Name", std::string("up")}};

  ui.PressPointer(3, {100, 100});
  ui.MovePointer(3, {100, 160});
  ui.MovePointer(7, {300, 300});  // another pointer, not held: only the position moves
  EXPECT_EQ(ui.PointerPosition(), (Vector2{300, 300}));
  ui.MovePointer(3, {100, 220});
  EXPECT_TRUE(ui.IsPointerHeld(3));
  ui.ReleasePointer(3, {100, 220});
  EXPECT_FALSE(ui.IsAnyPointerHeld());
  EXPECT_EQ(page.log, (Lines{"Where 100,100", "Where 100,160", "Where 100,220", "Name up"}));
}

TEST_F(PointerTest, PressButtonClicksTheTopmostLiveButtonOfThatName) {
  SceneObject& base = MakeCanvas("Base", 0);
  SceneObject& top = MakeCanvas("Top", 1);
  Button& lower = MakeButton(base, "Ok");
  Button& upper = MakeButton(top, "Ok");
  lower.onClick = {{page.Object().Handle(), "Code", 1}};
  upper.onClick = {{page.Object().Handle(), "Code", 2}};
  upper.onClick.push_back({page.Object().Handle(), "Where", {}});
  // Something over the buttons does not stop a scripted press.
  Panel("Veil", top, 0, 0, 480, 800);

  EXPECT_TRUE(ui.PressButton("Ok"));
  upper.interactable = false;
  EXPECT_TRUE(ui.PressButton("Ok"));
  lower.Object().SetActive(false);
  EXPECT_FALSE(ui.PressButton("Ok"));
  EXPECT_FALSE(ui.PressButton("Nothing"));
  // The pressed button's centre is where the pointer is, as its routines may read.
  EXPECT_EQ(page.log, (Lines{"Code 2", "Where 200,150", "Code 1"}));
  EXPECT_FALSE(ui.IsAnyPointerHeld());
}

// Answers the back key, using it or not, and notes that it was asked.
class BackKeyNote final : public BehaviourOf<BackKeyNote>, public BackKeyHandler {
 public:
  BackKeyNote(Lines* log, bool uses) : log(log), uses(uses) {}
  bool OnBackKey() override {
    log->push_back(Object().Name());
    return uses;
  }
  Lines* log;
  bool uses;
};

// Notes, each frame, whether the back key went down in it.
class BackKeyPoll final : public BehaviourOf<BackKeyPoll> {
 public:
  void OnFrame() override { seen.push_back(ui->BackKeyDown()); }
  UserInterface* ui = nullptr;
  std::vector<bool> seen;
};

TEST_F(PointerTest, TheBackKeyGoesToTheTopmostHandlerFirstUntilOneUsesIt) {
  Lines asked;
  SceneObject& base = MakeCanvas("Base", 0);
  SceneObject& top = MakeCanvas("Top", 1);
  Box("Dialog", top, 0, 0, 10, 10).AddBehaviour<BackKeyNote>(&asked, false);
  Box("Menu", base, 0, 0, 10, 10).AddBehaviour<BackKeyNote>(&asked, false);
  SceneObject& box = Box("Box", base, 0, 0, 10, 10);
  box.AddBehaviour<BackKeyNote>(&asked, true);
  box.SetActive(false);
  world.CreateObject("Camera").AddBehaviour<BackKeyNote>(&asked, true);
  world.CreateObject("Later").AddBehaviour<BackKeyNote>(&asked, false);

  ui.PressBackKey();
  EXPECT_EQ(asked, (Lines{"Dialog", "Menu", "Later", "Camera"}));

  asked.clear();
  box.SetActive(true);  // later in the base canvas: over the menu
  ui.PressBackKey();
  EXPECT_EQ(asked, (Lines{"Dialog", "Box"}));
}

TEST_F(PointerTest, TheBackKeyReadsAsDownDuringTheFrameAfterThePressOnly) {
  BackKeyPoll& poll = world.CreateObject("Poll").AddBehaviour<BackKeyPoll>();
  poll.ui = &ui;
  Frames(1);
  ui.PressBackKey();
  Frames(2);
  EXPECT_EQ(poll.seen, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace tramvolta::platform::ui_test
