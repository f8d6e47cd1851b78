// The blob shadow under a hero model (the running hero and the pages' display copies): a
// shadow copy placed each frame where a ray straight down from the model meets the ground,
// hidden in the air and during the bonus road.
#pragma once

#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/fields.h"
#include "platform/core/layer_mask.h"
#include "platform/core/scene_object.h"
#include "platform/physics/contact.h"

namespace tramvolta {

class ShadowFixed final : public platform::BehaviourOf<ShadowFixed> {
 public:
  // How far down the ray looks for a surface, and how far above it the shadow lies.
  static constexpr float kRayLength = 50;
  static constexpr float kLift = 0.1f;

  platform::TemplateRef fakeShadow;
  platform::ObjectHandle pointRaycast;
  platform::LayerMask colliderAllow = platform::kAllLayers;
  platform::ObjectHandle shadowShow;  // the shadow copy, once made
  std::optional<platform::RaycastHit> hit;

  ShadowFixed() = default;
  // A copy (a new display hero) makes its own shadow.
  ShadowFixed(const ShadowFixed& other);

  static void DeclareFields(platform::FieldsOf<ShadowFixed>& f);
  static void DeclareRoutines(platform::RoutinesOf<ShadowFixed>& r);

  void OnFrame() override;

  // Destroys the shadow copy, if there is one.
  void RemoveShadow();
  // Shows or hides the shadow copy, if there is one.
  void SetActiveShadow(bool value);

 private:
  void HideShadow();
  void PlaceShadow(const platform::RaycastHit& at);
};

}  // namespace tramvolta
