// The bonus text's sound, played as the text appears.
#include "state/play_audio_on_enable.h"

#include "state/modules.h"

namespace tramvolta {

void PlayAudioOnEnable::OnEnabled() {
  Modules::PlayAudioClipFree(Modules::audioBonusText, false);
}

}  // namespace tramvolta
