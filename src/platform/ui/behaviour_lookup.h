// Finding the user interface's behaviours on objects. The interface walks its elements several
// times a frame, so a lookup of a final class compares the concrete type, which costs a small
// fraction of a dynamic_cast; interfaces (pointer handlers) still need the cast.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

template <class T>
T* As(Behaviour* behaviour) {
  if constexpr (std::is_final_v<T>) {
    return typeid(*behaviour) == typeid(T) ? static_cast<T*>(behaviour) : nullptr;
  } else {
    return dynamic_cast<T*>(behaviour);
  }
}

// The first behaviour of type T on the object, enabled or not.
template <class T>
T* FindBehaviour(const SceneObject& object) {
  for (const auto& b : object.Behaviours()) {
    if (T* t = As<T>(b.get())) return t;
  }
  return nullptr;
}

// The first behaviour of type T (a behaviour or an interface of one) on the object that is
// active and enabled.
template <class T>
T* LiveBehaviour(const SceneObject& object) {
  for (const auto& b : object.Behaviours()) {
    if (!b->IsActiveAndEnabled()) continue;
    if (T* t = As<T>(b.get())) return t;
  }
  return nullptr;
}

}  // namespace tramvolta::platform
