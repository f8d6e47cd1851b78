// The not-enough-keys box: opened when a save-me cannot be paid. It shows the keys needed and
// owned; Apply tries the save-me again (keys may have been earned meanwhile), Cancel ends the
// run. Either choice closes the box once.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class MessageBuyKeys final : public platform::BehaviourOf<MessageBuyKeys> {
 public:
  using TextLabel = platform::BehaviourRef<platform::Text>;

  // The box's own labels, filled as it opens (the main page fills its own as well).
  TextLabel textTitle, textNote, textNeedKeys, textTotalKey, textButApply, textButCancel;

  static void DeclareFields(platform::FieldsOf<MessageBuyKeys>& f);
  static void DeclareRoutines(platform::RoutinesOf<MessageBuyKeys>& r);

  void OnEnabled() override;

  void StartShowMessage();
  void ButtonApply();
  void ButtonCancel();

 private:
  // Set by the first choice until the box opens again.
  bool answered_ = false;
};

}  // namespace tramvolta
