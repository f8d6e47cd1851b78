// The hero behaviour: one per hero model. It carries what makes a hero itself (its code,
// price and body code for the power-up models), every animation clip it plays, its movement
// tuning and the points of its model that the run uses. Display copies on the menu pages
// only play their menu clips.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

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

  static void DeclareFields(platform::FieldsOf<HeroController>& f);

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
  int onlyShowMenu_ = 0;
};

}  // namespace tramvolta
