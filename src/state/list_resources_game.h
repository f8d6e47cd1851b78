// The resource holder of the loading scene: the icons, lists, fonts, flags and sounds every
// later page uses, set in the scene and handed to the registry and the language tables once
// the scene runs. Its object (with the pool of sound sources under it) outlives the scene.
#pragma once

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/resources.h"
#include "platform/ui/text.h"
#include "state/modules_fields.h"

// The registry's sound clips, each a field of the same name here.
#define TRAMVOLTA_RESOURCE_CLIPS(CLIP) \
  CLIP(audioBackgrond)                 \
  CLIP(audioRoadBonus)                 \
  CLIP(audioButton)                    \
  CLIP(audioTapPlay)                   \
  CLIP(audioOpenBox)                   \
  CLIP(audioSwipeMove)                 \
  CLIP(audioSwipeUp)                   \
  CLIP(audioSwipeDown)                 \
  CLIP(audioUpSkis)                    \
  CLIP(audioCollider)                  \
  CLIP(audioColliderDie)               \
  CLIP(audioSurprise)                  \
  CLIP(audioShowMessage)               \
  CLIP(audioRocket)                    \
  CLIP(audioCable)                     \
  CLIP(audioTrapoline)                 \
  CLIP(audioBrokenGlass)               \
  CLIP(audioParReborn)                 \
  CLIP(audioParColSkis)                \
  CLIP(audioBonusText)                 \
  CLIP(audioEatBonusBox)               \
  CLIP(audioPoStart)                   \
  CLIP(audioPoNear)                    \
  CLIP(audioPoFar)

namespace tramvolta {

class ListResourcesGame final : public platform::BehaviourOf<ListResourcesGame> {
 public:
  using FontList = std::vector<platform::ResourceRef<platform::Font>>;

  // Each language's flag and its two faces. Left empty, they come from the fonts installed
  // where the game runs (when it draws at all).
  SpriteList listIconLang;
  FontList listFontLangA;
  FontList listFontLangB;
  SpriteList listIconItem;
  SpriteList listIconBonus;
  MissionList listMissions;
  ChallengeList listChallenge;
  SpriteRef iconHeadStart;
  SpriteRef iconScoreBooster;
  SpriteRef iconAvatarNull;
  TextRef textWaitAMoment;
  // The one-shot sound sources. Left empty, this many are made under the holder.
  SourceList audioSource;
  int numberAudioSource = 8;
#define TRAMVOLTA_DECLARE_CLIP(name) ClipRef name;
  TRAMVOLTA_RESOURCE_CLIPS(TRAMVOLTA_DECLARE_CLIP)
#undef TRAMVOLTA_DECLARE_CLIP

  static void DeclareFields(platform::FieldsOf<ListResourcesGame>& f);

  void OnCreated() override;
  void OnStart() override;
};

}  // namespace tramvolta
