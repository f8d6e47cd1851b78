/*
 * Writes a world's objects as nested JSON. WriteSceneObjects opens an array and sends each root
 * through WriteObject, which writes the object's own values, then its behaviours, then calls
 * itself for the children. All of it goes to one writer in reading order, so each object or array
 * that is begun has to be ended before its neighbour starts.
 */
#include "platform/scene/scene_dump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>

#include "platform/core/fields.h"

namespace tramvolta::platform {

namespace {

// A type the factory does not name, by its C++ name as a reader would write it.
std::string CppName(const std::type_info& type) {
  int status = 0;
  // The demangled name is a malloc buffer that the caller owns, hence std::free as the deleter.
  // When demangling fails, the raw type name is used.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name != nullptr ? std::string(name.get()) : std::string(type.name());
}

void WriteObject(const SceneObject& object, const BehaviourFactory& factory, JsonWriter& out) {
  out.BeginObject().Key("name").String(object.Name());
  out.Key("tag").String(object.Tag());
  out.Key("layer").String(object.GetWorld().LayerToName(object.Layer()));
  out.Key("active").Bool(object.ActiveSelf());
  // Placements as a scene file writes them.
  out.Key("position");
  FieldCodec<Vector3>::Write(object.LocalPosition(), out);
  out.Key("rotation");
  FieldCodec<Quaternion>::Write(object.LocalRotation(), out);
  out.Key("scale");
  FieldCodec<Vector3>::Write(object.LocalScale(), out);
  out.Key("behaviours").BeginArray();
  for (const auto& behaviour : object.Behaviours()) {
    const Behaviour& b = *behaviour;
    // typeid on the reference gives the behaviour's actual type, not the base class.
    std::string type = factory.NameOf(std::type_index(typeid(b)));
    out.BeginObject().Key("type").String(type.empty() ? CppName(typeid(b)) : type);
    out.Key("enabled").Bool(behaviour->Enabled());
    out.Key("fields");
    WriteFields(*behaviour, out);
    out.EndObject();
  }
  out.EndArray();
  out.Key("children").BeginArray();
  for (const ObjectHandle& child : object.Children()) {
    // A handle that no longer leads to an object is left out.
    if (const SceneObject* c = child.Get()) WriteObject(*c, factory, out);
  }
  out.EndArray().EndObject();
}

}  // namespace

void WriteSceneObjects(const World& world, const BehaviourFactory& factory, JsonWriter& out) {
  out.BeginArray();
  for (const ObjectHandle& root : world.Roots()) {
    if (const SceneObject* o = root.Get()) WriteObject(*o, factory, out);
  }
  out.EndArray();
}

}  // namespace tramvolta::platform
