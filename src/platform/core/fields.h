// The fields of a behaviour type that scene and template files may set, declared once by the
// type beside the fields themselves, so that a loader sets them by name and a dump prints
// them without a second list to keep in step:
//
//   static void DeclareFields(FieldsOf<BoxCollider>& f) {
//     f.Add("centre", &BoxCollider::centre).Add("size", &BoxCollider::size);
//   }
//
// A field's value in a file, by the member's type:
//   bool, int, float, std::string   true, 3, 2.5, "text"
//   Vector2, Vector3                [x, y], [x, y, z]
//   Quaternion                      [x, y, z], Euler angles in degrees
//   Colour                          "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] from 0 to 1
//   an enum                         the name of a value, declared with the field
//   ObjectHandle                    the path of an object of the same file, "Track/Lane[1]",
//                                   or {"template": "Coin"} for a template
//   BehaviourRef<X>                 the path of an object of the same file that carries an X
//   a resource (shared_ptr)         its name, or a description its kind knows how to make
//   TemplateRef                     the name of a template
//   MessageArg                      a string, a number, a flag or null
//   a small struct                  an object of the struct's own fields, declared with the field
//   std::vector of any of these     an array
// null stands for "none" where a reference or resource may be empty.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/json_reader.h"
#include "platform/core/json_writer.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/core/message.h"

namespace tramvolta::platform {

class Behaviour;
class SceneObject;
template <class T>
class BehaviourRef;

// A template named in data: a tree kept out of the world, to be copied.
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(ObjectHandle root) : root_(std::move(root)) {}

  SceneObject* Get() const { return root_.Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  const ObjectHandle& ObjectRef() const { return root_; }

 private:
  ObjectHandle root_;
};

// What reading a field needs beyond its own value: the file's objects, the resources and the
// templates. The scene loader provides it.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Once every object of the file exists, finds the object at the path `value` holds and hands
  // it to `link`, which returns nothing when it takes the object, else what it expected
  // ("a path to an object with a Text"). A path that leads nowhere is reported.
  virtual void LinkObject(const JsonValue& value,
                          std::function<std::optional<std::string>(SceneObject&)> link) = 0;
  // The resource of `type` that `value` names or describes; null, reported, when there is none.
  virtual std::shared_ptr<void> FindResource(std::type_index type, const JsonValue& value) = 0;
  // The template `value` names, loaded on first use; null, reported, when there is none.
  virtual SceneObject* FindTemplate(const JsonValue& value) = 0;
  // How data names a behaviour type, for messages.
  virtual std::string BehaviourTypeName(std::type_index type) const = 0;
  // The layer of that name, or -1 (reported) when the game defines none.
  virtual int LayerNamed(const JsonValue& value) = 0;
  // Runs `check` once every reference of the file has been resolved.
  virtual void AfterLinks(std::function<void()> check) = 0;
};

class FieldTable {
 public:
  struct Field {
    std::string name;
    // `owner` is the Behaviour* of a behaviour's table, the struct itself for a struct's.
    std::function<void(void* owner, const JsonValue& value, FieldContext& context)> read;
    std::function<void(const void* owner, JsonWriter& out)> write;
  };

  const std::vector<Field>& All() const { return fields_; }
  const Field* Find(std::string_view name) const {
    for (const Field& f : fields_) {
      if (f.name == name) return &f;
    }
    return nullptr;
  }

 protected:
  template <class T>
  friend class FieldsOf;
  std::vector<Field> fields_;
};

// Sets every field of `table` that `object` holds on `owner`; the keys it does not know are
// left for `object` to report as unknown.
void ReadFieldTable(const FieldTable& table, void* owner, JsonObject& object,
                    FieldContext& context);
// The fields of `owner` as one JSON object.
void WriteFieldTable(const FieldTable& table, const void* owner, JsonWriter& out);

// A behaviour's fields, through its own type's table.
void ReadFields(Behaviour& behaviour, JsonObject& object, FieldContext& context);
void WriteFields(const Behaviour& behaviour, JsonWriter& out);

// Helpers of the value readers below that need the whole scene object.
std::optional<std::string> AssignHandle(ObjectHandle& out, SceneObject& object);
ObjectHandle HandleOf(const SceneObject& object);
void WriteObjectPath(const ObjectHandle& handle, JsonWriter& out);
std::optional<Colour> ReadColour(const JsonValue& value);
// Three numbers.
std::optional<Vector3> ReadVector3(const JsonValue& value);

template <class>
inline constexpr bool kNoFieldCodec = false;

// How a value of type V is read from a file and written to a dump.
template <class V>
struct FieldCodec {
  static_assert(kNoFieldCodec<V>,
                "this member type cannot be a field; an enum needs its value names, a struct "
                "its fields, given with the field");
};

template <>
struct FieldCodec<bool> {
  static void Read(bool& out, const JsonValue& v, FieldContext&) {
    if (auto b = v.Bool()) out = *b;
  }
  static void Write(const bool& v, JsonWriter& w) { w.Bool(v); }
};

template <>
struct FieldCodec<int> {
  static void Read(int& out, const JsonValue& v, FieldContext&) {
    if (auto i = v.Int()) out = *i;
  }
  static void Write(const int& v, JsonWriter& w) { w.Int(v); }
};

template <>
struct FieldCodec<float> {
  static void Read(float& out, const JsonValue& v, FieldContext&) {
    if (auto f = v.Float()) out = *f;
  }
  static void Write(const float& v, JsonWriter& w) { w.Float(v); }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& out, const JsonValue& v, FieldContext&) {
    if (auto s = v.String()) out = std::move(*s);
  }
  static void Write(const std::string& v, JsonWriter& w) { w.String(v); }
};

template <>
struct FieldCodec<Vector2> {
  static void Read(Vector2& out, const JsonValue& v, FieldContext&) {
    auto e = v.Elements(2);
    if (!e) return;
    auto x = (*e)[0].Float(), y = (*e)[1].Float();
    if (x && y) out = {*x, *y};
  }
  static void Write(const Vector2& v, JsonWriter& w) {
    w.BeginArray().Float(v.x).Float(v.y).EndArray();
  }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(Vector3& out, const JsonValue& v, FieldContext&) {
    if (auto read = ReadVector3(v)) out = *read;
  }
  static void Write(const Vector3& v, JsonWriter& w) {
    w.BeginArray().Float(v.x).Float(v.y).Float(v.z).EndArray();
  }
};

// Rotations are written as Euler angles in degrees, as a designer thinks of them.
template <>
struct FieldCodec<Quaternion> {
  static void Read(Quaternion& out, const JsonValue& v, FieldContext&) {
    if (auto degrees = ReadVector3(v)) out = Quaternion::Euler(*degrees);
  }
  static void Write(const Quaternion& v, JsonWriter& w) {
    FieldCodec<Vector3>::Write(v.EulerAngles(), w);
  }
};

template <>
struct FieldCodec<Colour> {
  static void Read(Colour& out, const JsonValue& v, FieldContext&) {
    if (auto c = ReadColour(v)) out = *c;
  }
  static void Write(const Colour& v, JsonWriter& w) {
    w.BeginArray().Float(v.r).Float(v.g).Float(v.b).Float(v.a).EndArray();
  }
};

template <>
struct FieldCodec<MessageArg> {
  static void Read(MessageArg& out, const JsonValue& v, FieldContext&) {
    if (v.IsNull()) {
      out = std::monostate{};
    } else if (v.IsBool()) {
      out = *v.Bool();
    } else if (v.IsString()) {
      out = *v.String();
    } else if (v.IsNumber()) {
      // A whole number is an int; a routine that takes a float takes an int too.
      // Read as a double, so that every whole number an int holds stays exact.
      if (auto d = v.Double()) {
        const double value = *d;
        const bool whole =
            value >= -2147483648.0 && value < 2147483648.0 && std::floor(value) == value;
        if (whole) {
          out = static_cast<int>(value);
        } else {
          out = static_cast<float>(value);
        }
      }
    } else {
      v.Fail("a string, a number, true, false or null");
    }
  }
  static void Write(const MessageArg& v, JsonWriter& w) {
    if (const auto* s = std::get_if<std::string>(&v)) {
      w.String(*s);
    } else if (const int* i = std::get_if<int>(&v)) {
      w.Int(*i);
    } else if (const float* f = std::get_if<float>(&v)) {
      w.Float(*f);
    } else if (const bool* b = std::get_if<bool>(&v)) {
      w.Bool(*b);
    } else {
      w.Null();
    }
  }
};

template <>
struct FieldCodec<ObjectHandle> {
  static void Read(ObjectHandle& out, const JsonValue& v, FieldContext& c) {
    if (v.IsNull()) {
      out = ObjectHandle();
      return;
    }
    if (v.IsObject()) {
      // {"template": NAME}: a template rather than an object of the file.
      JsonObject object = v.Object();
      if (SceneObject* root = c.FindTemplate(object.Get("template"))) out = HandleOf(*root);
      return;
    }
    ObjectHandle* target = &out;
    c.LinkObject(v, [target](SceneObject& object) { return AssignHandle(*target, object); });
  }
  static void Write(const ObjectHandle& v, JsonWriter& w) { WriteObjectPath(v, w); }
};

// Dependent on its argument, so that it compiles where SceneObject is complete.
template <class X, class Object>
X* FindBehaviourOn(Object& object) {
  return object.template GetBehaviour<X>();
}

template <class X>
struct FieldCodec<BehaviourRef<X>> {
  static void Read(BehaviourRef<X>& out, const JsonValue& v, FieldContext& c) {
    if (v.IsNull()) {
      out = BehaviourRef<X>();
      return;
    }
    BehaviourRef<X>* target = &out;
    FieldContext* context = &c;
    c.LinkObject(v, [target, context](auto& object) -> std::optional<std::string> {
      if (FindBehaviourOn<X>(object) == nullptr)
        return "a path to an object with a " + context->BehaviourTypeName(typeid(X));
      *target = BehaviourRef<X>(HandleOf(object));
      return std::nullopt;
    });
  }
  static void Write(const BehaviourRef<X>& v, JsonWriter& w) { WriteObjectPath(v.ObjectRef(), w); }
};

template <class R>
struct FieldCodec<std::shared_ptr<R>> {
  static void Read(std::shared_ptr<R>& out, const JsonValue& v, FieldContext& c) {
    if (v.IsNull()) {
      out.reset();
      return;
    }
    if (std::shared_ptr<void> found = c.FindResource(typeid(std::remove_const_t<R>), v))
      out = std::static_pointer_cast<R>(found);
  }
  static void Write(const std::shared_ptr<R>& v, JsonWriter& w) {
    if constexpr (requires { v->name; }) {
      if (v != nullptr) {
        w.String(v->name);
        return;
      }
    }
    w.Null();  // no resource, or one without a name to find it by
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static void Read(TemplateRef& out, const JsonValue& v, FieldContext& c) {
    if (v.IsNull()) {
      out = TemplateRef();
      return;
    }
    if (auto* root = c.FindTemplate(v)) out = TemplateRef(HandleOf(*root));
  }
  static void Write(const TemplateRef& v, JsonWriter& w) { WriteObjectPath(v.ObjectRef(), w); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static void Read(std::vector<V>& out, const JsonValue& v, FieldContext& c) {
    auto elements = v.Elements();
    if (!elements) return;
    // Sized once before any element is read: a reference resolved later keeps its address.
    out.assign(elements->size(), V{});
    for (std::size_t i = 0; i < elements->size(); ++i)
      FieldCodec<V>::Read(out[i], (*elements)[i], c);
  }
  static void Write(const std::vector<V>& v, JsonWriter& w) {
    w.BeginArray();
    for (const V& item : v)
      FieldCodec<V>::Write(item, w);
    w.EndArray();
  }
};

template <class V>
inline constexpr bool kReadsLater = false;
template <>
inline constexpr bool kReadsLater<ObjectHandle> = true;
template <class X>
inline constexpr bool kReadsLater<BehaviourRef<X>> = true;
template <class V>
inline constexpr bool kReadsLater<std::vector<V>> = kReadsLater<V>;

// The names of an enum's values, as a file writes them.
template <class E>
using EnumNames = std::vector<std::pair<std::string_view, E>>;

template <class E>
void ReadEnum(E& out, const JsonValue& v, const EnumNames<E>& names) {
  if (v.IsString()) {
    const std::string text = *v.String();
    for (const auto& [name, value] : names) {
      if (name == text) {
        out = value;
        return;
      }
    }
  }
  std::string expected = "one of";
  for (std::size_t i = 0; i < names.size(); ++i)
    expected += (i == 0 ? " \"" : ", \"") + std::string(names[i].first) + "\"";
  v.Fail(expected);
}

template <class E>
void WriteEnum(const E& v, JsonWriter& w, const EnumNames<E>& names) {
  for (const auto& [name, value] : names) {
    if (value == v) {
      w.String(name);
      return;
    }
  }
  w.Int(static_cast<long long>(v));
}

// The table of one type T, filled by T::DeclareFields(FieldsOf<T>&): a behaviour type, or a
// small struct that is the value of a field.
template <class T>
class FieldsOf : public FieldTable {
 public:
  // Takes over every field of a base type's table, ahead of T's own.
  void Include(const FieldTable& base) {
    fields_.insert(fields_.end(), base.fields_.begin(), base.fields_.end());
  }

  // A member of a type that has a codec (see the top of this file).
  template <class C, class V>
  requires std::is_base_of_v<C, T> FieldsOf& Add(std::string name, V C::*member) {
    return Put(
        std::move(name),
        [member](void* owner, const JsonValue& v, FieldContext& c) {
          FieldCodec<V>::Read(Owner(owner).*member, v, c);
        },
        [member](const void* owner, JsonWriter& w) {
          FieldCodec<V>::Write(Owner(owner).*member, w);
        });
  }

  // An enum, with the names of its values.
  template <class C, class E>
  requires std::is_base_of_v<C, T> && std::is_enum_v<E> FieldsOf& Add(std::string name,
                                                                      E C::*member,
                                                                      EnumNames<E> names) {
    auto shared = std::make_shared<const EnumNames<E>>(std::move(names));
    return Put(
        std::move(name),
        [member, shared](void* owner, const JsonValue& v, FieldContext&) {
          ReadEnum(Owner(owner).*member, v, *shared);
        },
        [member, shared](const void* owner, JsonWriter& w) {
          WriteEnum(Owner(owner).*member, w, *shared);
        });
  }

  // A struct, or a list of them, with the struct's fields declared by `declare`.
  template <class C, class S, class Declare>
  requires std::is_base_of_v<C, T> && std::is_class_v<S> && std::is_invocable_v < Declare,
      FieldsOf<S>
  & > FieldsOf& Add(std::string name, S C::*member, Declare declare) {
    auto table = std::make_shared<FieldsOf<S>>();
    declare(*table);
    return Put(
        std::move(name),
        [member, table](void* owner, const JsonValue& v, FieldContext& c) {
          JsonObject object = v.Object();
          if (!object.Valid()) return;
          S& value = Owner(owner).*member;
          ReadFieldTable(*table, &value, object, c);
          table->CheckLater(value, v, c);
        },
        [member, table](const void* owner, JsonWriter& w) {
          WriteFieldTable(*table, &(Owner(owner).*member), w);
        });
  }
  template <class C, class S, class Declare>
  requires std::is_base_of_v<C, T> && std::is_class_v<S> && std::is_invocable_v < Declare,
      FieldsOf<S>
  & > FieldsOf& Add(std::string name, std::vector<S> C::*member, Declare declare) {
    auto table = std::make_shared<FieldsOf<S>>();
    declare(*table);
    return Put(
        std::move(name),
        [member, table](void* owner, const JsonValue& v, FieldContext& c) {
          auto elements = v.Elements();
          if (!elements) return;
          std::vector<S>& list = Owner(owner).*member;
          list.assign(elements->size(), S{});
          for (std::size_t i = 0; i < list.size(); ++i) {
            JsonObject object = (*elements)[i].Object();
            if (!object.Valid()) continue;
            ReadFieldTable(*table, &list[i], object, c);
            table->CheckLater(list[i], (*elements)[i], c);
          }
        },
        [member, table](const void* owner, JsonWriter& w) {
          w.BeginArray();
          for (const S& item : Owner(owner).*member)
            WriteFieldTable(*table, &item, w);
          w.EndArray();
        });
  }

  // A value behind a getter and a setter (a setting that does something when it changes).
  template <class Getter, class V>
  requires std::is_member_function_pointer_v<Getter> FieldsOf& Add(std::string name, Getter getter,
                                                                   void (T::*setter)(V)) {
    using Value = std::remove_cvref_t<V>;
    static_assert(!kReadsLater<Value>, "a reference to an object is a member, not a setter");
    return Put(
        std::move(name),
        [getter, setter](void* owner, const JsonValue& v, FieldContext& c) {
          T& t = Owner(owner);
          Value value = (t.*getter)();
          FieldCodec<Value>::Read(value, v, c);
          (t.*setter)(std::move(value));
        },
        [getter](const void* owner, JsonWriter& w) {
          FieldCodec<Value>::Write((Owner(owner).*getter)(), w);
        });
  }

  // A set of layers (a camera's culling mask): an array of layer names, or "everything".
  template <class C>
  requires std::is_base_of_v<C, T> FieldsOf& AddLayerMask(std::string name, LayerMask C::*member) {
    return Put(
        std::move(name),
        [member](void* owner, const JsonValue& v, FieldContext& c) {
          if (v.IsString() && *v.String() == "everything") {
            Owner(owner).*member = kAllLayers;
            return;
          }
          if (!v.IsArray()) {
            v.Fail("\"everything\" or an array of layer names");
            return;
          }
          LayerMask mask = 0;
          const std::vector<JsonValue> names = *v.Elements();
          for (const JsonValue& e : names)
            mask |= LayerBit(c.LayerNamed(e));
          Owner(owner).*member = mask;
        },
        [member](const void* owner, JsonWriter& w) {
          const LayerMask mask = Owner(owner).*member;
          if (mask == kAllLayers) {
            w.String("everything");
            return;
          }
          // Numbers: a dump has no world to name the layers by.
          w.BeginArray();
          for (int layer = 0; layer < 32; ++layer) {
            if (InMask(mask, layer)) w.Int(layer);
          }
          w.EndArray();
        });
  }

  // A check of a struct's value once the file's references are resolved: nothing when it is
  // good, else what was expected (a binding's routine that nothing on its target exposes).
  FieldsOf& Check(std::function<std::optional<std::string>(const T&)> check) {
    check_ = std::move(check);
    return *this;
  }
  void CheckLater(const T& value, const JsonValue& place, FieldContext& c) const {
    if (!check_) return;
    c.AfterLinks([check = check_, target = &value, place] {
      if (std::optional<std::string> expected = check(*target)) place.Fail(*expected);
    });
  }

  // A field read and written by the type's own functions, for what fits none of the above.
  FieldsOf& AddCustom(std::string name,
                      std::function<void(T&, const JsonValue&, FieldContext&)> read,
                      std::function<void(const T&, JsonWriter&)> write) {
    return Put(
        std::move(name),
        [read](void* owner, const JsonValue& v, FieldContext& c) { read(Owner(owner), v, c); },
        [write](const void* owner, JsonWriter& w) { write(Owner(owner), w); });
  }

 private:
  static T& Owner(void* owner) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      return static_cast<T&>(*static_cast<Behaviour*>(owner));
    } else {
      return *static_cast<T*>(owner);
    }
  }
  static const T& Owner(const void* owner) {
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      return static_cast<const T&>(*static_cast<const Behaviour*>(owner));
    } else {
      return *static_cast<const T*>(owner);
    }
  }

  template <class Read, class Write>
  FieldsOf& Put(std::string name, Read read, Write write) {
    // A second declaration of a name replaces the first: a type may refine a base's field.
    for (Field& f : fields_) {
      if (f.name == name) {
        f.read = std::move(read);
        f.write = std::move(write);
        return *this;
      }
    }
    fields_.push_back({std::move(name), std::move(read), std::move(write)});
    return *this;
  }

  std::function<std::optional<std::string>(const T&)> check_;
};

}  // namespace tramvolta::platform
