// The chase camera's hand-over from the menu animation, its follow with the roof lowering,
// and its parking.
#include "runner/camera_controller.h"

#include "platform/animation/animator.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "runner/hero_controller.h"
#include "runner/smooth_damp.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

constexpr float kPollInterval = 0.1f;
// The menu animation's state in which the camera stands at its run pose.
constexpr std::string_view kRunPoseState = "CameraMenuRun";

// Degrees into (−180, 180]: a pose read back from a rotation comes in [0, 360), and a pitch
// of −0.001° read as 359.999° would send the camera round the long way.
float Signed(float degrees) {
  while (degrees > 180)
    degrees -= 360;
  while (degrees <= -180)
    degrees += 360;
  return degrees;
}
platform::Vector3 Signed(const platform::Vector3& d) {
  return {Signed(d.x), Signed(d.y), Signed(d.z)};
}

}  // namespace

void CameraController::DeclareFields(platform::FieldsOf<CameraController>& f) {
  f.Add("timeFollow", &CameraController::timeFollow);
  f.Add("originPoint", &CameraController::originPoint);
  f.Add("originAngle", &CameraController::originAngle);
  f.Add("heightBasic", &CameraController::heightBasic);
  f.Add("heightUnder", &CameraController::heightUnder);
  f.Add("numConver", &CameraController::numConver);
  f.Add("heightMaxAllow", &CameraController::heightMaxAllow);
}

void CameraController::DeclareRoutines(platform::RoutinesOf<CameraController>& r) {
  r.Add("CallStart", &CameraController::CallStart);
  r.Add("CheckDoneAnimation", &CameraController::CheckDoneAnimation);
  r.Add("StartAllowFollow", &CameraController::StartAllowFollow);
  r.Add("ResetTimeFollow", &CameraController::ResetTimeFollow);
  r.Add("ResetDeltaPoint", &CameraController::ResetDeltaPoint);
  r.Add("ResetPointAngle", &CameraController::ResetPointAngle);
}

void CameraController::OnCreated() {
  originTimeFollow = timeFollow;
  allowFollow = true;
}

void CameraController::OnEnabled() {
  CancelInvoke();
  Invoke("CheckDoneAnimation", kPollInterval);
}

void CameraController::OnDisabled() {
  CancelInvoke();
}

void CameraController::CallStart() {
  CancelInvoke();
  deltaPoint = {};
  deltaAngle = {};
  allowFollow = true;
  // The menu animation has the camera until the next hand-over. Following on would fight it,
  // and would put the camera on the old hero for the frame before that hero goes.
  mesStartFollow = false;
  ResetPointAngle();
  ResetTimeFollow();
  Invoke("CheckDoneAnimation", kPollInterval);
}

void CameraController::CheckDoneAnimation() {
  platform::Animator* animator = Object().GetBehaviour<platform::Animator>();
  // Without a menu animation nothing else moves the camera: it follows at once.
  if (animator != nullptr && animator->CurrentStateName(0) != kRunPoseState) {
    Invoke("CheckDoneAnimation", kPollInterval);
    return;
  }
  objectFollow = Modules::mainCharacter;
  if (animator != nullptr) animator->SetEnabled(false);
  deltaPoint = originDeltaPoint = originPoint;
  deltaAngle = originAngle;
  velocityPoint = {};
  velocityRotate = {};
  mesStartFollow = true;
}

platform::Vector3 CameraController::FollowOffset(const platform::SceneObject& followed) const {
  platform::Vector3 offset = deltaPoint;
  const HeroController* hero = followed.GetBehaviour<HeroController>();
  const bool flying = Modules::useJumper || Modules::useRocket || Modules::useCable ||
                      Modules::statusGame == StatusGame::flyScene;
  const bool bonusIntro = hero != nullptr && hero->hideMeshBonus;
  // Where a hoverbike may not be called there is a roof or a tunnel over the hero.
  const bool underRoof = !Modules::allowUseHoverbike;
  if (flying || bonusIntro || !underRoof || numConver == 0) return offset;
  const float y = followed.Position().y;
  const float base = y < heightBasic ? heightUnder : heightBasic;
  if (y < base + heightMaxAllow) offset.y = deltaPoint.y - (y - base) / numConver;
  return offset;
}

void CameraController::OnAfterFrame() {
  if (!mesStartFollow || !allowFollow) return;
  platform::SceneObject* followed = objectFollow.Get();
  if (followed == nullptr) return;
  const float dt = GetWorld().GetTime().deltaTime;
  if (!(dt > 0)) return;
  platform::SceneObject& self = Object();
  const platform::Vector3 target = followed->Position() + FollowOffset(*followed);
  self.SetPosition(SmoothDamp(self.Position(), target, velocityPoint, timeFollow, dt));
  const platform::Vector3 aim = Signed(followed->EulerAngles()) + deltaAngle;
  self.SetEulerAngles(SmoothDamp(Signed(self.EulerAngles()), aim, velocityRotate, timeFollow, dt));
}

void CameraController::SetPointAngle(const platform::Vector3& newPoint,
                                     const platform::Vector3& newAngle, float timeStay,
                                     float newTimeFollow) {
  timeFollow = newTimeFollow;
  allowFollow = false;
  Object().SetPosition(newPoint);
  Object().SetEulerAngles(newAngle);
  // Parked is standing still: the follow starts again from rest.
  velocityPoint = {};
  velocityRotate = {};
  CancelInvoke("StartAllowFollow");
  Invoke("StartAllowFollow", timeStay);
}

void CameraController::UpdateDeltaPoint(const platform::Vector3& addMore) {
  deltaPoint += addMore;
}

void CameraController::StartAllowFollow() {
  allowFollow = true;
}

void CameraController::ResetTimeFollow() {
  timeFollow = originTimeFollow;
}

void CameraController::ResetDeltaPoint() {
  deltaPoint = originDeltaPoint;
}

void CameraController::SetObjectFollow(platform::SceneObject* object) {
  objectFollow = object != nullptr ? object->Handle() : platform::ObjectHandle();
}

void CameraController::ResetPointAngle() {
  Object().SetPosition(originPoint);
  Object().SetEulerAngles(originAngle);
  velocityPoint = {};
  velocityRotate = {};
}

CameraController* FindCameraController() {
  platform::World* world = platform::Services::Current().world;
  if (world == nullptr) return nullptr;
  platform::SceneObject* camera = platform::MainCameraObject(*world);
  return camera != nullptr ? camera->GetBehaviour<CameraController>() : nullptr;
}

}  // namespace tramvolta
