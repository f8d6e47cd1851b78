// Walks the registry's fields and gives each sound clip field its clip: the field's type
// picks the fields out, so the clips are never listed a second time.
#include "content/sound_clips.h"

#include <string_view>
#include <type_traits>

#include "platform/core/log.h"
#include "state/modules.h"

namespace tramvolta::content {

namespace {

template <class Field>
constexpr bool kIsClip = std::is_same_v<std::remove_cvref_t<Field>, ClipRef>;

}  // namespace

std::vector<std::string> RegistryClipNames() {
  std::vector<std::string> names;
  Modules::VisitFields([&names](std::string_view name, const auto& field) {
    if constexpr (kIsClip<decltype(field)>) names.emplace_back(name);
  });
  return names;
}

std::vector<std::string> BindRegistryClips(const platform::ResourceLibrary& library) {
  std::vector<std::string> missing;
  Modules::VisitFields([&](std::string_view name, auto& field) {
    if constexpr (kIsClip<decltype(field)>) {
      field = library.Find<platform::AudioClip>(name);
      if (field == nullptr) missing.emplace_back(name);
    }
  });
  if (!missing.empty()) {
    std::string line = "no sound clip for";
    for (const std::string& name : missing)
      line += " " + name;
    platform::Log::Warning(line + "; those sounds stay silent");
  }
  return missing;
}

}  // namespace tramvolta::content
