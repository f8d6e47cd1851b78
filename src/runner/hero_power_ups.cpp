// The power-ups the hero carries: the hoverboard from stock, the hoverbike ride (also the
// head start), the score booster, the flight effect, their models and their endings, the
// camera's return to the hero and the roof check that locks the head start.
#include <algorithm>
#include <string>

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "state/modules.h"
#include "state/type_items_names.h"

namespace tramvolta {

using platform::SceneObject;

namespace {

// The timer-panel icons of the power-ups, as listIconItem orders them.
constexpr std::size_t kIconHoverboard = 0;
constexpr std::size_t kIconHoverbike = 5;

// An index past the end of the list gives a default SpriteRef, so a short icon list leads to an
// empty reference instead of an out-of-range read.
SpriteRef Icon(std::size_t index) {
  return index < Modules::listIconItem.size() ? Modules::listIconItem[index] : SpriteRef();
}

// Searches the name table by value, so the cost grows with the table; here it only serves the log
// line for kinds that have no effect.
std::string_view KindName(TypeItems kind) {
  for (const auto& [name, value] : TypeItemsNames()) {
    if (value == kind) return name;
  }
  return "unknown";
}

void SetLabel(const TextRef& label, std::string text) {
  if (platform::Text* t = label.Get()) t->text = std::move(text);
}

// A missing panel, text object or label ends the call quietly, so the tutorial step in UseSkis
// still advances when nothing can be shown.
void ShowGuideText(const AllLanguages::Texts& table) {
  SceneObject* guide = Modules::panelGameGuide.Get();
  if (guide == nullptr) return;
  if (SceneObject* text = Modules::GetChildObject(guide, "TextGuide")) {
    if (auto* label = text->GetBehaviour<platform::Text>())
      label->text = AllLanguages::Current(table);
  }
}

void SetParticles(const ObjectHandle& holder, bool play) {
  SceneObject* object = holder.Get();
  if (object == nullptr) return;
  for (auto* particles : object->GetBehavioursInChildren<platform::ParticleSystem>(true)) {
    if (play) {
      particles->Play();
    } else {
      particles->Stop();
    }
  }
}

}  // namespace

// Only the hoverbike case reads pointXItems, and only the score booster case reads useBuy.
void HeroController::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
  SceneObject* hero = &Object();
  switch (codeItem) {
    case TypeItems::hoverbike:
      // Tested before useCable is set below. A second hoverbike during a ride adds no second
      // model, but it still runs the remaining steps again.
      if (!Modules::useCable)
        Modules::SetModelUseItem(hero, codeBody, Modules::itemCable.Get(), "Cable", true);
      SetLaneFollowItem(pointXItems);
      Modules::distanceEnemy = 2;  // the chaser drops out of view
      Modules::useCable = true;
      Modules::SetPanelShowItem(TypeItems::hoverbike, Icon(kIconHoverbike));
      // Speed and collider width are set before SetAniAddCable ends a running rocket or jumper, so
      // that method must not call RemoveEffectItemFly, which would undo both.
      CreateEffectItemFly(1.0f);
      SetAniAddCable();
      JumpHero();
      break;
    case TypeItems::scoreBooster:
      if (useBuy) {
        // Used from the HUD: one more multiplier for the rest of the run.
        Modules::xPointPlayer += 1;
        Modules::ShowPanelEffectAddPoint(1, {0, 0, 0}, Modules::containEffectAddPoint.Get(), 0.3f);
        // The multiplier has already risen at this point; only its label waits 0.3 seconds.
        // UpdateXPoint is looked up by name, so renaming the method means changing this string
        // too.
        Invoke("UpdateXPoint", 0.3f);
      } else {
        // The stock stops at the maximum: with 5 held and a maximum of 5, min(6, 5) leaves 5, and
        // the extra pick-up is lost.
        Modules::totalScoreBooster =
            std::min(Modules::totalScoreBooster + 1, Modules::maxScorebooster);
      }
      break;
    case TypeItems::headStart:
      Modules::totalHeadStart = std::min(Modules::totalHeadStart + 1, Modules::maxHeadstart);
      break;
    default:
      // The track's other pick-ups come with the items; until then they do nothing.
      platform::Log::Debug(std::string("hero: no effect yet for a picked-up ") +
                           std::string(KindName(codeItem)));
      break;
  }
}

// Spends one hoverboard from stock. Every refusal comes before the stock is touched, so a refused
// call costs nothing. The board cannot be started during a bonus or over another board, rocket,
// jumper or hoverbike.
void HeroController::UseSkis() {
  if (Modules::statusGame != StatusGame::play || Modules::useBonus || !CheckAniAllowSkis() ||
      Modules::useSkis || Modules::useRocket || Modules::useJumper || Modules::useCable ||
      Modules::totalSkis < 1)
    return;
  if (Modules::gameGuide == "YES" && Modules::stepGuide == 4) {
    // Moving to step 5 here lets this same call pass the tutorial check further down. At any other
    // step except 5, that check returns before a board is spent.
    Modules::stepGuide = 5;
    if (Modules::totalHeadStart >= 1) {
      // The tutorial goes on with the head-start button.
      Modules::SetAllowHoverbike(true);
      ShowGuideText(AllLanguages::playUseHoverbike());
      if (SceneObject* guide = Modules::panelGameGuide.Get()) {
        if (SceneObject* icon = Modules::GetChildObject(guide, "IconItemBuy")) {
          if (auto* image = icon->GetBehaviour<platform::Image>()) image->SetEnabled(true);
        }
      }
    } else {
      ShowGuideText(AllLanguages::playBeginMove());
      // Without a head start to teach, the tutorial ends here. The flag is changed before
      // SaveGameGuide so that the new value is the one saved, and it also lets this call pass the
      // tutorial check below.
      Modules::gameGuide = "NO";
      Modules::SaveGameGuide();
      Invoke("RemoveGuide", 1.0f);
    }
  }
  // In the tutorial only its hoverboard step takes the hoverboard.
  if (Modules::gameGuide == "YES" && Modules::stepGuide != 5) return;

  Modules::PlayAudioClipFree(Modules::audioUpSkis, false);
  Modules::SetPanelShowItem(TypeItems::hoverboard, Icon(kIconHoverboard));
  Modules::useSkis = true;
  // Cannot go below zero, because the guard at the top requires at least one board.
  Modules::totalSkis -= 1;
  Modules::SaveSkis();
  SceneObject* skis = Modules::SetModelUseItem(&Object(), codeBody, mySkis.Get(), "Skis", true);
  skisNow = skis != nullptr ? skis->Handle() : ObjectHandle();

  // Adds the board to the current run style: runMagnet becomes runSkisMagnet and runNormal becomes
  // runSkis. Any other style stays as it is. Both tests read typeAniRun, which is still unchanged,
  // so their order does not matter.
  TypeAniRun style = typeAniRun;
  if (typeAniRun == TypeAniRun::runMagnet) style = TypeAniRun::runSkisMagnet;
  if (typeAniRun == TypeAniRun::runNormal) style = TypeAniRun::runSkis;
  if (aniCallSkis == nullptr) {
    RemoveSpeedSlow();
    if (style != typeAniRun) {
      typeAniRun = style;
      // Choosing between two clips is enough: style differs from the old typeAniRun only when it
      // became runSkis or runSkisMagnet.
      CallAniNew(style == TypeAniRun::runSkis ? aniRunSkis : aniRunSkisMagnet, style, false, 1.0f,
                 0, -1);
    }
  } else {
    // The call-the-board clip first; running resumes in the new style when it ends.
    typeAniRun = style;
    CallAniNew(aniCallSkis, TypeAniRun::callSkis, false, 1.0f, 0, -1);
  }
  ResetDown(false, false);
}

// With setAni false the board goes but the run style and clip stay, which leaves the animation to
// the caller.
void HeroController::RemoveSkisItem(bool setAni) {
  Modules::useSkis = false;
  Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "Skis");
  if (setAni) SetAniRemoveSkis();
}

void HeroController::RemovePowerItem() {
  Modules::usePower = false;
  Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "ShoeLeft");
  Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "ShoeRight");
}

void HeroController::RemoveMagnetItem(bool setAni) {
  Modules::useMagnet = false;
  Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "Magnet");
  if (setAni) SetAniRemoveMagnet();
}

void HeroController::RemoveXPointItem() {
  // Keeps the bonus from being taken off twice. With a multiplier of 7 and a bonus of 2, the first
  // call leaves 5 and a second one returns here.
  if (!Modules::useXPoint) return;
  Modules::xPointPlayer -= Modules::numberXpoint;
  UpdateXPoint();
  Modules::useXPoint = false;
}

void HeroController::RemoveRocketItem(bool setAni) {
  Modules::useRocket = false;
  Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "Rocket");
  // The flag is already cleared, but this step chooses its fall clip from typeAniRun, so the order
  // does no harm.
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

// Unlike the rocket and hoverbike endings, this one has no model to take off the hero.
void HeroController::RemoveJumperItem(bool setAni) {
  Modules::useJumper = false;
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

void HeroController::RemoveCableItem(bool setAni) {
  Modules::useCable = false;
  Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "Cable");
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

// Hands the hero over from any other flight to the hoverbike. The board is only hidden and its
// handle kept in skisHide; useSkis is not changed here.
void HeroController::SetAniAddCable() {
  RemoveProgress(TypeItems::jetpack);
  if (SceneObject* hidden = Modules::HideModelUseItem(Modules::mainCharacter.Get(), "Skis"))
    skisHide = hidden->Handle();
  if (Modules::useRocket) {
    // Cleared by hand instead of through RemoveRocketItem, which would also play the fall clip and
    // reset the flight speed and collider width that RunFunctionItem has just set.
    Modules::useRocket = false;
    Modules::RemoveModelUseItem(Modules::mainCharacter.Get(), "Rocket");
  }
  Modules::useJumper = false;
  if (Modules::useMagnet) {
    typeAniRun = TypeAniRun::runCableMagnet;
    CallAniRun(aniRunCableMagnet, TypeAniRun::runCableMagnet);
  } else {
    typeAniRun = TypeAniRun::runCable;
    CallAniRun(aniRunCable, TypeAniRun::runCable);
  }
}

// Only the two board styles change. If the board is lost in another style, such as runCable, the
// current clip goes on and only ResetDown runs.
void HeroController::SetAniRemoveSkis() {
  if (typeAniRun == TypeAniRun::runSkisMagnet) {
    typeAniRun = TypeAniRun::runMagnet;
    CallAniRun(aniRunMagnet, TypeAniRun::runMagnet);
  } else if (typeAniRun == TypeAniRun::runSkis) {
    typeAniRun = TypeAniRun::runNormal;
    CallAniRun(aniRunNormal, TypeAniRun::runNormal);
  }
  ResetDown(false, false);
}

// Drops the magnet half of the style and keeps the rest, so runCableMagnet becomes runCable and
// the ride goes on. Styles without a magnet are left alone.
void HeroController::SetAniRemoveMagnet() {
  switch (typeAniRun) {
    case TypeAniRun::runMagnet:
      typeAniRun = TypeAniRun::runNormal;
      CallAniRun(aniRunNormal, typeAniRun);
      break;
    case TypeAniRun::runSkisMagnet:
      typeAniRun = TypeAniRun::runSkis;
      CallAniRun(aniRunSkis, typeAniRun);
      break;
    case TypeAniRun::runRocketMagnet:
      typeAniRun = TypeAniRun::runRocket;
      CallAniRun(aniRunRocket, typeAniRun);
      break;
    case TypeAniRun::runCableMagnet:
      typeAniRun = TypeAniRun::runCable;
      CallAniRun(aniRunCable, typeAniRun);
      break;
    default:
      break;
  }
  ResetDown(false, false);
}

// Plays the fall clip that matches the flight style, if the hero has one. SetAniAfterFall runs in
// every case, even when no clip was started.
void HeroController::SetAniRemoveJumperRocketCable() {
  const bool rocket =
      typeAniRun == TypeAniRun::runRocket || typeAniRun == TypeAniRun::runRocketMagnet;
  const bool cable = typeAniRun == TypeAniRun::runCable || typeAniRun == TypeAniRun::runCableMagnet;
  if (rocket && aniFallRocket != nullptr) {
    CallAniNew(aniFallRocket, TypeAniRun::fallRocket, false, 1.0f, 0, -1);
  } else if (typeAniRun == TypeAniRun::runJumper && aniFallJumper != nullptr) {
    CallAniNew(aniFallJumper, TypeAniRun::fallJumper, false, 1.0f, 0, -1);
  } else if (cable && aniFallCable != nullptr) {
    CallAniNew(aniFallCable, TypeAniRun::fallCable, false, 1.0f, 0, -1);
  }
  SetAniAfterFall();
}

// Goes through all children without stopping at the first match, so duplicate panels of the same
// kind are removed too.
void HeroController::RemoveProgress(TypeItems codeItem) {
  SceneObject* container = Modules::containMesItems.Get();
  if (container == nullptr) return;
  for (const ObjectHandle& handle : container->Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr) continue;
    auto* panel = child->GetBehaviour<PanelShowUseItem>();
    if (panel != nullptr && panel->codeItemNow == codeItem) panel->RemovePanel(true);
  }
}

void HeroController::UpdateXPoint() {
  SetLabel(Modules::textXPointPlay, "x" + std::to_string(Modules::xPointPlayer));
}

// UseSkis schedules this by name one second after it ends the tutorial. The missions are shown
// even if the guide panel is already gone.
void HeroController::RemoveGuide() {
  if (SceneObject* guide = Modules::panelGameGuide.Get()) guide->SetActive(false);
  if (PageMainGame* page = FindPageMainGame()) page->ShowMissionsChallenge();
}

void HeroController::SetBackObjectFollow() {
  // The camera gets its new target before itemCamera is destroyed, so it is not left following
  // that object.
  if (CameraController* camera = Camera()) {
    camera->timeFollow = camera->originTimeFollow;
    camera->objectFollow = Modules::mainCharacter;
  }
  if (SceneObject* gate = itemCamera.Get()) GetWorld().Destroy(*gate);
  // With the handle emptied, a repeated call finds nothing to destroy.
  itemCamera = ObjectHandle();
}

// Looks straight up from the hero. No hit allows the head start, and a hit on a non-default layer
// forbids it. During the tutorial the check is skipped, because UseSkis unlocks the button itself.
void HeroController::CheckCeintBlock() {
  if (Modules::statusGame != StatusGame::play || Modules::gameGuide == "YES" || Modules::useBonus)
    return;
  auto* physics = GetWorld().Find<platform::PhysicsWorld>();
  if (physics == nullptr) return;
  const SceneObject* from = pointCheckRay.Get();
  // Without a pointCheckRay object, the ray starts at the hero's own position.
  const platform::Vector3 origin = from != nullptr ? from->Position() : Object().Position();
  const auto hit = physics->Raycast(origin, {0, 1, 0});
  if (!hit.has_value()) {
    Modules::SetAllowHoverbike(true);
  } else if (hit->collider != nullptr && hit->collider->Object().Layer() != 0) {
    // A roof: no head start under it. Plain scenery (the default layer) changes nothing.
    Modules::SetAllowHoverbike(false);
  }
}

void HeroController::SetLaneFollowItem(float pointXItems) {
  const int rounded = Modules::RoundHalfToEven(pointXItems);
  // Turns an x position into lane -1, 0 or 1. Only rounded values beyond 1 either way leave the
  // middle: 1.4 rounds to 1 and gives lane 0, while 1.5 rounds to 2 and gives lane 1.
  const int lane = rounded < -1 ? -1 : (rounded > 1 ? 1 : 0);
  // Old and new lane are made equal, so no lane change is left half done after the jump to the new
  // place.
  numberLaneOld = lane;
  numberLaneNew = lane;
  const platform::Vector3 place{static_cast<float>(lane) * moveLeftRight, Object().Position().y, 0};
  Object().SetPosition(place);
  oldPointBefore = place;
}

void HeroController::CreateEffectItemFly(float speedMore) {
  Modules::speedAddMoreUse = Modules::speedAddUseRocket * speedMore;
  SetParticles(Modules::parSpeedFly, true);
  // A wider shape in flight, for the pick-ups beside the hero.
  if (SceneObject* shape = myCollider.Get()) {
    platform::Vector3 scale = shape->LocalScale();
    // Computed from the original width, not the current one, so repeated calls do not add up: an
    // original 1.5 gives 3 each time. Height and depth keep their values.
    scale.x = 2 * originScaleX;
    shape->SetLocalScale(scale);
  }
}

// Shared by the rocket, jumper and hoverbike endings. It sets fixed values, a speed factor of 1
// and the original width, so calling it twice does no harm.
void HeroController::RemoveEffectItemFly() {
  Modules::speedAddMoreUse = 1;
  SetParticles(Modules::parSpeedFly, false);
  if (SceneObject* shape = myCollider.Get()) {
    platform::Vector3 scale = shape->LocalScale();
    scale.x = originScaleX;
    shape->SetLocalScale(scale);
  }
}

}  // namespace tramvolta
