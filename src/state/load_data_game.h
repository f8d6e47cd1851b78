// The first behaviour of the loading scene: counts the launch, starts the free-reward
// cooldowns at the very first one, and loads the save record into the registry.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace tramvolta {

class LoadDataGame final : public platform::BehaviourOf<LoadDataGame> {
 public:
  // The launch counter stops here.
  static constexpr int kMaxUseGame = 1000;

  // The holder of the loaded resource lists, handed to the registry.
  platform::ObjectHandle listResources;

  static void DeclareFields(platform::FieldsOf<LoadDataGame>& f) {
    f.Add("listResources", &LoadDataGame::listResources);
  }

  void OnCreated() override;
};

}  // namespace tramvolta
