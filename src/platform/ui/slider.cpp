/*
 * Turns a pointer position into a value from 0 to 1 and shows it by moving the anchors of the fill
 * and the handle. Presses and drags are measured as a fraction of the drag area, corrected by the
 * grip and clamped. Every new value goes through one setter that updates the visuals, and only the
 * notifying path then calls the bindings, followed by the listeners.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::platform {

using namespace vector2_ops;

namespace {
bool IsVertical(SliderDirection d) {
  return d == SliderDirection::bottomToTop || d == SliderDirection::topToBottom;
}
bool IsReversed(SliderDirection d) {
  return d == SliderDirection::rightToLeft || d == SliderDirection::topToBottom;
}
float Clamp01(float v) {
  // A NaN would pass through the clamp and, being unequal even to itself, count as a change on
  // every set.
  return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

// The drag state and grip start fresh as well, so a copy made during a press is not itself being
// dragged.
Slider::Slider(const Slider& other)
    : BehaviourOf<Slider>(other),
      PointerHandler(other),
      fillRect(other.fillRect),
      handleRect(other.handleRect),
      direction(other.direction),
      interactable(other.interactable),
      onValueChanged(other.onValueChanged),
      value_(other.value_) {}

void Slider::SetValue(float value) {
  if (!Set(value)) return;
  InvokeAll(onValueChanged, Object(), MessageArg{value_});
  // Copied because a listener may add or clear listeners while the loop runs.
  std::vector<std::function<void(float)>> listeners = listeners_;
  for (const auto& listener : listeners)
    listener(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  Set(value);
}

bool Slider::Set(float value) {
  float clamped = Clamp01(value);
  if (clamped == value_) return false;
  value_ = clamped;
  UpdateVisuals();
  return true;
}

void Slider::UpdateVisuals() {
  Axis axis = IsVertical(direction) ? Axis::vertical : Axis::horizontal;
  bool reversed = IsReversed(direction);
  if (SceneObject* fill = fillRect.Get()) {
    if (auto* rt = FindBehaviour<RectTransform>(*fill)) {
      // Reversed, a value of 0.3 fills from 0.7 to 1. The anchors across the axis are left alone.
      SetAlong(rt->anchorMin, axis, reversed ? 1 - value_ : 0);
      SetAlong(rt->anchorMax, axis, reversed ? 1 : value_);
    }
  }
  if (SceneObject* handle = handleRect.Get()) {
    if (auto* rt = FindBehaviour<RectTransform>(*handle)) {
      float at = reversed ? 1 - value_ : value_;
      SetAlong(rt->anchorMin, axis, at);
      SetAlong(rt->anchorMax, axis, at);
    }
  }
}

SceneObject* Slider::DragArea() const {
  // The parent is measured rather than the part itself, since the part moves or resizes with the
  // value.
  for (const ObjectHandle* part : {&handleRect, &fillRect}) {
    if (SceneObject* o = part->Get(); o != nullptr && o->Parent() != nullptr) return o->Parent();
  }
  return &Object();
}

float Slider::Fraction(const Vector2& screen) const {
  Placement area = PlacementOf(*DragArea());
  Vector2 local = area.ScreenToLocal(screen);
  Axis axis = IsVertical(direction) ? Axis::vertical : Axis::horizontal;
  float length = Along(area.rect.Size(), axis);
  if (length <= 0) return value_;
  // Left unclamped, so a press on a handle overhanging the end of the area still gives a true
  // grip.
  float f = (Along(local, axis) - Along(area.rect.Min(), axis)) / length;
  return IsReversed(direction) ? 1 - f : f;
}

float Slider::ValueAt(const Vector2& screen) const {
  return Clamp01(Fraction(screen) - grip_);
}

void Slider::OnPointerDown(const PointerEvent& event) {
  if (!IsInteractable()) return;
  dragging_ = true;
  grip_ = 0;
  SceneObject* handle = handleRect.Get();
  if (handle != nullptr && handle->ActiveInHierarchy() &&
      PlacementOf(*handle).ScreenRect().Contains(event.position)) {
    // Taking hold does not change the value: pressing at 0.53 with the value at 0.5 stores 0.03,
    // and dragging to 0.63 then gives 0.6.
    grip_ = Fraction(event.position) - value_;
    return;
  }
  SetValue(ValueAt(event.position));
}

void Slider::OnDrag(const PointerEvent& event) {
  // A slider made non-interactable during a drag ignores movement but stays in the drag until
  // release or disabling.
  if (!dragging_ || !IsInteractable()) return;
  SetValue(ValueAt(event.position));
}

}  // namespace tramvolta::platform
