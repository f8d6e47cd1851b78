// The hero's movement: lane changes, jumps, the roll, falls, landings and the bounce back,
// each a straight step towards its target every frame, and the choice of the clip that fits
// the action and the power-ups the hero carries.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "localisation/all_languages.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_geometry.h"
#include "platform/ui/text.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "state/modules.h"
#include "world/bonus_road_down.h"

namespace tramvolta {

using platform::SceneObject;
using platform::Vector3;

namespace {

// The lanes beyond which the hero has left the track, and the depth below which it has
// fallen out of the world.
constexpr float kTrackHalfWidth = 10;
constexpr float kWorldFloor = -50;
// Tested before kWorldFloor and only while useBonus is set.
constexpr float kBonusRoadFloor = -5;
// How far below the ray's start a landing counts as near enough not to fall.
constexpr float kNearGround = 5.5f;
// A super-sneaker jump needs this much room above its top.
constexpr float kPowerJumpHeadroom = 3.6f;
// The climb slows by this much of its speed every frame, up to a third.
constexpr float kClimbSlowStep = 0.01f;
// A divisor that starts at 1 for each jump and is raised before each step: the tenth frame of a
// climb divides speedJump by 1.1, and from the fiftieth on it is divided by 1.5, which leaves two
// thirds of the speed.
constexpr float kClimbSlowMax = 1.5f;
constexpr float kCameraLevelSpeed = 70;  // degrees per second
// Downward pushes: after an action on the ground, and the slam of a roll in mid-air.
constexpr float kSettlePush = 7;
// Both pushes are multiplied by speedGame * numSpeedAct in AddForceHero. With speedGame 1 and
// numSpeedAct 2 the slam sets 40 units a second downwards and the settling push 14.
constexpr float kSlamPush = 20;
// The ground search restarts this far below a hit that is not ground, a few times at most.
constexpr float kGroundRayRestart = 0.1f;
constexpr int kGroundRayCasts = 6;
// How far a running hero is lifted onto a runnable surface it has sunk into, and how deep it
// may sink before it is (resting contact sinks a little).
constexpr float kStepUpHeight = 0.8f;
constexpr float kStepUpSlack = 0.05f;

constexpr std::array<std::string_view, 7> kPowerUpModels = {
    "Skis", "ShoeLeft", "ShoeRight", "Magnet", "Rocket", "Parasol", "Cable"};

// These tests compare positions in the TypeAniRun enum, so inserting or reordering its values
// changes which clips count as running, jumping or falling.
bool IsGroundRun(TypeAniRun a) {
  return a >= TypeAniRun::runNormal && a <= TypeAniRun::runJumper;
}
bool IsJumpClip(TypeAniRun a) {
  return a >= TypeAniRun::jumpNormal && a <= TypeAniRun::jumpSkisMagnetPower;
}
bool IsJumpOrFallClip(TypeAniRun a) {
  return a >= TypeAniRun::jumpNormal && a <= TypeAniRun::fallJumper;
}
// The balloon is not among these. While one of the three is in use, jumps, rolls, the hoverboard
// and the check for a fall after an action are refused.
bool Flying() {
  return Modules::useJumper || Modules::useRocket || Modules::useCable;
}
bool InPlay() {
  return Modules::statusGame == StatusGame::play;
}

// The last step lands exactly on the target instead of passing it: from x 0 to x 5 a maxStep of
// 0.3 gives 0.3, and one of 6 gives 5. The step is shared by the three axes, so a drift in z that
// is being corrected uses up part of it.
Vector3 StepTowards(const Vector3& from, const Vector3& to, float maxStep) {
  const Vector3 d = to - from;
  const float length = d.Length();
  if (length <= maxStep || length == 0) return to;
  return from + d * (maxStep / length);
}

// May return null when neither the services nor the world has a physics world; the callers test
// for it.
platform::PhysicsWorld* Physics(const platform::World& world) {
  if (platform::PhysicsWorld* p = platform::Services::Current().physics) return p;
  return world.Find<platform::PhysicsWorld>();
}

// Every layer but the hero's own: its capsule, its hoverboard and its power-up models are
// never the ground or the ceiling.
platform::LayerMask GroundMask(const platform::World& world) {
  // Without that layer the index is negative and no bit can be made from it, so the mask falls
  // back to all layers.
  const int hero = world.NameToLayer("ZNV-Hero");
  return hero < 0 ? platform::kAllLayers : ~platform::LayerBit(hero);
}

// The search starts at the object itself and then climbs, so a ray that hits a child collider
// still finds the behaviour on its parent. A null object gives null.
template <class T>
T* FindInParents(SceneObject* object) {
  for (SceneObject* o = object; o != nullptr; o = o->Parent()) {
    if (T* t = o->GetBehaviour<T>()) return t;
  }
  return nullptr;
}

// Points on the border count as inside.
bool Contains(const platform::Aabb& box, const Vector3& p) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y &&
         p.z >= box.min.z && p.z <= box.max.z;
}

// The tutorial: the swipe each step waits for, the hint that follows and where the arrow
// then points (no angle: the arrow goes).
struct GuideRow {
  // The same numbers as addMoreMove: 1 left, 2 right, 3 up, 4 down.
  int swipe;
  int atStep;
  const AllLanguages::Texts& (*hint)();
  bool arrowShown;
  float arrowAngle;
};
// A row applies only when both its swipe and its step match, which fixes the order left, right,
// up, down. A swipe up at step 0 matches no row and leaves the tutorial where it is, though the
// jump itself still happens.
const std::array<GuideRow, 4> kGuide = {{
    {1, 0, &AllLanguages::playSwipeRight, true, 180},
    {2, 1, &AllLanguages::playSwipeUp, true, 270},
    {3, 2, &AllLanguages::playSwipeDown, true, 90},
    {4, 3, &AllLanguages::playUseHoverboard, false, 0},
}};

// The clip each running style plays for an action; a style without a row plays none.
using Hero = HeroController;
// Member pointers let one constant table serve whichever hero calls it. `plays` is the value
// CallAniNew records in mesAniRunNow.
struct StyleClip {
  TypeAniRun style;
  Hero::Clip Hero::*clip;
  TypeAniRun plays;
};
struct StyleClipList {
  TypeAniRun style;
  Hero::ClipList Hero::*clips;
  TypeAniRun plays;
};
using T = TypeAniRun;
// The rows for runSkis and runSkisMagnet have to stay: SetReturnRunBasic uses the result of
// ForStyle for these two without a null test.
constexpr std::array<StyleClip, 9> kRunClips = {{
    {T::runNormal, &Hero::aniRunNormal, T::runNormal},
    {T::runMagnet, &Hero::aniRunMagnet, T::runMagnet},
    {T::runSkis, &Hero::aniRunSkis, T::runSkis},
    {T::runSkisMagnet, &Hero::aniRunSkisMagnet, T::runSkisMagnet},
    {T::runRocket, &Hero::aniRunRocket, T::runRocket},
    {T::runRocketMagnet, &Hero::aniRunRocketMagnet, T::runRocketMagnet},
    {T::runCable, &Hero::aniRunCable, T::runCable},
    {T::runCableMagnet, &Hero::aniRunCableMagnet, T::runCableMagnet},
    {T::runJumper, &Hero::aniRunJumper, T::runJumper},
}};
// The tables for falls, rolls and jumps cover the four ground styles. For a flight style ForStyle
// returns null and the clip that is playing goes on.
constexpr std::array<StyleClip, 4> kFallClips = {{
    {T::runNormal, &Hero::aniFallNormal, T::fallNormal},
    {T::runMagnet, &Hero::aniFallMagnet, T::fallMagnet},
    {T::runSkis, &Hero::aniFallSkis, T::fallSkis},
    {T::runSkisMagnet, &Hero::aniFallSkisMagnet, T::fallSkisMagnet},
}};
constexpr std::array<StyleClipList, 4> kRollClips = {{
    {T::runNormal, &Hero::aniDownNormal, T::downNormal},
    {T::runMagnet, &Hero::aniDownMagnet, T::downMagnet},
    {T::runSkis, &Hero::aniDownSkis, T::downSkis},
    {T::runSkisMagnet, &Hero::aniDownSkisMagnet, T::downSkisMagnet},
}};
constexpr std::array<StyleClipList, 4> kJumpClips = {{
    {T::runNormal, &Hero::aniJumpNormal, T::jumpNormal},
    {T::runMagnet, &Hero::aniJumpMagnet, T::jumpMagnet},
    {T::runSkis, &Hero::aniJumpSkis, T::jumpSkis},
    {T::runSkisMagnet, &Hero::aniJumpSkisMagnet, T::jumpSkisMagnet},
}};
constexpr std::array<StyleClipList, 4> kPowerJumpClips = {{
    {T::runNormal, &Hero::aniJumpPower, T::jumpPower},
    {T::runMagnet, &Hero::aniJumpMagnetPower, T::jumpMagnetPower},
    {T::runSkis, &Hero::aniJumpSkisPower, T::jumpSkisPower},
    {T::runSkisMagnet, &Hero::aniJumpSkisMagnetPower, T::jumpSkisMagnetPower},
}};
// runCable and runCableMagnet are found in the clip lists below instead. runJumper is in neither
// kind of table, so a lane change in that style moves the hero without a new clip.
constexpr std::array<StyleClip, 6> kLeftClips = {{
    {T::runNormal, &Hero::aniLeftNormal, T::moveNormalLeft},
    {T::runMagnet, &Hero::aniLeftMagnet, T::moveMagnetLeft},
    {T::runSkis, &Hero::aniLeftSkis, T::moveSkisLeft},
    {T::runSkisMagnet, &Hero::aniLeftSkisMagnet, T::moveSkisMagnetLeft},
    {T::runRocket, &Hero::aniLeftRocket, T::moveRocketLeft},
    {T::runRocketMagnet, &Hero::aniLeftRocketMagnet, T::moveRocketMagnetLeft},
}};
constexpr std::array<StyleClip, 6> kRightClips = {{
    {T::runNormal, &Hero::aniRightNormal, T::moveNormalRight},
    {T::runMagnet, &Hero::aniRightMagnet, T::moveMagnetRight},
    {T::runSkis, &Hero::aniRightSkis, T::moveSkisRight},
    {T::runSkisMagnet, &Hero::aniRightSkisMagnet, T::moveSkisMagnetRight},
    {T::runRocket, &Hero::aniRightRocket, T::moveRocketRight},
    {T::runRocketMagnet, &Hero::aniRightRocketMagnet, T::moveRocketMagnetRight},
}};
// The hoverbike leans one of two ways at random.
constexpr std::array<StyleClipList, 2> kLeftClipLists = {{
    {T::runCable, &Hero::aniLeftCable, T::moveCableLeft},
    {T::runCableMagnet, &Hero::aniLeftCableMagnet, T::moveCableMagnetLeft},
}};
constexpr std::array<StyleClipList, 2> kRightClipLists = {{
    {T::runCable, &Hero::aniRightCable, T::moveCableRight},
    {T::runCableMagnet, &Hero::aniRightCableMagnet, T::moveCableMagnetRight},
}};

// The result points into the table, so the tables have to outlive it, as these constants do. Null
// means that the style has no clip for the action.
template <class Row, std::size_t N>
const Row* ForStyle(const std::array<Row, N>& rows, TypeAniRun style) {
  for (const Row& row : rows) {
    if (row.style == style) return &row;
  }
  return nullptr;
}

}  // namespace

// ---- Creation and the frame. ----

void HeroController::OnCreated() {
  // Taken once, before a roll can squash the shape. MoveDown computes the squashed size from these
  // values and ResetDown puts them back; without a shape the header defaults of 1, 1 and 0.5
  // remain.
  if (SceneObject* shape = myCollider.Get()) {
    originScaleX = shape->LocalScale().x;
    originScaleY = shape->LocalScale().y;
    originPointY = shape->LocalPosition().y;
  }
}

// The steps also run outside play, because the bonus lift climbs while statusGame is bonusEffect.
// A step may change statusGame, as the end of that lift does, so InPlay() is asked after them and
// guards just the tests for leaving the track.
void HeroController::OnFrame() {
  if (OnlyShowMenu() || Modules::statusGame == StatusGame::stop) return;
  ReturnRunBasic();
  MoveLeftRightStep();
  JumpStep();
  BackStep();
  StepOntoGround();
  BalloonStep();
  // RemoveForceHero(true) puts the body to sleep when a jump or a bounce back starts; it is woken
  // here so that physics goes on simulating it.
  if (platform::Rigidbody* body = Body(); body != nullptr && body->IsSleeping()) body->WakeUp();
  if (!InPlay()) return;

  const Vector3 p = Object().Position();
  if (Modules::useBonus && p.y < kBonusRoadFloor && EndBonusRoadByFall()) return;
  // With lanes 5 apart the outer ones lie at x -5 and 5, well inside the limit of 10. The hero's
  // origin is what is tested, not its collider.
  if (p.y < kWorldFloor || p.x > kTrackHalfWidth || p.x < -kTrackHalfWidth) {
    Modules::startViewOnline = false;
    // The status leaves play before the call, so InPlay() already answers false inside
    // HandleGameOver, and later frames do not come back here while the run stays over.
    Modules::statusGame = StatusGame::over;
    Modules::HandleGameOver();
  }
}

void HeroController::ReStart() {
  if (OnlyShowMenu()) return;
  ResetCameraLag();
  ResetStatus();
  ResetDown(false, false);
  numberLaneNew = numberLaneOld = 0;
  handleJumpSkisWall = 0;
  addMoreMove = 0;
  PlaceHero({0, Object().Position().y, 0});
  // Read after PlaceHero, so that a first bounce back returns to the middle lane and not to where
  // the last run ended.
  oldPointBefore = Object().Position();
  overBonusRoad = false;
  checkFalling = false;
  // A run that ended in mid-flight left the body to its script; a new one runs on the ground.
  SetRigibodyNormal();
  AddForceHero(kSettlePush);
  typeAniRun = TypeAniRun::runNormal;
  statusHero = StatusHero::run;
  CallAniRun(aniRunNormal, TypeAniRun::runNormal);
  // Drops what an earlier run left scheduled. It has to come before the two calls below, which
  // would otherwise be cancelled with the rest.
  CancelInvoke();
  Invoke("UpdateFarEnemy", static_cast<float>(Modules::timeFarEnemy));
  InvokeRepeating("CheckCeintBlock", 0.5f, 0.5f);
}

// The start flags drive the frame steps and the done flags let new swipes in, so both sets change
// together. Leaving doneMoveLeftRight false, for example, would make ChangeLane refuse or merely
// remember further side swipes.
void HeroController::ResetStatus() {
  mesStartMove = mesStartJump = mesStartBack = false;
  doneMoveLeftRight = doneJumpHero = doneBackHero = true;
}

// ---- Back to running. ----

void HeroController::ReturnRunBasic() {
  // This copy serves the first test only. The branch below may change statusGame, so the later
  // tests read it afresh.
  const StatusGame status = Modules::statusGame;
  if (status == StatusGame::flyScene &&
      (mesAniRunNow == TypeAniRun::balloonUp || mesAniRunNow == TypeAniRun::balloonDown) &&
      !IsClipPlaying()) {
    if (mesAniRunNow == TypeAniRun::balloonDown) {
      SetReturnRunBasic(true);
      Modules::statusGame = StatusGame::play;
    } else {
      CallAniNew(aniDriver, TypeAniRun::balloonDriver, true, 1, 0, Modules::maxSpeedAni);
      StartBalloonClimb();
    }
  }
  if (Modules::statusGame == StatusGame::over && statusHero == StatusHero::fallB &&
      !IsClipPlaying()) {
    ShowPanelCrack();
  }
  // Run clips loop and are left out by IsGroundRun. This catches clips played once, such as a lane
  // change or a roll, when they reach their end.
  if (InPlay() && !IsGroundRun(mesAniRunNow) && !IsClipPlaying()) SetReturnRunBasic(true);
}

// Leaves early in three cases. If standing up from a roll starts a fall, the fall clip has to go
// on; overBonusRoad holds the current clip; and a jump or fall clip that merely ran out does not
// mean the hero has landed. A caller passing false for autoReturn skips that last test.
void HeroController::SetReturnRunBasic(bool autoReturn) {
  if (ResetDown(true, true)) return;
  if (overBonusRoad) return;
  if (autoReturn && IsJumpOrFallClip(mesAniRunNow)) return;
  const bool onBoard = typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet;
  if (mesAniRunNow == TypeAniRun::callSkis) {
    // The board has just been called: ride it if the style says so.
    if (onBoard) CallAniRun(this->*ForStyle(kRunClips, typeAniRun)->clip, typeAniRun);
    RemoveSpeedSlow();
    statusHero = StatusHero::run;
    return;
  }
  if (const StyleClip* run = ForStyle(kRunClips, typeAniRun))
    CallAniRun(this->*run->clip, run->plays);
  if (onBoard) {
    // The board may have been hidden for a flight, and a riding style needs it visible again.
    if (SceneObject* board = skisHide.Get()) board->SetActive(true);
  }
  statusHero = StatusHero::run;
  // Comes last, so that the clip of a remembered swipe replaces the run clip started above and not
  // the other way round.
  AutoControlLast();
}

// The swipes are repeated with checkMoreMove set, so one that still cannot start stays remembered;
// a move that starts clears addMoreMove. The lane tests keep a remembered swipe from carrying the
// hero off the track: a stored left does nothing in lane -1, while a fresh swipe there may go on.
void HeroController::AutoControlLast() {
  if (!InPlay()) return;
  switch (addMoreMove) {
    case 1:
      if (numberLaneOld != -1) MoveLeft(true);
      break;
    case 2:
      if (numberLaneOld != 1) MoveRight(true);
      break;
    case 3:
      MoveUp(true);
      break;
    case 4:
      MoveDown(true);
      break;
    default:
      break;
  }
}

// ---- Lane changes. ----

void HeroController::MoveLeft(bool checkMoreMove) {
  ChangeLane(-1, checkMoreMove);
}

void HeroController::MoveRight(bool checkMoreMove) {
  ChangeLane(1, checkMoreMove);
}

// A side swipe during a bounce back or another lane change is at most remembered, and a later one
// replaces it. SetDoneMoveLeftRight and the return to running pick it up through AutoControlLast.
void HeroController::ChangeLane(int side, bool checkMoreMove) {
  if (!InPlay() || OnlyShowMenu()) return;
  const bool left = side < 0;
  if (!doneBackHero || !doneMoveLeftRight) {
    if (checkMoreMove) addMoreMove = left ? 1 : 2;
    return;
  }
  // From an outer lane there is no lane beyond; the track's side walls knock the hero back.
  // The tutorial and the rides that follow a lane of their own keep the hero in.
  const bool outerLane = left ? numberLaneOld < 0 : numberLaneOld > 0;
  if (outerLane && (Modules::gameGuide == "YES" || Modules::useBonus || Flying())) return;
  GuideStep(left ? 1 : 2);
  Modules::PlayAudioClipFree(Modules::audioSwipeMove, false);
  MoveHero(left);
  PlaySideClip(left);
}

void HeroController::PlaySideClip(bool moveLeft) {
  // A fall or jump keeps its own clip during a lane change. Flights are let through the second
  // test because doneJumpHero stays false for as long as they climb and hover.
  if (checkFalling) return;
  if (!doneJumpHero && !Flying()) return;
  constexpr float kSideSpeed = 0.75f;
  if (const StyleClip* side = ForStyle(moveLeft ? kLeftClips : kRightClips, typeAniRun)) {
    CallAniNew(this->*side->clip, side->plays, false, kSideSpeed, 0, -1);
  } else if (const StyleClipList* lean =
                 ForStyle(moveLeft ? kLeftClipLists : kRightClipLists, typeAniRun)) {
    CallAniNew(this->*lean->clips, lean->plays, false, kSideSpeed, 0, -1);
  }
}

void HeroController::MoveHero(bool moveLeft) {
  if (handleJumpSkisWall != 0) {
    // The ride's target lane is dropped and lanes are counted from numberLaneOld again. With the
    // wall on the left, a swipe left ends here, while a swipe right goes on to the lane right of
    // the one the ride began in.
    numberLaneNew = numberLaneOld;
    // Riding along a wall, the hero cannot turn into it.
    if ((moveLeft && handleJumpSkisWall == 1) || (!moveLeft && handleJumpSkisWall == 2)) return;
  }
  ResetDown(false, false);
  speedMove = numSpeedAct * speedMoveLeftRight;
  ResetCameraLag();
  // Taken from the lane number and not from the current x, so a bounce back ends on the centre of
  // the lane: lane -1 with a spacing of 5 gives x -5. numberLaneOld keeps this lane until the
  // change is complete.
  oldPointBefore = {numberLaneOld * moveLeftRight, Object().Position().y, 0};
  doneMoveLeftRight = false;
  numberLaneNew = numberLaneOld + (moveLeft ? -1 : 1);
  sightCheckMove = numberLaneNew < numberLaneOld ? -1 : 1;
  stopMoveLeftRight = false;
  mesStartMove = true;
  addMoreMove = 0;
}

void HeroController::MoveLeftRightStep() {
  if (Modules::statusGame == StatusGame::flyScene ||
      Modules::statusGame == StatusGame::bonusEffect) {
    // A lane change is abandoned when the balloon scene or the lift to the bonus road takes over
    // the hero.
    mesStartMove = false;
  }
  if (!mesStartMove || stopMoveLeftRight) return;
  const Vector3 p = Object().Position();
  // The hero's own y is the target's y, which leaves height to the jump or to physics. Aiming at z
  // 0 also takes back any push along the track.
  const Vector3 target{numberLaneNew * moveLeftRight, p.y, 0};
  const Vector3 next = StepTowards(p, target, speedMove * DeltaTime());
  PlaceHero(next);
  // The sign makes the remaining distance positive on both sides. Going left from 0 to -5, at x -3
  // it is (-5 + 3) * -1 = 2 and the move goes on; at -5 it is 0 and the move is done.
  if ((target.x - next.x) * static_cast<float>(sightCheckMove) <= 0) SetDoneMoveLeftRight();
}

void HeroController::SetDoneMoveLeftRight() {
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  mesStartMove = false;
  doneMoveLeftRight = true;
  PlaceHero({numberLaneNew * moveLeftRight, Object().Position().y, 0});
  // Lane and return point change only once the hero has arrived. Until then a bounce back leads to
  // the lane it left.
  numberLaneOld = numberLaneNew;
  oldPointBefore = Object().Position();
  // The hero now stands over the new lane, so this is where running off the side of a roof becomes
  // a fall. It precedes the remembered swipe, which may start a jump or a roll of its own.
  SetFallingAfterAction(true, true);
  AutoControlLast();
}

// ---- Jumps. ----

void HeroController::MoveUp(bool checkMoreMove) {
  if (!InPlay() || OnlyShowMenu()) return;
  // doneJumpHero stays false until the hero lands, rolls or is reset, which rules out a second
  // jump from the air. The clip test also refuses a jump while a jump clip is still the current
  // one.
  if (!doneBackHero || !doneJumpHero || !CheckAniAllowJump()) {
    if (checkMoreMove) addMoreMove = 3;
    return;
  }
  GuideStep(3);
  Modules::PlayAudioClipFree(Modules::audioSwipeUp, false);
  JumpHero();
  PlayJumpClip();
  statusHero = StatusHero::jump;
}

void HeroController::PlayJumpClip() {
  // A super-sneaker jump on foot flips or runs in the air for as long as it lasts; the other
  // jumps play their take-off once.
  constexpr float kJumpSpeed = 1.75f;
  constexpr float kPowerSpeed = 2.0f;
  const StyleClipList* jump =
      ForStyle(Modules::usePower ? kPowerJumpClips : kJumpClips, typeAniRun);
  if (jump == nullptr) return;
  const bool onFoot = typeAniRun == TypeAniRun::runNormal || typeAniRun == TypeAniRun::runMagnet;
  if (Modules::usePower && onFoot) {
    CallAniNew(this->*jump->clips, jump->plays, true, kPowerSpeed, 0, -1);
  } else {
    CallAniNew(this->*jump->clips, jump->plays, false, kJumpSpeed, 0, -1);
  }
}

// Sets the height, speed and camera lag and starts the climb; JumpStep then raises the hero frame
// by frame. Ordinary and sneaker jumps are measured from the take-off point: from y 2 with a
// height of 5 the top is 7. In the chain below the bonus lift comes first, then the flights, then
// the sneakers, so a flight wins over sneakers that are also in use.
void HeroController::JumpHero() {
  RemoveForceHero(true);
  ResetDown(false, false);
  checkFalling = false;
  const Vector3 p = Object().Position();
  // During a lane change or a bounce back the earlier settled point is kept.
  if (doneMoveLeftRight && doneJumpHero && doneBackHero) {
    oldPointBefore = {numberLaneOld * moveLeftRight, p.y, 0};
  }
  bool kinematic = false;
  speedJump = numSpeedAct * speedJumpNormal;
  countTimeFallNormal = 0;
  timeLerpJump = 1.0f;
  maxHeightJump = p.y + jumpNormalHeight;

  if (Modules::statusGame == StatusGame::bonusEffect && !overBonusRoad) {
    speedJump = numSpeedAct * speedJumpBonus;
    maxHeightJump = jumpBonusHeight;
    timeLerpJump = 0.02f;
    kinematic = true;
    // Cleared at the start of the lift, so that HoldOnBonusLift waits for a new signal and does
    // not react to one from an earlier bonus road.
    Modules::startBonusRoad = false;
    if (SceneObject* overlay = Modules::panelBGEffectBonus.Get()) {
      overlay->SetActive(true);
      if (auto* animator = overlay->GetBehaviour<platform::Animator>()) {
        animator->SetTrigger("TriOpen");
      }
    }
  } else if (Modules::useJumper) {
    speedJump = numSpeedAct * speedJumpJumper;
    maxHeightJump = jumpJumperHeight;
    timeLerpJump = 0.03f;
    kinematic = true;
    countTimeFallJumper = 0;
    Modules::PlayAudioClipFree(Modules::audioTrapoline, false);
  } else if (Modules::useRocket) {
    speedJump = numSpeedAct * speedJumpRocket;
    maxHeightJump = jumpRocketHeight;
    timeLerpJump = 0.02f;
    kinematic = true;
    Modules::PlayAudioClipFree(Modules::audioRocket, false);
  } else if (Modules::useCable) {
    speedJump = numSpeedAct * speedJumpCable;
    maxHeightJump = jumpCableHeight;
    timeLerpJump = 0.02f;
    kinematic = true;
    Modules::PlayAudioClipFree(Modules::audioCable, false);
  } else if (Modules::usePower) {
    // Under a low roof the sneakers give an ordinary jump, with their longer hang.
    bool room = true;
    if (SceneObject* ray = pointCheckRay.Get(); ray != nullptr) {
      if (platform::PhysicsWorld* physics = Physics(GetWorld())) {
        auto hit = physics->Raycast(ray->Position(), {0, 1, 0}, platform::kUnbounded,
                                    GroundMask(GetWorld()));
        // Taking off from y 0 with a jump height of 7, the roof must be above 10.6: one at 10
        // gives the ordinary jump and one at 12 the high one. No roof, no ray point or no physics
        // world counts as room.
        room = !hit || hit->point.y > p.y + jumpPowerHeight + kPowerJumpHeadroom;
      }
    }
    if (room) {
      speedJump = numSpeedAct * speedJumpPower;
      maxHeightJump = p.y + jumpPowerHeight;
      timeLerpJump = 1.0f;
    }
    // Reset outside the test for room, since SetFallJumpHero uses this counter under a low roof
    // too.
    countTimeFallPower = 0;
  }

  SetRigibodyClimb(kinematic);
  doneJumpHero = false;
  timeBeginJump = 1.0f;
  addMoreMove = 0;
  mesStartJump = true;
  // In a flight the lag grows with height: 0.02 at y 10 gives 0.2. JumpStep renews it as the hero
  // climbs, and ResetCameraLag ends it.
  SetCameraLag(Flying() ? timeLerpJump * p.y : timeLerpJump);
}

void HeroController::JumpStep() {
  if (Modules::statusGame == StatusGame::flyScene) {
    mesStartJump = false;
    return;
  }
  if (!mesStartJump) return;
  timeBeginJump = std::min(timeBeginJump + kClimbSlowStep, kClimbSlowMax);
  const Vector3 p = Object().Position();
  const Vector3 target{p.x, maxHeightJump, 0};
  const float dt = DeltaTime();
  const Vector3 next = StepTowards(p, target, speedJump / timeBeginJump * dt);
  PlaceHero(next);
  // At the top mesStartJump stays set, so SetFallJumpHero is called again every frame until it
  // lets the hero go. That is how the hang is timed.
  if (target.y - next.y <= 0) {
    SetFallJumpHero();
    return;
  }
  const bool climbing = (Modules::useJumper && next.y < jumpJumperHeight) ||
                        (Modules::useRocket && next.y < jumpRocketHeight) ||
                        (Modules::useCable && next.y < jumpCableHeight);
  if (climbing) {
    SetCameraLag(timeLerpJump * next.y);
    LevelCameraPitch(dt);
  }
}

// Each early return keeps the hero at the top for another frame. The order matters: the wall ride,
// the flight timer and the bonus lift are settled before the hang counters start to run.
void HeroController::SetFallJumpHero() {
  if (handleJumpSkisWall != 0) {
    // The top of a wall ride's hop: back into the lane it came from.
    handleJumpSkisWall = 0;
    GetCollWhenBack();
    if (doneBackHero) {
      BackHero(0.5f);
      // BackHero stops the lane step but leaves doneMoveLeftRight as it was; without this the
      // interrupted wall ride would go on blocking side swipes.
      doneMoveLeftRight = true;
      stopMoveLeftRight = true;
    }
    return;
  }
  RemoveSpeedSlow();
  // While the timer panel is up the hang counters stand still, so the hero still hangs for
  // timeFallNormal after the panel has gone.
  if (FlightTimerRunning()) return;
  if (Modules::statusGame == StatusGame::bonusEffect && !overBonusRoad && HoldOnBonusLift()) {
    return;
  }
  // The power-up's hang and the normal one run one after the other. With the header's values
  // sneakers hang for about 0.3 + 0.2 = 0.5 seconds, and the jumper for about 2.0 + 0.2 = 2.2.
  const float dt = DeltaTime();
  if (Modules::useJumper) {
    if (countTimeFallJumper < timeFallJumper) {
      countTimeFallJumper += dt;
      return;
    }
  } else if (Modules::usePower) {
    if (countTimeFallPower < timeFallPower) {
      countTimeFallPower += dt;
      return;
    }
  }
  if (countTimeFallNormal < timeFallNormal) {
    countTimeFallNormal += dt;
    return;
  }
  mesStartJump = false;
  checkFalling = true;
  // Has to come before the push: a flight leaves the body kinematic, and such a body does not
  // respond to velocity changes.
  SetRigibodyNormal();
  oldPointBefore = {numberLaneOld * moveLeftRight, Object().Position().y, 0};
  AddForceHero(kSettlePush);
  // The power-up is removed only now, because the tests above need its flag to choose the right
  // hang.
  if (Modules::useJumper) {
    RemoveJumperItem(true);
    ResetCameraLag();
  } else if (Modules::useRocket) {
    RemoveRocketItem(true);
    ResetCameraLag();
  } else if (Modules::useCable) {
    RemoveCableItem(true);
    ResetCameraLag();
  }
}

bool HeroController::FlightTimerRunning() const {
  SceneObject* container = Modules::containMesItems.Get();
  if (container == nullptr) return false;
  return container->AnyBehaviourInChildren<PanelShowUseItem>([](const PanelShowUseItem& panel) {
    // A panel already waiting to be destroyed no longer counts, otherwise a flight that has ended
    // would keep the hero up.
    return !panel.Object().IsDestroyPending() &&
           (panel.codeItemNow == TypeItems::jetpack || panel.codeItemNow == TypeItems::hoverbike);
  });
}

bool HeroController::HoldOnBonusLift() {
  if (Modules::startBonusRoad) {
    // The road is laid: the hero is let go and drops onto it after the usual hang.
    Modules::statusGame = StatusGame::play;
    Modules::startBonusRoad = false;
    hideMeshBonus = false;
    // A lane change or bounce that the lift interrupted is dropped, so that swipes are accepted as
    // soon as play resumes.
    mesStartMove = false;
    doneMoveLeftRight = true;
    mesStartBack = false;
    doneBackHero = true;
    SetAniFalling();
    ResetCameraLag();
    return false;
  }
  // Set again each frame while the road is awaited, so the hero stays exactly at the lift's
  // height.
  PlaceHero({Object().Position().x, jumpBonusHeight, 0});
  return true;
}

void HeroController::LevelCameraPitch(float deltaTime) const {
  CameraController* camera = Camera();
  if (camera == nullptr) return;
  SceneObject& view = camera->Object();
  Vector3 angles = view.LocalEulerAngles();
  // Angles above 180 are turned into negative ones: 350 becomes -10, which already needs no
  // levelling and ends the method.
  if (angles.x > 180) angles.x -= 360;
  if (angles.x <= 0) return;
  // Stops at 0 without overshooting; a pitch of 20 degrees takes about 0.29 seconds.
  angles.x = std::max(0.0f, angles.x - kCameraLevelSpeed * deltaTime);
  view.SetLocalEulerAngles(angles);
}

// ---- The roll, falls and landings. ----

void HeroController::MoveDown(bool checkMoreMove) {
  if (!InPlay() || OnlyShowMenu()) return;
  // doneJumpHero is not asked, so a roll may cut a jump short. In that case the slam below brings
  // the hero down.
  if (!doneBackHero || isDown || !CheckAniAllowDown()) {
    if (checkMoreMove) addMoreMove = 4;
    return;
  }
  GuideStep(4);
  Modules::PlayAudioClipFree(Modules::audioSwipeDown, false);
  // Returns gravity, which a climb had switched off, before the push is given.
  SetRigibodyNormal();
  AddForceHero(kSlamPush);
  PlayDownClip();
  if (SceneObject* shape = myCollider.Get()) {
    Vector3 scale = shape->LocalScale();
    // Height and centre are both halved from the stored originals, so repeated rolls cannot shrink
    // the shape further. With a centre at 0.5 it moves to 0.25, and a lower edge at local height 0
    // stays at 0.
    scale.y = originScaleY * 0.5f;
    shape->SetLocalScale(scale);
    Vector3 place = shape->LocalPosition();
    place.y = originPointY * 0.5f;
    shape->SetLocalPosition(place);
  }
  isDown = true;
  // Ends a climb that is under way; otherwise JumpStep would lift the hero against the slam.
  // Setting doneJumpHero lets the fall checks and the next jump work again.
  mesStartJump = false;
  doneJumpHero = true;
  addMoreMove = 0;
  if (handleJumpSkisWall != 0) {
    GetCollWhenBack();
    if (doneBackHero) {
      // A roll out of a wall ride returns to the lane at the full bounce speed, twice that used at
      // the top of the hop.
      BackHero(1.0f);
      doneMoveLeftRight = true;
      stopMoveLeftRight = true;
    }
  }
}

void HeroController::PlayDownClip() {
  if (const StyleClipList* roll = ForStyle(kRollClips, typeAniRun)) {
    CallAniNew(this->*roll->clips, roll->plays, false, 1, 0, -1);
  }
}

// Returns true only when standing up has started a fall, and SetReturnRunBasic then leaves the
// fall clip running. A hero that is not rolling is left untouched.
bool HeroController::ResetDown(bool addFore, bool checkDown) {
  if (!isDown) return false;
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  // Has to be cleared before the last call, because SetFallingAfterAction starts no fall while
  // isDown is set.
  isDown = false;
  if (SceneObject* shape = myCollider.Get()) {
    Vector3 scale = shape->LocalScale();
    scale.y = originScaleY;
    shape->SetLocalScale(scale);
    Vector3 place = shape->LocalPosition();
    place.y = originPointY;
    shape->SetLocalPosition(place);
  }
  return SetFallingAfterAction(addFore, checkDown);
}

bool HeroController::SetFallingAfterAction(bool addFore, bool checkDown) {
  if (Modules::statusGame == StatusGame::flyScene ||
      Modules::statusGame == StatusGame::bonusEffect) {
    return false;
  }
  // During a flight or an unfinished jump the body belongs to the climb, and giving gravity back
  // here would pull the hero out of it.
  if (Flying() || !doneJumpHero) return false;
  SetRigibodyNormal();
  if (addFore) AddForceHero(kSettlePush);
  // Callers that pass false for checkDown want just the normal body. Otherwise a gap under the
  // hero becomes a fall, as when the roof it ran on has ended.
  if (!checkDown || CheckNearGround(kNearGround) || isDown) return false;
  checkFalling = true;
  SetAniFalling();
  return true;
}

bool HeroController::CheckNearGround(float heightCheck) const {
  SceneObject* ray = pointCheckRay.Get();
  platform::PhysicsWorld* physics = Physics(GetWorld());
  // Without a ray point or physics the ground counts as near, so no fall is started on a guess.
  if (ray == nullptr || physics == nullptr) return true;
  const Vector3 from = ray->Position();
  auto hit = physics->Raycast(from, {0, -1, 0}, platform::kUnbounded, GroundMask(GetWorld()));
  // Over the void there is nothing to fall onto; leaving the world ends the run instead.
  if (!hit) return true;
  SceneObject* ground = hit->collider != nullptr ? &hit->collider->Object() : nullptr;
  // On a bonus road plate the trap's state decides and not the distance: a plate whose trap is set
  // counts as no ground.
  if (auto* plate = FindInParents<BonusRoadDown>(ground)) return !plate->GetStatusTrap();
  // Measured from the ray's start, not from the feet: with the start at y 6, ground at 1 is near
  // (5 is within 5.5) and ground at 0 is not.
  return std::fabs(hit->point.y - from.y) <= heightCheck;
}

void HeroController::SetAniFalling() {
  if (const StyleClip* fall = ForStyle(kFallClips, typeAniRun)) {
    CallAniNew(this->*fall->clip, fall->plays, false, 1, 0, -1);
  }
  statusHero = StatusHero::fall;
}

// Picks the style from the power-ups still carried and plays nothing itself. Board and magnet
// together are tested first, since either single test would also accept that case.
void HeroController::SetAniAfterFall() {
  if (Modules::useSkis && Modules::useMagnet) {
    typeAniRun = TypeAniRun::runSkisMagnet;
  } else if (Modules::useSkis) {
    typeAniRun = TypeAniRun::runSkis;
  } else if (Modules::useMagnet) {
    typeAniRun = TypeAniRun::runMagnet;
  } else {
    typeAniRun = TypeAniRun::runNormal;
  }
}

// This is the landing: doneJumpHero lets the next jump start, and the return point moves to the
// new height. The run clip is not started here.
void HeroController::HandleOnTerrain() {
  oldPointBefore = {numberLaneOld * moveLeftRight, Object().Position().y, 0};
  mesStartJump = false;
  doneJumpHero = true;
  checkFalling = false;
  ResetCameraLag();
  statusHero = StatusHero::run;
}

// ---- The bounce back. ----

void HeroController::BackHero(float timeMore) {
  RemoveForceHero(true);
  // timeMore scales the speed and is not a duration: with the header's values 0.5 gives 2 * 1 *
  // 0.5 = 1 unit a second, half the usual pace.
  speedBack = numSpeedAct * speedMoveBack * timeMore;
  numberLaneNew = numberLaneOld;
  // Chosen once from the side on which the bounce starts and used in BackStep to tell when the
  // return point has been reached.
  sightCheckBack = Object().Position().x > oldPointBefore.x ? -1 : 1;
  doneBackHero = false;
  SetRigibodyBack();
  mesStartMove = false;
  mesStartBack = true;
}

void HeroController::HandleBackHero(float timeMore) {
  if (!doneBackHero) return;
  BackHero(timeMore);
  doneMoveLeftRight = true;
  stopMoveLeftRight = true;
}

void HeroController::BackStep() {
  if (Modules::statusGame == StatusGame::flyScene) {
    mesStartBack = false;
    return;
  }
  if (!mesStartBack) return;
  const Vector3 here = Object().Position();
  // Bounced into an obstacle that stood beside the hero: that is a crash.
  for (const platform::ObjectHandle& handle : listCollCheck) {
    // An obstacle may have been destroyed or switched off since it was listed, and such entries
    // are passed over.
    SceneObject* obstacle = handle.Get();
    if (obstacle == nullptr || !obstacle->ActiveInHierarchy()) continue;
    auto* shape = obstacle->GetBehaviour<platform::Collider>();
    if (shape == nullptr || !shape->IsActiveAndEnabled()) continue;
    const platform::WorldPose pose{obstacle->Position(), obstacle->Rotation(),
                                   obstacle->LossyScale()};
    // Only the hero's origin is tested against the obstacle's world bounds, so brushing its edge
    // with the collider is not yet a crash.
    if (!Contains(platform::PlaceShape(shape->Shape(), pose).Bounds(), here)) continue;
    if (Modules::useSkis) {
      RebornSkis();
    } else {
      ColliderWithBarrier(TypeFalling::backScene);
      mesStartBack = false;
    }
    // The first obstacle that contains the hero settles the matter, so one frame causes at most
    // one crash.
    break;
  }
  if (!mesStartBack) return;
  const Vector3 p = Object().Position();
  const Vector3 target{oldPointBefore.x, p.y, 0};
  const Vector3 next = StepTowards(p, target, speedBack * DeltaTime());
  PlaceHero(next);
  if ((target.x - next.x) * static_cast<float>(sightCheckBack) <= 0) SetDoneBackHero();
}

void HeroController::SetDoneBackHero() {
  RemoveSpeedSlow();
  handleJumpSkisWall = 0;
  mesStartBack = false;
  doneBackHero = true;
  // The bounce is marked as finished even here, but position and body are left to the climb or
  // scene that controls them.
  if (Modules::statusGame == StatusGame::flyScene ||
      Modules::statusGame == StatusGame::bonusEffect || Flying()) {
    return;
  }
  PlaceHero({oldPointBefore.x, Object().Position().y, 0});
  SetRigibodyNormal();
  if (InPlay() && typeAniRun == TypeAniRun::runNormal) {
    // A look back over a shoulder at what knocked the hero.
    if (platform::Services::GetRandom().Range(0, 2) == 0) {
      CallAniNew(aniSideRight, TypeAniRun::seeSideRight, false, 1, 0, -1);
    } else {
      CallAniNew(aniSideLeft, TypeAniRun::seeSideLeft, false, 1, 0, -1);
    }
  }
  AddForceHero(kSettlePush);
}

// ---- The balloon's seams. ----

void HeroController::BalloonStep() {
  // The balloon flight climbs, switches the scene and starts the descent here once it is
  // part of the run; until then no balloon lifts the hero.
}

void HeroController::StartBalloonClimb() {}

bool HeroController::EndBonusRoadByFall() {
  return false;
}

// ---- The body. ----

void HeroController::AddForceHero(float value) {
  // The old velocity goes first, so pushes do not add up: a value of 7 with speedGame 1 and
  // numSpeedAct 2 leaves 14 downwards however often it is given.
  RemoveForceHero(false);
  if (platform::Rigidbody* body = Body()) {
    body->AddVelocityChange({0, -value * (Modules::speedGame * numSpeedAct), 0});
    body->WakeUp();
  }
}

void HeroController::RemoveForceHero(bool sleep) {
  platform::Rigidbody* body = Body();
  if (body == nullptr) return;
  body->SetVelocity({});
  body->SetAngularVelocity({});
  if (sleep) body->Sleep();
}

void HeroController::SetRigibodyNormal() {
  if (platform::Rigidbody* body = Body()) {
    body->isKinematic = false;
    body->useGravity = true;
    body->interpolation = true;
  }
}

// JumpStep places the hero itself, so gravity is off; otherwise falling speed would build up
// during the climb and pull against it.
void HeroController::SetRigibodyClimb(bool kinematic) {
  if (platform::Rigidbody* body = Body()) {
    body->isKinematic = kinematic;
    body->useGravity = false;
    body->interpolation = false;
  }
}

void HeroController::SetRigibodyBack() {
  if (platform::Rigidbody* body = Body()) {
    body->isKinematic = false;
    body->useGravity = false;
    body->interpolation = true;
  }
}

// Lifts a slowdown, such as 0.5, back to 1 and leaves a factor above 1 as it is.
void HeroController::RemoveSpeedSlow() {
  if (Modules::speedAddMoreUse < 1) Modules::speedAddMoreUse = 1;
}

platform::Rigidbody* HeroController::Body() const {
  return Object().GetBehaviour<platform::Rigidbody>();
}

float HeroController::DeltaTime() const {
  return GetWorld().GetTime().deltaTime;
}

void HeroController::PlaceHero(const Vector3& position) {
  Object().SetPosition(position);
}

// ---- The ground under the hero. ----

float HeroController::GetGroundNear() const {
  SceneObject* ray = pointCheckRay.Get();
  platform::PhysicsWorld* physics = Physics(GetWorld());
  if (ray == nullptr || physics == nullptr) return 0;
  const int terrain = GetWorld().NameToLayer("ZNV-Terrain");
  const platform::LayerMask mask = GroundMask(GetWorld());
  // Down the middle lane, through whatever is not solid ground: coins, lamps, trains.
  Vector3 from{0, ray->Position().y, 0};
  for (int cast = 0; cast < kGroundRayCasts; ++cast) {
    auto hit = physics->Raycast(from, {0, -1, 0}, platform::kUnbounded, mask);
    // 0 also stands for no ground found, so a caller cannot tell it from ground at height 0.
    if (!hit) return 0;
    SceneObject* object = hit->collider != nullptr ? &hit->collider->Object() : nullptr;
    auto* info = object != nullptr ? object->GetBehaviour<BarrierInformation>() : nullptr;
    // Terrain counts only without barrier information; an object that has it must be marked
    // neverDestroy to count as ground.
    if (object != nullptr && info == nullptr && object->Layer() == terrain) return hit->point.y;
    if (info != nullptr && info->neverDestroy) return hit->point.y;
    // Starting a little lower keeps the next ray from hitting the same surface again: after a hit
    // at y 3 it starts at 2.9. The search gives up with 0 after the last permitted cast.
    from = {hit->point.x, hit->point.y - kGroundRayRestart, hit->point.z};
  }
  return 0;
}

void HeroController::StepOntoGround() {
  // In a jump, fall or flight the hero is meant to be off the ground and must not be caught by a
  // surface close to its feet.
  if (!InPlay() || !doneJumpHero || mesStartJump || checkFalling || Flying()) return;
  platform::PhysicsWorld* physics = Physics(GetWorld());
  platform::Rigidbody* body = Body();
  if (physics == nullptr || body == nullptr || body->isKinematic) return;
  const Vector3 feet = Object().Position();
  // The ray starts above the feet and ends at them, so it finds just what the hero has sunk into.
  // With the feet at y 1, a ramp at 1.3 lifts the hero, one at 1.04 is within the slack, and a
  // roof at 2 lies above the ray's start.
  auto hit = physics->Raycast({feet.x, feet.y + kStepUpHeight, feet.z}, {0, -1, 0}, kStepUpHeight,
                              GroundMask(GetWorld()));
  if (!hit || hit->collider == nullptr || hit->point.y <= feet.y + kStepUpSlack) return;
  // Only what is there to be run on: the ground itself or a roof, never an obstacle's face.
  const SceneObject& ground = hit->collider->Object();
  const auto* info = ground.GetBehaviour<BarrierInformation>();
  const bool runnable = info != nullptr ? info->typeBarrier == TypeBarrier::neverFall
                                        : ground.Layer() == GetWorld().NameToLayer("ZNV-Terrain");
  if (!runnable || hit->collider->isTrigger) return;
  PlaceHero({feet.x, hit->point.y, feet.z});
  Vector3 v = body->Velocity();
  // Remaining downward speed would press the hero into the surface again; upward speed is kept.
  if (v.y < 0) {
    v.y = 0;
    body->SetVelocity(v);
  }
}

// ---- Power-up models. ----

void HeroController::ResetItemUse() {
  SceneObject* hero = Modules::mainCharacter.Get();
  for (std::string_view model : kPowerUpModels)
    Modules::RemoveModelUseItem(hero, model);
  if (!Modules::useXPoint) return;
  // Takes back just this power-up's share: a multiplier of 5 with a share of 2 shows x3
  // afterwards.
  Modules::xPointPlayer -= Modules::numberXpoint;
  if (platform::Text* label = Modules::textXPointPlay.Get()) {
    label->text = "x" + std::to_string(Modules::xPointPlayer);
  }
}

// ---- Clips. ----

void HeroController::CallAniNew(const Clip& clip, TypeAniRun typeAni, bool loopAni, float speedMore,
                                float speedAdd, float maxSpeed) {
  platform::ClipPlayer* player = aniHero.Get();
  if (player == nullptr || clip == nullptr) return;
  platform::ClipState* state = player->State(clip->name);
  if (state == nullptr) return;
  // Recorded only once the clip is known to exist, so a missing clip leaves the name of the one
  // still playing.
  mesAniRunNow = typeAni;
  float speed = numSpeedAni * speedMore + speedAdd;
  // With numSpeedAni 3, a lane change at 0.75 plays at 2.25 with no limit, since it passes -1.
  if (maxSpeed != -1 && speed > maxSpeed) speed = maxSpeed;
  state->SetSpeed(speed);
  // Rewinding makes a clip that is already playing start over, as a second roll needs.
  state->SetTime(0);
  state->SetWrapMode(loopAni ? platform::WrapMode::loop : platform::WrapMode::once);
  player->Play(clip->name);
}

void HeroController::CallAniNew(const ClipList& clips, TypeAniRun typeAni, bool loopAni,
                                float speedMore, float speedAdd, float maxSpeed) {
  // An empty list plays nothing, and the draw below needs at least one entry.
  if (clips.empty()) return;
  const int pick = platform::Services::GetRandom().Range(0, static_cast<int>(clips.size()));
  CallAniNew(clips[static_cast<std::size_t>(pick)], typeAni, loopAni, speedMore, speedAdd,
             maxSpeed);
}

void HeroController::CallAniRun(const Clip& clip, TypeAniRun typeAni) {
  CallAniNew(clip, typeAni, true, 1, Modules::moreSpeedAni, Modules::maxSpeedAni);
}

bool HeroController::IsClipPlaying() const {
  const platform::ClipPlayer* player = aniHero.Get();
  return player != nullptr && player->IsPlaying();
}

bool HeroController::CheckAniAllowJump() const {
  // A fall clip does not refuse a jump, so a hero that has run off a roof can still jump while
  // falling.
  return !IsJumpClip(mesAniRunNow) && !Flying();
}

bool HeroController::CheckAniAllowDown() const {
  return !Flying();
}

bool HeroController::CheckAniAllowSkis() const {
  return !Modules::useSkis && !Flying();
}

bool HeroController::CheckAniAllowReturnRun() const {
  return !IsJumpOrFallClip(mesAniRunNow);
}

// ---- The chase camera. ----

CameraController* HeroController::Camera() const {
  return FindCameraController();
}

void HeroController::ResetCameraLag() const {
  if (CameraController* camera = Camera()) camera->timeFollow = camera->originTimeFollow;
}

void HeroController::SetCameraLag(float lag) const {
  if (CameraController* camera = Camera()) camera->timeFollow = lag;
}

// ---- The tutorial. ----

void HeroController::GuideStep(int swipe) {
  if (Modules::gameGuide != "YES") return;
  for (const GuideRow& row : kGuide) {
    if (row.swipe != swipe || row.atStep != Modules::stepGuide) continue;
    // The step advances before the panel is looked up, so the tutorial goes on even when there is
    // no panel to show the next hint.
    Modules::stepGuide = row.atStep + 1;
    SceneObject* panel = Modules::panelGameGuide.Get();
    if (panel == nullptr) return;
    if (SceneObject* hintObject = panel->FindChild("TextGuide")) {
      if (auto* hint = hintObject->GetBehaviour<platform::Text>()) {
        hint->text = AllLanguages::Current(row.hint());
        if (auto font = AllLanguages::TitleFont(Modules::indexLanguage)) hint->font = font;
      }
    }
    if (SceneObject* arrow = panel->FindChild("ArrowGuide")) {
      if (row.arrowShown) {
        arrow->SetLocalEulerAngles({0, 0, row.arrowAngle});
      } else {
        arrow->SetActive(false);
      }
    }
    return;
  }
}

}  // namespace tramvolta
