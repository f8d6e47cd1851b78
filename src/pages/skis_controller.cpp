// SkisController is a plain record; this file gives it its translation unit.
#include "pages/skis_controller.h"
