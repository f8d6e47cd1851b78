// The main page: the menu layer (tap to play, the menu buttons) and the in-run layer (the
// HUD). It publishes the scene's shared interface objects into the registry, rebuilds the
// menu scene (hero, chaser, police car, track) on every return to the menu, runs the start
// sequence, turns touches into the hero's moves and opens the other pages and boxes.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace tramvolta {

class PageMainGame final : public platform::BehaviourOf<PageMainGame> {
 public:
  using Object = platform::ObjectHandle;
  using TextLabel = platform::BehaviourRef<platform::Text>;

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
  void ReCreateButtonItemBuys();
  void UpdateKeys();
  void UpdateNeedKeys(int total);
  void ClickPlayGame(bool playAudio);
  void StartMainGame();
  void SetupCharacterPlay();
  void CreateCharacters();
  // The touch area's press, hold and release.
  void InputButtonDown();
  void InputButtonStay();
  void InputButtonUp();
  void ButtonPauseGameClick();
  bool CheckNoMessageShow() const;
};

// The main page of this world; null when there is none.
PageMainGame* FindPageMainGame();

}  // namespace tramvolta
