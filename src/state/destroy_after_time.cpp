// A delayed destruction of the behaviour's own object.
#include "state/destroy_after_time.h"

#include "platform/core/world.h"

namespace tramvolta {

void DestroyAfterTime::DestroyAfter(float seconds) {
  CancelInvoke("DestroyNow");
  Invoke("DestroyNow", seconds);
}

void DestroyAfterTime::DestroyNow() {
  GetWorld().Destroy(Object());
}

}  // namespace tramvolta
