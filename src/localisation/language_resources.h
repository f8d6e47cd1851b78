// The resources each language's labels are drawn with: its two fonts and its flag. Filled once
// at load, before any page shows text.
#pragma once

#include "platform/text/font_discovery.h"

namespace tramvolta {

// Fills AllLanguages::listFontLangA (each language's bold face: titles, buttons, values),
// listFontLangB (its regular face: notes) and listIconLang (its flag), eleven entries each in
// table order. A language whose family is not installed gets a null font (its labels fall back
// to the text service's default) and one warning names every such language. Languages set in
// the same face share one font resource.
void FillLanguageResources(platform::FontDiscovery& fonts);

}  // namespace tramvolta
