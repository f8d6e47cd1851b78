// The turning sky, props and previews, and the screen-shaped particle tilt.
#include "world/effects/rotate_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/user_interface.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

// The lowest effect level, at which the sky stands still.
constexpr int kReducedEffectLowest = 2;
// The tilt's range and its shape: a = base − numChange + numChange × r × slope.
constexpr float kTiltBase = -120;
// Close to 5/3, so with r = 1 the formula raises the base by about two thirds of numChange.
constexpr float kTiltSlope = 1.6666666f;
constexpr float kTiltLowest = -135;
constexpr float kTiltHighest = -110;

}  // namespace

// The angle is speed times step length: 90 degrees per second over 0.02 seconds turns 1.8 degrees.
// The turn is composed onto the current local rotation, so repeated calls add up.
void TurnAboutZ(platform::SceneObject& object, float degreesPerSecond, float stepSeconds) {
  const platform::Quaternion turn =
      platform::Quaternion::Euler({0, 0, degreesPerSecond * stepSeconds});
  object.SetLocalRotation(object.LocalRotation() * turn);
}

void RotateSkyBox::DeclareFields(platform::FieldsOf<RotateSkyBox>& f) {
  f.Add("myMatSky", &RotateSkyBox::myMatSky).Add("speed", &RotateSkyBox::speed);
}

void RotateSkyBox::OnFrame() {
  // While skipped, the sky keeps the last _Rotation written to the material and does not go back
  // to 0.
  if (Modules::reducedEffect >= kReducedEffectLowest || !myMatSky) return;
  // The angle comes from the total running time and not from a sum over frames, so the frame rate
  // does not affect it. Changing speed in mid-run makes the sky jump to the new product.
  myMatSky->SetFloat("_Rotation", static_cast<float>(GetWorld().GetTime().time) * speed);
}

void RotateQuads::DeclareFields(platform::FieldsOf<RotateQuads>& f) {
  f.Add("speedRotate", &RotateQuads::speedRotate);
}

void RotateQuads::OnFixedStep() {
  // The step length has to be the fixed one, because this runs per physics step and not per frame.
  TurnAboutZ(Object(), speedRotate, GetWorld().GetTime().fixedDeltaTime);
}

void RotateZModels::DeclareFields(platform::FieldsOf<RotateZModels>& f) {
  f.Add("speedRotate", &RotateZModels::speedRotate).Add("startStatus", &RotateZModels::startStatus);
  f.Add("originAngle", &RotateZModels::originAngle);
}

void RotateZModels::DeclareRoutines(platform::RoutinesOf<RotateZModels>& r) {
  r.Add("StartRotate", &RotateZModels::StartRotate).Add("StopRotate", &RotateZModels::StopRotate);
}

void RotateZModels::OnFixedStep() {
  if (startStatus) TurnAboutZ(Object(), speedRotate, GetWorld().GetTime().fixedDeltaTime);
}

void RotateZModels::StartRotate() {
  startStatus = true;
}

// The angle is reset as well, so the next StartRotate begins at originAngle and not where the
// turning ended.
void RotateZModels::StopRotate() {
  startStatus = false;
  Object().SetEulerAngles(originAngle);
}

void RotateParticleSpeed::DeclareFields(platform::FieldsOf<RotateParticleSpeed>& f) {
  f.Add("numChange", &RotateParticleSpeed::numChange);
}

float RotateParticleSpeed::TiltFor(int width, int height) const {
  // A height of 0 would divide by zero, so it counts as r = 0.
  const int r = height > 0 ? width / height : 0;
  // A numChange of 15 gives −135 for r = 0 and about −110 for r = 1, just the two limits; for r =
  // 2 it gives about −85, which is cut to −110.
  float a = kTiltBase - numChange + numChange * static_cast<float>(r) * kTiltSlope;
  if (a < kTiltLowest) a = kTiltLowest;
  if (a > kTiltHighest) a = kTiltHighest;
  return a;
}

// The tilt is worked out anew on each frame, so a resized screen is picked up without an event.
// With no UserInterface in the world the object keeps its rotation.
void RotateParticleSpeed::OnFrame() {
  const auto* ui = GetWorld().Find<platform::UserInterface>();
  if (ui == nullptr) return;
  const platform::Vector2 screen = ui->ScreenSize();
  const float a = TiltFor(static_cast<int>(screen.x), static_cast<int>(screen.y));
  // All three angles are set, so a turn about x or z made elsewhere is overwritten with 0.
  Object().SetEulerAngles({0, a, 0});
}

}  // namespace tramvolta
