/*
 * Derives a camera's view and projection from its object's pose and its lens fields, and finds the
 * main camera in a world. Both searches go through the roots in order and depth first, a parent
 * before its children, and stop at the first match. MainCameraObject looks for the tag first and
 * falls back on MainCamera, so the two can settle on different objects.
 */
#include "platform/render/camera.h"

#include "platform/core/world.h"

namespace tramvolta::platform {

Vector3 Camera::Forward() const {
  return Object().Rotation() * Vector3{0, 0, 1};
}

Matrix4 Camera::ViewMatrix() const {
  return Matrix4::View(Object().Position(), Object().Rotation());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
  return Matrix4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

void Camera::ShowLayer(int layer, bool shown) {
  if (shown) {
    cullingMask |= LayerBit(layer);
  } else {
    // Clears just this layer's bit: mask 1111 with bit 0100 becomes 1011, and a layer already
    // hidden stays hidden.
    cullingMask &= ~LayerBit(layer);
  }
}

namespace {
Camera* FindMain(const SceneObject& object) {
  // An inactive object ends the search of its whole branch.
  if (!object.ActiveInHierarchy()) return nullptr;
  for (const auto& b : object.Behaviours()) {
    if (auto* camera = dynamic_cast<Camera*>(b.get());
        camera != nullptr && camera->isMainCamera && camera->IsActiveAndEnabled()) {
      return camera;
    }
  }
  for (const ObjectHandle& child : object.Children()) {
    if (const SceneObject* c = child.Get()) {
      if (Camera* found = FindMain(*c)) return found;
    }
  }
  return nullptr;
}

SceneObject* FindTagged(SceneObject& object, std::string_view tag) {
  if (!object.ActiveInHierarchy()) return nullptr;
  // The tag alone decides; the object need not carry a Camera.
  if (object.CompareTag(tag)) return &object;
  for (const ObjectHandle& child : object.Children()) {
    if (SceneObject* c = child.Get()) {
      if (SceneObject* found = FindTagged(*c, tag)) return found;
    }
  }
  return nullptr;
}
}  // namespace

SceneObject* MainCameraObject(const World& world) {
  for (const ObjectHandle& root : world.Roots()) {
    if (SceneObject* r = root.Get()) {
      if (SceneObject* found = FindTagged(*r, kMainCameraTag)) return found;
    }
  }
  Camera* camera = MainCamera(world);
  return camera != nullptr ? &camera->Object() : nullptr;
}

Camera* MainCamera(const World& world) {
  for (const ObjectHandle& root : world.Roots()) {
    if (const SceneObject* r = root.Get()) {
      if (Camera* found = FindMain(*r)) return found;
    }
  }
  return nullptr;
}

}  // namespace tramvolta::platform
