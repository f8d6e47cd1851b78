/*
 * Looks up makers by type name and names by type, in two tables that Register fills together; Find
 * returns a pointer into its table, not a copy.
 */
#include "platform/scene/behaviour_factory.h"

namespace tramvolta::platform {

const BehaviourFactory::Maker* BehaviourFactory::Find(std::string_view name) const {
  auto at = makers_.find(name);
  return at != makers_.end() ? &at->second : nullptr;
}

std::string BehaviourFactory::NameOf(std::type_index type) const {
  auto at = names_.find(type);
  return at != names_.end() ? at->second : std::string();
}

std::vector<std::string> BehaviourFactory::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, maker] : makers_)
    names.push_back(name);
  return names;
}

}  // namespace tramvolta::platform
