// The list entry's highlight.
#include "world/effects/change_image_click.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "state/modules.h"
#include "world/effects/rotate_effects.h"

namespace tramvolta {

namespace {

platform::SceneObject* FindTagged(platform::SceneObject& object, std::string_view tag) {
  if (!object.ActiveInHierarchy()) return nullptr;
  if (object.CompareTag(tag)) return &object;
  for (const platform::ObjectHandle& child : object.Children()) {
    if (platform::SceneObject* c = child.Get()) {
      if (platform::SceneObject* found = FindTagged(*c, tag)) return found;
    }
  }
  return nullptr;
}

// The active object tagged as the main camera; else the camera marked as the main one.
platform::SceneObject* MainCameraObject(const platform::World& world) {
  for (const platform::ObjectHandle& root : world.Roots()) {
    if (platform::SceneObject* r = root.Get()) {
      if (platform::SceneObject* found = FindTagged(*r, ChangeImageClick::kMainCameraTag))
        return found;
    }
  }
  platform::Camera* camera = platform::MainCamera(world);
  return camera != nullptr ? &camera->Object() : nullptr;
}

}  // namespace

void ChangeImageClick::DeclareFields(platform::FieldsOf<ChangeImageClick>& f) {
  f.Add("codeObject", &ChangeImageClick::codeObject);
  f.Add("spriteFrontButton", &ChangeImageClick::spriteFrontButton);
  f.Add("colorFontButton", &ChangeImageClick::colorFontButton);
  f.Add("spriteOriginButton", &ChangeImageClick::spriteOriginButton);
  f.Add("colorOriginButton", &ChangeImageClick::colorOriginButton);
}

void ChangeImageClick::DeclareRoutines(platform::RoutinesOf<ChangeImageClick>& r) {
  r.Add("ButtonClick", &ChangeImageClick::ButtonClick);
  r.Add("OpenImageFront", &ChangeImageClick::OpenImageFront);
  r.Add("CloseImageFront", &ChangeImageClick::CloseImageFront);
}

void ChangeImageClick::ButtonClick(const std::string& nameFunction) {
  if (platform::SceneObject* camera = MainCameraObject(GetWorld()))
    camera->SendMessage(nameFunction, codeObject);
  OpenImageFront();
}

void ChangeImageClick::OpenImageFront() {
  Show(spriteFrontButton, colorFontButton, kLayerShown, true);
}

void ChangeImageClick::CloseImageFront() {
  Show(spriteOriginButton, colorOriginButton, kLayerHidden, false);
}

void ChangeImageClick::Show(const platform::ResourceRef<platform::Sprite>& sprite,
                            const platform::Colour& colour, std::string_view previewLayer,
                            bool spin) {
  if (auto* image = Object().GetBehaviour<platform::Image>()) {
    image->sprite = sprite;
    image->colour = colour;
  }
  if (platform::SceneObject* preview = Object().Child(0))
    Modules::SetLayer(preview, previewLayer, true);
  platform::SceneObject* spinner = Object().Child(1);
  if (auto* rotate = spinner != nullptr ? spinner->GetBehaviour<RotateZModels>() : nullptr) {
    if (spin) {
      rotate->StartRotate();
    } else {
      rotate->StopRotate();
    }
  }
}

}  // namespace tramvolta
