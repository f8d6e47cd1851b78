// A copy of an object's children, to walk while the hooks it calls may change the hierarchy.
// The usual handful is held on the stack, so that a walk made every frame allocates nothing;
// an object with more children spills into a list.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

class ChildSnapshot {
 public:
  static constexpr std::size_t kHeld = 32;

  explicit ChildSnapshot(const SceneObject& object) {
    const std::vector<ObjectHandle>& children = object.Children();
    if (children.size() <= kHeld) {
      std::copy(children.begin(), children.end(), held_.begin());
      view_ = std::span<const ObjectHandle>(held_.data(), children.size());
    } else {
      spilled_ = children;
      view_ = spilled_;
    }
  }
  ChildSnapshot(const ChildSnapshot&) = delete;
  ChildSnapshot& operator=(const ChildSnapshot&) = delete;

  auto begin() const { return view_.begin(); }
  auto end() const { return view_.end(); }
  std::size_t size() const { return view_.size(); }

 private:
  std::array<ObjectHandle, kHeld> held_;
  std::vector<ObjectHandle> spilled_;
  std::span<const ObjectHandle> view_;
};

}  // namespace tramvolta::platform
