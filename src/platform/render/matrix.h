// The matrices of drawing. They live with the engine's core math, because scene objects keep
// their world matrices; this header stays so that drawing code names what it uses.
#pragma once

#include "platform/core/matrix.h"
