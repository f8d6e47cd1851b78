/*
 * Copies and resolves handles; while the world has a remap set, a copy takes the remap's target
 * for its slot and generation, if listed.
 */
#include "platform/core/handle.h"

#include "platform/core/world.h"

namespace tramvolta::platform {

ObjectHandle::ObjectHandle(const ObjectHandle& other) {
  CopyFrom(other);
}

ObjectHandle& ObjectHandle::operator=(const ObjectHandle& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void ObjectHandle::CopyFrom(const ObjectHandle& other) {
  world_ = other.world_;
  index_ = other.index_;
  generation_ = other.generation_;
  if (world_ != nullptr && world_->remap_ != nullptr) {
    auto it = world_->remap_->find(Key());
    // A key the remap lacks, as for an object outside the copied tree, leaves the copy on the
    // original target.
    if (it != world_->remap_->end()) {
      index_ = it->second.index_;
      generation_ = it->second.generation_;
    }
  }
}

SceneObject* ObjectHandle::Get() const {
  return world_ == nullptr ? nullptr : world_->Resolve(index_, generation_);
}

}  // namespace tramvolta::platform
