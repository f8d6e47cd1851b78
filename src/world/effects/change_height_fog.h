// The height fog of the balloon flight: the higher the hero, the nearer and thinner the fog
// and the fainter the distant city behind it. Enabled only during a flight; ResetValue puts
// the ground-level look back.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace tramvolta {

class ChangeHeightFog final : public platform::BehaviourOf<ChangeHeightFog> {
 public:
  float maxHeight = 50;
  platform::Vector2 fogOrigin{70, 130};  // start, end
  platform::Vector2 fogMinValue{0, 30};  // start, end
  platform::MaterialRef matBGFakeCity;
  platform::Colour colorOrigin{1, 1, 1, 1};

  static void DeclareFields(platform::FieldsOf<ChangeHeightFog>& f);
  static void DeclareRoutines(platform::RoutinesOf<ChangeHeightFog>& r);

  void OnFixedStep() override;

  // Fog back to fogOrigin, the backdrop back to colorOrigin.
  void ResetValue();

  // The fog start and end and the backdrop's alpha for a hero at `height`.
  struct Look {
    float fogStart;
    float fogEnd;
    float backdropAlpha;
  };
  Look LookAt(float height) const;

 private:
  // The fog this camera draws with: its own settings, else the first active ones.
  platform::RenderSettings* Fog();

  platform::BehaviourRef<platform::RenderSettings> fog_;
};

}  // namespace tramvolta
