// Clips what lies below an element to the element's rectangle, for drawing and for presses: a
// scroll view's viewport carries one, so that rows scrolled out of it neither show nor take
// taps.
#pragma once

#include "platform/core/behaviour.h"

namespace tramvolta::platform {

class RectMask final : public BehaviourOf<RectMask> {};

}  // namespace tramvolta::platform
