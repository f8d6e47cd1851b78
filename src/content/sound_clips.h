// The registry's sound clips, bound to the synthesised clips of the same names: every sound
// clip field of Modules has a recipe in assets/sounds named exactly as the field.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/resource_library.h"

namespace tramvolta::content {

// The names of the registry's sound clip fields, in the registry's order.
std::vector<std::string> RegistryClipNames();

// Sets every sound clip field of the registry to the library's clip of the field's name, or
// to none when the library has no such clip. Returns the names of the fields left without a
// clip, in the registry's order, and logs them as one warning.
std::vector<std::string> BindRegistryClips(const platform::ResourceLibrary& library);

}  // namespace tramvolta::content
