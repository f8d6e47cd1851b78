/*
 * Moves the content by writing its anchored position, with all the arithmetic done in the local
 * space of the content's parent. A press records where pointer and content start, drags place the
 * content relative to that record, and the per-frame advance springs or glides it once released.
 * Drags do not set the velocity: the advance measures it from the change since the previous frame,
 * so it has to keep running during a drag for a release to glide. Dragging and gliding share one
 * bounds computation and one correction back into bounds.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace tramvolta::platform {

using namespace vector2_ops;

namespace {

// A speed below this (units per second) counts as stopped.
constexpr float kStopSpeed = 1;
// How quickly the measured drag speed follows the finger, per second.
constexpr float kDragSpeedFollow = 10;
// Share of the view's size that stretching past the bounds by one view size gives.
constexpr float kRubberStiffness = 0.55f;

// How far content dragged `overStretch` past its bounds moves: less and less the further.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0) return 0;
  // Grows ever more slowly and stays below the view's size: in a view of 400, a stretch of 100
  // gives about 48 and one of 400 about 142.
  float magnitude = (1 - 1 / (std::fabs(overStretch) * kRubberStiffness / viewSize + 1)) * viewSize;
  return overStretch < 0 ? -magnitude : magnitude;
}

bool AxisScrolls(Axis axis, bool horizontal, bool vertical) {
  return axis == Axis::horizontal ? horizontal : vertical;
}

}  // namespace

float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime) {
  // Keeps the division below finite; a smooth time of 0 then lands almost on the target within an
  // ordinary frame.
  smoothTime = std::max(0.0001f, smoothTime);
  if (deltaTime <= 0) return current;
  float omega = 2 / smoothTime;
  float x = omega * deltaTime;
  // A cheap approximation of exp(-x), which stays between 0 and 1 for positive x, so a long frame
  // cannot make the spring blow up.
  float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (speed + omega * change) * deltaTime;
  speed = (speed - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (result > target)) {
    // Both comparisons agree when the step has crossed the target from the side it began on; the
    // speed is dropped too, or it would carry on past the target in the next step.
    result = target;
    speed = 0;
  }
  return result;
}

bool ScrollRect::ComputeBounds(Bounds* bounds) const {
  RectTransform* rt = content.Get();
  if (rt == nullptr || rt->Object().Parent() == nullptr) return false;
  SceneObject* view = viewport.Get();
  if (view == nullptr) view = &Object();
  Placement contentPlace = PlacementOf(rt->Object());
  Rectangle viewCanvas = PlacementOf(*view).CanvasRect();
  const LocalToCanvas& toCanvas = contentPlace.parentToCanvas;
  // Going through canvas units lets the viewport sit anywhere in the hierarchy, not just directly
  // above the content.
  bounds->view =
      Rectangle::FromCorners(toCanvas.Invert(viewCanvas.Min()), toCanvas.Invert(viewCanvas.Max()));
  // Taken back from the canvas rectangle because the placement's own rect leaves out the content's
  // local move and scale.
  Rectangle c = Rectangle::FromCorners(toCanvas.Invert(contentPlace.CanvasRect().Min()),
                                       toCanvas.Invert(contentPlace.CanvasRect().Max()));
  // Content smaller than the view behaves as if it were as large, standing where its pivot
  // puts it: a short list rests at its top when its pivot is at its top.
  for (Axis axis : {Axis::horizontal, Axis::vertical}) {
    // Content 300 high in a view of 500 with its pivot at the top has an excess of 200: its bottom
    // goes down by 200 and its top stays where it was.
    float excess = Along(bounds->view.Size(), axis) - Along(c.Size(), axis);
    if (excess <= 0) continue;
    float p = Along(rt->pivot, axis);
    if (axis == Axis::horizontal) {
      c.x -= excess * p;
      c.width += excess;
    } else {
      c.y -= excess * p;
      c.height += excess;
    }
  }
  bounds->content = c;
  return true;
}

// With the view from 0 to 400 and the moved content from -450 to 350, the right side falls 50
// short, so the offset is 50. An axis that does not scroll is left at no correction.
Vector2 ScrollRect::Offset(const Bounds& b, const Vector2& delta) const {
  Vector2 offset;
  if (movementType == MovementType::unrestricted) return offset;
  Vector2 min = b.content.Min() + delta;
  Vector2 max = b.content.Max() + delta;
  Vector2 viewMin = b.view.Min();
  Vector2 viewMax = b.view.Max();
  if (horizontal) {
    if (min.x > viewMin.x) {
      offset.x = viewMin.x - min.x;
    } else if (max.x < viewMax.x) {
      offset.x = viewMax.x - max.x;
    }
  }
  if (vertical) {
    // The top edge wins: a list shorter than its view rests at the top.
    if (max.y < viewMax.y) {
      offset.y = viewMax.y - max.y;
    } else if (min.y > viewMin.y) {
      offset.y = viewMin.y - min.y;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(RectTransform& rt, const Vector2& position) {
  if (horizontal) rt.anchoredPosition.x = position.x;
  if (vertical) rt.anchoredPosition.y = position.y;
}

// The parent's space does not shift as the content moves, so dragging does not disturb the measure
// it is based on.
Vector2 ScrollRect::PointerInContentParent(const Vector2& screen) const {
  RectTransform* rt = content.Get();
  if (rt == nullptr) return {};
  return PlacementOf(rt->Object()).ScreenToParentLocal(screen);
}

void ScrollRect::OnPointerDown(const PointerEvent& event) {
  RectTransform* rt = content.Get();
  if (rt == nullptr) return;
  dragging_ = true;
  // Pressing stops a glide, and the previous position is reset below so that the first measured
  // speed covers only movement since the press.
  velocity = {};
  pointerStart_ = PointerInContentParent(event.position);
  contentStart_ = rt->anchoredPosition;
  previousPosition_ = rt->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  RectTransform* rt = content.Get();
  if (!dragging_ || rt == nullptr) return;
  // Worked out from the start of the press rather than added up per event, so corrections made at
  // the bounds do not pile up.
  Vector2 position = contentStart_ + (PointerInContentParent(event.position) - pointerStart_);
  Bounds bounds;
  if (ComputeBounds(&bounds)) {
    // The bounds were taken with the content where it is now, so the delta is the step from there
    // to the wanted position.
    Vector2 offset = Offset(bounds, position - rt->anchoredPosition);
    position = position + offset;
    // The full correction has put the content on the edge; elastic movement gives part of it back.
    // Dragged 100 too far right in a view of 400, it has an offset of -100 and ends about 48 past
    // the edge.
    if (movementType == MovementType::elastic) {
      if (offset.x != 0) position.x -= RubberDelta(offset.x, bounds.view.width);
      if (offset.y != 0) position.y -= RubberDelta(offset.y, bounds.view.height);
    }
  }
  SetContentPosition(*rt, position);
}

void ScrollRect::Advance(float dt) {
  RectTransform* rt = content.Get();
  if (rt == nullptr || dt <= 0) return;
  Bounds bounds;
  if (!ComputeBounds(&bounds)) return;
  Vector2 offset = Offset(bounds, {});
  if (!dragging_ && (offset != Vector2{} || velocity != Vector2{})) {
    Vector2 position = rt->anchoredPosition;
    for (Axis axis : {Axis::horizontal, Axis::vertical}) {
      if (!AxisScrolls(axis, horizontal, vertical)) {
        SetAlong(velocity, axis, 0);
        continue;
      }
      float speed = Along(velocity, axis);
      float p = Along(position, axis);
      // Content that glides out of bounds is caught here in the next frame, and its speed feeds
      // the spring, so it may run a little further before turning back.
      if (movementType == MovementType::elastic && Along(offset, axis) != 0) {
        p = SmoothDamp(p, p + Along(offset, axis), speed, elasticity, dt);
      } else if (inertia) {
        // Raising the rate to the frame time makes the slowdown independent of frame rate: 0.135
        // over half a second keeps about 0.37, and two halves make 0.135. A negative rate would
        // give NaN, hence the floor of 0.
        speed *= std::pow(std::max(decelerationRate, 0.0f), dt);
        if (std::fabs(speed) < kStopSpeed) speed = 0;
        p += speed * dt;
      } else {
        speed = 0;
      }
      if (std::fabs(speed) < kStopSpeed) speed = 0;
      SetAlong(velocity, axis, speed);
      SetAlong(position, axis, p);
    }
    if (movementType == MovementType::clamped) {
      position = position + Offset(bounds, position - rt->anchoredPosition);
    }
    SetContentPosition(*rt, position);
  }
  if (dragging_ && inertia) {
    // A finger that rests before lifting measures 0 each frame and drains the velocity, so the
    // content does not fly off on release. At 0.02 seconds a frame, the velocity moves a fifth of
    // the way to the measured speed.
    Vector2 measured = (rt->anchoredPosition - previousPosition_) * (1 / dt);
    float follow = std::min(1.0f, dt * kDragSpeedFollow);
    velocity = velocity + (measured - velocity) * follow;
  }
  previousPosition_ = rt->anchoredPosition;
}

float ScrollRect::NormalizedPosition(Axis axis) const {
  Bounds b;
  if (!ComputeBounds(&b)) return 0;
  float contentSize = Along(b.content.Size(), axis);
  float viewSize = Along(b.view.Size(), axis);
  float contentMin = Along(b.content.Min(), axis);
  float viewMin = Along(b.view.Min(), axis);
  // Smaller content has been grown to the view's size, so this branch also keeps the division
  // below from dividing by zero.
  if (contentSize <= viewSize) return viewMin > contentMin ? 1.0f : 0.0f;
  // Not clamped, so content stretched past an end reads below 0 or above 1. A view starting 150
  // into content of 1000, with 400 visible, reads 0.25.
  return (viewMin - contentMin) / (contentSize - viewSize);
}

// Inverts the reading above: 0.25 with 600 hidden puts the content's low side 150 below the
// view's. During a drag the next drag event places the content from the press's start again.
void ScrollRect::SetNormalizedPosition(Axis axis, float value) {
  RectTransform* rt = content.Get();
  Bounds b;
  if (rt == nullptr || !ComputeBounds(&b)) return;
  float hidden = Along(b.content.Size(), axis) - Along(b.view.Size(), axis);
  float wantedMin = Along(b.view.Min(), axis) - value * hidden;
  float move = wantedMin - Along(b.content.Min(), axis);
  // Content-parent units are the anchored position's own.
  SetAlong(rt->anchoredPosition, axis, Along(rt->anchoredPosition, axis) + move);
  // Keeps this jump from being measured as drag speed.
  previousPosition_ = rt->anchoredPosition;
}

}  // namespace tramvolta::platform
