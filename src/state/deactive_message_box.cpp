// The message box's animation events: its sound on opening, its switch-off after closing.
#include "state/deactive_message_box.h"

#include "platform/core/scene_object.h"
#include "state/modules.h"

namespace tramvolta {

void DeactiveMessageBox::DeactiveBox() {
  Object().SetActive(false);
}

void DeactiveMessageBox::PlayAudioShow() {
  Modules::PlayAudioClipFree(Modules::audioShowMessage, false);
}

}  // namespace tramvolta
