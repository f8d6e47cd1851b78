// What the renderer looks for on scene objects. Each drawing behaviour also derives from
// RenderComponent, so that one cast per behaviour tells the renderer what it has found,
// and layer masks say which layers a camera draws or a light lights.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/core/layer_mask.h"

namespace tramvolta::platform {

class World;

// The mask of the named layers of `world`; names it does not know add nothing.
LayerMask LayersNamed(const World& world, std::initializer_list<std::string_view> names);

class RenderComponent {
 public:
  enum class Kind { camera, meshRenderer, light, settings, bending, particles, shadow };

  Kind RenderKind() const { return kind_; }

 protected:
  explicit RenderComponent(Kind kind) : kind_(kind) {}
  RenderComponent(const RenderComponent&) = default;
  RenderComponent& operator=(const RenderComponent&) = delete;
  virtual ~RenderComponent() = default;

 private:
  Kind kind_;
};

}  // namespace tramvolta::platform
