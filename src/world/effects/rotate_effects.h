// Things that turn: the sky (by game time), spinning props about their own z axis, the
// previews of list entries that spin while highlighted, and the particle tilt that follows
// the screen's shape.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace tramvolta {

// Turns the sky material with the game clock, except at the lowest effect level.
class RotateSkyBox final : public platform::BehaviourOf<RotateSkyBox> {
 public:
  platform::MaterialRef myMatSky;
  float speed = 1.0f;

  static void DeclareFields(platform::FieldsOf<RotateSkyBox>& f);
  void OnFrame() override;
};

// Spins its object about its own z axis, every physics step.
class RotateQuads final : public platform::BehaviourOf<RotateQuads> {
 public:
  float speedRotate = 100;  // degrees per second

  static void DeclareFields(platform::FieldsOf<RotateQuads>& f);
  void OnFixedStep() override;
};

// Spins like RotateQuads, but only between StartRotate and StopRotate; stopping puts the
// object back at originAngle.
class RotateZModels final : public platform::BehaviourOf<RotateZModels> {
 public:
  float speedRotate = 100;  // degrees per second
  bool startStatus = false;
  platform::Vector3 originAngle;  // world Euler angles, degrees

  static void DeclareFields(platform::FieldsOf<RotateZModels>& f);
  static void DeclareRoutines(platform::RoutinesOf<RotateZModels>& r);
  void OnFixedStep() override;

  void StartRotate();
  void StopRotate();
};

// Tilts a particle emitter by the screen's shape: steeper on portrait screens.
class RotateParticleSpeed final : public platform::BehaviourOf<RotateParticleSpeed> {
 public:
  float numChange = 15;

  static void DeclareFields(platform::FieldsOf<RotateParticleSpeed>& f);
  void OnFrame() override;

  // The tilt about y, in degrees, for a screen of that many pixels.
  float TiltFor(int width, int height) const;
};

// The turn about z for one physics step at `degreesPerSecond`.
void TurnAboutZ(platform::SceneObject& object, float degreesPerSecond, float stepSeconds);

}  // namespace tramvolta
