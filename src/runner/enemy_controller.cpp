// The chaser's clips and its model's visibility.
#include "runner/enemy_controller.h"

#include <algorithm>

#include "state/modules.h"

namespace tramvolta {

void EnemyController::OnCreated() {
  PlayClip(aniIdleStart, true, 1.0f, 0, -1);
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

void EnemyController::ShowMesh() {
  if (Modules::useBonus) return;
  for (const platform::ObjectHandle& child : Object().Children()) {
    if (platform::SceneObject* c = child.Get()) c->SetActive(true);
  }
}

void EnemyController::HideMesh() {
  for (const platform::ObjectHandle& child : Object().Children()) {
    if (platform::SceneObject* c = child.Get()) c->SetActive(false);
  }
}

void EnemyController::OnFixedStep() {}
void EnemyController::OnFrame() {}
void EnemyController::ReStart(bool) {}
void EnemyController::SetNearFarPoint(bool) {}
void EnemyController::CallAniNew(const ClipRef&, StatusHero, bool, float, float, float) {}

}  // namespace tramvolta
