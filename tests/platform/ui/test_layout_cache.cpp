// The kept layout and draw list: every change that moves, sizes, shows or hides an element is
// seen by the very next raycast and draw list, with no frame in between, and nothing is laid
// out again while nothing changed. Also the back key's handlers, which the interface keeps
// as they go live instead of searching the world.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "ui_scene.h"

namespace tramvolta::platform::ui_test {
namespace {

// A canvas with a holder at (100, 100), 200 × 200, and a 50 × 50 target at its corner.
struct Page {
  World world;
  UserInterface ui{world};
  SceneObject& canvas = MakeCanvasIn(world);
  SceneObject& holder = BoxIn(world, "Holder", canvas, {100, 100, 200, 200});
  SceneObject& target = BoxIn(world, "Target", holder, {0, 0, 50, 50});

  static SceneObject& MakeCanvasIn(World& world) {
    SceneObject& root = world.CreateObject("Canvas");
    root.AddBehaviour<Canvas>();
    root.AddBehaviour<RectTransform>();
    return root;
  }
  static SceneObject& BoxIn(World& world, const std::string& name, SceneObject& parent,
                            Rectangle r) {
    SceneObject& o = world.CreateObject(name, &parent);
    RectTransform& t = o.AddBehaviour<RectTransform>();
    t.anchorMin = t.anchorMax = t.pivot = {0, 0};
    t.anchoredPosition = {r.x, r.y};
    t.sizeDelta = {r.width, r.height};
    return o;
  }
  RectTransform& Rt(SceneObject& o) { return *o.GetBehaviour<RectTransform>(); }
};

struct Change {
  std::string name;
  std::function<void(Page&)> apply;
  std::optional<Rectangle> drawn;  // where the target is drawn after it; none: not drawn
  bool pressable = true;           // whether a press there reaches it
};

TEST(KeptLayout, EveryChangeIsSeenByTheNextRaycastAndDrawList) {
  const std::vector<Change> changes = {
      {"anchored position written",
       [](Page& p) {
         p.Rt(p.target).anchoredPosition = {20, 30};
       },
       Rectangle{120, 130, 50, 50}},
      {"size written",
       [](Page& p) {
         p.Rt(p.target).sizeDelta = {80, 10};
       },
       Rectangle{100, 100, 80, 10}},
      {"anchors written",
       [](Page& p) {
         p.Rt(p.target).anchorMin = p.Rt(p.target).anchorMax = {1, 1};
       },
       Rectangle{300, 300, 50, 50}},
      {"pivot written",
       [](Page& p) {
         p.Rt(p.target).pivot = {1, 1};
       },
       Rectangle{50, 50, 50, 50}},
      {"parent moved",
       [](Page& p) {
         p.Rt(p.holder).anchoredPosition = {0, 0};
       },
       Rectangle{0, 0, 50, 50}},
      {"object's local position",
       [](Page& p) {
         p.target.SetLocalPosition({5, 7, 0});
       },
       Rectangle{105, 107, 50, 50}},
      {"parent's local scale",
       [](Page& p) {
         p.holder.SetLocalScale({0.5f, 0.5f, 1});
       },
       Rectangle{100, 100, 25, 25}},
      {"screen resized",
       [](Page& p) {
         p.ui.SetScreenSize({960, 1600});
       },
       Rectangle{200, 200, 100, 100}},
      {"canvas scaling changed",
       [](Page& p) {
         p.canvas.GetBehaviour<Canvas>()->referenceResolution = {240, 400};
       },
       Rectangle{200, 200, 100, 100}},
      {"moved to another parent", [](Page& p) { p.target.SetParent(&p.canvas, false); },
       Rectangle{0, 0, 50, 50}},
      {"object switched off", [](Page& p) { p.target.SetActive(false); }, std::nullopt},
      {"parent switched off", [](Page& p) { p.holder.SetActive(false); }, std::nullopt},
      {"image disabled", [](Page& p) { p.target.GetBehaviour<Image>()->SetEnabled(false); },
       std::nullopt},
      {"canvas disabled", [](Page& p) { p.canvas.GetBehaviour<Canvas>()->SetEnabled(false); },
       std::nullopt},
      {"destroyed", [](Page& p) { p.world.Destroy(p.target); }, std::nullopt},
      {"covered by a new element",
       [](Page& p) {
         Page::BoxIn(p.world, "Veil", p.canvas, {0, 0, 480, 800}).AddBehaviour<Image>();
       },
       Rectangle{100, 100, 50, 50}, false},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Page page;
    page.target.AddBehaviour<Image>();
    page.world.Frame(kFrame);
    ASSERT_EQ(page.ui.Raycast({125, 125}), &page.target);

    change.apply(page);

    // Straight away: no frame, no refresh asked for.
    std::optional<Rectangle> drawn;
    for (const DrawItem& item : page.ui.DrawList()) {
      if (item.object == &page.target) drawn = item.screenRect;
    }
    ASSERT_EQ(drawn.has_value(), change.drawn.has_value());
    if (drawn) ExpectRect(*drawn, *change.drawn);
    Vector2 at = change.drawn ? change.drawn->Center() : Vector2{125, 125};
    EXPECT_EQ(page.ui.Raycast(at) == &page.target, change.pressable && drawn.has_value());
  }
}

// Moves an element from the game's code at a chosen hook, as a 2D body does each physics
// step or a page's code after the frame.
class Mover final : public BehaviourOf<Mover> {
 public:
  void OnFixedStep() override {
    if (inFixedStep) Step();
  }
  void OnAfterFrame() override {
    if (!inFixedStep) Step();
  }
  void Step() { Object().GetBehaviour<RectTransform>()->anchoredPosition.x += 1; }
  bool inFixedStep = true;
};

TEST(KeptLayout, ElementsMovedInThePhysicsStepOrAfterTheLayoutAreDrawnWhereTheyAre) {
  for (bool inFixedStep : {true, false}) {
    SCOPED_TRACE(inFixedStep ? "physics step" : "after the frame");
    Page page;
    page.target.AddBehaviour<Image>();
    page.target.AddBehaviour<Mover>().inFixedStep = inFixedStep;
    for (int frame = 0; frame < 5; ++frame) {
      page.world.Frame(0.02f);
      float x = page.target.GetBehaviour<RectTransform>()->anchoredPosition.x;
      const std::vector<DrawItem>& items = page.ui.DrawList();
      ASSERT_EQ(items.size(), 1u);
      EXPECT_FLOAT_EQ(items[0].screenRect.x, 100 + x);
      EXPECT_EQ(page.ui.Raycast({100 + x + 1, 101}), &page.target);
      EXPECT_EQ(page.ui.Raycast({100 + x - 1, 101}), nullptr);
    }
  }
}

// A shop list: a column that fits its rows, each row an image with its height and a label.
class FittedListTest : public UiScene {
 protected:
  void SetUp() override {
    SceneObject& canvas = MakeCanvas();
    list = &Box("List", canvas, 0, 800, 300, 0);
    RectTransform* rt = list->GetBehaviour<RectTransform>();
    rt->pivot = {0, 1};  // grows downwards from the screen's top
    auto& column = list->AddBehaviour<VerticalLayoutGroup>();
    column.controlChildWidth = column.controlChildHeight = true;
    column.forceExpandWidth = true;
    list->AddBehaviour<ContentSizeFitter>().verticalFit = FitMode::preferredSize;
    for (int i = 0; i < 3; ++i)
      AddRow(100);
  }

  SceneObject& AddRow(float height) {
    SceneObject& row = Panel("Row" + std::to_string(rows.size()), *list, 0, 0, 10, 10);
    row.AddBehaviour<LayoutElement>().preferredHeight = height;
    Text& label = world.CreateObject("Label", &row).AddBehaviour<Text>();
    label.text = "coins";
    label.raycastTarget = false;
    rows.push_back(&row);
    return row;
  }

  SceneObject* list = nullptr;
  std::vector<SceneObject*> rows;
};

TEST_F(FittedListTest, ARowThatGrowsOrComesIsSeenByTheNextRaycastAndDrawList) {
  Frames(1);
  EXPECT_EQ(ui.Raycast({150, 450}), nullptr);  // below the three rows

  rows[0]->GetBehaviour<LayoutElement>()->preferredHeight = 200;
  EXPECT_EQ(ui.Raycast({150, 650}), rows[0]);
  EXPECT_EQ(ui.Raycast({150, 550}), rows[1]);
  EXPECT_EQ(ui.Raycast({150, 450}), rows[2]);

  SceneObject& added = AddRow(50);
  EXPECT_EQ(ui.Raycast({150, 375}), &added);
  const std::vector<DrawItem>& items = ui.DrawList();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().object->Parent(), &added);  // the new row's label, drawn last
  ExpectRect(list->GetBehaviour<RectTransform>()->ScreenRect(), {0, 350, 300, 450});

  rows[1]->SetActive(false);
  EXPECT_EQ(ui.Raycast({150, 550}), rows[2]);
  EXPECT_EQ(ui.Raycast({150, 475}), &added);
}

TEST_F(FittedListTest, ALabelsNewTextIsDrawnWithoutLayingTheListOutAgain) {
  Frames(1);
  std::uint64_t passes = ui.LayoutPassCount();
  rows[1]->Children()[0].Get()->GetBehaviour<Text>()->text = "keys";
  bool found = false;
  for (const DrawItem& item : ui.DrawList()) {
    if (item.text != nullptr && item.object->Parent() == rows[1]) {
      found = true;
      EXPECT_EQ(item.text->text, "keys");
      ExpectRect(item.screenRect, {0, 600, 300, 100});
    }
  }
  EXPECT_TRUE(found);
  // Text is not measured by the layout: it only changes what is drawn.
  EXPECT_EQ(ui.LayoutPassCount(), passes);
}

class LayoutPassTest : public UiScene {
 protected:
  SceneObject& lower = MakeCanvas("Lower", 0);
  SceneObject& upper = MakeCanvas("Upper", 1);
  SceneObject& ok = Panel("Ok", lower, 10, 10, 100, 40);
  SceneObject& badge = Panel("Badge", upper, 300, 300, 20, 20);
};

TEST_F(LayoutPassTest, NothingIsLaidOutAgainWhileNothingChanges) {
  ok.AddBehaviour<Button>();
  Frames(1);
  EXPECT_EQ(ui.LayoutPassCount(), 2u);  // one for each canvas

  Frames(3);
  ui.DrawList();
  ui.Raycast({50, 30});
  ui.PressPointer(0, {400, 700});
  ui.MovePointer(0, {410, 700});
  ui.ReleasePointer(0, {410, 700});
  EXPECT_TRUE(ui.PressButton("Ok"));
  ui.PressBackKey();
  ui.Refresh();
  EXPECT_EQ(ui.LayoutPassCount(), 2u);
}

TEST_F(LayoutPassTest, AChangeLaysOutItsOwnCanvasOnceAndNoOther) {
  Frames(1);
  badge.GetBehaviour<RectTransform>()->anchoredPosition = {200, 200};
  Frames(1);
  ui.DrawList();
  EXPECT_EQ(ui.LayoutPassCount(), 3u);
  Frames(2);
  EXPECT_EQ(ui.LayoutPassCount(), 3u);

  // A canvas that comes back is laid out when it shows again, as it may have changed unseen.
  lower.SetActive(false);
  ok.GetBehaviour<RectTransform>()->anchoredPosition = {50, 50};
  Frames(1);
  EXPECT_EQ(ui.LayoutPassCount(), 3u);
  lower.SetActive(true);
  EXPECT_EQ(ui.Raycast({60, 60}), &ok);
  EXPECT_EQ(ui.LayoutPassCount(), 4u);
}

// Answers the back key and notes that it was asked.
class Closer final : public BehaviourOf<Closer>, public BackKeyHandler {
 public:
  explicit Closer(std::vector<std::string>* log) : log(log) {}
  bool OnBackKey() override {
    log->push_back(Object().Name());
    return false;
  }
  std::vector<std::string>* log;
};

// Switches itself off as soon as it comes on, as a box that finds nothing to show does.
class ShyCloser final : public BehaviourOf<ShyCloser>, public BackKeyHandler {
 public:
  void OnEnabled() override { SetEnabled(false); }
  bool OnBackKey() override {
    ++asked;
    return true;
  }
  int asked = 0;
};

TEST(KeptBackKeyHandlers, HandlersAreReachedWhetherTheyCameBeforeOrAfterTheInterface) {
  World world;
  std::vector<std::string> asked;
  SceneObject& canvas = world.CreateObject("Canvas");
  canvas.AddBehaviour<Canvas>();
  world.CreateObject("Menu", &canvas).AddBehaviour<Closer>(&asked);
  world.CreateObject("Early").AddBehaviour<Closer>(&asked);
  auto ui = std::make_unique<UserInterface>(world);

  SceneObject& box = world.CreateObject("Box", &canvas);
  Closer& boxCloser = box.AddBehaviour<Closer>(&asked);
  SceneObject& late = world.CreateObject("Late");
  late.AddBehaviour<Closer>(&asked);
  ShyCloser& shy = world.CreateObject("Shy", &canvas).AddBehaviour<ShyCloser>();
  ui->PressBackKey();
  EXPECT_EQ(asked, (std::vector<std::string>{"Box", "Menu", "Late", "Early"}));
  EXPECT_EQ(shy.asked, 0);

  // Switched off, it is not asked; moved under the canvas, it is asked with the canvas's own.
  asked.clear();
  boxCloser.SetEnabled(false);
  late.SetParent(&canvas, false);
  ui->PressBackKey();
  EXPECT_EQ(asked, (std::vector<std::string>{"Late", "Menu", "Early"}));

  // Gone at the frame's end, and an interface that has gone is told nothing more.
  asked.clear();
  world.Destroy(late);
  world.Frame(kFrame);
  ui->PressBackKey();
  EXPECT_EQ(asked, (std::vector<std::string>{"Menu", "Early"}));
  ui.reset();
  world.CreateObject("After").AddBehaviour<Closer>(&asked);
}

}  // namespace
}  // namespace tramvolta::platform::ui_test
