// What a contact of the hero's body means: ground, a side knock, a head-on hit or a slowing
// obstacle; stumbles, the chaser's distance, the hoverboard that absorbs a crash, and the
// four crash sequences that end a run.
#include <algorithm>
#include <cmath>
#include <utility>

#include "pages/page_main_game.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_geometry.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/hoverboard_presentation.h"
#include "runner/panel_show_use_item.h"
#include "state/modules.h"
#include "world/effects/change_height_fog.h"
#include "world/track_clearing.h"

namespace tramvolta {

using platform::SceneObject;
using platform::Vector3;

namespace {

// Below the collision object's centre (in its own units) a touch counts as from below; a
// crouch lowers the hero's middle, so the line moves up.
constexpr float kBelowRunning = -0.4f;
constexpr float kBelowCrouching = -0.1f;
// Off the centre line by more than this a touch is on one side.
constexpr float kSideOffset = 0.05f;
// An obstacle whose x is this close to the hero's last lane stands in it.
constexpr float kSameLane = 1.5f;
// A touch this far under an obstacle's top is its front face, not its top.
constexpr float kUnderTop = 1.5f;
// The obstacles collected around a bounce back.
constexpr float kBackCheckRadius = 15.0f;
// The obstacles watched between physics steps: further than the fastest track moves one in
// a step, plus the hero's own size.
constexpr float kWatchRadius = 12.0f;

bool InFlight() {
  return Modules::useJumper || Modules::useRocket || Modules::useCable;
}

bool InLane(const SceneObject& other, const Vector3& lanePoint) {
  return std::fabs(other.Position().x - lanePoint.x) < kSameLane;
}

// A world point in the object's own coordinates (position, rotation and scale undone).
Vector3 ToLocal(const SceneObject& object, const Vector3& world) {
  Vector3 q = object.Rotation().Inverse() * (world - object.Position());
  const Vector3 scale = object.LossyScale();
  if (scale.x != 0) q.x /= scale.x;
  if (scale.y != 0) q.y /= scale.y;
  if (scale.z != 0) q.z /= scale.z;
  return q;
}

// Every hoverboard timer panel closed with its power-up ended: the hoverboard is given up.
void CloseHoverboardPanels() {
  SceneObject* container = Modules::containMesItems.Get();
  if (container == nullptr) return;
  for (const platform::ObjectHandle& handle : container->Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr) continue;
    auto* panel = child->GetBehaviour<PanelShowUseItem>();
    if (panel != nullptr && panel->codeItemNow == TypeItems::hoverboard) panel->RemovePanel(true);
  }
}

platform::Aabb WorldBounds(const platform::Collider& collider) {
  const SceneObject& o = collider.Object();
  return platform::PlaceShape(collider.Shape(), {o.Position(), o.Rotation(), o.LossyScale()})
      .Bounds();
}

void PlayParticles(const platform::ObjectHandle& holder) {
  SceneObject* object = holder.Get();
  if (object == nullptr) return;
  if (auto* particles = object->GetBehaviourInChildren<platform::ParticleSystem>(true))
    particles->Play();
}

}  // namespace

TypeCollider HeroController::ClassifyContact(const SceneObject& other,
                                             const std::vector<Vector3>& points) {
  TypeCollider kind = TypeCollider::front;
  const BarrierInformation* info = other.GetBehaviour<BarrierInformation>();
  if (!points.empty()) {
    // The last point: the points come sorted, so it is the same point on every run.
    const Vector3& p = points.back();
    const SceneObject* shape = myCollider.Get();
    const Vector3 q = ToLocal(shape != nullptr ? *shape : Object(), p);
    if (q.y < (isDown ? kBelowCrouching : kBelowRunning)) {
      kind = TypeCollider::bottom;
      // Low on the hero but well under the obstacle's top: its front face, met head-on.
      const float top = other.Position().y + 0.5f * other.LocalScale().y;
      if (info != nullptr && info->typeBarrier != TypeBarrier::neverFall && p.y < top - kUnderTop)
        kind = TypeCollider::front;
    } else if (q.x < -kSideOffset || q.x > kSideOffset) {
      kind = q.x < 0 ? TypeCollider::left : TypeCollider::right;
      // Beside the hero but in the lane it comes from: it ran into it.
      if (InLane(other, oldPointBefore)) kind = TypeCollider::front;
    } else {
      // Already behind the hero's middle (where it stood the step before it reached the
      // hero: a fast thin one is past the middle by the time the contact is seen), or
      // something to run on in the hero's lane.
      float otherZ = other.Position().z;
      for (const BarrierPlace& place : barriersLastStep) {
        if (place.object == other.Handle()) otherZ = place.z;
      }
      if (otherZ < Object().Position().z ||
          (info != nullptr && info->typeBarrier == TypeBarrier::neverFall &&
           InLane(other, oldPointBefore)))
        kind = TypeCollider::bottom;
    }
  }

  const auto wallFlags = [&] {
    if (info->isWallLeft) {
      kind = TypeCollider::left;
    } else if (info->isWallRight) {
      kind = TypeCollider::right;
    } else if (kind == TypeCollider::bottom) {
      checkEnterExitCol = other.Handle();
    }
  };
  if (info == nullptr) {
    if (kind == TypeCollider::bottom) checkEnterExitCol = other.Handle();
  } else if (info->typeBarrier == TypeBarrier::slowSpeed) {
    kind = TypeCollider::slower;
  } else if (info->typeBarrier == TypeBarrier::alwaysFall) {
    kind = TypeCollider::front;
    wallFlags();
  } else if (kind == TypeCollider::front || kind == TypeCollider::bottom) {
    wallFlags();
  }
  return kind;
}

void HeroController::OnContactBegin(const platform::Contact& contact) {
  if (OnlyShowMenu()) return;
  SceneObject* other = contact.other.Get();
  if (other == nullptr) return;
  if (Modules::statusGame != StatusGame::play && Modules::statusGame != StatusGame::flyScene) {
    checkEnterExitCol = contact.other;
    return;
  }
  // Any touch, a side one in mid-air too, allows the next jump.
  doneJumpHero = true;
  if (Modules::statusGame != StatusGame::flyScene && handleJumpSkisWall == 0)
    mesAniRunNow = TypeAniRun::none;  // running resumes when the current clip ends

  typeCollider = ClassifyContact(*other, contact.points);
  if (InFlight()) return;  // nothing touches a hero in flight

  const BarrierInformation* info = other->GetBehaviour<BarrierInformation>();
  switch (typeCollider) {
    case TypeCollider::bottom: {
      if (!checkFalling) break;
      if (Modules::statusGame == StatusGame::flyScene) {
        if (mesAniRunNow != TypeAniRun::balloonDriver) break;
        HandleOnTerrain();
        CallAniNew(aniMoveDown, TypeAniRun::balloonDown, false, 1.0f, 0, -1);
        // The balloon stays behind on what the hero landed on, and goes with the track.
        if (SceneObject* balloon = myHotAirBalloon.Get()) {
          balloon->SetParent(other, true);
          if (Routines().Has("DestroyBalloon")) {
            Invoke("DestroyBalloon", 3.0f);
          } else {
            platform::Log::Debug("hero: the balloon left behind has no clean-up yet");
          }
        }
        if (SceneObject* camera = platform::MainCameraObject(GetWorld())) {
          if (auto* fog = camera->GetBehaviour<ChangeHeightFog>()) {
            fog->ResetValue();
            fog->SetEnabled(false);
          }
        }
        break;
      }
      HandleOnTerrain();
      if (!isDown) SetReturnRunBasic(false);
      AutoControlLast();
      break;
    }
    case TypeCollider::left:
    case TypeCollider::right: {
      const bool left = typeCollider == TypeCollider::left;
      if (!doneBackHero) {
        // Knocked again while bouncing back.
        if (Modules::useSkis) {
          RebornSkis();
        } else {
          ColliderWithBarrier(TypeFalling::backScene);
        }
      } else if (handleJumpSkisWall != 0) {
        // Already riding along a wall.
      } else if (info != nullptr && info->supportSkis && Modules::useSkis) {
        JumpHero();
        handleJumpSkisWall = left ? 1 : 2;
        if (left) {
          if (Modules::useMagnet) {
            CallAniNew(aniLeftSkisWallMagnet, TypeAniRun::wallLeftSkisMagnet, false, 1.0f, 0, -1);
          } else {
            CallAniNew(aniLeftSkisWall, TypeAniRun::wallLeftSkis, false, 1.0f, 0, -1);
          }
        } else if (Modules::useMagnet) {
          CallAniNew(aniRightSkisWallMagnet, TypeAniRun::wallRightSkisMagnet, false, 1.0f, 0, -1);
        } else {
          CallAniNew(aniRightSkisWall, TypeAniRun::wallRightSkis, false, 1.0f, 0, -1);
        }
        if (SceneObject* skis = skisNow.Get()) {
          if (auto* sparks = skis->GetBehaviourInChildren<PlaySparksSkis>(true))
            sparks->PlayParticle(left);
        }
        doneMoveLeftRight = true;
        stopMoveLeftRight = true;
      } else {
        // A stumble: the hero bounces back into the lane it came from.
        ColliderObjectSlowSpeed();
        GetCollWhenBack();
        if (doneBackHero) {
          BackHero(1.0f);
          doneMoveLeftRight = true;
          stopMoveLeftRight = true;
        }
      }
      break;
    }
    case TypeCollider::front: {
      if (Modules::useSkis) {
        RebornSkis();
      } else if (info != nullptr) {
        Modules::PlayAudioClipFree(Modules::audioColliderDie, false);
        ColliderWithBarrier(info->typeFalling);
      }
      break;
    }
    case TypeCollider::slower:
      ColliderObjectSlowSpeed();
      break;
    case TypeCollider::top:
      break;
  }
}

void HeroController::OnFixedStep() {
  barriersLastStep.swap(barriersThisStep);  // both keep their memory from step to step
  barriersThisStep.clear();
  auto* physics = GetWorld().Find<platform::PhysicsWorld>();
  SceneObject* shapeObject = myCollider.Get();
  platform::Collider* own =
      shapeObject != nullptr ? shapeObject->GetBehaviour<platform::Collider>() : nullptr;
  if (OnlyShowMenu() || Modules::statusGame != StatusGame::play || InFlight() ||
      physics == nullptr || own == nullptr || !own->IsActiveAndEnabled()) {
    barriersLastStep.clear();
    return;
  }
  // The query's set may be a fixed step old; the bounds are read from the objects now.
  const platform::Aabb hero = WorldBounds(*own);
  std::vector<platform::Collider*>& colliders = watchColliders;
  physics->OverlapSphere(Object().Position(), kWatchRadius, colliders,
                         physics->MaskOf({"ZNV-Barrier"}), platform::QueryTriggers::ignore);
  for (platform::Collider* collider : colliders) {
    const platform::Aabb box = WorldBounds(*collider);
    barriersThisStep.push_back(
        {collider->Object().Handle(), box.min, box.max, collider->Object().Position().z});
  }

  // One that was wholly ahead of the hero at the last step and is wholly behind it now went
  // through it in between, unseen by the physics: it is met here, on the hero's front.
  for (std::size_t i = 0; i < barriersThisStep.size(); ++i) {
    const BarrierPlace& now = barriersThisStep[i];
    const BarrierPlace* before = nullptr;
    for (const BarrierPlace& place : barriersLastStep) {
      if (place.object == now.object) before = &place;
    }
    if (before == nullptr || before->low.z <= hero.max.z || now.high.z >= hero.min.z) continue;
    if (now.low.x >= hero.max.x || now.high.x <= hero.min.x || now.low.y >= hero.max.y ||
        now.high.y <= hero.min.y)
      continue;
    const float centreX = Object().Position().x;
    const float lowX = std::max(now.low.x, hero.min.x), highX = std::min(now.high.x, hero.max.x);
    const float lowY = std::max(now.low.y, hero.min.y), highY = std::min(now.high.y, hero.max.y);
    platform::Contact contact;
    contact.thisCollider = own;
    contact.otherCollider = colliders[i];
    contact.other = now.object;
    contact.points.push_back({std::clamp(centreX, lowX, highX), (lowY + highY) / 2, hero.max.z});
    OnContactBegin(contact);
    if (Modules::statusGame != StatusGame::play) break;
  }
}

void HeroController::OnContactEnd(const platform::Contact& contact) {
  if (OnlyShowMenu()) return;
  if (Modules::statusGame != StatusGame::play) return;
  if (contact.other != checkEnterExitCol) return;
  if (!doneMoveLeftRight || mesStartJump || !doneBackHero) return;
  // Off what it stood on: pushed down, and falling unless ground is right below.
  SetRigibodyNormal();
  AddForceHero(7);
  if (isDown || CheckNearGround(5.5f)) return;
  checkFalling = true;
  SetAniFalling();
  ResetCameraLag();
}

void HeroController::ColliderObjectSlowSpeed() {
  if (Modules::statusGame != StatusGame::play || Modules::gameGuide == "YES") return;
  Modules::distanceEnemy = std::max(0, Modules::distanceEnemy - 1);
  if (Modules::distanceEnemy != 0) {
    if (!InFlight()) Modules::speedAddMoreUse = Modules::speedSlowCollider;
    // Each stumble is won back on its own, timeFarEnemy seconds later.
    Invoke("UpdateFarEnemy", static_cast<float>(Modules::timeFarEnemy));
  } else if (Modules::useSkis) {
    // Caught on a hoverboard: the hoverboard goes and the chaser falls back.
    CloseHoverboardPanels();
    Modules::distanceEnemy = 2;
    statusHero = StatusHero::run;
  } else {
    ColliderWithBarrier(TypeFalling::policeCatch);
  }
  Modules::PlayAudioClipFree(Modules::audioCollider, false);
}

void HeroController::UpdateFarEnemy() {
  Modules::distanceEnemy = std::min(2, Modules::distanceEnemy + 1);
}

void HeroController::RebornSkis() {
  PlayParticles(Modules::parSkisCollider);
  Modules::PlayAudioClipFree(Modules::audioParColSkis, false);
  if (SceneObject* hero = Modules::mainCharacter.Get()) {
    ClearTrackAround(GetWorld(), hero->Position(), Modules::rangeReborn * Modules::speedGame);
  }
  // The hoverboard's model and flag go when its closed panel ends it.
  CloseHoverboardPanels();
  Modules::distanceEnemy = 2;
  statusHero = StatusHero::run;
}

void HeroController::ColliderWithBarrier(TypeFalling typeDie) {
  if (Modules::statusGame == StatusGame::stop) return;
  if (Modules::useBonus) {
    // A crash on the bonus road only ends the bonus road.
    if (!CallRoutine("SetDownBonusRoad", 1))
      platform::Log::Debug("hero: a crash on the bonus road has no ending to call yet");
    return;
  }
  mesStartJump = false;
  doneJumpHero = true;
  SetBackObjectFollow();
  if (doneBackHero) {
    // Pushed back into the lane it came from while it falls.
    BackHero(1.0f);
    doneMoveLeftRight = true;
    stopMoveLeftRight = true;
  }
  CancelInvoke();

  float delay = 1.0f;
  switch (typeDie) {
    case TypeFalling::front:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieFront, TypeAniRun::dieFront, false, 1.0f, 0, -1);
      break;
    case TypeFalling::back:
      statusHero = StatusHero::fallA;
      CallAniNew(aniDieBack, TypeAniRun::dieBack, false, 1.0f, 0, -1);
      break;
    case TypeFalling::backScene:
      statusHero = StatusHero::fallB;
      CallAniNew(aniDieBackScene, TypeAniRun::dieBackScene, false, 1.0f, 0, -1);
      if (CameraController* camera = Camera()) camera->timeFollow = 0.01f;
      delay = 2.0f;
      break;
    default:
      statusHero = StatusHero::fallC;
      CallAniNew(aniDieCatch, TypeAniRun::dieCatch, false, 1.0f, 0, -1);
      Modules::distanceEnemy = 0;
      if (PageMainGame* page = FindPageMainGame()) {
        if (SceneObject* chaser = page->createEnemyLeft.Get()) {
          if (auto* enemy = chaser->GetBehaviour<EnemyController>()) enemy->SetNearFarPoint(false);
        }
      }
      delay = 3.0f;
      break;
  }
  if (SceneObject* panel = Modules::panelChallenge.Get()) panel->SetActive(false);
  Modules::statusGame = StatusGame::over;
  Invoke("ShowBoxSaveMe", delay);
}

void HeroController::ShowBoxSaveMe() {
  // A save-me, a return to the menu or a stop meanwhile: nothing to offer.
  if (Modules::statusGame != StatusGame::over) return;
  SceneObject* box = Modules::mesSaveMeBox.Get();
  if (box == nullptr) return;
  box->SetActive(true);
  if (auto* animator = box->GetBehaviour<platform::Animator>()) animator->SetTrigger("TriOpen");
  box->SendMessage("StartShowMessage");
}

void HeroController::ShowPanelCrack() {
  SceneObject* panel = Modules::panelCrackGlass.Get();
  if (panel == nullptr || panel->ActiveSelf()) return;
  panel->SetActive(true);
  Modules::PlayAudioClipFree(Modules::audioBrokenGlass, false);
  ResetCameraLag();
}

void HeroController::GetCollWhenBack() {
  listCollCheck.clear();
  auto* physics = GetWorld().Find<platform::PhysicsWorld>();
  if (physics == nullptr) return;
  const int barrierLayer = GetWorld().NameToLayer("ZNV-Barrier");
  if (barrierLayer < 0) return;
  physics->SyncTransforms();
  for (platform::Collider* collider : physics->OverlapSphere(Object().Position(), kBackCheckRadius,
                                                             physics->MaskOf({"ZNV-Barrier"}))) {
    if (collider->Object().Layer() == barrierLayer)
      listCollCheck.push_back(collider->Object().Handle());
  }
}

void HeroController::SetStopGame() {
  SetRigibodyNormal();
  CallAniNew(aniIdleMenu, TypeAniRun::idleMenu, true, 1.0f, 0, 1.0f);
  statusHero = StatusHero::fallB;
  Modules::statusGame = StatusGame::stop;
  CancelInvoke();
}

}  // namespace tramvolta
