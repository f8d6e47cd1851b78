// The enabled and disabled looks of a button.
#include "world/effects/button_status.h"

#include "platform/ui/button.h"

namespace tramvolta {

// Switches a button between two looks. Enable and Disable each hand a flag and a colour pair to
// Show, which writes them straight to the components; no current state is kept here, so repeating
// a call changes nothing further. Both are also registered by name as routines.
void ButtonStatus::DeclareFields(platform::FieldsOf<ButtonStatus>& f) {
  f.Add("myBackground", &ButtonStatus::myBackground).Add("myText", &ButtonStatus::myText);
  f.Add("myIcon", &ButtonStatus::myIcon);
  f.Add("enableColorBackground", &ButtonStatus::enableColorBackground);
  f.Add("disableColorBackground", &ButtonStatus::disableColorBackground);
  f.Add("enableColorText", &ButtonStatus::enableColorText);
  f.Add("disableColorText", &ButtonStatus::disableColorText);
}

void ButtonStatus::DeclareRoutines(platform::RoutinesOf<ButtonStatus>& r) {
  r.Add("Enable", &ButtonStatus::Enable).Add("Disable", &ButtonStatus::Disable);
}

void ButtonStatus::Enable() {
  Show(true, enableColorBackground, enableColorText);
}

void ButtonStatus::Disable() {
  Show(false, disableColorBackground, disableColorText);
}

void ButtonStatus::Show(bool pressable, const platform::Colour& background,
                        const platform::Colour& text) {
  // Each target is looked up and skipped on its own, so a button without a label or icon still
  // gets the rest.
  if (auto* button = Object().GetBehaviour<platform::Button>()) button->interactable = pressable;
  if (platform::Image* image = myBackground.Get()) image->colour = background;
  if (platform::Text* label = myText.Get()) label->colour = text;
  // The icon has no colours of its own and is tinted with the label's.
  if (platform::Image* icon = myIcon.Get()) icon->colour = text;
}

}  // namespace tramvolta
