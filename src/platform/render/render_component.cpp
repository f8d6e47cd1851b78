/*
 * Builds a layer mask by or-ing together the bits of the named layers; an empty list gives 0.
 */
#include "platform/render/render_component.h"

#include "platform/core/world.h"

namespace tramvolta::platform {

LayerMask LayersNamed(const World& world, std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (std::string_view name : names)
    mask |= LayerBit(world.NameToLayer(name));
  return mask;
}

}  // namespace tramvolta::platform
