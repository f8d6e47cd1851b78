// The chase camera: on the menu the camera's animation moves it; once that animation reaches
// its run pose, this follows the hero with a smoothed lag at a fixed offset and angle, and
// lowers itself under roofs. The follow runs after every behaviour's frame update, so it
// always chases where the hero is this frame, never where it was the frame before.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

class CameraController final : public platform::BehaviourOf<CameraController> {
 public:
  float timeFollow = 0.25f;  // smoothing time of the follow, seconds (the lag)
  float originTimeFollow = 0.25f;
  platform::Vector3 originPoint;  // the menu position, and the follow offset
  platform::Vector3 originAngle;  // Euler degrees: the menu angle, and the follow angle
  platform::Vector3 originDeltaPoint;
  platform::Vector3 deltaPoint;
  platform::Vector3 deltaAngle;
  bool mesStartFollow = false;
  platform::Vector3 velocityPoint;
  platform::Vector3 velocityRotate;
  platform::ObjectHandle objectFollow;
  float heightBasic = -1.0f;
  float heightUnder = -20.7f;
  float numConver = 2.5f;
  float heightMaxAllow = 15.0f;
  bool allowFollow = true;

  static void DeclareFields(platform::FieldsOf<CameraController>& f);
  static void DeclareRoutines(platform::RoutinesOf<CameraController>& r);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  // The follow. After the frame updates, so that the hero has made this frame's move.
  void OnAfterFrame() override;

  // The follow offset for this frame: deltaPoint, lowered under a roof as the followed
  // object rises.
  platform::Vector3 FollowOffset(const platform::SceneObject& followed) const;

  void CallStart();
  void SetPointAngle(const platform::Vector3& newPoint, const platform::Vector3& newAngle,
                     float timeStay, float newTimeFollow);
  void UpdateDeltaPoint(const platform::Vector3& addMore);
  void StartAllowFollow();
  void CheckDoneAnimation();
  void ResetTimeFollow();
  void ResetDeltaPoint();
  void SetObjectFollow(platform::SceneObject* object);
  void ResetPointAngle();
};

// The chase camera on the world's main camera; null when there is none.
CameraController* FindCameraController();

}  // namespace tramvolta
