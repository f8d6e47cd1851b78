// A call named in data: a routine of the behaviours on a target object, as a button's click,
// a slider's change or a touch area's press names it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/message.h"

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

// Each binding in turn, with its own argument, or with `value` when one is given. A routine
// may change the list; the calls are those of the list as it was.
void InvokeAll(std::vector<RoutineBinding> bindings, const SceneObject& source);
void InvokeAll(std::vector<RoutineBinding> bindings, const SceneObject& source,
               const MessageArg& value);

}  // namespace tramvolta::platform
