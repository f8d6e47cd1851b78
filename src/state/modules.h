// The registry: every piece of state that more than one behaviour needs, as static fields,
// plus the small routines shared across the game. There is one registry per process; it is
// a namespace-like class and is never instantiated.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/scene_object.h"
#include "platform/device/device.h"
#include "state/modules_fields.h"

namespace tramvolta {

class Modules {
 public:
  Modules() = delete;

#define TRAMVOLTA_DECLARE_FIELD(Type, name, ...) static inline Type name{__VA_ARGS__};
  TRAMVOLTA_MODULES_FIELDS(TRAMVOLTA_DECLARE_FIELD)
#undef TRAMVOLTA_DECLARE_FIELD

  // Puts every field back to its initial value. Only tests need this: the game resets the
  // run fields itself and the start-up load overwrites the persistent ones.
  static void RestoreInitialValues();

  // Calls visit(name, field) for every field, in order of declaration.
  template <class Visitor>
  static void VisitFields(Visitor&& visit) {
#define TRAMVOLTA_VISIT_FIELD(Type, name, ...) visit(std::string_view(#name), name);
    TRAMVOLTA_MODULES_FIELDS(TRAMVOLTA_VISIT_FIELD)
#undef TRAMVOLTA_VISIT_FIELD
  }

  // Points the six script addresses at the score server at `base` ("http://host:port/").
  static void SetServerAddress(std::string_view base);

  // Shortest and longest duration in seconds of a power-up of this kind, upgrades included.
  static Vector2 GetTimeItemUse(TypeItems kind);
  // The number of whole physics steps in that many seconds.
  static int SecondsToTimePerFrame(int seconds);
  // Digits to a number without any check: each character adds its distance to "0", so a
  // "-" counts as -3 ("-5" gives -25). Callers strip signs themselves. Wraps around like
  // 32-bit two's complement arithmetic on overflow.
  static int IntParseFast(std::string_view text);
  // The first object named `name` below `root`, depth first in child order; `root` itself
  // is not tested. Null when there is none or `root` is null.
  static platform::SceneObject* GetChildObject(const platform::SceneObject* root,
                                               std::string_view name);
  // Sets allowUseHoverbike and counts the change, so that what shows the flag (the lock of
  // the in-run head-start buttons) can tell it changed since it last looked. Setting the
  // value it already has is no change.
  static void SetAllowHoverbike(bool value);
  static std::uint64_t AllowHoverbikeChanges() {
    return allowHoverbikeChanges_;
  }
  // To the nearest integer, halves to the even neighbour, saturated at the int range
  // (NaN gives 0): the rule for every number shown to the player or written as text.
  // A float argument converts exactly.
  static int RoundHalfToEven(double value);

  // The life of one run (run_lifecycle.cpp): the reset before it, the save-me paid in keys at
  // a doubling price, the first-game-over bonus, the end of the run (coins and best score
  // banked, the restart point recorded, the next page), and the banners.
  static void ResetGame();
  static void RebornGame();
  static bool HandleReborn();
  static void ShowBonusFirst();
  static void HandleGameOver();
  static void CheckShowAds();
  static void UpdateIndexRunTerrain();
  static void ShowMessageBonusRoad(int typeMessage);
  static void ShowMessageWinLose(int typeMessage, std::string_view textTitle, int valueBonus);
  // The current mission and challenge put back to their stored state for a new run.
  static void ResetMissions();
  static void ResetChallenge();
  // The in-run progress panels: the mission's icon and count, and the challenge's word with
  // its collected letters in yellow.
  static void UpdateValueMissions();
  static void UpdateValueChallenge();

  // The save record. LoadDataSave runs once at start-up; every writer stores its own entry
  // through the protected store the moment its value changes.
  static void LoadDataSave();
  static void SaveScore();
  static void SaveCoin();
  static void SaveKey();
  static void SaveSkis();
  static void SaveHeadStart();
  static void SaveScoreBooster();
  static void SaveBodyHero();
  static void SaveSkisHero();
  static void SaveLevelRocket();
  static void SaveLevelPower();
  static void SaveLevelMagnet();
  static void SaveLevelXPoint();
  static void SaveLevelCable();
  static void SaveLevelSkis();
  static void SaveListHeroUnlock();
  static void SaveListSkisUnlock();
  static void SaveBonusFacebook();
  static void SaveCheckLanguage();
  static void SaveRateGame();
  static void SaveCheckInviteFB();
  static void SaveIndexTypeTerrain();
  static void SaveIndexRunTerrain();
  static void SavePointRunTerrain();
  static void SavePointHeroTerrain();
  static void SaveCodeRunTerrain();
  static void SaveGameGuide();
  static void SaveDataMissions();
  static void SaveDataChallenge();
  static void SaveDataMissionsOld();
  static void SaveDataChallengeOld();
  static void SaveNetworkNamePlay();
  static void SaveNetworkNameRoom();
  static void SaveBonusWinFirst();
  // The eight settings entries: language, volumes, effects, sky, sensitivity, competitor
  // mode, curved world.
  static void SaveSettingValue();
  // Applies valueSensitivity to the main page's swipe thresholds.
  static void UpdateValueSensitivity();
  // Stores the local date and time now under prefix + "Year", "Month", ... "Second".
  static void SaveNewDateTime(std::string_view prefix);
  // Reads them back; a missing component is taken from now, and a record that does not
  // make a real date and time reads as now.
  static platform::LocalDateTime LoadOldDateTime(std::string_view prefix);

  // Sound and presentation: one-shot sounds on the pool of sources in audioSource (with the
  // coin chime's rising pitch), looped music, power-up models on the hero's bones, the HUD's
  // timer panels, the floating "+N" labels and layers.
  //
  // Fills audioSource with `count` one-shot sources, each on a child object of `holder` of
  // its own (a source reference names an object, so two on one object could not be told
  // apart). The loading scene makes it once, on a holder that outlives scene changes.
  static void CreateAudioSourcePool(platform::SceneObject& holder, int count);
  // A one-shot sound on the first free source of the pool (the first source when all are
  // busy). Nothing with effects off or without a clip. A coin sound closer than 0.1 s to the
  // last one played is dropped; otherwise its pitch climbs by numChangePith from
  // minPitchCoin up to maxPitchCoin while coins come less than 0.5 s apart.
  static void PlayAudioClipFree(const ClipRef& clip, bool typeCoin);
  // Looped music on the holder's own source (given one when it has none), at
  // volumeBackground, from the start.
  static void PlayAudioClipLoop(const ClipRef& clip, platform::SceneObject* holder);
  // A copy of `model` (a template carrying ItemAddHero) on the hero's bone that the set-up
  // entry for `codeBody` names, called `nameItem`; none without such an entry or bone.
  static platform::SceneObject* SetModelUseItem(platform::SceneObject* hero,
                                                std::string_view codeBody,
                                                const platform::SceneObject* model,
                                                std::string_view nameItem, bool autoScale);
  // Destroys the first model of that name below the hero, if there is one.
  static void RemoveModelUseItem(platform::SceneObject* hero, std::string_view nameItem);
  // Deactivates the first model of that name below the hero; it, or none.
  static platform::SceneObject* HideModelUseItem(platform::SceneObject* hero,
                                                 std::string_view nameItem);
  // A "+N" label from panelEffectAddPoint at `location` under `parent`, gone after
  // timeDestroy seconds.
  static void ShowPanelEffectAddPoint(int pointAdd, const platform::Vector3& location,
                                      platform::SceneObject* parent, float timeDestroy);
  // Opens the timer panel of a power-up under containMesItems, or restarts the one it has.
  static void SetPanelShowItem(TypeItems kind, const SpriteRef& icon);
  // Puts the object (and, on request, everything below it) on the named layer; an unknown
  // name changes nothing and says so.
  static void SetLayer(platform::SceneObject* object, std::string_view layerName,
                       bool includeChildren);
  // The share-video buttons are always shown disabled.
  static void SetStatusButShareVideo(platform::SceneObject* button);
  // Where the timer panels of a HUD column start: left column x, right column x, row height.
  static constexpr float kPanelLeftX = -490;
  static constexpr float kPanelRightX = 250;
  static constexpr float kPanelRowHeight = 60;

 private:
  static inline std::uint64_t allowHoverbikeChanges_ = 0;
};

}  // namespace tramvolta
