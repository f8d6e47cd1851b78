// The resources that data files name: sound clips, sprites, fonts, materials, meshes, animation
// clips and controllers, each kind under its own names. A kind may also know how to make a
// resource from a description written in place of a name (a mesh from a primitive's size and
// colour, a material from its shader and colour), so that a file need not name every one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/json_reader.h"

namespace tramvolta::platform {

class ResourceLibrary {
 public:
  // Makes a resource from a description; null when the description is wrong (reported).
  using Maker = std::function<std::shared_ptr<void>(const JsonValue& description)>;

  // Names the kind in messages ("sound clip") and gives it a maker, when it has one.
  template <class R>
  void DefineKind(std::string kindName, Maker maker = {}) {
    Kind& kind = kinds_[typeid(R)];
    kind.name = std::move(kindName);
    kind.maker = std::move(maker);
  }
  // Keeps the resource under its name; a second one of the same kind and name replaces it.
  template <class R>
  void Add(std::string name, std::shared_ptr<R> resource) {
    kinds_[typeid(std::remove_const_t<R>)].named[std::move(name)] =
        std::const_pointer_cast<std::remove_const_t<R>>(std::move(resource));
  }
  template <class R>
  std::shared_ptr<R> Find(std::string_view name) const {
    return std::static_pointer_cast<R>(Find(typeid(std::remove_const_t<R>), name));
  }

  std::shared_ptr<void> Find(std::type_index type, std::string_view name) const;
  // "resource" for a kind nobody defined.
  std::string KindName(std::type_index type) const;
  const Maker* FindMaker(std::type_index type) const;
  std::vector<std::string> Names(std::type_index type) const;

 private:
  struct Kind {
    std::string name;
    Maker maker;
    std::map<std::string, std::shared_ptr<void>, std::less<>> named;
  };
  std::map<std::type_index, Kind> kinds_;
};

}  // namespace tramvolta::platform
