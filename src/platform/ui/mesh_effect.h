// A change to the vertices of a user-interface graphic (an image or a label) that the drawing
// of the interface applies each time it builds that graphic's vertices: a colour gradient, an
// outline. A behaviour that changes its graphic's mesh also derives from this; the effects
// live on the graphic's own object and are applied in the object's order of behaviours.
#pragma once

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/image.h"

namespace tramvolta::platform {

class MeshEffect {
 public:
  virtual ~MeshEffect() = default;

  // Positions are screen pixels from the bottom-left corner, y up, as UiVertex counts them.
  virtual void ModifyMesh(std::vector<UiVertex>& vertices) = 0;
};

// Whether the object carries a live mesh effect: without one, the vertices stay as built.
inline bool HasMeshEffect(const SceneObject& object) {
  return LiveBehaviour<MeshEffect>(object) != nullptr;
}

// Applies every live mesh effect on the object to `vertices`, in order.
inline void ApplyMeshEffects(const SceneObject& object, std::vector<UiVertex>& vertices) {
  for (const auto& b : object.Behaviours()) {
    if (!b->IsActiveAndEnabled()) continue;
    if (auto* effect = dynamic_cast<MeshEffect*>(b.get())) effect->ModifyMesh(vertices);
  }
}

}  // namespace tramvolta::platform
