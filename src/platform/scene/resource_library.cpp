/*
 * Answers look-ups in a table of resource kinds, each with its own map of names, so that a sprite
 * and a font may share a name.
 */
#include "platform/scene/resource_library.h"

namespace tramvolta::platform {

std::shared_ptr<void> ResourceLibrary::Find(std::type_index type, std::string_view name) const {
  auto kind = kinds_.find(type);
  if (kind == kinds_.end()) return nullptr;
  auto at = kind->second.named.find(name);
  return at != kind->second.named.end() ? at->second : nullptr;
}

std::string ResourceLibrary::KindName(std::type_index type) const {
  auto kind = kinds_.find(type);
  // A kind can have an entry but no name, since Add makes the entry even if DefineKind was not
  // called.
  return kind != kinds_.end() && !kind->second.name.empty() ? kind->second.name : "resource";
}

const ResourceLibrary::Maker* ResourceLibrary::FindMaker(std::type_index type) const {
  auto kind = kinds_.find(type);
  return kind != kinds_.end() && kind->second.maker ? &kind->second.maker : nullptr;
}

std::vector<std::string> ResourceLibrary::Names(std::type_index type) const {
  std::vector<std::string> names;
  auto kind = kinds_.find(type);
  if (kind == kinds_.end()) return names;
  for (const auto& [name, resource] : kind->second.named)
    names.push_back(name);
  return names;
}

}  // namespace tramvolta::platform
