/*
 * Looks up states and triggers by exact name with a linear scan, giving the index of the first
 * match, or -1 when nothing matches.
 */
#include "platform/animation/animator_controller.h"

namespace tramvolta::platform {

int AnimatorLayer::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindTrigger(std::string_view triggerName) const {
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i] == triggerName) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tramvolta::platform
