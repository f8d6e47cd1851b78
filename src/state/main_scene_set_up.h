// The main scene's shared pieces handed to those that use them, as the scene starts: the
// camera's sky material to the sky's turner, and the distant city backdrop to the registry
// (the track hides it on the bonus road) and its material to the height fog that fades it.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace tramvolta {

// On the main camera's object, beside the camera, the sky turner and the height fog.
class MainSceneSetUp final : public platform::BehaviourOf<MainSceneSetUp> {
 public:
  platform::ObjectHandle fakeCity;  // the backdrop; its mesh renderer carries the material

  static void DeclareFields(platform::FieldsOf<MainSceneSetUp>& f) {
    f.Add("fakeCity", &MainSceneSetUp::fakeCity);
  }

  void OnCreated() override;
};

}  // namespace tramvolta
