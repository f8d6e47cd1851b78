// On a bonus text: plays the bonus-text sound each time the text is shown.
#pragma once

#include "platform/core/behaviour.h"

namespace tramvolta {

class PlayAudioOnEnable final : public platform::BehaviourOf<PlayAudioOnEnable> {
 public:
  void OnEnabled() override;
};

}  // namespace tramvolta
