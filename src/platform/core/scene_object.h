// A scene object: a name, a tag, a named layer, an active flag, a place in the hierarchy, a
// transform and the behaviours attached to it. Objects are made, copied and destroyed
// through the World; everything else about them is here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/hook_list.h"
#include "platform/core/math.h"
#include "platform/core/matrix.h"
#include "platform/core/message.h"

namespace tramvolta::platform {

class World;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  World& GetWorld() const { return *world_; }
  ObjectHandle Handle() const { return handle_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // A free label that game code sorts objects by ("Player", "Coin"); "Untagged" until set.
  static constexpr std::string_view kUntagged = "Untagged";
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Own flag, and whether this object and all its parents are active (a template and
  // everything under it never is: templates are kept out of the world).
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsTemplate() const { return isTemplate_; }
  // Destroyed this frame: it goes at the frame's end and takes no further part until then.
  bool IsDestroyPending() const { return destroyPending_; }
  // Kept alive when the world changes scenes.
  bool Persistent() const { return persistent_; }
  void SetPersistent(bool persistent) { persistent_ = persistent; }

  // Hierarchy.
  SceneObject* Parent() const { return parent_.Get(); }
  const std::vector<ObjectHandle>& Children() const { return children_; }
  // Room for this many children, for an object that takes passing children during play.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  std::size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(std::size_t index) const;
  // Null parent makes it a root. With keepWorld the object stays where it is in the world;
  // otherwise its local placement is kept and it moves with its new parent.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  // A direct child by name; "a/b" walks down a path of names. Null when absent.
  SceneObject* FindChild(std::string_view path) const;

  // Transform: local values are stored, world values derived through the parents and kept
  // until a local value of this object or of one above it changes.
  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkMoved();
  }
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q.Normalized();
    MarkMoved();
  }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkMoved();
  }
  Vector3 Position() const {
    EnsurePlacement();
    return worldPosition_;
  }
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const {
    EnsurePlacement();
    return worldRotation_;
  }
  void SetRotation(const Quaternion& world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // The world scale, exact for unrotated children and close otherwise.
  Vector3 LossyScale() const {
    EnsurePlacement();
    return worldScale_;
  }
  // A point given in this object's local space, in world space.
  Vector3 TransformPoint(const Vector3& local) const;
  // Scale, rotation and translation of every level from the root down, multiplied as
  // matrices: what drawing needs. Unlike the lossy scale it keeps the skew of a turned child
  // under an unevenly scaled parent.
  const Matrix4& LocalToWorldMatrix() const;

  // Behaviours.
  template <class T, class... Args>
  T& AddBehaviour(Args&&... args) {
    auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *behaviour;
    Attach(std::move(behaviour));
    return ref;
  }
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }
  // The first behaviour of type T (or derived from it) on this object.
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : behaviours_) {
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    }
    return nullptr;
  }
  // On this object or below it, depth first in child order; inactive ones only on request.
  template <class T>
  T* GetBehaviourInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetBehaviour<T>()) return t;
    for (const auto& child : children_) {
      if (SceneObject* c = child.Get()) {
        if (T* t = c->GetBehaviourInChildren<T>(includeInactive)) return t;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectBehaviours(found, includeInactive);
    return found;
  }
  // Whether `test` holds for one of them, in the same order, stopping at the first; nothing
  // is gathered.
  template <class T, class Test>
  bool AnyBehaviourInChildren(const Test& test, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return false;
    for (const auto& b : behaviours_) {
      if (auto* t = dynamic_cast<T*>(b.get()); t != nullptr && test(*t)) return true;
    }
    for (const auto& child : children_) {
      if (SceneObject* c = child.Get();
          c != nullptr && c->AnyBehaviourInChildren<T>(test, includeInactive))
        return true;
    }
    return false;
  }
  // The same into `found` (emptied first), for a caller that keeps the list's memory.
  template <class T>
  void GetBehavioursInChildren(std::vector<T*>& found, bool includeInactive = false) const {
    found.clear();
    CollectBehaviours(found, includeInactive);
  }

  // Calls the named routine on every behaviour of this object that exposes it; true
  // when at least one did.
  bool SendMessage(std::string_view routine, const MessageArg& arg = {});

 private:
  friend class World;
  SceneObject(World& world, ObjectHandle handle, std::string name);
  void Attach(std::unique_ptr<Behaviour> behaviour);
  // Marks the world values of this object and everything below it as out of date.
  void MarkMoved() {
    if (stale_ != kAllStale) MarkSubtreeMoved();
  }
  void MarkSubtreeMoved();
  void EnsurePlacement() const {
    if ((stale_ & kPlacementStale) != 0) UpdatePlacement();
  }
  void UpdatePlacement() const;
  void UpdateMatrix() const;

  template <class T>
  void CollectBehaviours(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& b : behaviours_) {
      if (auto* t = dynamic_cast<T*>(b.get())) found.push_back(t);
    }
    for (const auto& child : children_) {
      if (SceneObject* c = child.Get()) c->CollectBehaviours(found, includeInactive);
    }
  }

  // What every frame's hooks and moves touch comes first, together: the flags the hook runs
  // read and the local transform that behaviours move.
  World* world_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  // The world values at the end are worked out on the first read after a change. The walk
  // that marks them stale stops at an object already stale: everything below a stale object
  // is stale too, because only reads make values fresh, and a read makes its parents fresh
  // first.
  // One byte, so that a move of an object already stale costs a single test.
  static constexpr std::uint8_t kPlacementStale = 1;
  static constexpr std::uint8_t kMatrixStale = 2;
  static constexpr std::uint8_t kAllStale = kPlacementStale | kMatrixStale;
  mutable std::uint8_t stale_ = kAllStale;
  int layer_ = 0;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  ObjectHandle parent_;
  std::vector<ObjectHandle> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;

  ObjectHandle handle_;
  std::string name_;
  std::string tag_{kUntagged};

  // For the world, by behaviour index: where each behaviour sits in the world's hook lists
  // and how many of its delayed calls wait, so that a destruction takes it out without a
  // search. Behaviours never leave an object, so an index names one for the object's life.
  struct HookSlots {
    std::array<std::uint32_t, kHookKindCount> at{kNoHookSlot, kNoHookSlot, kNoHookSlot,
                                                 kNoHookSlot};
    std::uint32_t pendingCalls = 0;
  };
  std::vector<HookSlots> hookSlots_;

  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_{1, 1, 1};
  // Only drawn objects need a matrix; kept apart, so that the rest stay small (a full world
  // is walked by every hook run, and its size shows in the frame).
  mutable std::unique_ptr<Matrix4> localToWorld_;
};

// A weak reference to the behaviour of type T on an object (a text label, an image, an
// audio source): it reads as none once the object is gone.
template <class T>
class BehaviourRef {
 public:
  BehaviourRef() = default;
  explicit BehaviourRef(ObjectHandle object) : object_(std::move(object)) {}
  explicit BehaviourRef(const T& behaviour) : object_(behaviour.Object().Handle()) {}

  T* Get() const {
    SceneObject* o = object_.Get();
    return o ? o->GetBehaviour<T>() : nullptr;
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  const ObjectHandle& ObjectRef() const { return object_; }

 private:
  ObjectHandle object_;
};

}  // namespace tramvolta::platform
