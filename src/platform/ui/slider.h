// A slider: a value from 0 to 1 that the player sets by pressing on its track or dragging its
// handle. Its fill rectangle and handle follow the value through their anchors.
//
// The drag area is the handle's parent (the usual "handle slide area"), or the fill's parent
// when there is no handle, or the slider itself.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/pointer.h"
#include "platform/ui/routine_binding.h"

namespace tramvolta::platform {

enum class SliderDirection { leftToRight, rightToLeft, bottomToTop, topToBottom };

class Slider final : public BehaviourOf<Slider>, public PointerHandler {
 public:
  Slider() = default;
  // A copy keeps the bindings but not the callbacks (see Button).
  Slider(const Slider& other);

  ObjectHandle fillRect;    // a RectTransform stretched from the start to the value
  ObjectHandle handleRect;  // a RectTransform anchored at the value
  SliderDirection direction = SliderDirection::leftToRight;
  bool interactable = true;
  // Each change of the value calls these with the new value as a float.
  std::vector<RoutineBinding> onValueChanged;

  static void DeclareFields(FieldsOf<Slider>& f) {
    f.Add("fillRect", &Slider::fillRect).Add("handleRect", &Slider::handleRect);
    f.Add("direction", &Slider::direction,
          {{"leftToRight", SliderDirection::leftToRight},
           {"rightToLeft", SliderDirection::rightToLeft},
           {"bottomToTop", SliderDirection::bottomToTop},
           {"topToBottom", SliderDirection::topToBottom}});
    f.Add("interactable", &Slider::interactable);
    f.Add("onValueChanged", &Slider::onValueChanged, DeclareRoutineBindingFields);
    f.Add("value", &Slider::Value, &Slider::SetValueWithoutNotify);
  }

  void AddListener(std::function<void(float)> callback) {
    listeners_.push_back(std::move(callback));
  }
  void RemoveAllListeners() { listeners_.clear(); }

  float Value() const { return value_; }
  // Clamped to 0..1; a change moves the fill and the handle and calls the bindings.
  void SetValue(float value);
  // The same without calling anything: for code that shows a stored value.
  void SetValueWithoutNotify(float value);
  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

  void OnEnabled() override { UpdateVisuals(); }
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent&) override { dragging_ = false; }
  void OnDisabled() override { dragging_ = false; }
  bool TakesOverDrags() const override { return true; }

 private:
  bool Set(float value);
  void UpdateVisuals();
  SceneObject* DragArea() const;
  // The value at a screen point, minus the grip offset.
  float ValueAt(const Vector2& screen) const;
  // Along the slider's axis, from its start, in 0..1 of the drag area.
  float Fraction(const Vector2& screen) const;

  std::vector<std::function<void(float)>> listeners_;
  float value_ = 0;
  bool dragging_ = false;
  // Where on the handle the press took hold, as a fraction of the drag area, so that grabbing
  // the handle off-centre does not make it jump.
  float grip_ = 0;
};

}  // namespace tramvolta::platform
