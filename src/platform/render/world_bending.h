// Bends the drawn world sideways and up or down with the distance ahead of the camera, so
// that the track seems to curve away: a point d units ahead (along z) of the camera is moved
// by bend × bendScale × max(0, d − bias)² on each axis. The bias is how far ahead the bending
// starts. Only drawing changes; the scene's positions and physics stay straight. The first
// active and enabled WorldBending of the world applies; disabling it (or deactivating its
// object) draws the world straight.
#pragma once

#include <algorithm>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_component.h"

namespace tramvolta::platform {

class WorldBending final : public BehaviourOf<WorldBending>, public RenderComponent {
 public:
  // With a bend of 1, a point 100 units ahead moves by 10 units.
  static constexpr float kDefaultBendScale = 0.001f;

  WorldBending() : RenderComponent(Kind::bending) {}

  float horizontalBend = 0;  // to the right (+x) when positive
  float verticalBend = 0;    // up (+y) when positive
  float horizontalBias = 0;
  float verticalBias = 0;
  float bendScale = kDefaultBendScale;

  static void DeclareFields(FieldsOf<WorldBending>& f) {
    f.Add("horizontalBend", &WorldBending::horizontalBend);
    f.Add("verticalBend", &WorldBending::verticalBend);
    f.Add("horizontalBias", &WorldBending::horizontalBias);
    f.Add("verticalBias", &WorldBending::verticalBias).Add("bendScale", &WorldBending::bendScale);
  }

  // How far a point `distance` units ahead of the camera is moved (x across, y up).
  Vector2 OffsetAt(float distance) const {
    float rx = std::max(distance - horizontalBias, 0.0f);
    float ry = std::max(distance - verticalBias, 0.0f);
    return {horizontalBend * bendScale * rx * rx, verticalBend * bendScale * ry * ry};
  }
};

}  // namespace tramvolta::platform
