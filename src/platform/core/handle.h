// Weak references between scene objects. A handle names a slot of the world and the
// generation of the object in it; once that object is destroyed the slot's generation
// moves on and every old handle reads as none, instead of pointing at freed memory.
#pragma once

#include <cstdint>

namespace tramvolta::platform {

class World;
class SceneObject;

class ObjectHandle {
 public:
  ObjectHandle() = default;
  // Copies made while a tree is being instantiated are redirected from the original
  // tree to its copy, so that behaviours' references inside a template keep pointing
  // inside the new instance without each behaviour listing its handle fields.
  ObjectHandle(const ObjectHandle& other);
  ObjectHandle& operator=(const ObjectHandle& other);
  ObjectHandle(ObjectHandle&&) = default;
  ObjectHandle& operator=(ObjectHandle&&) = default;

  // The object, or null once it has been destroyed (or for an empty handle).
  SceneObject* Get() const;
  SceneObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const ObjectHandle& a, const ObjectHandle& b) {
    return a.world_ == b.world_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  friend class World;
  // Index and generation in one number: the key of a handle in the world's copy remap.
  std::uint64_t Key() const { return (std::uint64_t{index_} << 32u) | generation_; }
  ObjectHandle(World* world, std::uint32_t index, std::uint32_t generation)
      : world_(world), index_(index), generation_(generation) {}
  void CopyFrom(const ObjectHandle& other);

  World* world_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace tramvolta::platform
