// A camera draws the world as seen from its object: from the object's world position,
// looking along the object's forward (+z) with its up (+y). It draws the objects whose
// layer is in its culling mask, in the order of its depth among the active cameras,
// into the window or into its render target.
#pragma once

#include <string_view>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/matrix.h"
#include "platform/render/render_component.h"
#include "platform/render/render_target.h"

namespace tramvolta::platform {

enum class CameraClear {
  sky,        // the camera's sky material behind everything (the clear colour without one)
  colour,     // the clear colour
  depthOnly,  // keeps what earlier cameras drew and draws over it
  nothing,
};

// Part of the drawing surface, in fractions of its size from the top-left corner.
struct ViewportRect {
  float x = 0;
  float y = 0;
  float width = 1;
  float height = 1;
};

class Camera final : public BehaviourOf<Camera>, public RenderComponent {
 public:
  Camera() : RenderComponent(Kind::camera) {}

  float fieldOfView = 60;  // vertical, in degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  LayerMask cullingMask = kAllLayers;
  CameraClear clear = CameraClear::colour;
  Colour clearColour{0.19f, 0.30f, 0.47f, 1};
  MaterialRef sky;
  float depth = 0;  // lower depths draw first
  ViewportRect viewport;
  RenderTargetRef target;  // none: the window
  bool bendWorld = true;   // whether the scene's world bending applies to this camera's view
  bool isMainCamera = false;

  static void DeclareFields(FieldsOf<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView).Add("nearClip", &Camera::nearClip);
    f.Add("farClip", &Camera::farClip).AddLayerMask("cullingMask", &Camera::cullingMask);
    f.Add("clear", &Camera::clear,
          {{"sky", CameraClear::sky},
           {"colour", CameraClear::colour},
           {"depthOnly", CameraClear::depthOnly},
           {"nothing", CameraClear::nothing}});
    f.Add("clearColour", &Camera::clearColour)
        .Add("sky", &Camera::sky)
        .Add("depth", &Camera::depth);
    f.Add("viewport", &Camera::viewport, [](FieldsOf<ViewportRect>& v) {
      v.Add("x", &ViewportRect::x).Add("y", &ViewportRect::y);
      v.Add("width", &ViewportRect::width).Add("height", &ViewportRect::height);
    });
    f.Add("bendWorld", &Camera::bendWorld).Add("isMainCamera", &Camera::isMainCamera);
  }

  Vector3 Forward() const;
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix(float aspect) const;
  void ShowLayer(int layer, bool shown);
};

// The first active and enabled camera marked as the main one; null when there is none.
Camera* MainCamera(const World& world);

// The tag of the main camera's object in scene files.
inline constexpr std::string_view kMainCameraTag = "MainCamera";
// The main camera's object, which game code sends its page-wide messages to: the first active
// object tagged kMainCameraTag, else the object of MainCamera; null when there is neither.
SceneObject* MainCameraObject(const World& world);

}  // namespace tramvolta::platform
