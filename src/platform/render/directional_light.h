// A light from far away, like the sun: it shines along its object's forward (+z) and lights
// the objects whose layer is in its culling mask. Surfaces take the diffuse part of it on
// top of the scene's ambient light.
#pragma once

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_component.h"

namespace tramvolta::platform {

class DirectionalLight final : public BehaviourOf<DirectionalLight>, public RenderComponent {
 public:
  // The renderer uses this many lights at once; further ones are left out.
  static constexpr int kMaximumLights = 4;

  DirectionalLight() : RenderComponent(Kind::light) {}

  Colour colour{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  LayerMask cullingMask = kAllLayers;

  static void DeclareFields(FieldsOf<DirectionalLight>& f) {
    f.Add("colour", &DirectionalLight::colour).Add("intensity", &DirectionalLight::intensity);
    f.AddLayerMask("cullingMask", &DirectionalLight::cullingMask);
  }

  Vector3 Direction() const { return Object().Rotation() * Vector3{0, 0, 1}; }
};

}  // namespace tramvolta::platform
