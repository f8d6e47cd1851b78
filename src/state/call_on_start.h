// Calls routines named in a scene file once, when its object starts: how a scene begins a
// sequence that no code calls (the loading scene's start, a caption's first dots).
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/routine_binding.h"

namespace tramvolta {

class CallOnStart final : public platform::BehaviourOf<CallOnStart> {
 public:
  std::vector<platform::RoutineBinding> onStart;

  static void DeclareFields(platform::FieldsOf<CallOnStart>& f) {
    f.Add("onStart", &CallOnStart::onStart, platform::DeclareRoutineBindingFields);
  }

  void OnStart() override;
};

}  // namespace tramvolta
