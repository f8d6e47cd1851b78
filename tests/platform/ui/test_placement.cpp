// Canvas scaling, the anchor model's rectangles on two screen sizes, and the draw order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "ui_scene.h"

namespace tramvolta::platform::ui_test {
namespace {

// Checks how a canvas turns a screen size into a scale and a size of its own, and how elements on
// it become screen rectangles and draw items. The first two tests run tables, so a new case is a
// new row with its expected figures. Rectangles count from the bottom-left corner with y upwards,
// and come out in screen pixels, while offsets and sizes are given in canvas units. The later
// tests build small scenes through the shared fixture and read rectangles, sizes or the draw list
// back.
struct ScaleCase {
  Vector2 screen;
  CanvasScaling scaling;
  // Weighs width against height in matchWidthOrHeight mode: 0 gives 1080 / 480 = 2.25, 1 gives
  // 1920 / 800 = 2.4. The rows for the other modes pass 0.
  float match;
  float scale;
  // The screen divided by the scale, so 1920 / 2.25 gives 853.333.
  Vector2 canvasSize;
};

TEST(CanvasScaling, FollowsTheScreenAsItsModeSays) {
  const ScaleCase cases[] = {
      {{480, 800}, CanvasScaling::expand, 0, 1, {480, 800}},
      // A tall phone: the width limits, the canvas gains height.
      {{1080, 1920}, CanvasScaling::expand, 0, 2.25f, {480, 853.333f}},
      // A landscape window: the height limits, the canvas gains width.
      {{1280, 720}, CanvasScaling::expand, 0, 0.9f, {1422.222f, 800}},
      {{1080, 1920}, CanvasScaling::matchWidthOrHeight, 0, 2.25f, {480, 853.333f}},
      {{1080, 1920}, CanvasScaling::matchWidthOrHeight, 1, 2.4f, {450, 800}},
      // Halfway on the logarithmic scale: the geometric mean of 2.25 and 2.4.
      {{1080, 1920}, CanvasScaling::matchWidthOrHeight, 0.5f, 2.32379f, {464.757f, 826.233f}},
      {{1080, 1920}, CanvasScaling::constantPixelSize, 0, 1, {1080, 1920}},
  };
  for (const ScaleCase& c : cases) {
    Canvas canvas;
    canvas.scaling = c.scaling;
    canvas.matchWidthOrHeight = c.match;
    canvas.SetScreenSize(c.screen);
    SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
    EXPECT_NEAR(canvas.Scale(), c.scale, 1e-4f);
    // Looser than the scale's tolerance because the table rounds sizes to three decimals.
    EXPECT_NEAR(canvas.Size().x, c.canvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas.Size().y, c.canvasSize.y, 1e-2f);
  }
}

struct AnchorCase {
  const char* what;
  // For the corner box the anchors pick (480, 0), the offset moves the pivot to (470, 10), and a
  // pivot of (1, 0) puts the 80 × 40 box to the left of and above that point: x 390, y 10.
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rectangle at480x800;
  Rectangle at1080x1920;  // canvas 480 × 853.33 at scale 2.25
};

// GoogleTest builds a new fixture for each test, so the screen size one test leaves behind does
// not reach the next.
class RectangleTest : public UiScene {};

TEST_F(RectangleTest, AnchorsAndPivotsGiveTheScreenRectangle) {
  const AnchorCase cases[] = {
      {"centred box",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {0, 0},
       {190, 375, 100, 50},
       {427.5f, 903.75f, 225, 112.5f}},
      {"whole canvas",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {0, 0, 480, 800},
       {0, 0, 1080, 1920}},
      {"bar along the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 100},
       {0, 0},
       {0, 700, 480, 100},
       {0, 1695, 1080, 225}},
      {"corner box inset",
       {1, 0},
       {1, 0},
       {1, 0},
       {80, 40},
       {-10, 10},
       {390, 10, 80, 40},
       {877.5f, 22.5f, 180, 90}},
      {"stretched with a margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-40, -40},
       {0, 0},
       {20, 20, 440, 760},
       {45, 45, 990, 1830}},
      {"pivot at its top-left, moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {100, 100},
       {10, -20},
       {250, 280, 100, 100},
       {562.5f, 690, 225, 225}},
  };
  SceneObject& canvas = MakeCanvas();
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier rows' elements stay on the canvas. They are siblings, so they do not shift the
    // rectangle under test.
    SceneObject& element = world.CreateObject(c.what, &canvas);
    RectTransform& rt = element.AddBehaviour<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.anchoredPosition = c.anchoredPosition;

    // Needed on every pass, since the row before ended on the larger screen.
    ui.SetScreenSize({480, 800});
    ui.Refresh();
    ExpectRect(rt.ScreenRect(), c.at480x800);
    ui.SetScreenSize({1080, 1920});
    ui.Refresh();
    ExpectRect(rt.ScreenRect(), c.at1080x1920);
  }
}

TEST_F(RectangleTest, ChildrenFollowTheirParentsMoveAndScaleAboutThePivot) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& panel = Box("Panel", canvas, 100, 100, 200, 100);
  // The left half of the panel.
  SceneObject& half = world.CreateObject("Half", &panel);
  RectTransform& rt = half.AddBehaviour<RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {0.5f, 1};
  rt.sizeDelta = {0, 0};
  ui.Refresh();
  ExpectRect(rt.ScreenRect(), {100, 100, 100, 100});

  // Half size about the panel's pivot (its bottom-left corner), then moved by the object.
  panel.SetLocalScale({0.5f, 0.5f, 1});
  // The panel's corner goes from (100, 100) to (110, 120) and its 200 × 100 size halves; the child
  // inherits both changes.
  panel.SetLocalPosition({10, 20, 0});
  ExpectRect(panel.GetBehaviour<RectTransform>()->ScreenRect(), {110, 120, 100, 50});
  ExpectRect(rt.ScreenRect(), {110, 120, 50, 50});

  // A screen point maps back into the child's space and out again.
  Placement place = rt.GetPlacement();
  // Undoes the move and the scale: (135 - 110) / 0.5 = 25 / 0.5 = 50 from the corner at 100, hence
  // 150.
  Vector2 local = place.ScreenToLocal({135, 145});
  EXPECT_NEAR(local.x, 150, 1e-3f);
  EXPECT_NEAR(local.y, 150, 1e-3f);
}

TEST_F(RectangleTest, SizeChangesKeepTheAnchorsAndEdgeInsetsPinToAnEdge) {
  SceneObject& canvas = MakeCanvas();
  SceneObject& box = Box("Box", canvas, 0, 0, 10, 10);
  RectTransform& rt = *box.GetBehaviour<RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {0.5f, 1};  // spans 240 × 800
  rt.SetSizeWithCurrentAnchors(Axis::horizontal, 100);
  EXPECT_FLOAT_EQ(rt.Size().x, 100);
  // The size is stored relative to the anchors' span: 100 - 240 = -140.
  EXPECT_FLOAT_EQ(rt.sizeDelta.x, -140);

  rt.pivot = {0.5f, 0.5f};
  // Insets run from the parent's edges, whatever the anchors were: y = 800 - 30 - 50 = 720, and
  // below x = 480 - 20 - 60 = 400.
  rt.SetInsetAndSizeFromParentEdge(RectEdge::top, 30, 50);
  rt.SetInsetAndSizeFromParentEdge(RectEdge::right, 20, 60);
  ExpectRect(rt.ScreenRect(), {400, 720, 60, 50});
}

TEST_F(RectangleTest, DrawOrderIsCanvasOrderThenDepthFirstWithLaterSiblingsOnTop) {
  // Made first, drawn last: its sort order is higher.
  SceneObject& overlay = MakeCanvas("Overlay", 1);
  Panel("Popup", overlay, 0, 0, 100, 100);
  SceneObject& base = MakeCanvas("Base", 0);
  SceneObject& a = Panel("A", base, 0, 0, 100, 100);
  Panel("A1", a, 0, 0, 50, 50);
  // A Box has no image, so A2 adds just its text to the list.
  Box("A2", a, 0, 0, 50, 50).AddBehaviour<Text>().text = "label";
  SceneObject& b = Panel("B", base, 0, 0, 100, 100);
  Panel("HiddenChild", b, 0, 0, 10, 10).SetActive(false);
  // Here the object stays active and only its image is off, unlike HiddenChild above.
  Panel("Switched off", base, 0, 0, 10, 10).GetBehaviour<Image>()->SetEnabled(false);
  // Without an image the viewport draws nothing itself, yet it still clips its child.
  SceneObject& masked = Box("Viewport", base, 100, 100, 50, 50);
  masked.AddBehaviour<RectMask>();
  Panel("Row", masked, 0, -20, 50, 100);

  std::vector<std::string> names;
  std::vector<DrawItem> items = ui.DrawList();
  for (const DrawItem& item : items)
    names.push_back(item.object->Name() + (item.text != nullptr ? " (text)" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "A2 (text)", "B", "Row", "Popup"}));

  // Stops the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_FALSE(items[0].clip.has_value());
  ASSERT_TRUE(items[4].clip.has_value());
  ExpectRect(*items[4].clip, {100, 100, 50, 50});
  // The item keeps its whole rectangle, y 80 to 180, although the clip shows only 100 to 150.
  ExpectRect(items[4].screenRect, {100, 80, 50, 100});
  EXPECT_EQ(items[5].canvas, overlay.GetBehaviour<Canvas>());
}

}  // namespace
}  // namespace tramvolta::platform::ui_test
