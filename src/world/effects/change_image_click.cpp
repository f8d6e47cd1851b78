// The list entry's highlight.
#include "world/effects/change_image_click.h"

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "state/modules.h"
#include "world/effects/rotate_effects.h"

namespace tramvolta {

// Switches the highlight of one selectable entry by changing its picture, its preview's layer and
// its spin together. ButtonClick first sends codeObject to the main camera's object, then calls
// OpenImageFront; that method and CloseImageFront differ only in the arguments they pass to Show.
// An entry does not touch its siblings, so whoever moves the highlight has to call CloseImageFront
// on the old one.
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
  if (platform::SceneObject* camera = platform::MainCameraObject(GetWorld()))
    camera->SendMessage(nameFunction, codeObject);
  // The entry is highlighted even when no main camera was found to take the message.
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
  // The children are told apart by position: 0 is the preview whose layer changes, 1 carries the
  // RotateZModels. Reordering them in the scene breaks the highlight.
  if (platform::SceneObject* preview = Object().Child(0))
    Modules::SetLayer(preview, previewLayer, true);
  platform::SceneObject* spinner = Object().Child(1);
  if (auto* rotate = spinner != nullptr ? spinner->GetBehaviour<RotateZModels>() : nullptr) {
    if (spin) {
      rotate->StartRotate();
    } else {
      // StopRotate also sets the spinner back to its originAngle, so the next highlight starts
      // from that pose.
      rotate->StopRotate();
    }
  }
}

}  // namespace tramvolta
