// The chaser: the figure that runs behind the hero replaying its moves a few physics steps
// late. It records the hero's place and state every physics step, replays the oldest entry,
// moves between its near and far distance as the hero stumbles and recovers, and plays the
// catch or the stunned clip when the run ends.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "runner/hero_controller.h"
#include "runner/hero_types.h"

namespace tramvolta {

// A first-in first-out buffer on a ring of slots: one append and one removal per physics step
// allocate nothing once the ring has the size of the delay.
template <class T>
class FifoRing {
 public:
  void Reset(std::size_t capacity) {
    slots_.assign(capacity == 0 ? 1 : capacity, T{});
    head_ = 0;
    count_ = 0;
  }
  void PushBack(const T& value) {
    if (count_ == slots_.size()) Grow();
    slots_[(head_ + count_) % slots_.size()] = value;
    ++count_;
  }
  // The oldest entry; only when not empty.
  const T& Front() const { return slots_[head_]; }
  void PopFront() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::size_t Capacity() const { return slots_.size(); }

 private:
  // Only when the delay grew after the ring was made: the entries keep their order.
  void Grow() {
    std::vector<T> bigger;
    bigger.reserve(slots_.size() * 2 + 1);
    for (std::size_t i = 0; i < count_; ++i)
      bigger.push_back(slots_[(head_ + i) % slots_.size()]);
    bigger.resize(slots_.size() * 2 + 1);
    slots_ = std::move(bigger);
    head_ = 0;
  }

  std::vector<T> slots_ = std::vector<T>(1);
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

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
    r.Add("ReStart", &EnemyController::ReStart);
    r.Add("SetNearFarPoint", &EnemyController::SetNearFarPoint);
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
  FifoRing<platform::Vector3> stepHero;  // the hero's places, oldest first
  FifoRing<StatusHero> aniHero;          // its states, in the same order
  int oldDistanceEnemy = 1;
  bool mesMoveNearFar = false;
  bool overGame = false;
  platform::BehaviourRef<HeroController> myHero;
  platform::Vector3 pointNewEnemy;
  float speedMove = 1.0f;
  float pointFinalMove = 1.0f;
  int sightCheckMove = 1;

  // Records the hero every physics step and replays the entry timeDelayFollow − 1 steps old.
  void OnFixedStep() override;
  // The end-of-run clip, the near and far moves, the replayed place and clip.
  void OnFrame() override;
  // Ready for a run: the path forgotten, placed by the chaser distance, running (unless
  // firstStart).
  void ReStart(bool firstStart);
  // At the near distance (visible) or the far one (hidden), at the hero's height; at pointX
  // when newPointX, else where it is across the track.
  void SetNearFarPoint(bool newPointX);
  // PlayClip, remembering `typeAni` as the state being replayed.
  void CallAniNew(const ClipRef& clip, StatusHero typeAni, bool loopAni, float speedMore,
                  float speedAdd, float maxSpeed);
  // Starts the move towards the distance oldDistanceEnemy asks for, with its sound.
  void MoveNearFarFollow();
  // One frame of that move; the model hidden on arriving far.
  void RunMoveNearFarFollow();
  // The clip of the replayed state: run, jump or fall.
  void PlayAnimation();
  // A finished jump clip plays again while the replayed state stays a jump; a finished clip
  // of another state gives way to its clip again.
  void ReturnRunBasic();

  // Shows the model (every direct child), except on the bonus road; hides it.
  void ShowMesh();
  void HideMesh();

 private:
  platform::ClipState* StateOf(const ClipRef& clip);
  // The clock stands still (the pause box) or the run has not begun: nothing moves.
  bool Holding() const;
  HeroController* Hero() const { return myHero.Get(); }
};

}  // namespace tramvolta
