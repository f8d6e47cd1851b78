// The save-me box: after a crash it offers to carry on for keys, at a price that doubles with
// each save in the run, while a ring around its button empties over timeCooldown seconds of
// physics steps. Its three exits (the button, a press outside the box, the ring running out)
// each end the offer once.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageSaveMe final : public platform::BehaviourOf<MessageSaveMe> {
 public:
  using TextLabel = platform::BehaviourRef<platform::Text>;

  platform::BehaviourRef<platform::Image> iconCooldown;  // filled 1 → 0 as the offer runs out
  TextLabel textKey;                                     // the price in keys
  TextLabel totalTextKey;                                // the keys owned
  int timeCooldown = 3;                                  // seconds the offer stays open
  bool mesShow = false;                                  // the countdown is running
  int totalTime = 0;                                     // its length in physics steps
  int tunTime = 0;                                       // physics steps elapsed
  platform::ObjectHandle butShareVideo;
  TextLabel textSaveMe;
  TextLabel textButUpVideo;

  static void DeclareFields(platform::FieldsOf<MessageSaveMe>& f);
  static void DeclareRoutines(platform::RoutinesOf<MessageSaveMe>& r);

  void OnFixedStep() override;

  // Fills the box and starts the countdown.
  void StartShowMessage();
  // Pays for the save-me, or opens the not-enough-keys box; ignored once the offer is over.
  void ButtonSaveMeClick();
  // Declines the offer; ignored once the offer is over.
  void PanelOutsideClick();
};

}  // namespace tramvolta
