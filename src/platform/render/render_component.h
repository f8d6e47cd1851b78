// What the renderer looks for on scene objects. Each drawing behaviour also derives from
// RenderComponent, so that one cast per behaviour tells the renderer what it has found,
// and layer masks say which layers a camera draws or a light lights.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace tramvolta::platform {

class World;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

inline LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << static_cast<unsigned>(layer) : 0;
}
inline bool InMask(LayerMask mask, int layer) {
  return (mask & LayerBit(layer)) != 0;
}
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
