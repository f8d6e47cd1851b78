// Timer panels in their HUD column: pushed down as they open, they settle one on another on
// the column's floor; when one goes, those above drop a row and settle again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics2d_scene.h"

namespace tramvolta::platform::physics2d_test {
namespace {

// Settling takes Box2D's half second of rest to fall asleep on top of the fall itself.
constexpr int kSettleLimit = 200;  // 4 s of steps
// Resting rectangles touch to within Box2D's slop (half a unit), gap or overlap, at each
// contact down to the floor.
constexpr float kContactTolerance = 0.6f;

class TimerPanelColumn : public Physics2DScene {
 protected:
  // Panels opened at rows 0, 1, 2, ... of the column, each a little above its row as the
  // game places it, and pushed down as a panel is when it starts.
  std::vector<SceneObject*> OpenPanels(int count, float gapAbove) {
    SceneObject& canvas = MakeCanvas();
    container = &Column(canvas);
    std::vector<SceneObject*> panels;
    for (int row = 0; row < count; ++row) {
      float y = kFloorTop + kRow / 2 + row * (kRow + gapAbove) + gapAbove;
      panels.push_back(&Panel("Panel" + std::to_string(row), *container, y));
    }
    Steps(1);
    for (SceneObject* p : panels)
      Body(*p).AddForce(kPush);
    return panels;
  }

  void ExpectStacked(const std::vector<SceneObject*>& panels) {
    for (std::size_t row = 0; row < panels.size(); ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      Rectangle r = CanvasRect(*panels[row]);
      float contacts = static_cast<float>(row + 1);
      EXPECT_NEAR(r.y, kFloorTop + static_cast<float>(row) * kRow, contacts * kContactTolerance);
      EXPECT_NEAR(r.Center().x, kColumnX, 0.5f) << "drifted sideways";
      float below = row == 0 ? kFloorTop : CanvasRect(*panels[row - 1]).Max().y;
      EXPECT_NEAR(r.y, below, kContactTolerance) << "not resting on what is below it";
    }
  }

  SceneObject* container = nullptr;
};

TEST_F(TimerPanelColumn, PanelsSettleOneOnAnotherOnTheFloor) {
  struct Case {
    int panels;
    float gapAbove;  // how far above its row each panel opens
  };
  for (const Case& c : {Case{1, 0}, Case{3, 10}, Case{5, 30}}) {
    SCOPED_TRACE(std::to_string(c.panels) + " panels, opened " + std::to_string(c.gapAbove) +
                 " above their rows");
    world.DestroyScene();
    Steps(1);
    std::vector<SceneObject*> panels = OpenPanels(c.panels, c.gapAbove);
    int steps = StepsUntilAsleep(panels, kSettleLimit);
    RecordProperty("settle_steps_" + std::to_string(c.panels), steps);
    EXPECT_GT(steps, 0) << "still moving after " << kSettleLimit << " steps";
    ExpectStacked(panels);
  }
}

TEST_F(TimerPanelColumn, RemovingTheBottomPanelDropsTheOthersOneRow) {
  std::vector<SceneObject*> panels = OpenPanels(3, 10);
  ASSERT_GT(StepsUntilAsleep(panels, kSettleLimit), 0);

  world.Destroy(*panels.front());
  panels.erase(panels.begin());
  // The panels above are pushed down a row, as the game does when one goes.
  for (SceneObject* p : panels)
    Body(*p).AddForce(kPush);
  int steps = StepsUntilAsleep(panels, kSettleLimit);
  RecordProperty("resettle_steps", steps);
  EXPECT_GT(steps, 0);
  ExpectStacked(panels);
}

TEST_F(TimerPanelColumn, RemovingTheBottomPanelDropsTheOthersEvenUnpushed) {
  std::vector<SceneObject*> panels = OpenPanels(3, 10);
  ASSERT_GT(StepsUntilAsleep(panels, kSettleLimit), 0);

  // The sleeping panels above must wake when the one they rest on goes.
  world.Destroy(*panels.front());
  panels.erase(panels.begin());
  EXPECT_GT(StepsUntilAsleep(panels, kSettleLimit), 0);
  ExpectStacked(panels);
}

TEST_F(TimerPanelColumn, APanelPlacedByCodeFallsFromThereIntoItsRow) {
  std::vector<SceneObject*> panels = OpenPanels(2, 0);
  ASSERT_GT(StepsUntilAsleep(panels, kSettleLimit), 0);

  // The upper panel is put at the top of the column between steps: the body follows.
  Rect(*panels[1]).anchoredPosition = {kColumnX, 700};
  Steps(1);
  EXPECT_GT(CanvasRect(*panels[1]).y, 600) << "the body did not start from where code put it";
  EXPECT_GT(StepsUntilAsleep(panels, kSettleLimit), 0);
  ExpectStacked(panels);
}

TEST_F(TimerPanelColumn, TwoColumnsKeepToThemselves) {
  std::vector<SceneObject*> left = OpenPanels(2, 10);
  // A second column to the right, with its own floor, and one panel in it.
  constexpr float kRightX = 360;
  Wall("FloorRight", *container, kRightX, kFloorTop - 10, kPanelWidth + 20, 20);
  SceneObject& right = Element("PanelRight", *container, kRightX, 400, 100, kRow);
  right.AddBehaviour<Rigidbody2D>();
  right.AddBehaviour<BoxCollider2D>();

  std::vector<SceneObject*> all = left;
  all.push_back(&right);
  ASSERT_GT(StepsUntilAsleep(all, kSettleLimit), 0);
  ExpectStacked(left);
  EXPECT_NEAR(CanvasRect(right).y, kFloorTop, kContactTolerance);
  EXPECT_NEAR(CanvasRect(right).Center().x, kRightX, 0.5f);
}

}  // namespace
}  // namespace tramvolta::platform::physics2d_test
