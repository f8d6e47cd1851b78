#include "app/registry_dump.h"

#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/json_writer.h"
#include "platform/core/scene_object.h"
#include "platform/scene/scene_dump.h"
#include "state/modules.h"

namespace tramvolta::app {

namespace {

using platform::JsonWriter;

void Write(JsonWriter& json, int value) {
  json.Int(value);
}
void Write(JsonWriter& json, float value) {
  json.Float(value);
}
void Write(JsonWriter& json, bool value) {
  json.Bool(value);
}
void Write(JsonWriter& json, const std::string& value) {
  json.String(value);
}

void Write(JsonWriter& json, const platform::Vector2& value) {
  json.BeginObject().Key("x").Float(value.x).Key("y").Float(value.y).EndObject();
}

void Write(JsonWriter& json, const platform::Colour& value) {
  json.BeginObject().Key("r").Float(value.r).Key("g").Float(value.g);
  json.Key("b").Float(value.b).Key("a").Float(value.a).EndObject();
}

void Write(JsonWriter& json, const platform::ObjectHandle& value) {
  if (const platform::SceneObject* object = value.Get()) {
    json.String(object->Name());
  } else {
    json.Null();
  }
}

template <class T>
void Write(JsonWriter& json, const platform::BehaviourRef<T>& value) {
  Write(json, value.ObjectRef());
}

template <class T>
void Write(JsonWriter& json, const platform::ResourceRef<T>& value) {
  if (value) {
    json.String(value->name);
  } else {
    json.Null();
  }
}

void Write(JsonWriter& json, const ListMissionsClass& value) {
  json.BeginObject().Key("icon");
  Write(json, value.icon);
  json.Key("model");
  Write(json, value.model);
  json.EndObject();
}

void Write(JsonWriter& json, const ListChallengeClass& value) {
  json.BeginObject().Key("value").String(value.value).Key("model");
  Write(json, value.model);
  json.EndObject();
}

template <class T>
requires std::is_enum_v<T>
void Write(JsonWriter& json, T value) {
  json.Int(static_cast<std::underlying_type_t<T>>(value));
}

template <class T>
void Write(JsonWriter& json, const std::vector<T>& list) {
  json.BeginArray();
  for (const T& item : list)
    Write(json, item);
  json.EndArray();
}

}  // namespace

void WriteRegistryDump(std::ostream& out, const platform::World* world,
                       const platform::BehaviourFactory* factory) {
  JsonWriter json(out);
  json.BeginObject();
  Modules::VisitFields([&](std::string_view name, const auto& value) {
    json.Key(name);
    Write(json, value);
  });
  if (world != nullptr && factory != nullptr) {
    json.Key("scene");
    platform::WriteSceneObjects(*world, *factory, json);
  }
  json.EndObject();
  out << '\n';
}

}  // namespace tramvolta::app
