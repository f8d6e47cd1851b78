// The chaser's run: the hero's path replayed a few physics steps late, the near and far
// moves with their sounds, the clips it copies from the hero and the one it ends a run with.
#include "runner/enemy_controller.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/world.h"
#include "platform/render/blob_shadow.h"
#include "state/modules.h"

namespace tramvolta {

namespace {

// How fast the chaser closes on its replayed place across and up: a fraction of the gap per
// second, so the steps of the physics recording do not show as jerks.
constexpr float kFollowRate = 20.0f;

bool RunNotBegun(StatusGame status) {
  return status == StatusGame::menu || status == StatusGame::start || status == StatusGame::pause;
}

// The hero of this run, its place and its state are read from here.
platform::SceneObject* HeroObject() {
  return Modules::mainCharacter.Get();
}

}  // namespace

void EnemyController::OnCreated() {
  CallAniNew(aniIdleStart, StatusHero::idle, true, 1.0f, 0, -1);
}

platform::ClipState* EnemyController::StateOf(const ClipRef& clip) {
  platform::ClipPlayer* player = aniEnemy.Get();
  if (player == nullptr || clip == nullptr) return nullptr;
  return player->State(clip->name);
}

float EnemyController::CallAniMenu(const ClipRef& clip, float speedAni) {
  platform::ClipState* state = StateOf(clip);
  if (state == nullptr) return 0;
  state->SetSpeed(speedAni);
  aniEnemy->Play(clip->name);
  return speedAni != 0 ? state->Length() / speedAni : 0;
}

void EnemyController::PlayClip(const ClipRef& clip, bool loopAni, float speedMore, float speedAdd,
                               float maxSpeed) {
  platform::ClipState* state = StateOf(clip);
  if (state == nullptr) return;
  float speed = numEditSpeed * speedMore + speedAdd;
  if (maxSpeed != -1) speed = std::min(speed, maxSpeed);
  state->SetSpeed(speed);
  state->SetTime(0);
  state->SetWrapMode(loopAni ? platform::WrapMode::loop : platform::WrapMode::once);
  aniEnemy->Play(clip->name);
}

void EnemyController::CallAniNew(const ClipRef& clip, StatusHero typeAni, bool loopAni,
                                 float speedMore, float speedAdd, float maxSpeed) {
  if (StateOf(clip) == nullptr) return;
  mesRunAniNow = typeAni;
  PlayClip(clip, loopAni, speedMore, speedAdd, maxSpeed);
}

// The blob shadow goes with the model: a shadow without a figure would give the hidden
// chaser away.
void EnemyController::ShowMesh() {
  if (Modules::useBonus) return;
  for (const platform::ObjectHandle& child : Object().Children()) {
    if (platform::SceneObject* c = child.Get()) c->SetActive(true);
  }
  if (auto* shadow = Object().GetBehaviour<platform::BlobShadow>()) shadow->SetEnabled(true);
}

void EnemyController::HideMesh() {
  for (const platform::ObjectHandle& child : Object().Children()) {
    if (platform::SceneObject* c = child.Get()) c->SetActive(false);
  }
  if (auto* shadow = Object().GetBehaviour<platform::BlobShadow>()) shadow->SetEnabled(false);
}

bool EnemyController::Holding() const {
  return GetWorld().GetTime().timeScale == 0 || RunNotBegun(Modules::statusGame);
}

void EnemyController::ReStart(bool firstStart) {
  overGame = false;
  // The ring takes the whole delay, so the recording allocates nothing during the run.
  const std::size_t delay = static_cast<std::size_t>(std::max(timeDelayFollow, 1));
  stepHero.Reset(delay);
  aniHero.Reset(delay);
  // Placed where the distance says, so that distance needs no move and no sound of its own;
  // a move left over from the run before would drag it away again.
  mesMoveNearFar = false;
  if (Modules::distanceEnemy != 0) oldDistanceEnemy = Modules::distanceEnemy;
  SetNearFarPoint(true);
  myHero = platform::BehaviourRef<HeroController>(Modules::mainCharacter);
  if (platform::SceneObject* hero = HeroObject()) {
    detalPoint = hero->Position() - Object().Position();
  } else {
    detalPoint = {};
  }
  if (!firstStart) {
    CallAniNew(aniRun, StatusHero::run, true, 1.0f, Modules::moreSpeedAni, Modules::maxSpeedAni);
  }
}

void EnemyController::SetNearFarPoint(bool newPointX) {
  const platform::Vector3 now = Object().Position();
  const bool near = Modules::distanceEnemy < 2;
  platform::SceneObject* hero = HeroObject();
  const platform::Vector3 place{newPointX ? pointX : now.x,
                                hero != nullptr ? hero->Position().y : now.y,
                                near ? pointZNear : pointZFar};
  Object().SetPosition(place);
  pointNewEnemy = place;
  if (near) {
    ShowMesh();
  } else {
    HideMesh();
  }
}

void EnemyController::OnFixedStep() {
  if (Holding()) return;
  HeroController* hero = Hero();
  if (hero == nullptr) return;
  stepHero.PushBack(hero->Object().Position());
  aniHero.PushBack(hero->statusHero);
  if (stepHero.Size() < static_cast<std::size_t>(std::max(timeDelayFollow, 0))) return;
  platform::Vector3 p = stepHero.Front() - detalPoint;
  // Once the run is over it slides into the lane the hero last settled in.
  if (Modules::statusGame == StatusGame::over) p.x = hero->oldPointBefore.x;
  pointNewEnemy = {p.x, p.y, Object().Position().z};
  mesRunAniNow = aniHero.Front();
  stepHero.PopFront();
  aniHero.PopFront();
}

void EnemyController::OnFrame() {
  if (Holding()) return;
  const float dt = GetWorld().GetTime().deltaTime;

  // The end-of-run clip, once, matching how the hero went down.
  if ((Modules::statusGame == StatusGame::over || Modules::statusGame == StatusGame::stop) &&
      !overGame) {
    if (HeroController* hero = Hero()) {
      switch (hero->statusHero) {
        case StatusHero::fallC:
          CallAniNew(aniAttack, StatusHero::fallC, false, 1.0f, 0, -1);
          overGame = true;
          break;
        case StatusHero::fallB:
          CallAniNew(aniStan, StatusHero::fallB, false, 1.0f, 0, -1);
          overGame = true;
          break;
        case StatusHero::fallA:
          CallAniNew(aniStan, StatusHero::fallA, false, 1.0f, 0, -1);
          overGame = true;
          break;
        default:
          break;
      }
    }
  }

  if (Modules::distanceEnemy != oldDistanceEnemy && Modules::distanceEnemy != 0) {
    oldDistanceEnemy = Modules::distanceEnemy;
    MoveNearFarFollow();
  }
  RunMoveNearFarFollow();

  const platform::Vector3 now = Object().Position();
  const float t = std::min(dt * kFollowRate, 1.0f);
  Object().SetPosition(
      {now.x + (pointNewEnemy.x - now.x) * t, now.y + (pointNewEnemy.y - now.y) * t, now.z});

  if (mesRunAniNow != mesRunAniOld && Modules::statusGame == StatusGame::play) {
    PlayAnimation();
    mesRunAniOld = mesRunAniNow;
  }
  ReturnRunBasic();
}

void EnemyController::MoveNearFarFollow() {
  speedMove = static_cast<float>(speedMoveNearFar) * Modules::speedGame;
  if (oldDistanceEnemy == 1) {
    if (playAudio) Modules::PlayAudioClipFree(Modules::audioPoNear, false);
    pointFinalMove = pointZNear;
    sightCheckMove = 1;
    ShowMesh();
  } else if (oldDistanceEnemy == 2) {
    // It stays in view until it has dropped back.
    if (playAudio) Modules::PlayAudioClipFree(Modules::audioPoFar, false);
    pointFinalMove = pointZFar;
    sightCheckMove = -1;
  }
  mesMoveNearFar = true;
}

void EnemyController::RunMoveNearFarFollow() {
  if (!mesMoveNearFar) return;
  platform::Vector3 p = Object().Position();
  const float step = speedMove * GetWorld().GetTime().deltaTime;
  const float gap = pointFinalMove - p.z;
  p.z = std::abs(gap) <= step ? pointFinalMove : p.z + (gap > 0 ? step : -step);
  Object().SetPosition(p);
  if ((pointFinalMove - p.z) * static_cast<float>(sightCheckMove) <= 0) {
    mesMoveNearFar = false;
    if (oldDistanceEnemy == 2) HideMesh();
  }
}

void EnemyController::PlayAnimation() {
  switch (mesRunAniNow) {
    case StatusHero::run:
      CallAniNew(aniRun, StatusHero::run, true, 1.0f, Modules::moreSpeedAni, Modules::maxSpeedAni);
      break;
    case StatusHero::jump:
      CallAniNew(aniJump, StatusHero::jump, false, 1.0f, 0, -1);
      break;
    case StatusHero::fall:
      CallAniNew(aniFall, StatusHero::fall, false, 1.0f, 0, -1);
      break;
    default:
      break;
  }
}

void EnemyController::ReturnRunBasic() {
  if (Modules::statusGame == StatusGame::over) return;
  platform::ClipPlayer* player = aniEnemy.Get();
  if (player == nullptr || player->IsPlaying()) return;
  if (mesRunAniNow != StatusHero::fall) PlayAnimation();
}

}  // namespace tramvolta
