/*
 * Moves field values between JSON and live objects by walking a FieldTable, whose entries hold the
 * reader and writer of each field. The other functions serve the codecs in the header, which call
 * them for work on a complete SceneObject or for parsing shared values. The value parsers return
 * nothing on bad input, and the codecs then leave the field as it was.
 */
#include "platform/core/fields.h"

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/hex.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tramvolta::platform {

void ReadFieldTable(const FieldTable& table, void* owner, JsonObject& object,
                    FieldContext& context) {
  for (const FieldTable::Field& field : table.All()) {
    if (object.Has(field.name)) {
      field.read(owner, object.Get(field.name), context);
    } else {
      // An absent key leaves the member at its present value, but its name still counts as known.
      object.Allow(field.name);
    }
  }
}

void WriteFieldTable(const FieldTable& table, const void* owner, JsonWriter& out) {
  out.BeginObject();
  for (const FieldTable::Field& field : table.All()) {
    out.Key(field.name);
    field.write(owner, out);
  }
  out.EndObject();
}

void ReadFields(Behaviour& behaviour, JsonObject& object, FieldContext& context) {
  // Behaviour tables take the behaviour as a Behaviour*, whatever the concrete type.
  ReadFieldTable(behaviour.Fields(), static_cast<void*>(&behaviour), object, context);
}

void WriteFields(const Behaviour& behaviour, JsonWriter& out) {
  WriteFieldTable(behaviour.Fields(), static_cast<const void*>(&behaviour), out);
}

// Takes any object: the empty result tells LinkObject that nothing else was expected.
std::optional<std::string> AssignHandle(ObjectHandle& out, SceneObject& object) {
  out = object.Handle();
  return std::nullopt;
}

ObjectHandle HandleOf(const SceneObject& object) {
  return object.Handle();
}

void WriteObjectPath(const ObjectHandle& handle, JsonWriter& out) {
  const SceneObject* object = handle.Get();
  if (object == nullptr) {
    out.Null();
    return;
  }
  std::vector<const SceneObject*> chain;  // the object first, its root last
  for (const SceneObject* p = object; p != nullptr; p = p->Parent())
    chain.push_back(p);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const SceneObject& step = **it;
    if (it != chain.rbegin()) path += '/';
    path += step.Name();
    // Among siblings of one name, the place a file's reference names it by: Name[k].
    const SceneObject* parent = step.Parent();
    // A root has no parent, so its siblings are the world's other roots.
    const std::vector<ObjectHandle>& siblings =
        parent != nullptr ? parent->Children() : step.GetWorld().Roots();
    std::size_t sameName = 0;
    std::size_t place = 0;
    for (const ObjectHandle& sibling : siblings) {
      const SceneObject* s = sibling.Get();
      // Children whose handle no longer leads to an object are not counted, so they do not shift
      // the index.
      if (s == nullptr || s->Name() != step.Name()) continue;
      if (s == &step) place = sameName;
      ++sameName;
    }
    // The index appears only when the name is shared. With three children named Lane under Track,
    // the second ends with sameName 3 and place 1, giving "Track/Lane[1]".
    if (sameName > 1) path += "[" + std::to_string(place) + "]";
  }
  out.String(path);
}

std::optional<Vector3> ReadVector3(const JsonValue& value) {
  auto e = value.Elements(3);
  if (!e) return std::nullopt;
  // All three are read before any is tested, so one bad number does not hide another.
  auto x = (*e)[0].Float(), y = (*e)[1].Float(), z = (*e)[2].Float();
  if (!x || !y || !z) return std::nullopt;
  return Vector3{*x, *y, *z};
}

std::optional<Colour> ReadColour(const JsonValue& value) {
  constexpr const char* kExpected =
      "a colour: \"#rrggbb\", \"#rrggbbaa\" or an array of 3 or 4 numbers from 0 to 1";
  if (value.IsString()) {
    const std::string text = *value.String();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      float channels[4] = {0, 0, 0, 1};
      bool ok = true;
      // Seven characters give i = 0 to 2, so alpha keeps its 1; nine also reach i = 3.
      for (std::size_t i = 0; ok && 1 + 2 * i < text.size(); ++i) {
        int high = HexDigit(text[1 + 2 * i]);
        int low = HexDigit(text[2 + 2 * i]);
        ok = high >= 0 && low >= 0;
        // "80" gives 8 * 16 + 0 = 128, or about 0.502. A value made from a bad digit is never
        // used, since ok is then false.
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
      }
      if (ok) return Colour{channels[0], channels[1], channels[2], channels[3]};
    }
  } else if (value.IsArray()) {
    auto elements = value.Elements();
    if (elements && (elements->size() == 3 || elements->size() == 4)) {
      float channels[4] = {0, 0, 0, 1};
      bool ok = true;
      for (std::size_t i = 0; i < elements->size(); ++i) {
        auto f = (*elements)[i].Float(0, 1);
        ok = ok && f.has_value();
        if (f) channels[i] = *f;
      }
      if (ok) return Colour{channels[0], channels[1], channels[2], channels[3]};
      return std::nullopt;  // each bad channel has been reported
    }
  }
  // Reached by a value of another kind, a malformed string or an array of the wrong length.
  value.Fail(kExpected);
  return std::nullopt;
}

}  // namespace tramvolta::platform
