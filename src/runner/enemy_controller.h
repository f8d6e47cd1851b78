// The chaser: the figure that runs behind the hero replaying its moves a few physics steps
// late. This holds what a chaser model sets in its template (its clips, its speeds, its near
// and far places) and plays its clips; following the hero comes with the run.
#pragma once

#include <deque>

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "runner/hero_controller.h"
#include "runner/hero_types.h"

namespace tramvolta {

class EnemyController final : public platform::BehaviourOf<EnemyController> {
 public:
  using ClipRef = platform::ResourceRef<platform::AnimationClip>;

  platform::BehaviourRef<platform::ClipPlayer> aniEnemy;  // the model's player
  ClipRef aniRun;
  ClipRef aniJump;
  ClipRef aniFall;
  ClipRef aniStan;       // stunned, after the hero's own crash
  ClipRef aniAttack;     // the catch, when the hero is caught
  ClipRef aniIdleStart;  // idle on the menu

  float numEditSpeed = 0.75f;  // base playback speed of every clip
  int timeDelayFollow = 10;    // physics steps the chaser runs behind the hero's path
  bool playAudio = true;       // the near and far sounds
  int speedMoveNearFar = 15;   // units a second at game speed 1
  float pointZNear = 0;        // z close behind the hero (the larger)
  float pointZFar = 0;         // z out of view
  float pointX = 0;            // x at the run start

  static void DeclareFields(platform::FieldsOf<EnemyController>& f) {
    f.Add("aniEnemy", &EnemyController::aniEnemy);
    f.Add("aniRun", &EnemyController::aniRun).Add("aniJump", &EnemyController::aniJump);
    f.Add("aniFall", &EnemyController::aniFall).Add("aniStan", &EnemyController::aniStan);
    f.Add("aniAttack", &EnemyController::aniAttack);
    f.Add("aniIdleStart", &EnemyController::aniIdleStart);
    f.Add("numEditSpeed", &EnemyController::numEditSpeed);
    f.Add("timeDelayFollow", &EnemyController::timeDelayFollow);
    f.Add("playAudio", &EnemyController::playAudio);
    f.Add("speedMoveNearFar", &EnemyController::speedMoveNearFar);
    f.Add("pointZNear", &EnemyController::pointZNear).Add("pointZFar", &EnemyController::pointZFar);
    f.Add("pointX", &EnemyController::pointX);
  }
  static void DeclareRoutines(platform::RoutinesOf<EnemyController>& r) {
    r.Add("ShowMesh", &EnemyController::ShowMesh).Add("HideMesh", &EnemyController::HideMesh);
  }

  // The menu idle, looping, from the moment the chaser exists.
  void OnCreated() override;

  // Plays a clip at `speedAni` without touching its wrap mode or time; returns the seconds
  // one cycle takes at that speed, 0 when the player or the clip is missing.
  float CallAniMenu(const ClipRef& clip, float speedAni);
  // Plays a clip from its start at numEditSpeed × speedMore + speedAdd, held to maxSpeed
  // unless that is −1; once or looping. Nothing when the player or the clip is missing.
  void PlayClip(const ClipRef& clip, bool loopAni, float speedMore, float speedAdd, float maxSpeed);

  // The run: the hero's path replayed timeDelayFollow physics steps late, the near and far
  // moves, the end-of-run clips.
  StatusHero mesRunAniNow = StatusHero::run;
  StatusHero mesRunAniOld = StatusHero::run;
  platform::Vector3 detalPoint;
  std::deque<platform::Vector3> stepHero;
  std::deque<StatusHero> aniHero;
  int oldDistanceEnemy = 1;
  bool mesMoveNearFar = false;
  bool overGame = false;
  platform::BehaviourRef<HeroController> myHero;
  platform::Vector3 pointNewEnemy;
  float speedMove = 1.0f;
  float pointFinalMove = 1.0f;
  int sightCheckMove = 1;

  void OnFixedStep() override;
  void OnFrame() override;
  void ReStart(bool firstStart);
  void SetNearFarPoint(bool newPointX);
  void CallAniNew(const ClipRef& clip, StatusHero typeAni, bool loopAni, float speedMore,
                  float speedAdd, float maxSpeed);

  // Shows the model (every direct child), except on the bonus road; hides it.
  void ShowMesh();
  void HideMesh();

 private:
  platform::ClipState* StateOf(const ClipRef& clip);
};

}  // namespace tramvolta
