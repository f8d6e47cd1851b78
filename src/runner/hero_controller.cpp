// The hero's fields as data files set them, and the menu copy's display-only mode.
#include "runner/hero_controller.h"

#include "platform/physics/rigidbody.h"

namespace tramvolta {

// The strings are the keys that data sets these members by, so changing one cuts off the data that
// uses the old key. The run state in the header is not declared here and starts from its header
// defaults. A tuning value that data leaves out keeps its default in the same way, such as 5 for
// moveLeftRight.
void HeroController::DeclareFields(platform::FieldsOf<HeroController>& f) {
  f.Add("idHero", &HeroController::idHero).Add("codeBody", &HeroController::codeBody);
  f.Add("costHero", &HeroController::costHero).Add("noteHero", &HeroController::noteHero);
  f.Add("iconSale", &HeroController::iconSale);
  f.Add("listObjectHide", &HeroController::listObjectHide);
  f.Add("modelIdelStun", &HeroController::modelIdelStun);
  f.Add("modelIdelWin", &HeroController::modelIdelWin);
  f.Add("modelIdelLose", &HeroController::modelIdelLose);
// The key is made from the member's own name, so renaming an entry in the header's clip lists
// renames its key as well. A clip added to those lists is declared here without a further line.
#define TRAMVOLTA_HERO_FIELD(name) f.Add(#name, &HeroController::name);
  TRAMVOLTA_HERO_CLIPS(TRAMVOLTA_HERO_FIELD)
  TRAMVOLTA_HERO_CLIP_LISTS(TRAMVOLTA_HERO_FIELD)
#undef TRAMVOLTA_HERO_FIELD
  f.Add("aniHero", &HeroController::aniHero);
  f.Add("numSpeedAni", &HeroController::numSpeedAni);
  f.Add("numSpeedAct", &HeroController::numSpeedAct);
  f.Add("moveLeftRight", &HeroController::moveLeftRight);
  f.Add("speedMoveLeftRight", &HeroController::speedMoveLeftRight);
  f.Add("speedMoveBack", &HeroController::speedMoveBack);
  f.Add("jumpNormalHeight", &HeroController::jumpNormalHeight);
  f.Add("speedJumpNormal", &HeroController::speedJumpNormal);
  f.Add("jumpPowerHeight", &HeroController::jumpPowerHeight);
  f.Add("speedJumpPower", &HeroController::speedJumpPower);
  f.Add("jumpRocketHeight", &HeroController::jumpRocketHeight);
  f.Add("speedJumpRocket", &HeroController::speedJumpRocket);
  f.Add("jumpJumperHeight", &HeroController::jumpJumperHeight);
  f.Add("speedJumpJumper", &HeroController::speedJumpJumper);
  f.Add("jumpCableHeight", &HeroController::jumpCableHeight);
  f.Add("speedJumpCable", &HeroController::speedJumpCable);
  f.Add("jumpBonusHeight", &HeroController::jumpBonusHeight);
  f.Add("speedJumpBonus", &HeroController::speedJumpBonus);
  f.Add("balloonHeight", &HeroController::balloonHeight);
  f.Add("speedBalloonFly", &HeroController::speedBalloonFly);
  f.Add("pointCheckRay", &HeroController::pointCheckRay);
  f.Add("pointShowHero", &HeroController::pointShowHero);
  f.Add("mySkis", &HeroController::mySkis).Add("myCollider", &HeroController::myCollider);
}

// Routines are scheduled by these strings: ReStart passes "UpdateFarEnemy" to Invoke and
// "CheckCeintBlock" to InvokeRepeating, so the spelling has to match on both sides.
void HeroController::DeclareRoutines(platform::RoutinesOf<HeroController>& r) {
  r.Add("UpdateFarEnemy", &HeroController::UpdateFarEnemy);
  r.Add("ShowBoxSaveMe", &HeroController::ShowBoxSaveMe);
  r.Add("SetBackObjectFollow", &HeroController::SetBackObjectFollow);
  r.Add("CheckCeintBlock", &HeroController::CheckCeintBlock);
  r.Add("RemoveSkisItem", &HeroController::RemoveSkisItem)
      .Add("RemovePowerItem", &HeroController::RemovePowerItem)
      .Add("RemoveMagnetItem", &HeroController::RemoveMagnetItem)
      .Add("RemoveXPointItem", &HeroController::RemoveXPointItem)
      .Add("UpdateXPoint", &HeroController::UpdateXPoint)
      .Add("RemoveGuide", &HeroController::RemoveGuide);
}

// The index is stored before the body is switched, because OnlyShowMenu() reads it: 1 disables the
// body and 0 enables it again. On a display copy OnFrame, ReStart and the swipe methods return at
// once.
void HeroController::SetupShowMenu(int indexValue) {
  onlyShowMenu_ = indexValue;
  // A behaviour never leaves its object, so the display copy's body is switched off instead,
  // and back on when the copy is taken into a run.
  if (auto* body = Object().GetBehaviour<platform::Rigidbody>()) body->SetEnabled(!OnlyShowMenu());
}

// Unlike CallAniNew, this leaves mesAniRunNow and the clip's time alone, so the run logic does not
// notice a menu clip.
float HeroController::CallAniMenu(const Clip& clip, float speedAni, bool loopAni) {
  platform::ClipPlayer* player = aniHero.Get();
  if (player == nullptr || clip == nullptr) return 0;
  platform::ClipState* state = player->State(clip->name);
  if (state == nullptr) return 0;
  state->SetSpeed(speedAni);
  state->SetWrapMode(loopAni ? platform::WrapMode::loop : platform::WrapMode::once);
  player->Play(clip->name);
  // A clip of 3 seconds at speed 1.5 gives 2. A speed of 0 or less gives 0, which also avoids a
  // division by zero.
  return speedAni > 0 ? clip->length / speedAni : 0;
}

}  // namespace tramvolta
