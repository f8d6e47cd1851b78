#include "platform/ui/routine_binding.h"

#include <algorithm>
#include <array>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

bool RoutineBinding::Invoke(const SceneObject& source, const MessageArg& arg) const {
  if (routine.empty()) return false;
  SceneObject* object = target.Get();
  if (object == nullptr) {
    Log::Warning("\"" + source.Name() + "\" calls \"" + routine +
                 "\" on an object that does not exist");
    return false;
  }
  if (!object->SendMessage(routine, arg)) {
    Log::Warning("\"" + source.Name() + "\" calls \"" + routine + "\" on \"" + object->Name() +
                 "\", where no behaviour takes it with this argument");
    return false;
  }
  return true;
}

namespace {

// The lists are copied before the first call: a routine may change the list, or destroy the
// object that holds it. A list holds a binding or two, so the copy is kept on the stack and a
// touch that is dragged every frame allocates nothing; only a long list is copied to the heap.
template <class Call>
void EachOfCopy(const std::vector<RoutineBinding>& bindings, Call call) {
  constexpr std::size_t kHeld = 4;
  if (bindings.size() <= kHeld) {
    std::array<RoutineBinding, kHeld> held;
    const std::size_t count = bindings.size();
    std::copy(bindings.begin(), bindings.end(), held.begin());
    for (std::size_t i = 0; i < count; ++i)
      call(held[i]);
    return;
  }
  const std::vector<RoutineBinding> copy = bindings;
  for (const RoutineBinding& binding : copy)
    call(binding);
}

}  // namespace

void InvokeAll(const std::vector<RoutineBinding>& bindings, const SceneObject& source) {
  EachOfCopy(bindings, [&](const RoutineBinding& binding) { binding.Invoke(source); });
}

void InvokeAll(const std::vector<RoutineBinding>& bindings, const SceneObject& source,
               const MessageArg& value) {
  EachOfCopy(bindings, [&](const RoutineBinding& binding) { binding.Invoke(source, value); });
}

}  // namespace tramvolta::platform
