// The current mission and challenge put back to their stored state for a new run.
#include "state/modules.h"

namespace tramvolta {

void Modules::ResetMissions() {}
void Modules::ResetChallenge() {}

}  // namespace tramvolta
