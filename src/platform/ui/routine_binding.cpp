#include "platform/ui/routine_binding.h"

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

// The lists are copies: a routine may change the list, or destroy the object that holds it.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is the point, see above
void InvokeAll(std::vector<RoutineBinding> bindings, const SceneObject& source) {
  for (const RoutineBinding& binding : bindings)
    binding.Invoke(source);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy is the point, see above
void InvokeAll(std::vector<RoutineBinding> bindings, const SceneObject& source,
               const MessageArg& value) {
  for (const RoutineBinding& binding : bindings)
    binding.Invoke(source, value);
}

}  // namespace tramvolta::platform
