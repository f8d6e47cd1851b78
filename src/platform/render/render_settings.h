// The look of the scene around what is drawn: ambient light and linear fog. A camera uses
// the settings on its own object when it has them, otherwise the first active settings in
// the world, otherwise these defaults. Fog fades what lies between fogStart and fogEnd
// (distances ahead of the camera) into the fog colour; behaviours may move both every frame.
// Models with a distant version switch to it beyond the detail distance.
#pragma once

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_component.h"

namespace tramvolta::platform {

class RenderSettings final : public BehaviourOf<RenderSettings>, public RenderComponent {
 public:
  RenderSettings() : RenderComponent(Kind::settings) {}

  Colour ambientColour{0.45f, 0.45f, 0.5f, 1};
  bool fog = false;
  Colour fogColour{0.75f, 0.8f, 0.85f, 1};
  float fogStart = 70;
  float fogEnd = 130;
  // Beyond this distance ahead of the camera, a model that has a distant version (a plainer
  // copy without its small parts) is drawn with that instead.
  float detailDistance = 100;

  static void DeclareFields(FieldsOf<RenderSettings>& f) {
    f.Add("ambientColour", &RenderSettings::ambientColour).Add("fog", &RenderSettings::fog);
    f.Add("fogColour", &RenderSettings::fogColour).Add("fogStart", &RenderSettings::fogStart);
    f.Add("fogEnd", &RenderSettings::fogEnd).Add("detailDistance", &RenderSettings::detailDistance);
  }

  void SetFog(float start, float end) {
    fogStart = start;
    fogEnd = end;
  }
};

}  // namespace tramvolta::platform
