// The pause box: it stops the game clock while it is open (the run's state stays as it was).
// Resume (its button or the back key) closes it and starts the 3, 2, 1 countdown that gives the
// clock back; Home banks the run's coins and a better score and returns to the menu without
// the end-of-run pages; Settings opens the settings box over it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessagePauseGame final : public platform::BehaviourOf<MessagePauseGame>,
                               public platform::BackKeyHandler {
 public:
  using TextLabel = platform::BehaviourRef<platform::Text>;

  platform::ObjectHandle countTimeResume;  // the countdown box; none: the main page's
  platform::ObjectHandle effectCount;      // the countdown effect's template
  platform::ObjectHandle butShareVideo;
  TextLabel textSetting, textGoHome, textButUpVideo;

  static void DeclareFields(platform::FieldsOf<MessagePauseGame>& f);
  static void DeclareRoutines(platform::RoutinesOf<MessagePauseGame>& r);

  // Fills the box and stops the game clock.
  void ShowMessageBox();
  // Closes the box and starts the resume countdown.
  void ButtonCloseClick();
  // Back to the menu, banking the run.
  void ButtonHomeClick();
  // The settings box over the pause box.
  void ButtonSettingClick();
  // The captions again, in the language just chosen.
  void UpdateLanguages();

  // The back key resumes, as the close button does.
  bool OnBackKey() override;

 private:
  platform::SceneObject* CountBox() const;
  // Set by a close or home until the box is filled again: a second press while the closing
  // animation plays does nothing.
  bool leaving_ = false;
};

}  // namespace tramvolta
