/*
 * Turns the length of a wait into a deadline on the world's clock at the moment a routine
 * suspends.
 */
#include "platform/core/routine.h"

#include "platform/core/world.h"

namespace tramvolta::platform {

void detail::WaitAwaiter::await_suspend(Routine::Handle handle) {
  Routine::promise_type& promise = handle.promise();
  promise.wait = wait;
  if (promise.world != nullptr) {
    const Time& time = promise.world->GetTime();
    // A wait of 0.5 begun at game time 10 ends at 10.5.
    if (wait.kind == RoutineWait::Kind::gameTime) promise.wait.until = time.time + seconds;
    if (wait.kind == RoutineWait::Kind::realTime) promise.wait.until = time.unscaledTime + seconds;
  }
}

}  // namespace tramvolta::platform
