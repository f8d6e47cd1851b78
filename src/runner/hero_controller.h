// The hero behaviour: one per hero model. It carries what makes a hero itself (its code,
// price and body code for the power-up models), every animation clip it plays, its movement
// tuning and the points of its model that the run uses, and it runs the hero: lane changes,
// jumps, the roll, falls, the bounce back (hero_movement.cpp), contacts and crashes
// (hero_collisions.cpp) and the power-ups it carries (hero_power_ups.cpp). Display copies on
// the menu pages only play their menu clips.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "runner/hero_types.h"
#include "state/modules_fields.h"
#include "world/barrier_controller.h"

namespace tramvolta {

namespace platform {
struct Contact;
class Rigidbody;
}  // namespace platform

class CameraController;

// The single clips of a hero, one per action and running style.
#define TRAMVOLTA_HERO_CLIPS(CLIP) \
  CLIP(aniRunNormal)               \
  CLIP(aniRunMagnet)               \
  CLIP(aniRunSkis)                 \
  CLIP(aniRunSkisMagnet)           \
  CLIP(aniRunRocket)               \
  CLIP(aniRunRocketMagnet)         \
  CLIP(aniRunJumper)               \
  CLIP(aniRunCable)                \
  CLIP(aniRunCableMagnet)          \
  CLIP(aniRunBonus)                \
  CLIP(aniLeftNormal)              \
  CLIP(aniRightNormal)             \
  CLIP(aniLeftMagnet)              \
  CLIP(aniRightMagnet)             \
  CLIP(aniLeftRocket)              \
  CLIP(aniRightRocket)             \
  CLIP(aniLeftRocketMagnet)        \
  CLIP(aniRightRocketMagnet)       \
  CLIP(aniLeftSkis)                \
  CLIP(aniRightSkis)               \
  CLIP(aniLeftSkisMagnet)          \
  CLIP(aniRightSkisMagnet)         \
  CLIP(aniLeftSkisWall)            \
  CLIP(aniRightSkisWall)           \
  CLIP(aniLeftSkisWallMagnet)      \
  CLIP(aniRightSkisWallMagnet)     \
  CLIP(aniFallNormal)              \
  CLIP(aniFallMagnet)              \
  CLIP(aniFallSkis)                \
  CLIP(aniFallSkisMagnet)          \
  CLIP(aniFallRocket)              \
  CLIP(aniFallJumper)              \
  CLIP(aniFallCable)               \
  CLIP(aniDieFront)                \
  CLIP(aniDieBack)                 \
  CLIP(aniDieBackScene)            \
  CLIP(aniDieCatch)                \
  CLIP(aniMoveUp)                  \
  CLIP(aniMoveDown)                \
  CLIP(aniDriver)                  \
  CLIP(aniIdleMenu)                \
  CLIP(aniActionMenu)              \
  CLIP(aniOhNoMenu)                \
  CLIP(aniSideLeft)                \
  CLIP(aniSideRight)               \
  CLIP(aniCallSkis)

// The clip lists of a hero: each use draws one of the list at random, so that repeated
// jumps and rolls do not all look alike.
#define TRAMVOLTA_HERO_CLIP_LISTS(LIST) \
  LIST(aniJumpPower)                    \
  LIST(aniJumpMagnetPower)              \
  LIST(aniJumpSkisPower)                \
  LIST(aniJumpSkisMagnetPower)          \
  LIST(aniJumpNormal)                   \
  LIST(aniJumpMagnet)                   \
  LIST(aniJumpSkis)                     \
  LIST(aniJumpSkisMagnet)               \
  LIST(aniDownNormal)                   \
  LIST(aniDownMagnet)                   \
  LIST(aniDownSkis)                     \
  LIST(aniDownSkisMagnet)               \
  LIST(aniLeftCable)                    \
  LIST(aniRightCable)                   \
  LIST(aniLeftCableMagnet)              \
  LIST(aniRightCableMagnet)

class HeroController final : public platform::BehaviourOf<HeroController> {
 public:
  using Clip = platform::ResourceRef<platform::AnimationClip>;
  using ClipList = std::vector<Clip>;

  // Identity and display, for the hero pages and the shop.
  std::string idHero = "001";
  std::string codeBody = "N01";  // the key the power-up models are looked up under
  float costHero = 10000;
  int noteHero = 0;  // index into the hero descriptions
  platform::ResourceRef<platform::Sprite> iconSale;
  std::vector<platform::ObjectHandle> listObjectHide;
  platform::ObjectHandle modelIdelStun;
  platform::ObjectHandle modelIdelWin;
  platform::ObjectHandle modelIdelLose;

#define TRAMVOLTA_HERO_CLIP_MEMBER(name) Clip name;
#define TRAMVOLTA_HERO_LIST_MEMBER(name) ClipList name;
  TRAMVOLTA_HERO_CLIPS(TRAMVOLTA_HERO_CLIP_MEMBER)
  TRAMVOLTA_HERO_CLIP_LISTS(TRAMVOLTA_HERO_LIST_MEMBER)
#undef TRAMVOLTA_HERO_CLIP_MEMBER
#undef TRAMVOLTA_HERO_LIST_MEMBER
  platform::BehaviourRef<platform::ClipPlayer> aniHero;

  // Tuning: clip speed, lane spacing, and the speeds and heights of every kind of jump.
  float numSpeedAni = 3.0f;
  float numSpeedAct = 2.0f;  // multiplies every movement speed and the downward pushes
  float moveLeftRight = 5.0f;
  float speedMoveLeftRight = 1.0f;
  float speedMoveBack = 1.0f;
  float jumpNormalHeight = 5.0f;  // above the take-off point
  float speedJumpNormal = 1.0f;
  float jumpPowerHeight = 7.0f;  // above the take-off point
  float speedJumpPower = 1.0f;
  float jumpRocketHeight = 20.0f;  // the flights' heights are absolute
  float speedJumpRocket = 1.0f;
  float jumpJumperHeight = 20.0f;
  float speedJumpJumper = 1.0f;
  float jumpCableHeight = 20.0f;
  float speedJumpCable = 1.0f;
  float jumpBonusHeight = 10.0f;
  float speedJumpBonus = 1.0f;
  float balloonHeight = 100.0f;
  float speedBalloonFly = 1.0f;

  // Points of the model.
  platform::ObjectHandle pointCheckRay;  // where the ground and ceiling rays start
  platform::ObjectHandle pointShowHero;  // its x and z place the hero when a run starts
  platform::ObjectHandle mySkis;         // the hoverboard template this hero rides
  platform::ObjectHandle myCollider;     // squashed for a roll, widened in flight

  // ---- Run state (movement). The chaser, the camera and the tests read these. ----
  StatusHero statusHero = StatusHero::run;
  TypeAniRun typeAniRun = TypeAniRun::runNormal;                  // the running style
  TypeAniRun mesAniRunNow = TypeAniRun::runNormal;                // the clip started last
  float originScaleX = 1, originScaleY = 1, originPointY = 0.5f;  // myCollider at creation
  int numberLaneOld = 0;             // the lane the hero is in or leaving
  int numberLaneNew = 0;             // the lane it heads for
  platform::Vector3 oldPointBefore;  // the last settled place: where a bounce back returns
  int addMoreMove = 0;               // remembered swipe: 0 none, 1 left, 2 right, 3 up, 4 down
  bool mesStartMove = false, doneMoveLeftRight = true, stopMoveLeftRight = false;
  float speedMove = 1;
  int sightCheckMove = 1;
  bool mesStartJump = false, doneJumpHero = true;
  float speedJump = 1, maxHeightJump = 100, timeBeginJump = 0;
  float timeLerpJump = 100;
  bool checkFalling = false;
  float countTimeFallNormal = 0, timeFallNormal = 0.2f;
  float countTimeFallPower = 0, timeFallPower = 0.3f;
  float countTimeFallJumper = 0, timeFallJumper = 2.0f;
  bool isDown = false;
  bool mesStartBack = false, doneBackHero = true;
  float speedBack = 1;
  int sightCheckBack = 1;
  int handleJumpSkisWall = 0;  // wall ride: 0 none, 1 wall on the left, 2 on the right
  bool hideMeshBonus = false, overBonusRoad = false;
  float speedFlying = 0, timeFlying = 0, runTimeFlying = 0;
  bool isFlying = false, mesFlyBalloon = false;

  // ---- Contacts (hero_collisions.cpp). ----
  TypeCollider typeCollider = TypeCollider::front;
  platform::ObjectHandle checkEnterExitCol;           // what the hero stands on
  std::vector<platform::ObjectHandle> listCollCheck;  // obstacles around a bounce back
  // The obstacles near the hero as the last two physics steps saw them. At the top speed a
  // thin obstacle moves further in one step than it is deep: a contact is judged where its
  // obstacle stood the step before it reached the hero, and one that went right through
  // the hero between two steps still counts as met.
  struct BarrierPlace {
    platform::ObjectHandle object;
    platform::Vector3 low, high;  // world bounds of its collider
    float z = 0;                  // its object's world z
  };
  std::vector<BarrierPlace> barriersLastStep, barriersThisStep;
  std::vector<platform::Collider*> watchColliders;  // this step's, beside barriersThisStep
  void OnFixedStep() override;

  // ---- Power-ups (hero_power_ups.cpp). ----
  int valueChallenge = 0, indexChallenge = 0;
  platform::ObjectHandle itemCamera;  // a gate's follow point while the camera follows it
  platform::ObjectHandle skisHide;    // the hoverboard model hidden during a flight
  platform::ObjectHandle skisNow;     // the hoverboard model attached while riding
  platform::ObjectHandle myHotAirBalloon;

  static void DeclareFields(platform::FieldsOf<HeroController>& f);
  static void DeclareRoutines(platform::RoutinesOf<HeroController>& r);

  void OnCreated() override;
  void OnFrame() override;
  void OnContactBegin(const platform::Contact& contact) override;
  void OnContactEnd(const platform::Contact& contact) override;

  // ---- Movement (hero_movement.cpp). ----
  // Swipes. When the move cannot start now and checkMoreMove is set, it is remembered.
  void MoveLeft(bool checkMoreMove);
  void MoveRight(bool checkMoreMove);
  void MoveUp(bool checkMoreMove);
  void MoveDown(bool checkMoreMove);
  // The middle lane, running; the chaser's recovery and the roof check scheduled.
  void ReStart();
  void ResetStatus();
  // Every attached power-up model removed and the multiplier's share taken back (save-me).
  void ResetItemUse();
  platform::Vector3 GetOldPoint() const {
    return oldPointBefore;
  }
  // The height of the solid ground under the hero; 0 when none is found.
  float GetGroundNear() const;
  void JumpHero();
  void BackHero(float timeMore);
  void HandleBackHero(float timeMore);
  bool ResetDown(bool addFore, bool checkDown);
  bool SetFallingAfterAction(bool addFore, bool checkDown);
  bool CheckNearGround(float heightCheck) const;
  void HandleOnTerrain();
  void SetAniFalling();
  void SetAniAfterFall();
  void SetReturnRunBasic(bool autoReturn);
  void AutoControlLast();
  // Plays `clip` as `typeAni` from its start at numSpeedAni × speedMore + speedAdd, held to
  // maxSpeed unless that is −1. The list form draws one clip of the list.
  void CallAniNew(const Clip& clip, TypeAniRun typeAni, bool loopAni, float speedMore,
                  float speedAdd, float maxSpeed);
  void CallAniNew(const ClipList& clips, TypeAniRun typeAni, bool loopAni, float speedMore,
                  float speedAdd, float maxSpeed);
  // The run clip of the current style, as every run clip is started.
  void CallAniRun(const Clip& clip, TypeAniRun typeAni);
  void AddForceHero(float value);
  void RemoveForceHero(bool sleep);
  void SetRigibodyNormal();
  void RemoveSpeedSlow();
  bool CheckAniAllowJump() const;
  bool CheckAniAllowDown() const;
  bool CheckAniAllowSkis() const;
  bool CheckAniAllowReturnRun() const;
  // A clip is playing on the model's player.
  bool IsClipPlaying() const;
  // The chase camera on the main camera; null when there is none.
  CameraController* Camera() const;
  // The camera lag back at its rest value.
  void ResetCameraLag() const;
  platform::Rigidbody* Body() const;

  // ---- Contacts and crashes (hero_collisions.cpp). ----
  void ColliderWithBarrier(TypeFalling typeDie);
  void ColliderObjectSlowSpeed();
  void RebornSkis();
  void GetCollWhenBack();
  void UpdateFarEnemy();
  void ShowBoxSaveMe();
  void ShowPanelCrack();
  void SetStopGame();
  // The side of the hero a contact with `other` touches, from the contact's last point, and
  // the obstacle's kind; also records what the hero stands on. `points` may be empty.
  TypeCollider ClassifyContact(const platform::SceneObject& other,
                               const std::vector<platform::Vector3>& points);

  // ---- Power-ups (hero_power_ups.cpp). ----
  void RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy);
  void UseSkis();
  void RemoveSkisItem(bool setAni);
  void RemovePowerItem();
  void RemoveMagnetItem(bool setAni);
  void RemoveXPointItem();
  void RemoveRocketItem(bool setAni);
  void RemoveJumperItem(bool setAni);
  void RemoveCableItem(bool setAni);
  void SetBackObjectFollow();
  void CheckCeintBlock();
  void SetLaneFollowItem(float pointXItems);
  void CreateEffectItemFly(float speedMore);
  void RemoveEffectItemFly();
  // Closes every timer panel of that kind, ending its power-up.
  void RemoveProgress(TypeItems codeItem);
  // The running styles the power-ups start and end.
  void SetAniAddCable();
  void SetAniRemoveSkis();
  void SetAniRemoveMagnet();
  void SetAniRemoveJumperRocketCable();
  // The HUD's multiplier label, after a change.
  void UpdateXPoint();
  // The tutorial's hints hidden, the mission and challenge panels back.
  void RemoveGuide();

  // Calls `visit(fieldName, clip)` for every single clip field and for every entry of every
  // clip list, empty ones included.
  template <class Visit>
  void ForEachClip(Visit&& visit) const {
#define TRAMVOLTA_HERO_VISIT_CLIP(name) visit(std::string_view(#name), name);
#define TRAMVOLTA_HERO_VISIT_LIST(name) \
  for (const Clip& clip : name)         \
    visit(std::string_view(#name), clip);
    TRAMVOLTA_HERO_CLIPS(TRAMVOLTA_HERO_VISIT_CLIP)
    TRAMVOLTA_HERO_CLIP_LISTS(TRAMVOLTA_HERO_VISIT_LIST)
#undef TRAMVOLTA_HERO_VISIT_CLIP
#undef TRAMVOLTA_HERO_VISIT_LIST
  }

  // Makes this copy display-only (1 and above): its rigid body stops taking part in physics.
  void SetupShowMenu(int indexValue);
  bool OnlyShowMenu() const {
    return onlyShowMenu_ >= 1;
  }
  // Plays `clip` on the model's player without rewinding it; returns the seconds one cycle
  // takes at `speedAni`, or 0 when the player or the clip is missing.
  float CallAniMenu(const Clip& clip, float speedAni, bool loopAni);

 private:
  // Movement steps, once a frame in this order.
  void ReturnRunBasic();
  void MoveLeftRightStep();
  void JumpStep();
  void BackStep();
  // Lifts a running hero onto a runnable surface it has sunk into: the body is carried up a
  // moving ramp only by the physics pushing it out, which lags a little behind.
  void StepOntoGround();
  void MoveHero(bool moveLeft);
  void SetDoneMoveLeftRight();
  void SetFallJumpHero();
  void SetDoneBackHero();
  // Advances the tutorial when `swipe` (1 left, 2 right, 3 up, 4 down) is the awaited one.
  void GuideStep(int swipe);
  // A lane change one lane to the left (-1) or right (+1), as a swipe asks for it.
  void ChangeLane(int side, bool checkMoreMove);
  // The clips of a lane change, a jump and a roll for the running style.
  void PlaySideClip(bool moveLeft);
  void PlayJumpClip();
  void PlayDownClip();
  // The lift onto the bonus road holds the hero at its height until the track has laid the
  // road; true while it holds.
  bool HoldOnBonusLift();
  // Below the bonus road the road ends instead of the run; false while that ending is not
  // there, so that the run's own end still applies.
  bool EndBonusRoadByFall();
  // The balloon flight's climb and its start, which the balloon adds.
  void BalloonStep();
  void StartBalloonClimb();
  // A jetpack or hoverbike timer panel is on the HUD: the hero hovers at the top.
  bool FlightTimerRunning() const;
  // The camera levels out while a power-up climbs.
  void LevelCameraPitch(float deltaTime) const;
  void SetCameraLag(float lag) const;
  // The body for a scripted climb (gravity off; kinematic for the flights) and for the
  // bounce back (gravity off, still meeting the obstacles it is knocked against).
  void SetRigibodyClimb(bool kinematic);
  void SetRigibodyBack();
  float DeltaTime() const;
  void PlaceHero(const platform::Vector3& position);

  int onlyShowMenu_ = 0;
};

}  // namespace tramvolta
