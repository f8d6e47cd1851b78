// A button: a press and a release both on it click it, which calls the routines bound to it by
// name in data and the callbacks code added.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/pointer.h"
#include "platform/ui/routine_binding.h"

namespace tramvolta::platform {

class Button final : public BehaviourOf<Button>, public PointerHandler {
 public:
  Button() = default;
  // A copy keeps the bindings, which are data, but not the callbacks, which belong to the code
  // that added them to the original.
  Button(const Button& other);

  bool interactable = true;
  std::vector<RoutineBinding> onClick;

  static void DeclareFields(FieldsOf<Button>& f) {
    f.Add("interactable", &Button::interactable);
    f.Add("onClick", &Button::onClick, DeclareRoutineBindingFields);
  }

  void AddListener(std::function<void()> callback) { listeners_.push_back(std::move(callback)); }
  void RemoveAllListeners() { listeners_.clear(); }

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  // Held down by a pointer now (drawing may show it pressed).
  bool IsPressed() const { return pressed_; }
  // Clicks as a completed press does; false, doing nothing, when not interactable.
  bool Click();

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnDisabled() override { pressed_ = false; }

 private:
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace tramvolta::platform
