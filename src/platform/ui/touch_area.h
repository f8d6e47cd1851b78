// A touch area: an element whose press, drag and release call routines bound by name, as the
// swipe recogniser of the main page or a list row that reacts to being held. The routines read
// the pointer's position from the user interface. Like every pointer handler it is reached
// through a raycast target (an image or a text) on its object or below it.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/pointer.h"
#include "platform/ui/routine_binding.h"

namespace tramvolta::platform {

class TouchArea final : public BehaviourOf<TouchArea>, public PointerHandler {
 public:
  std::vector<RoutineBinding> onPointerDown;
  std::vector<RoutineBinding> onDrag;  // each move while held
  std::vector<RoutineBinding> onPointerUp;
  std::vector<RoutineBinding> onClick;
  // Keeps a drag that starts on it from the scroll view it sits in, as a row that is dragged
  // sideways on its own would.
  bool takesOverDrags = false;

  static void DeclareFields(FieldsOf<TouchArea>& f) {
    f.Add("onPointerDown", &TouchArea::onPointerDown, DeclareRoutineBindingFields);
    f.Add("onDrag", &TouchArea::onDrag, DeclareRoutineBindingFields);
    f.Add("onPointerUp", &TouchArea::onPointerUp, DeclareRoutineBindingFields);
    f.Add("onClick", &TouchArea::onClick, DeclareRoutineBindingFields);
    f.Add("takesOverDrags", &TouchArea::takesOverDrags);
  }

  void OnPointerDown(const PointerEvent&) override { InvokeAll(onPointerDown, Object()); }
  void OnDrag(const PointerEvent&) override { InvokeAll(onDrag, Object()); }
  void OnPointerUp(const PointerEvent&) override { InvokeAll(onPointerUp, Object()); }
  void OnPointerClick(const PointerEvent&) override { InvokeAll(onClick, Object()); }
  bool TakesOverDrags() const override { return takesOverDrags; }
};

}  // namespace tramvolta::platform
