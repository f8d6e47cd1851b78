// The balloon flight's height fog.
#include "world/effects/change_height_fog.h"

#include <algorithm>

#include "platform/core/world.h"
#include "state/modules.h"

namespace tramvolta {

// Pulls the fog distances in and fades the city backdrop as the hero's height rises. On each
// physics step of the flight scene OnFixedStep feeds the height to LookAt and writes the result to
// the render settings found by Fog and to the backdrop material. Leaving the flight scene only
// stops these updates, so ResetValue has to be called to bring back the original values.
void ChangeHeightFog::DeclareFields(platform::FieldsOf<ChangeHeightFog>& f) {
  f.Add("maxHeight", &ChangeHeightFog::maxHeight).Add("fogOrigin", &ChangeHeightFog::fogOrigin);
  f.Add("fogMinValue", &ChangeHeightFog::fogMinValue);
  f.Add("matBGFakeCity", &ChangeHeightFog::matBGFakeCity);
  f.Add("colorOrigin", &ChangeHeightFog::colorOrigin);
}

void ChangeHeightFog::DeclareRoutines(platform::RoutinesOf<ChangeHeightFog>& r) {
  r.Add("ResetValue", &ChangeHeightFog::ResetValue);
}

// With the defaults, a height of 25 gives h = 0.5 and so 35, 65 and an alpha of 0.5; from 50
// upwards the floors 0, 30 and 0 hold. maxHeight must not be 0, as it is the divisor.
ChangeHeightFog::Look ChangeHeightFog::LookAt(float height) const {
  const float h = height / maxHeight;
  return {std::max(fogMinValue.x, fogOrigin.x - h * fogOrigin.x),
          std::max(fogMinValue.y, fogOrigin.y - h * fogOrigin.y), std::max(0.0f, 1.0f - h)};
}

void ChangeHeightFog::OnFixedStep() {
  const platform::SceneObject* hero = Modules::mainCharacter.Get();
  if (hero == nullptr || Modules::statusGame != StatusGame::flyScene) return;
  const Look look = LookAt(hero->Position().y);
  if (platform::RenderSettings* fog = Fog()) fog->SetFog(look.fogStart, look.fogEnd);
  if (matBGFakeCity) {
    // Starting from colorOrigin and not from the material's current colour keeps the fading from
    // building up step by step.
    platform::Colour backdrop = colorOrigin;
    backdrop.a = look.backdropAlpha;
    matBGFakeCity->SetColour("_Color", backdrop);
  }
}

void ChangeHeightFog::ResetValue() {
  if (platform::RenderSettings* fog = Fog()) fog->SetFog(fogOrigin.x, fogOrigin.y);
  if (matBGFakeCity) matBGFakeCity->SetColour("_Color", colorOrigin);
}

platform::RenderSettings* ChangeHeightFog::Fog() {
  // The last result is reused only while it is active and enabled; otherwise the search runs
  // again.
  if (platform::RenderSettings* kept = fog_.Get(); kept != nullptr && kept->IsActiveAndEnabled())
    return kept;
  platform::RenderSettings* found = Object().GetBehaviour<platform::RenderSettings>();
  if (found == nullptr) {
    for (const platform::ObjectHandle& root : GetWorld().Roots()) {
      if (const platform::SceneObject* r = root.Get()) {
        found = r->GetBehaviourInChildren<platform::RenderSettings>();
        if (found != nullptr) break;
      }
    }
  }
  // A failed search clears the reference, so the next call looks again.
  fog_ = found != nullptr ? platform::BehaviourRef<platform::RenderSettings>(*found)
                          : platform::BehaviourRef<platform::RenderSettings>();
  return found;
}

}  // namespace tramvolta
