// A call named in data: a routine of the behaviours on a target object, as a button's click,
// a slider's change or a touch area's press names it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/handle.h"
#include "platform/core/message.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

class SceneObject;

struct RoutineBinding {
  ObjectHandle target;
  std::string routine;
  MessageArg argument;  // what a click passes; a slider or an input field passes its value

  // Sends the routine with `arg` to every behaviour of the target that exposes it (see
  // SceneObject::SendMessage). Warns, naming `source`, when the target is gone or nothing on
  // it takes the call.
  bool Invoke(const SceneObject& source, const MessageArg& arg) const;
  bool Invoke(const SceneObject& source) const { return Invoke(source, argument); }
};

// The fields of a binding in a scene file: {"target": PATH, "routine": NAME, "argument": VALUE}.
// A binding whose routine nothing on its target exposes would do nothing when called.
inline std::optional<std::string> CheckRoutineBinding(const RoutineBinding& binding) {
  const SceneObject* target = binding.target.Get();
  if (target == nullptr) return "a binding with a target";
  for (const auto& behaviour : target->Behaviours()) {
    if (behaviour->Routines().Has(binding.routine)) return std::nullopt;
  }
  return "a routine that a behaviour on \"" + target->Name() + "\" exposes, not \"" +
         binding.routine + "\"";
}

inline void DeclareRoutineBindingFields(FieldsOf<RoutineBinding>& f) {
  f.Add("target", &RoutineBinding::target).Add("routine", &RoutineBinding::routine);
  f.Add("argument", &RoutineBinding::argument);
  f.Check(CheckRoutineBinding);
}

// Each binding in turn, with its own argument, or with `value` when one is given. A routine
// may change the list; the calls are those of the list as it was.
void InvokeAll(const std::vector<RoutineBinding>& bindings, const SceneObject& source);
void InvokeAll(const std::vector<RoutineBinding>& bindings, const SceneObject& source,
               const MessageArg& value);

}  // namespace tramvolta::platform
