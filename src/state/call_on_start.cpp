// The scene's start-up calls, in the order written.
#include "state/call_on_start.h"

namespace tramvolta {

void CallOnStart::OnStart() {
  platform::InvokeAll(onStart, Object());
}

}  // namespace tramvolta
