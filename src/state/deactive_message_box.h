// On a message box: what its opening and closing animations call by name, playing the box's
// sound as it opens and switching the box off once it has closed.
#pragma once

#include "platform/core/behaviour.h"

namespace tramvolta {

class DeactiveMessageBox final : public platform::BehaviourOf<DeactiveMessageBox> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<DeactiveMessageBox>& r) {
    r.Add("DeactiveBox", &DeactiveMessageBox::DeactiveBox);
    r.Add("PlayAudioShow", &DeactiveMessageBox::PlayAudioShow);
  }

  // Makes the box's own object inactive.
  void DeactiveBox();
  // Plays audioShowMessage as a one-shot sound.
  void PlayAudioShow();
};

}  // namespace tramvolta
