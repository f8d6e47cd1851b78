// The main page: the menu layer (tap to play, the menu buttons) and the in-run layer (the
// HUD). It publishes the scene's shared interface objects into the registry, rebuilds the
// menu scene (hero, chaser, police car, track) on every return to the menu, runs the start
// sequence, turns touches into the hero's moves and opens the other pages and boxes.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class HeroController;
class EnemyController;

class PageMainGame final : public platform::BehaviourOf<PageMainGame> {
 public:
  using Object = platform::ObjectHandle;
  using TextLabel = platform::BehaviourRef<platform::Text>;

  // A press this close to the one before (reference pixels), this soon after, is a double tap.
  static constexpr float kDoubleTapDistance = 10;
  static constexpr float kDoubleTapTime = 0.25f;
  // How fast the hero and the chaser glide to their run places while the hero is surprised.
  static constexpr float kStartGlideSpeed = 7.5f;
  // The head-start button sits at the bottom of containButtonBuy, the booster above it.
  static constexpr float kBuyButtonRowHeight = 120;
  // The menu totals are compared with what they showed this often.
  static constexpr float kTotalsCheckInterval = 2.0f;

  // Pages and layers.
  Object containMainGame, containHeroConstruct, containAchievement, containShopItem,
      containHighScore, containOpenBox;
  Object containUIMenu, containUIPlay;
  // HUD texts.
  TextLabel textTotalSkis, textTotalKeys, textCoinPlay, textScorePlay, textXPointPlay,
      textHighScore, textSkis, textKey, textNeedKeys, textTotalKeySave;
  // HUD objects.
  Object containMesItems, containButtonBuy, containEffectAddPoint, panelShowEatItemsLeft,
      panelShowEatItemsRight, panelShowBuyItems, panelEffectAddPoint, panelHighScoreNow,
      panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus, panelCrackGlass,
      panelFakeCity, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose, parSpeedFly,
      parReborn, parSkisCollider, parentResultOnline, parentSkis, parentKey, butShareVideo,
      buttonPause, quitPanel;
  // The hero's power-up models.
  Object itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable;
  // Message boxes.
  Object mesSaveMeBox, mesPauseGame, mesCountTime, mesNotEnoughKey, mesSetting, getSkisBox,
      getKeysBox, missionsBox, challengeBox, listLanguageBox, rateBox, shareFBBox, inviteFBBox,
      networkBox, roomBox, bonusFirstBox, findOpponentsBox, resultOnlineBox;
  // The menu scene.
  Object enemyLeft, createEnemyLeft;
  platform::Vector3 pointStartEnemyLeft, pointStartEnemyRight;
  Object policeCar, carPolice;
  platform::Vector3 pointPoliceCar;
  Object parentCam;
  // The start sequence.
  bool mesAniStart = false;
  float timeAniStart = 1.0f, runTimeAniStart = 0;
  platform::Vector3 pointHeroTarget, pointEnemyLeftTarget;
  // Touch input, in reference pixels of the 480 × 800 screen.
  platform::Vector2 startPos;
  platform::Vector2 oldTap{-1000, -1000};
  float minSwipeDistX = 50, minSwipeDistY = 50;
  float originSwipeDistX = 50, originSwipeDistY = 50;
  bool firstSwipe = false;
  std::string oldSwipe;
  bool isQuit = false, isQuitAD = false;
  int oldValueSkis = 0, oldValueKeys = 0;
  int maxTime = 5, Runtime = 0;
  // Localised texts.
  TextLabel textTapToPlay, textButMission, textButChallenge, textButTopRun, textButHero,
      textButShop, textButOnline, textButApply, textButCancel, textButUpVideo, textFindOpponents,
      textTitleBonusFirst, textContentBonusFirst, textButtonBonusFirst, textNoteGetFree;
  TextLabel textQuitGame;  // the quit panel's title

  static void DeclareFields(platform::FieldsOf<PageMainGame>& f);
  static void DeclareRoutines(platform::RoutinesOf<PageMainGame>& r);

  void OnCreated() override;
  void OnStart() override;
  void OnFrame() override;

  // Back to the menu: the menu layer, the run state, the track, the camera, the characters.
  void ResetGame();
  void CheckTapNow();
  void ChangeAllLanguage();
  void ShowMissionsChallenge();
  void CreateButtonItemBuys();
  void CallButtonItemBuy(float x, float y, const platform::ResourceRef<platform::Sprite>& icon,
                         int count, std::string_view code);
  void ReCreateButtonItemBuys();
  void UpdateKeys();
  void UpdateNeedKeys(int total);
  void ClickPlayGame(bool playAudio);
  void StartMainGame();
  void SetupCharacterPlay();
  void CreateCharacters();
  // The swipe thresholds for a sensitivity from 0 to 100 (50 keeps the scene's values).
  void ApplySensitivity(int valueSensitivity);
  // The touch area's press, hold and release.
  void InputButtonDown();
  void InputButtonStay();
  void InputButtonUp();
  bool CheckNoMessageShow() const;

  // Delayed calls and timed routines.
  void EffectAddSkisKeys();
  void UpdateNewTotalSkis();
  void UpdateNewTotalKey();
  void ResetDoubleTap();
  void ShowRateBox();
  void CheckAvatarEnemy();
  void UpdateAvatarEnemy();
  void AudoHideChallenge();
  void HideCarPolice();
  platform::Routine LoadImage(std::string url);

  // Buttons.
  void ButtonPauseGameClick();
  void ButtonRankingClick();
  void ButtonHeroClick();
  void ButtonShopClick();
  void ButtonOnlineClick();
  void ButtonSettingClick();
  void ButtonSkisMenuClick();
  void ButtonKeyMenuClick();
  void ButtonMissionsClick();
  void ButtonChallengeClick();
  void ButtonRateClick();
  void share_btn();
  // The quit panel.
  void quitFunc();
  void yes_Btn();
  void No_Btn();

 private:
  // The page's own scene object (the alias Object names a handle type here).
  platform::SceneObject& Self() const { return platform::Behaviour::Object(); }
  HeroController* Hero() const;
  EnemyController* Chaser() const;
  // The page's own animation controller (the camera's menu moves).
  void FireTrigger(const std::string& trigger, bool enable);
  // The back key, once per frame while the clock runs.
  void HandleBackKey();
  // One frame of the start sequence; true while it goes on.
  void StepStartSequence(float deltaTime);
  void FinishStartSequence();
  void PublishToRegistry() const;
  // Hides the main page and opens the page on the container's "MainCamera" child, when the
  // container and its page exist; false (nothing changed) otherwise.
  bool OpenPage(const Object& container);
  // Shows a box, asks it to fill itself by `fillRoutine` (none: no fill) and opens it.
  void OpenBox(const Object& box, std::string_view fillRoutine,
               const platform::MessageArg& arg = {});
  // The swipe limits on the current screen, in screen pixels.
  platform::Vector2 SwipeLimits() const;
  platform::Vector2 PointerPosition() const;
  bool ClockStopped() const;
  // The HUD's hoverboard and key totals, when they changed.
  void ShowRunTotals();

  int shownSkis_ = -1, shownKeys_ = -1;
};

// The main page of this world; null when there is none.
PageMainGame* FindPageMainGame();

}  // namespace tramvolta
