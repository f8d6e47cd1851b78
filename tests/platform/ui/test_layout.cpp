// Layout groups: where a column, a row and a grid put their children, and a list that grows
// with its rows over the frames.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "ui_scene.h"

namespace tramvolta::platform::ui_test {
namespace {

// Puts children under a layout group on a canvas and compares the screen rectangles they end up
// with. Most tests call Children to make the boxes and ExpectRects to lay them out and compare,
// sometimes again after changing the group's settings. The fitted list runs whole frames instead,
// since its own height must follow its rows. Rectangles are measured from the bottom left, with
// the screen's top at y 800, so a column's later children have smaller y.
class LayoutTest : public UiScene {
 protected:
  // Makes one box for each size, in layout order. The position is left at zero because the group
  // sets it; the size matters only where the group does not control it, so several tests pass 1 by
  // 1.
  std::vector<RectTransform*> Children(SceneObject& group, const std::vector<Vector2>& sizes) {
    std::vector<RectTransform*> children;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      SceneObject& child = Box("Child" + std::to_string(i), group, 0, 0, sizes[i].x, sizes[i].y);
      children.push_back(child.GetBehaviour<RectTransform>());
    }
    return children;
  }

  void ExpectRects(const std::vector<RectTransform*>& children,
                   const std::vector<Rectangle>& expected) {
    // Applies changes made since the last layout, so a test can alter the group and call this
    // again without running a frame.
    ui.Refresh();
    // Guards the indexing below. A failure here returns from this helper only, and the calling
    // test goes on.
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
      SCOPED_TRACE("child " + std::to_string(i));
      ExpectRect(children[i]->ScreenRect(), expected[i]);
    }
  }

  SceneObject& canvas = MakeCanvas();
};

// The third padding value is the top one: the first child sits at 800 - 20 - 50 = 730 and the next
// at 730 - 5 - 30 = 695. Centred, they share the middle of the padded width, x = 100.
TEST_F(LayoutTest, AColumnStacksItsChildrenFromTheTopWithPaddingAndSpacing) {
  SceneObject& group = Box("Column", canvas, 0, 400, 200, 400);  // up to the screen's top
  auto& column = group.AddBehaviour<VerticalLayoutGroup>();
  column.padding = {10, 10, 20, 0};
  column.spacing = 5;
  auto children = Children(group, {{100, 50}, {80, 30}, {120, 40}});
  ExpectRects(children, {{10, 730, 100, 50}, {10, 695, 80, 30}, {10, 650, 120, 40}});

  column.childAlignment = {HorizontalAlignment::center, VerticalAlignment::top};
  ExpectRects(children, {{50, 730, 100, 50}, {60, 695, 80, 30}, {40, 650, 120, 40}});
}

TEST_F(LayoutTest, AColumnThatControlsSizesGivesPreferredSizesAndSharesTheRest) {
  SceneObject& group = Box("Column", canvas, 0, 400, 200, 400);
  auto& column = group.AddBehaviour<VerticalLayoutGroup>();
  column.padding = {10, 10, 20, 0};
  column.spacing = 5;
  column.controlChildWidth = column.controlChildHeight = true;
  column.forceExpandWidth = true;
  auto children = Children(group, {{1, 1}, {1, 1}, {1, 1}});
  children[0]->Object().AddBehaviour<LayoutElement>().preferredHeight = 60;
  children[1]->Object().AddBehaviour<LayoutElement>().preferredHeight = 80;
  auto& filler = children[2]->Object().AddBehaviour<LayoutElement>();
  filler.minHeight = 10;
  // No other child is given a flexible height, so this one takes all that is left on top of its
  // minimum: 10 + 220 = 230.
  filler.flexibleHeight = 1;
  // 400 less the padding, the spacing and 60 + 80 + 10 leaves 220 for the filler.
  ExpectRects(children, {{10, 720, 180, 60}, {10, 635, 180, 80}, {10, 400, 180, 230}});
}

// The children and gaps take 3 * 50 + 2 * 10 = 170 of 300, so the row starts at 65. Each child is
// centred vertically by its own height.
TEST_F(LayoutTest, ARowCentresItsChildrenBothWays) {
  SceneObject& group = Box("Row", canvas, 0, 0, 300, 100);
  auto& row = group.AddBehaviour<HorizontalLayoutGroup>();
  row.spacing = 10;
  row.childAlignment = {HorizontalAlignment::center, VerticalAlignment::middle};
  auto children = Children(group, {{50, 20}, {50, 40}, {50, 60}});
  ExpectRects(children, {{65, 40, 50, 20}, {125, 30, 50, 40}, {185, 20, 50, 60}});
}

TEST_F(LayoutTest, AGridFillsRowsOfCellsFromItsStartCorner) {
  SceneObject& group = Box("Grid", canvas, 0, 0, 200, 300);
  auto& grid = group.AddBehaviour<GridLayoutGroup>();
  grid.cellSize = {50, 50};
  grid.spacing = {10, 10};
  auto children = Children(group, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  // Three cells fit across 200.
  ExpectRects(children, {{0, 250, 50, 50},
                         {60, 250, 50, 50},
                         {120, 250, 50, 50},
                         {0, 190, 50, 50},
                         {60, 190, 50, 50}});
  // Two rows of 50 and one gap of 10.
  EXPECT_FLOAT_EQ(grid.Measure(Axis::vertical).preferred, 110);

  grid.constraint = GridConstraint::fixedColumnCount;
  grid.constraintCount = 2;
  // The start corner reverses the order within a row but does not move the block: two columns take
  // 110 and stay at the left, so the first child is at x 60, not 150.
  grid.startCorner = GridCorner::upperRight;
  ExpectRects(children, {{60, 250, 50, 50},
                         {0, 250, 50, 50},
                         {60, 190, 50, 50},
                         {0, 190, 50, 50},
                         {60, 130, 50, 50}});
}

TEST_F(LayoutTest, AFittedListGrowsWithItsRowsOnTheNextFrame) {
  SceneObject& list = Box("Content", canvas, 0, 0, 400, 10);
  RectTransform& rt = *list.GetBehaviour<RectTransform>();
  // With anchors and pivot both at the top, a change of height moves the bottom edge and leaves
  // the top at 800.
  rt.anchorMin = rt.anchorMax = {0, 1};
  rt.pivot = {0, 1};  // grows downwards from the top of the screen
  auto& column = list.AddBehaviour<VerticalLayoutGroup>();
  column.controlChildWidth = column.controlChildHeight = true;
  column.forceExpandWidth = true;
  // Replaces the height of 10 given above with what the column prefers, here 3 * 80 = 240.
  list.AddBehaviour<ContentSizeFitter>().verticalFit = FitMode::preferredSize;
  std::vector<LayoutElement*> rows;
  for (int i = 0; i < 3; ++i) {
    SceneObject& row = Box("Row" + std::to_string(i), list, 0, 0, 1, 1);
    rows.push_back(&row.AddBehaviour<LayoutElement>());
    rows.back()->preferredHeight = 80;
  }
  Frames(1);
  EXPECT_FLOAT_EQ(rt.Size().y, 240);
  ExpectRect(rows[2]->Object().GetBehaviour<RectTransform>()->ScreenRect(), {0, 560, 400, 80});

  // A row opening up pushes the later rows down and lengthens the list.
  rows[1]->preferredHeight = 160;
  // Hiding a row of 80 while the next grows by 80 keeps the total at 240, which shows that an
  // inactive row takes no space.
  rows[0]->Object().SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(rt.Size().y, 240);
  ExpectRect(rows[2]->Object().GetBehaviour<RectTransform>()->ScreenRect(), {0, 560, 400, 80});
  rows[0]->Object().SetActive(true);
  Frames(1);
  // All three rows count again: 80 + 160 + 80 = 320, so the last one starts at 800 - 320 = 480.
  EXPECT_FLOAT_EQ(rt.Size().y, 320);
  ExpectRect(rows[2]->Object().GetBehaviour<RectTransform>()->ScreenRect(), {0, 480, 400, 80});
}

}  // namespace
}  // namespace tramvolta::platform::ui_test
