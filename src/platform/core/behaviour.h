// A behaviour is the game's code attached to a scene object (the component pattern).
// The world calls its hooks, in this order over its life:
//
//   OnCreated    once, when its object is first active in the hierarchy
//   OnEnabled    each time it becomes active and enabled (right after OnCreated the first time)
//   OnStart      once, before its first OnFixedStep or OnFrame
//   OnFixedStep  every physics step (0.02 s of game time)
//   OnFrame      every frame
//   OnAfterFrame every frame, after every behaviour's OnFrame
//   OnDisabled   each time it stops being active and enabled
//   OnDestroyed  once, at the end of the frame in which its object was destroyed
//
// and, from the physics, after the physics step in which it happened:
//
//   OnContactBegin  a collider of its object (or of the body on its object) starts touching
//   OnContactEnd    that contact ends
//   OnTriggerEnter  a collider of its object enters a trigger, or a trigger of it is entered
//
// No hook runs while the object is inactive or the behaviour disabled. Delayed calls go on
// while the object is inactive; timed routines stop with it.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/fields.h"
#include "platform/core/message.h"
#include "platform/core/routine.h"

namespace tramvolta::platform {

class SceneObject;
class World;
struct Contact;
class Collider;

class Behaviour {
 public:
  virtual ~Behaviour() = default;

  SceneObject& Object() const { return *owner_; }
  World& GetWorld() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Delayed calls of this behaviour's routines by name, on the scaled game clock.
  void Invoke(std::string_view routine, float delay);
  void InvokeRepeating(std::string_view routine, float delay, float interval);
  void CancelInvoke();
  void CancelInvoke(std::string_view routine);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view routine) const;

  // Timed routines owned by this behaviour's object.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Calls a routine this type exposes by name; false when there is none.
  bool CallRoutine(std::string_view name, const MessageArg& arg = {});
  virtual const RoutineTable& Routines() const = 0;
  // The fields a scene file may set on this type, by name.
  virtual const FieldTable& Fields() const = 0;

  // A copy of this behaviour with the same fields, not attached to any object.
  virtual std::unique_ptr<Behaviour> Clone() const = 0;

  // The hooks. Override them in the public section of a behaviour: the world asks the type
  // which per-frame hooks it overrides, so that it only calls those.
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame() {}
  virtual void OnAfterFrame() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnContactBegin(const Contact& /*contact*/) {}
  virtual void OnContactEnd(const Contact& /*contact*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}

 protected:
  Behaviour() = default;
  // A copy takes the fields and the enabled flag, never the owner or the life state.
  Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}
  Behaviour& operator=(const Behaviour&) = delete;

  // Which per-frame hooks the concrete type overrides; the world lists only those.
  struct Hooks {
    bool fixedStep = false;
    bool frame = false;
    bool afterFrame = false;
  };
  virtual Hooks OverriddenHooks() const = 0;
  // The type whose BehaviourOf this object passed through last; the most-derived type when
  // the family is declared right.
  virtual const std::type_info& DeclaredType() const = 0;

 private:
  friend class World;
  friend class SceneObject;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startPending_ = false;
  bool live_ = false;  // active and enabled, as last announced through the hooks
};

// Base of every behaviour type T, placed between T and the type it derives from (Behaviour,
// or a family's base behaviour): it copies T's own fields for instantiation, tells the world
// which hooks T overrides, and builds T's routine and field tables from optional
//   static void DeclareRoutines(RoutinesOf<T>&);
//   static void DeclareFields(FieldsOf<T>&);
// A family base's routines and fields come first in the tables of the types built on it.
//
//   class Item final : public BehaviourOf<Item> { ... };            // a family base, derivable
//   class Coin final : public BehaviourOf<Coin, Item> { ... }; // a member of the family
//
// A type not meant to be derived from is declared final. A type that derives from a behaviour
// without passing through BehaviourOf would be copied and hooked as its base; attaching one
// stops the program with a message naming it.
template <class T, class Base = Behaviour>
class BehaviourOf : public Base {
  static_assert(std::is_base_of_v<Behaviour, Base>, "a behaviour derives from a behaviour");

 public:
  std::unique_ptr<Behaviour> Clone() const override {
    if constexpr (std::is_abstract_v<T>) {
      // Only a concrete type is ever attached, and it overrides this.
      return nullptr;
    } else {
      return std::make_unique<T>(static_cast<const T&>(*this));
    }
  }

  const RoutineTable& Routines() const override { return RoutineTableOf(); }
  const FieldTable& Fields() const override { return FieldTableOf(); }

  static const RoutinesOf<T>& RoutineTableOf() {
    static const RoutinesOf<T> table = [] {
      RoutinesOf<T> t;
      if constexpr (!std::is_same_v<Base, Behaviour>) t.Include(Base::RoutineTableOf());
      if constexpr (requires { T::DeclareRoutines(t); }) T::DeclareRoutines(t);
      return t;
    }();
    return table;
  }

  static const FieldsOf<T>& FieldTableOf() {
    static const FieldsOf<T> table = [] {
      FieldsOf<T> t;
      if constexpr (!std::is_same_v<Base, Behaviour>) t.Include(Base::FieldTableOf());
      if constexpr (requires { T::DeclareFields(t); }) T::DeclareFields(t);
      return t;
    }();
    return table;
  }

 protected:
  BehaviourOf() = default;
  BehaviourOf(const BehaviourOf&) = default;

 private:
  const std::type_info& DeclaredType() const override { return typeid(T); }

  Behaviour::Hooks OverriddenHooks() const override {
    // A hook's member pointer has the base class type unless T (or a base between) overrides it.
    return {!std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>,
            !std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>,
            !std::is_same_v<decltype(&T::OnAfterFrame), void (Behaviour::*)()>};
  }
};

}  // namespace tramvolta::platform
