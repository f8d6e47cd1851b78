// What every message box of the run does the same way: opening (active, then its "TriOpen"
// animation), closing (its "TriClose" animation, which switches it off at the end, or off at
// once when it has no such animation), filling a label with a text of the current language, and
// the save-me's price and the end of a run through its offer.
#pragma once

#include <string>

#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

// Active, and the opening animation started when the box has one.
void OpenMessageBox(platform::SceneObject* box);
// The closing animation when the box has one and it can play now; otherwise off at once.
void CloseMessageBox(platform::SceneObject* box);
// The label's text, in the current language's title font (or its note font).
void SetBoxLabel(const platform::BehaviourRef<platform::Text>& label, const std::string& text,
                 bool noteFont = false);
// The next save-me's price in keys: 2^timeSaveMe, held at the int range (a price nobody can
// pay rather than a wrapped one).
int SaveMePrice();
// The run ends through the save-me offer: the first time ever with the one-off bonus box,
// otherwise straight to the end of the run.
void EndRunThroughOffer();
// Home from a run without its end-of-run pages (the pause box's home, the duel result's OK):
// the run's coins and a better score are banked, the restart point recorded, `box` hidden and
// the main page reset.
void BankRunAndGoHome(platform::SceneObject& box);

}  // namespace tramvolta
