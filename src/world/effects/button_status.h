// The look of a button that can be switched off: its backdrop, label and icon take the
// enabled or the disabled colours together with the button's pressable flag.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace tramvolta {

class ButtonStatus final : public platform::BehaviourOf<ButtonStatus> {
 public:
  platform::BehaviourRef<platform::Image> myBackground;
  platform::BehaviourRef<platform::Text> myText;   // optional
  platform::BehaviourRef<platform::Image> myIcon;  // optional
  platform::Colour enableColorBackground{1, 1, 1, 1};
  platform::Colour disableColorBackground{1, 1, 1, 1};
  platform::Colour enableColorText{1, 1, 1, 1};
  platform::Colour disableColorText{1, 1, 1, 1};

  static void DeclareFields(platform::FieldsOf<ButtonStatus>& f);
  static void DeclareRoutines(platform::RoutinesOf<ButtonStatus>& r);

  // The button on the same object becomes pressable, in the enabled colours.
  void Enable();
  // Not pressable, in the disabled colours.
  void Disable();

 private:
  void Show(bool pressable, const platform::Colour& background, const platform::Colour& text);
};

}  // namespace tramvolta
