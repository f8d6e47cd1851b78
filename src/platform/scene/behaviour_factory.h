// The behaviour types that scene files may name: a table from a type's name to a maker of it
// (the factory pattern), and back from the type to its name for messages and dumps.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

class BehaviourFactory {
 public:
  // Attaches a new behaviour of the type to an object.
  using Maker = std::function<Behaviour&(SceneObject&)>;

  template <class T>
  void Register(std::string name) {
    static_assert(std::is_final_v<T>, "only a concrete, final behaviour type is made from data");
    names_[typeid(T)] = name;
    makers_[std::move(name)] = [](SceneObject& object) -> Behaviour& {
      return object.AddBehaviour<T>();
    };
  }

  // Null when no type has that name.
  const Maker* Find(std::string_view name) const;
  // The registered name of a type; empty when it has none.
  std::string NameOf(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Maker, std::less<>> makers_;
  std::map<std::type_index, std::string> names_;
};

}  // namespace tramvolta::platform
