// Dragging: the slider's value and its binding, and the scroll view's drag, spring and glide
// over real frames.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/touch_area.h"
#include "ui_scene.h"

namespace tramvolta::platform::ui_test {
namespace {

class SliderTest : public UiScene {
 protected:
  // A track from x 140 to 340 at y 390..410, its handle 20 wide in a slide area of the same
  // span, bound to Value on the page.
  void SetUp() override {
    SceneObject& canvas = MakeCanvas();
    SceneObject& object = Panel("Slider", canvas, 140, 390, 200, 20);
    slider = &object.AddBehaviour<Slider>();
    SceneObject& area = world.CreateObject("Handle Slide Area", &object);
    area.AddBehaviour<RectTransform>().Stretch();
    SceneObject& handle = Panel("Handle", area, 0, 0, 20, 20);
    RectTransform& rt = *handle.GetBehaviour<RectTransform>();
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {0, 0};
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0, 1};
    rt.sizeDelta = {20, 0};
    slider->handleRect = handle.Handle();
    slider->onValueChanged.push_back({page.Object().Handle(), "Value", {}});
    handleRect = &rt;
  }

  float HandleCentreX() { return handleRect->ScreenRect().Center().x; }

  Calls& page = MakeCalls();
  Slider* slider = nullptr;
  RectTransform* handleRect = nullptr;
};

TEST_F(SliderTest, PressingTheTrackSetsTheValueAndCallsTheBindingWithIt) {
  Tap({190, 400});  // a quarter along
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  EXPECT_EQ(page.values, std::vector<float>{0.25f});
  EXPECT_FLOAT_EQ(HandleCentreX(), 190);
}

TEST_F(SliderTest, DraggingTheHandleMovesTheValueWithoutAJump) {
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_TRUE(page.values.empty());
  // Held a little right of the handle's centre: the value does not jump to the finger.
  ui.PressPointer(0, {195, 400});
  EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
  ui.MovePointer(0, {245, 400});
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  ui.MovePointer(0, {900, 400});  // far past the end
  ui.ReleasePointer(0, {900, 400});
  EXPECT_FLOAT_EQ(slider->Value(), 1);
  ASSERT_EQ(page.values.size(), 2u);
  EXPECT_NEAR(page.values[0], 0.5f, 1e-6f);
  EXPECT_EQ(page.values[1], 1);
  EXPECT_FLOAT_EQ(HandleCentreX(), 340);
}

TEST_F(SliderTest, CodeSetsTheValueClampedAndANonInteractableSliderIgnoresPresses) {
  slider->SetValue(0.6f);
  slider->SetValue(0.6f);  // no change, no call
  slider->SetValue(-3);
  EXPECT_EQ(page.values, (std::vector<float>{0.6f, 0}));
  slider->interactable = false;
  Tap({290, 400});
  EXPECT_FLOAT_EQ(slider->Value(), 0);
}

class ScrollTest : public UiScene {
 protected:
  // A 400 × 400 viewport in the middle of the screen with a 1000-tall list whose top starts
  // at the viewport's top, scrolling vertically.
  void SetUp() override {
    SceneObject& canvas = MakeCanvas();
    SceneObject& view = Panel("List", canvas, 40, 200, 400, 400);
    view.AddBehaviour<RectMask>();
    scroll = &view.AddBehaviour<ScrollRect>();
    scroll->horizontal = false;
    SceneObject& list = world.CreateObject("Content", &view);
    content = &list.AddBehaviour<RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1000};
    scroll->content = BehaviourRef<RectTransform>(*content);
  }

  float Y() const { return content->anchoredPosition.y; }

  // A finger moving by `step` each frame for `frames` frames, then lifted.
  void Swipe(Vector2 from, Vector2 step, int frames) {
    ui.PressPointer(0, from);
    Vector2 at = from;
    for (int i = 0; i < frames; ++i) {
      at = {at.x + step.x, at.y + step.y};
      ui.MovePointer(0, at);
      Frames(1);
    }
    ui.ReleasePointer(0, at);
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithTheFingerInsideTheBounds) {
  scroll->inertia = false;
  Swipe({240, 300}, {0, 25}, 4);  // finger up by 100: the list moves up
  EXPECT_FLOAT_EQ(Y(), 100);
  Frames(30);
  EXPECT_FLOAT_EQ(Y(), 100);
  scroll->SetNormalizedPosition(Axis::vertical, 0);  // the bottom end
  EXPECT_FLOAT_EQ(Y(), 600);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(Axis::vertical), 0);
}

TEST_F(ScrollTest, PulledPastTheBoundsItStretchesLessThanTheFingerAndSpringsBack) {
  Swipe({240, 500}, {0, -25}, 4);  // finger down by 100 at the top of the list
  float released = Y();
  EXPECT_LT(released, -10);
  EXPECT_GT(released, -100);
  // The drag's own speed carries it a little further before the spring wins; it never
  // overshoots the bound.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_GT(Y(), -100);
    EXPECT_LE(Y(), 0);
  }
  EXPECT_NEAR(Y(), 0, 0.5f);

  scroll->elasticity = 0;
  Swipe({240, 500}, {0, -25}, 4);
  Frames(1);
  EXPECT_NEAR(Y(), 0, 0.01f);
}

TEST_F(ScrollTest, ReleasedWhileMovingItGlidesOnSlowingDownUntilItStops) {
  Swipe({240, 250}, {0, 8}, 10);
  float released = Y();
  EXPECT_FLOAT_EQ(released, 80);
  ASSERT_GT(scroll->velocity.y, 0);
  float speed = scroll->velocity.y;
  float previous = released;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    EXPECT_GT(Y(), previous);
    EXPECT_LT(scroll->velocity.y, speed);
    previous = Y();
    speed = scroll->velocity.y;
  }
  Frames(600);
  EXPECT_EQ(scroll->velocity.y, 0);
  float rest = Y();
  EXPECT_GT(rest, previous);
  EXPECT_LT(rest, 600);
  Frames(10);
  EXPECT_EQ(Y(), rest);

  // Without deceleration it stops the moment the finger lifts.
  scroll->decelerationRate = 0;
  Swipe({240, 250}, {0, 8}, 10);
  float stopped = Y();
  Frames(10);
  EXPECT_FLOAT_EQ(Y(), stopped);
}

TEST_F(ScrollTest, AClampedListNeverLeavesItsBoundsAndTheWorldsTimeScaleDoesNotStopIt) {
  scroll->movementType = MovementType::clamped;
  world.SetTimeScale(0);  // a paused game still scrolls its pages
  Swipe({240, 500}, {0, -25}, 4);
  EXPECT_FLOAT_EQ(Y(), 0);
  Swipe({240, 250}, {0, 20}, 10);
  EXPECT_FLOAT_EQ(Y(), 200);
  Frames(10);
  EXPECT_GT(Y(), 200);
}

TEST_F(ScrollTest, DraggingAListRowScrollsTheListInsteadOfClickingTheRow) {
  Calls& page = MakeCalls();
  SceneObject& row = Panel("Row", content->Object(), 0, 900, 400, 100);
  row.AddBehaviour<Button>().onClick.push_back({page.Object().Handle(), "Ping", {}});
  scroll->inertia = false;
  ui.Refresh();

  Tap({240, 550});  // on the row, not moving
  EXPECT_EQ(page.log.size(), 1u);
  ui.PressPointer(0, {240, 550});
  EXPECT_TRUE(row.GetBehaviour<Button>()->IsPressed());
  ui.MovePointer(0, {240, 580});
  EXPECT_FALSE(row.GetBehaviour<Button>()->IsPressed());
  ui.MovePointer(0, {240, 590});
  ui.ReleasePointer(0, {240, 590});  // still over the row: no click
  EXPECT_EQ(page.log.size(), 1u);
  // The list followed the finger from where the drag was taken over.
  EXPECT_FLOAT_EQ(Y(), 10);
}

TEST_F(ScrollTest, ARowThatTakesItsOwnDragsKeepsThemFromTheList) {
  Calls& page = MakeCalls();
  SceneObject& row = Panel("Row", content->Object(), 0, 900, 400, 100);
  TouchArea& area = row.AddBehaviour<TouchArea>();
  area.onDrag.push_back({page.Object().Handle(), "Ping", {}});
  area.takesOverDrags = true;
  ui.Refresh();
  Swipe({240, 550}, {0, 10}, 3);
  EXPECT_EQ(Y(), 0);
  EXPECT_EQ(page.log.size(), 3u);
}

}  // namespace
}  // namespace tramvolta::platform::ui_test
