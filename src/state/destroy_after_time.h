// Destroys its object a given time after it is asked to, on the game clock: for short-lived
// copies such as the floating "+N" labels, which have no behaviour of their own to do it.
#pragma once

#include "platform/core/behaviour.h"

namespace tramvolta {

class DestroyAfterTime final : public platform::BehaviourOf<DestroyAfterTime> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<DestroyAfterTime>& r) {
    r.Add("DestroyNow", &DestroyAfterTime::DestroyNow);
  }

  // Destroys the object after `seconds` of game time; a later call replaces an earlier one.
  void DestroyAfter(float seconds);
  void DestroyNow();
};

}  // namespace tramvolta
