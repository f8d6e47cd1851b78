// The chase camera's hand-over from the menu animation, its follow and its parking.
#include "runner/camera_controller.h"

namespace tramvolta {

void CameraController::DeclareFields(platform::FieldsOf<CameraController>&) {}
void CameraController::DeclareRoutines(platform::RoutinesOf<CameraController>&) {}
void CameraController::OnCreated() {}
void CameraController::OnEnabled() {}
void CameraController::OnDisabled() {}
void CameraController::OnFrame() {}
void CameraController::CallStart() {}
void CameraController::SetPointAngle(const platform::Vector3&, const platform::Vector3&, float,
                                     float) {}
void CameraController::UpdateDeltaPoint(const platform::Vector3&) {}
void CameraController::StartAllowFollow() {}
void CameraController::CheckDoneAnimation() {}
void CameraController::ResetTimeFollow() {}
void CameraController::ResetDeltaPoint() {}
void CameraController::SetObjectFollow(platform::SceneObject*) {}
void CameraController::ResetPointAngle() {}
CameraController* FindCameraController() {
  return nullptr;
}

}  // namespace tramvolta
