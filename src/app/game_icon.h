// The game's icon, drawn in code at any size: a teal badge ringed in gold with the front of a
// cream tram on two gold rails. The window shows it, and the build writes it as the PNG the
// desktop entry names.
#pragma once

#include "platform/core/resources.h"

namespace tramvolta::app {

// A square RGBA picture `size` pixels wide (at least 16), transparent outside the badge.
platform::Picture DrawGameIcon(int size);

}  // namespace tramvolta::app
