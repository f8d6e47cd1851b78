/*
 * Pointer events drive the pressed flag and the click separately: a release only clears the flag,
 * while the click event goes through Click, which checks for itself that the button is
 * interactable.
 */
#include "platform/ui/button.h"

namespace tramvolta::platform {

// Leaves pressed_ at false too, so a copy made mid-press starts unpressed.
Button::Button(const Button& other)
    : BehaviourOf<Button>(other),
      PointerHandler(other),
      interactable(other.interactable),
      onClick(other.onClick) {}

bool Button::Click() {
  if (!IsInteractable()) return false;
  InvokeAll(onClick, Object());
  // A callback may add or remove callbacks; run those there were.
  std::vector<std::function<void()>> listeners = listeners_;
  for (const auto& listener : listeners)
    listener();
  return true;
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = IsInteractable();
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent&) {
  Click();
}

}  // namespace tramvolta::platform
