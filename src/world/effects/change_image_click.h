// The highlight of a list entry (a hero or a board on the selection page): a click sends the
// entry's code to the page's handler on the main camera and highlights the entry; a
// highlighted entry shows its front picture, its 3D preview drawn and spinning.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

class ChangeImageClick final : public platform::BehaviourOf<ChangeImageClick> {
 public:
  // The preview's layer while highlighted, and while not (a layer no page camera draws).
  static constexpr std::string_view kLayerShown = "Default";
  static constexpr std::string_view kLayerHidden = "ZNV-Night";

  std::string codeObject;
  platform::ResourceRef<platform::Sprite> spriteFrontButton;
  platform::Colour colorFontButton{1, 1, 1, 1};
  platform::ResourceRef<platform::Sprite> spriteOriginButton;
  platform::Colour colorOriginButton{1, 1, 1, 1};

  static void DeclareFields(platform::FieldsOf<ChangeImageClick>& f);
  static void DeclareRoutines(platform::RoutinesOf<ChangeImageClick>& r);

  // Sends `nameFunction` with codeObject to the main camera's object, then highlights.
  void ButtonClick(const std::string& nameFunction);
  void OpenImageFront();
  void CloseImageFront();

 private:
  void Show(const platform::ResourceRef<platform::Sprite>& sprite, const platform::Colour& colour,
            std::string_view previewLayer, bool spin);
};

}  // namespace tramvolta
