/*
 * Stores a material's colours, numbers and textures in three separate lists, each searched from
 * the front by exact name. The setters share one replace-or-append helper, so a name occurs at
 * most once per list, and the getters fall back to a given value when it is absent.
 */
#include "platform/render/material.h"

#include <algorithm>

namespace tramvolta::platform {

namespace {

// Taking the table's type as a parameter lets const getters and setters share the search.
template <class Table>
auto Find(Table& table, std::string_view parameter) {
  return std::find_if(table.begin(), table.end(),
                      [&](const auto& entry) { return entry.first == parameter; });
}

template <class Table, class T>
void Set(Table& table, std::string_view parameter, T value) {
  auto found = Find(table, parameter);
  if (found != table.end()) {
    found->second = std::move(value);
  } else {
    table.emplace_back(std::string(parameter), std::move(value));
  }
}

}  // namespace

void Material::SetColour(std::string_view parameter, const Colour& value) {
  Set(colours_, parameter, value);
}

Colour Material::GetColour(std::string_view parameter, const Colour& fallback) const {
  auto found = Find(colours_, parameter);
  return found != colours_.end() ? found->second : fallback;
}

bool Material::HasColour(std::string_view parameter) const {
  return Find(colours_, parameter) != colours_.end();
}

void Material::SetFloat(std::string_view parameter, float value) {
  Set(floats_, parameter, value);
}

float Material::GetFloat(std::string_view parameter, float fallback) const {
  auto found = Find(floats_, parameter);
  return found != floats_.end() ? found->second : fallback;
}

bool Material::HasFloat(std::string_view parameter) const {
  return Find(floats_, parameter) != floats_.end();
}

// Since null removes the entry, no empty reference is ever stored in the list.
void Material::SetTexture(std::string_view parameter, ResourceRef<Picture> picture) {
  if (!picture) {
    std::erase_if(textures_, [&](const auto& entry) { return entry.first == parameter; });
    return;
  }
  Set(textures_, parameter, std::move(picture));
}

// The static empty reference gives a missing name something lasting to refer to. A found reference
// holds only until the textures are next changed, as the list may move its elements.
const ResourceRef<Picture>& Material::GetTexture(std::string_view parameter) const {
  static const ResourceRef<Picture> kNone;
  auto found = Find(textures_, parameter);
  return found != textures_.end() ? found->second : kNone;
}

}  // namespace tramvolta::platform
