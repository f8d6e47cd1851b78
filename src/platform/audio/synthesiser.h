// The synthesiser: turns a sound recipe into a clip. Deterministic: the noise comes from a
// generator of its own, seeded from the recipe, so the same recipe gives the same samples.
#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/sound_recipe.h"
#include "platform/core/resources.h"

namespace tramvolta::platform {

// The recipe played into a mono 16-bit clip named `name`. Layers are added up, so loud
// layers together clip at full scale rather than wrap around. `peak`, when given, receives the
// largest magnitude of the mix before it is held within full scale (above 1: the clip clipped).
ResourceRef<AudioClip> Synthesise(const SoundRecipe& recipe, std::string name,
                                  double* peak = nullptr);

// The recipe in `file` synthesised into a clip named after the file without its extension;
// null, with `error` set, when the recipe is refused.
ResourceRef<AudioClip> LoadSynthesisedClip(const std::filesystem::path& file, std::string* error);

}  // namespace tramvolta::platform
