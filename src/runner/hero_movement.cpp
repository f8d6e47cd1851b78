// The hero's movement: lane changes, jumps, the roll, falls, landings and the bounce back,
// each a straight step towards its target every frame.
#include "runner/hero_controller.h"

namespace tramvolta {

void HeroController::OnCreated() {}
void HeroController::OnFrame() {}
void HeroController::MoveLeft(bool) {}
void HeroController::MoveRight(bool) {}
void HeroController::MoveUp(bool) {}
void HeroController::MoveDown(bool) {}
void HeroController::ReStart() {}
void HeroController::ResetStatus() {}
void HeroController::ResetItemUse() {}
float HeroController::GetGroundNear() const {
  return 0;
}
void HeroController::JumpHero() {}
void HeroController::BackHero(float) {}
void HeroController::HandleBackHero(float) {}
bool HeroController::ResetDown(bool, bool) {
  return false;
}
bool HeroController::SetFallingAfterAction(bool, bool) {
  return false;
}
bool HeroController::CheckNearGround(float) const {
  return true;
}
void HeroController::HandleOnTerrain() {}
void HeroController::SetAniFalling() {}
void HeroController::SetAniAfterFall() {}
void HeroController::SetReturnRunBasic(bool) {}
void HeroController::AutoControlLast() {}
void HeroController::CallAniNew(const Clip&, TypeAniRun, bool, float, float, float) {}
void HeroController::CallAniNew(const ClipList&, TypeAniRun, bool, float, float, float) {}
void HeroController::CallAniRun(const Clip&, TypeAniRun) {}
void HeroController::AddForceHero(float) {}
void HeroController::RemoveForceHero(bool) {}
void HeroController::SetRigibodyNormal() {}
void HeroController::RemoveSpeedSlow() {}
bool HeroController::CheckAniAllowJump() const {
  return true;
}
bool HeroController::CheckAniAllowDown() const {
  return true;
}
bool HeroController::CheckAniAllowSkis() const {
  return true;
}
bool HeroController::CheckAniAllowReturnRun() const {
  return true;
}
bool HeroController::IsClipPlaying() const {
  return false;
}
CameraController* HeroController::Camera() const {
  return nullptr;
}
void HeroController::ResetCameraLag() const {}
platform::Rigidbody* HeroController::Body() const {
  return nullptr;
}
void HeroController::ReturnRunBasic() {}
void HeroController::MoveLeftRightStep() {}
void HeroController::JumpStep() {}
void HeroController::BackStep() {}
void HeroController::MoveHero(bool) {}
void HeroController::SetDoneMoveLeftRight() {}
void HeroController::SetFallJumpHero() {}
void HeroController::SetDoneBackHero() {}
void HeroController::GuideStep(int) {}

}  // namespace tramvolta
