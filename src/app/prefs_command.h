// tramvolta prefs list|get|set|delete: look into and change the preference store by hand.
#pragma once

#include <ostream>

#include "app/command_line.h"

namespace tramvolta::app {

// Works on the services of the current session. Returns the exit code: 0; 1 when the entry
// asked for is missing or does not verify, or when a change could not be saved (the reason
// goes to `err`); 2 for a protected value the store could never verify.
int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace tramvolta::app
