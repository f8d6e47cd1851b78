// The main page's menu, start sequence, HUD and touch input.
#include "pages/page_main_game.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "pages/button_item_buy.h"
#include "pages/skis_controller.h"
#include "pages/social_networks.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/user_interface.h"
#include "platform/web/web_client.h"
#include "platform/web/web_request.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "state/message_box.h"
#include "state/modules.h"
#include "world/effects/button_status.h"
#include "world/effects/change_height_fog.h"
#include "world/effects/shadow_fixed.h"
#include "world/terrain_controller.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// The largest corner of a downloaded picture an avatar shows.
constexpr int kAvatarPixels = 128;
// Seconds between two looks at a running download in LoadImage.
constexpr float kPictureCheckInterval = 0.1f;
// The pause between the checks for the opponents' list, and before the rate box is offered.
constexpr float kAvatarCheckInterval = 1.0f;
constexpr float kRateBoxDelay = 1.0f;
// Counted from StartMainGame, so the start glide uses up part of it.
constexpr float kHideCarPoliceDelay = 5.0f;
constexpr float kHideChallengeDelay = 2.0f;
// The rate box is offered from this launch on, until the player rated.
constexpr int kLaunchesBeforeRate = 3;
// The effect of added hoverboards and keys lasts this long; the total changes at its end.
constexpr float kAddedTotalEffectTime = 0.3f;
// Stands for "no earlier press": a spot far off the screen, so the next press is measured against
// a place no finger touched and starts a new pair of taps.
constexpr Vector2 kNoTap{-1000, -1000};

// An empty handle, or one whose object is gone, is passed over, so callers can switch optional
// parts of the scene without testing them first.
void SetActive(const ObjectHandle& handle, bool active) {
  if (SceneObject* object = handle.Get()) object->SetActive(active);
}

// Reads the object's own flag; a parent that is switched off does not count here. A missing object
// counts as inactive.
bool IsActive(const ObjectHandle& handle) {
  const SceneObject* object = handle.Get();
  return object != nullptr && object->ActiveSelf();
}

void SetText(const PageMainGame::TextLabel& label, std::string text) {
  if (platform::Text* t = label.Get()) t->text = std::move(text);
}

void FireBoxTrigger(const ObjectHandle& box, const std::string& trigger) {
  if (SceneObject* object = box.Get()) {
    if (auto* animator = object->GetBehaviour<platform::Animator>()) animator->SetTrigger(trigger);
  }
}

// The flag is turned round on the way: SetBoxLabel's last argument is true for the labels that do
// not use the title font, so titleFont = true passes false.
void Localise(const PageMainGame::TextLabel& label, const AllLanguages::Texts& table,
              bool titleFont) {
  SetBoxLabel(label, AllLanguages::Current(table), !titleFont);
}

// For labels whose words are written elsewhere at run time. The font follows the language while
// the current text is left alone; if the language has no title font, the label keeps the one it
// has.
void LocaliseFontOnly(platform::Text* text) {
  if (text == nullptr) return;
  if (auto font = AllLanguages::TitleFont(Modules::indexLanguage)) text->font = font;
}

// Works on a copy, so the caller's string is untouched. The bytes of a multi-byte UTF-8 letter lie
// outside a to z and pass through whole: "Zoë" becomes "ZOë".
std::string UpperCase(std::string text) {
  // Letters outside ASCII keep their case: the names come in any script.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Null means either that the child was not found or that it lacks the behaviour, so callers test
// one pointer for both.
template <class T>
T* ChildBehaviour(const ObjectHandle& root, std::string_view name) {
  SceneObject* child = Modules::GetChildObject(root.Get(), name);
  return child != nullptr ? child->GetBehaviour<T>() : nullptr;
}

// Goes at most maxStep along the straight line and lands exactly on the target rather than past
// it. With a gap of (3, 0, 4) the length is 5; a step of 2 scales the gap by 0.4 and moves by
// (1.2, 0, 1.6). The test for a zero length keeps the division below from dividing by zero.
Vector3 MoveTowards(const Vector3& from, const Vector3& to, float maxStep) {
  const Vector3 gap = to - from;
  const float length = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
  if (length <= maxStep || length == 0) return to;
  return from + gap * (maxStep / length);
}

}  // namespace

// The strings are separate from the C++ names: renaming a member does not rename the field it is
// registered as, and the compiler does not check that the two agree.
void PageMainGame::DeclareFields(platform::FieldsOf<PageMainGame>& f) {
  using P = PageMainGame;
  f.Add("containMainGame", &P::containMainGame)
      .Add("containHeroConstruct", &P::containHeroConstruct);
  f.Add("containAchievement", &P::containAchievement).Add("containShopItem", &P::containShopItem);
  f.Add("containHighScore", &P::containHighScore).Add("containOpenBox", &P::containOpenBox);
  f.Add("containUIMenu", &P::containUIMenu).Add("containUIPlay", &P::containUIPlay);
  f.Add("textTotalSkis", &P::textTotalSkis).Add("textTotalKeys", &P::textTotalKeys);
  f.Add("textCoinPlay", &P::textCoinPlay).Add("textScorePlay", &P::textScorePlay);
  f.Add("textXPointPlay", &P::textXPointPlay).Add("textHighScore", &P::textHighScore);
  f.Add("textSkis", &P::textSkis).Add("textKey", &P::textKey);
  f.Add("textNeedKeys", &P::textNeedKeys).Add("textTotalKeySave", &P::textTotalKeySave);
  f.Add("containMesItems", &P::containMesItems).Add("containButtonBuy", &P::containButtonBuy);
  f.Add("containEffectAddPoint", &P::containEffectAddPoint);
  f.Add("panelShowEatItemsLeft", &P::panelShowEatItemsLeft);
  f.Add("panelShowEatItemsRight", &P::panelShowEatItemsRight);
  f.Add("panelShowBuyItems", &P::panelShowBuyItems);
  f.Add("panelEffectAddPoint", &P::panelEffectAddPoint);
  f.Add("panelHighScoreNow", &P::panelHighScoreNow).Add("panelViewEnemy", &P::panelViewEnemy);
  f.Add("panelGameGuide", &P::panelGameGuide).Add("panelMissions", &P::panelMissions);
  f.Add("panelChallenge", &P::panelChallenge).Add("panelBonus", &P::panelBonus);
  f.Add("panelCrackGlass", &P::panelCrackGlass).Add("panelFakeCity", &P::panelFakeCity);
  f.Add("panelBGEffectBonus", &P::panelBGEffectBonus);
  f.Add("panelTextEffectBonus", &P::panelTextEffectBonus);
  f.Add("panelTextEffectWinLose", &P::panelTextEffectWinLose);
  f.Add("parSpeedFly", &P::parSpeedFly).Add("parReborn", &P::parReborn);
  f.Add("parSkisCollider", &P::parSkisCollider).Add("parentResultOnline", &P::parentResultOnline);
  f.Add("parentSkis", &P::parentSkis).Add("parentKey", &P::parentKey);
  f.Add("butShareVideo", &P::butShareVideo).Add("buttonPause", &P::buttonPause);
  f.Add("quitPanel", &P::quitPanel);
  f.Add("itemShoeLeft", &P::itemShoeLeft).Add("itemShoeRight", &P::itemShoeRight);
  f.Add("itemMagnet", &P::itemMagnet).Add("itemRocket", &P::itemRocket);
  f.Add("itemCable", &P::itemCable);
  f.Add("mesSaveMeBox", &P::mesSaveMeBox).Add("mesPauseGame", &P::mesPauseGame);
  f.Add("mesCountTime", &P::mesCountTime).Add("mesNotEnoughKey", &P::mesNotEnoughKey);
  f.Add("mesSetting", &P::mesSetting).Add("getSkisBox", &P::getSkisBox);
  f.Add("getKeysBox", &P::getKeysBox).Add("missionsBox", &P::missionsBox);
  f.Add("challengeBox", &P::challengeBox).Add("listLanguageBox", &P::listLanguageBox);
  f.Add("rateBox", &P::rateBox).Add("shareFBBox", &P::shareFBBox);
  f.Add("inviteFBBox", &P::inviteFBBox).Add("networkBox", &P::networkBox);
  f.Add("roomBox", &P::roomBox).Add("bonusFirstBox", &P::bonusFirstBox);
  f.Add("findOpponentsBox", &P::findOpponentsBox).Add("resultOnlineBox", &P::resultOnlineBox);
  f.Add("enemyLeft", &P::enemyLeft).Add("createEnemyLeft", &P::createEnemyLeft);
  f.Add("pointStartEnemyLeft", &P::pointStartEnemyLeft);
  f.Add("pointStartEnemyRight", &P::pointStartEnemyRight);
  f.Add("policeCar", &P::policeCar).Add("carPolice", &P::carPolice);
  f.Add("pointPoliceCar", &P::pointPoliceCar).Add("parentCam", &P::parentCam);
  f.Add("timeAniStart", &P::timeAniStart);
  f.Add("minSwipeDistX", &P::minSwipeDistX).Add("minSwipeDistY", &P::minSwipeDistY);
  f.Add("maxTime", &P::maxTime);
  f.Add("textTapToPlay", &P::textTapToPlay).Add("textButMission", &P::textButMission);
  f.Add("textButChallenge", &P::textButChallenge).Add("textButTopRun", &P::textButTopRun);
  f.Add("textButHero", &P::textButHero).Add("textButShop", &P::textButShop);
  f.Add("textButOnline", &P::textButOnline).Add("textButApply", &P::textButApply);
  f.Add("textButCancel", &P::textButCancel).Add("textButUpVideo", &P::textButUpVideo);
  f.Add("textFindOpponents", &P::textFindOpponents);
  f.Add("textTitleBonusFirst", &P::textTitleBonusFirst);
  f.Add("textContentBonusFirst", &P::textContentBonusFirst);
  f.Add("textButtonBonusFirst", &P::textButtonBonusFirst);
  f.Add("textNoteGetFree", &P::textNoteGetFree).Add("textQuitGame", &P::textQuitGame);
}

// The Invoke and CancelInvoke calls in this page name their routines by these strings, so a string
// changed here has to change there too; the compiler will not notice a mismatch. LoadImage is not
// in the list because it is started directly through StartRoutine.
void PageMainGame::DeclareRoutines(platform::RoutinesOf<PageMainGame>& r) {
  using P = PageMainGame;
  r.Add("ResetGame", &P::ResetGame).Add("CheckTapNow", &P::CheckTapNow);
  r.Add("ChangeAllLanguage", &P::ChangeAllLanguage);
  r.Add("ShowMissionsChallenge", &P::ShowMissionsChallenge);
  r.Add("ReCreateButtonItemBuys", &P::ReCreateButtonItemBuys);
  r.Add("UpdateKeys", &P::UpdateKeys).Add("UpdateNeedKeys", &P::UpdateNeedKeys);
  r.Add("ClickPlayGame", &P::ClickPlayGame).Add("StartMainGame", &P::StartMainGame);
  r.Add("InputButtonDown", &P::InputButtonDown).Add("InputButtonStay", &P::InputButtonStay);
  r.Add("InputButtonUp", &P::InputButtonUp);
  r.Add("EffectAddSkisKeys", &P::EffectAddSkisKeys);
  r.Add("UpdateNewTotalSkis", &P::UpdateNewTotalSkis);
  r.Add("UpdateNewTotalKey", &P::UpdateNewTotalKey);
  r.Add("ResetDoubleTap", &P::ResetDoubleTap).Add("ShowRateBox", &P::ShowRateBox);
  r.Add("CheckAvatarEnemy", &P::CheckAvatarEnemy);
  r.Add("AudoHideChallenge", &P::AudoHideChallenge).Add("HideCarPolice", &P::HideCarPolice);
  r.Add("ButtonPauseGameClick", &P::ButtonPauseGameClick);
  r.Add("ButtonRankingClick", &P::ButtonRankingClick).Add("ButtonHeroClick", &P::ButtonHeroClick);
  r.Add("ButtonShopClick", &P::ButtonShopClick).Add("ButtonOnlineClick", &P::ButtonOnlineClick);
  r.Add("ButtonSettingClick", &P::ButtonSettingClick);
  r.Add("ButtonSkisMenuClick", &P::ButtonSkisMenuClick);
  r.Add("ButtonKeyMenuClick", &P::ButtonKeyMenuClick);
  r.Add("ButtonMissionsClick", &P::ButtonMissionsClick);
  r.Add("ButtonChallengeClick", &P::ButtonChallengeClick);
  r.Add("ButtonRateClick", &P::ButtonRateClick).Add("share_btn", &P::share_btn);
  r.Add("quitFunc", &P::quitFunc).Add("yes_Btn", &P::yes_Btn).Add("No_Btn", &P::No_Btn);
}

// ---- Creation and the frame. ----

void PageMainGame::OnCreated() {
  // The untouched distances must be saved before ApplySensitivity overwrites them, because each
  // later adjustment is computed from these two values.
  originSwipeDistY = minSwipeDistY;
  originSwipeDistX = minSwipeDistX;
  ApplySensitivity(Modules::valueSensitivity);
  // Has to happen before OnStart, whose ResetGame already reaches the speed particles through the
  // registry instead of through the page's own field.
  PublishToRegistry();
  ChangeAllLanguage();
}

void PageMainGame::OnStart() {
  // The menu opens on the totals as they are; later changes count up with their effect.
  oldValueSkis = Modules::totalSkis;
  // With the old values equal to the totals, the first EffectAddSkisKeys finds no difference and
  // shows no effect for a stock the player already had.
  oldValueKeys = Modules::totalKey;
  UpdateNewTotalSkis();
  UpdateNewTotalKey();
  // ResetGame cancels its timers by name and this one is not among them. The check needs no
  // stopping during a run, since EffectAddSkisKeys returns at once outside the menu.
  InvokeRepeating("EffectAddSkisKeys", kTotalsCheckInterval, kTotalsCheckInterval);
  ResetGame();
}

void PageMainGame::OnFrame() {
  if (ClockStopped()) {
    // A press held through the pause must not swipe when the game goes on.
    InputButtonUp();
    return;
  }
  // Reached while the clock runs, so the back key does nothing here during a pause.
  HandleBackKey();
  if (mesAniStart) StepStartSequence(GetWorld().GetTime().deltaTime);
  if (Modules::statusGame != StatusGame::menu) ShowRunTotals();
}

// The shown values are remembered so that the label strings are rebuilt when a total changes and
// not on every frame. ResetGame sets both the labels and the remembered values for the next run.
void PageMainGame::ShowRunTotals() {
  // Hoverboards are spent and keys picked up during a run; the HUD follows them.
  if (Modules::totalSkis != shownSkis_) {
    shownSkis_ = Modules::totalSkis;
    SetText(textTotalSkis, std::to_string(shownSkis_));
  }
  if (Modules::totalKey != shownKeys_) {
    shownKeys_ = Modules::totalKey;
    SetText(textTotalKeys, std::to_string(shownKeys_));
  }
}

// Shifts the swipe distances by one unit for every 5 points of sensitivity away from 50. A value
// of 80 gives (50 - 80) / 5 = -6, so swipes may be 6 units shorter; 20 gives +6. Starting from the
// origin distances means that repeated calls replace the shift instead of adding to it.
void PageMainGame::ApplySensitivity(int valueSensitivity) {
  const int d = Modules::RoundHalfToEven((50.0 - valueSensitivity) / 5.0);
  minSwipeDistX = originSwipeDistX + static_cast<float>(d);
  minSwipeDistY = originSwipeDistY + static_cast<float>(d);
}

// Gives code outside the page its handles and labels. The registry receives the values as they are
// now; a page field assigned later reaches it when this runs again. The live police car and chaser
// are not published and stay with the page.
void PageMainGame::PublishToRegistry() const {
  Modules::containMainGame = containMainGame;
  Modules::containHeroConstruct = containHeroConstruct;
  Modules::containAchievement = containAchievement;
  Modules::containShopItem = containShopItem;
  Modules::containHighScore = containHighScore;
  Modules::containOpenBox = containOpenBox;
  Modules::textCoinPlay = textCoinPlay;
  Modules::textScorePlay = textScorePlay;
  Modules::textXPointPlay = textXPointPlay;
  Modules::textHighScore = textHighScore;
  Modules::containMesItems = containMesItems;
  Modules::containButtonBuy = containButtonBuy;
  Modules::containEffectAddPoint = containEffectAddPoint;
  Modules::panelShowEatItemsLeft = panelShowEatItemsLeft;
  Modules::panelShowEatItemsRight = panelShowEatItemsRight;
  Modules::panelEffectAddPoint = panelEffectAddPoint;
  Modules::panelHighScoreNow = panelHighScoreNow;
  Modules::panelViewEnemy = panelViewEnemy;
  Modules::panelGameGuide = panelGameGuide;
  Modules::panelMissions = panelMissions;
  Modules::panelChallenge = panelChallenge;
  Modules::panelBonus = panelBonus;
  Modules::panelCrackGlass = panelCrackGlass;
  Modules::panelBGEffectBonus = panelBGEffectBonus;
  Modules::panelTextEffectBonus = panelTextEffectBonus;
  Modules::panelTextEffectWinLose = panelTextEffectWinLose;
  Modules::parSpeedFly = parSpeedFly;
  Modules::parReborn = parReborn;
  Modules::parSkisCollider = parSkisCollider;
  Modules::mesSaveMeBox = mesSaveMeBox;
  Modules::mesNotEnoughKey = mesNotEnoughKey;
  Modules::itemShoeLeft = itemShoeLeft;
  Modules::itemShoeRight = itemShoeRight;
  Modules::itemMagnet = itemMagnet;
  Modules::itemRocket = itemRocket;
  Modules::itemCable = itemCable;
  Modules::bonusFirstBox = bonusFirstBox;
  Modules::resultOnlineBox = resultOnlineBox;
  Modules::parentResultOnline = parentResultOnline;
  // The scene's set-up may have registered the distant city already; a page without one
  // leaves it be.
  if (panelFakeCity) Modules::panelFakeCity = panelFakeCity;
}

// ---- Back to the menu. ----

void PageMainGame::ResetGame() {
  // The start sequence is ended first, since ClickPlayGame refuses to start while this flag is set
  // and CheckTapNow may call it at the end of this method.
  mesAniStart = false;
  // These timers belong to the run or menu being left. One that survived would act on the new
  // state, for example start the avatar search before the next run has begun.
  CancelInvoke("HideCarPolice");
  CancelInvoke("CheckAvatarEnemy");
  CancelInvoke("AudoHideChallenge");
  CancelInvoke("ShowRateBox");
  // Also ends a LoadImage still waiting for its picture, which would otherwise put the last run's
  // opponent on the panel later.
  StopAllRoutines();
  Runtime = 0;
  // Forgets a press that was under way, so the finger still on the screen cannot finish a swipe in
  // the new state.
  InputButtonUp();

  if (SceneObject* particles = Modules::parSpeedFly.Get()) {
    if (auto* system = particles->GetBehaviour<platform::ParticleSystem>()) system->Stop();
  }
  Modules::SetStatusButShareVideo(butShareVideo.Get());
  SetActive(rateBox, false);
  SetActive(quitPanel, false);
  isQuit = false;

  SetActive(containUIMenu, true);
  SetActive(containUIPlay, false);
  SetText(textCoinPlay, "0");

  Modules::PlayAudioClipLoop(Modules::audioBackgrond, &Self());

  // A play asked for during the camera's move must not start the next menu's move at once.
  if (auto* animator = Self().GetBehaviour<platform::Animator>()) animator->ResetTrigger("TriPlay");
  FireTrigger("TriReset", true);

  SetActive(containMainGame, true);
  SetActive(containHeroConstruct, false);
  SetActive(containAchievement, false);
  SetActive(containShopItem, false);
  SetActive(containHighScore, false);
  SetActive(containOpenBox, false);

  // The mission and challenge behaviours beside the page hide their result messages.
  Self().SendMessage("StartShowMessage", false);

  SetText(textTotalSkis, std::to_string(Modules::totalSkis));
  SetText(textTotalKeys, std::to_string(Modules::totalKey));
  // Keeps ShowRunTotals in step with the labels just written, so it stays quiet until a total
  // really changes.
  shownSkis_ = Modules::totalSkis;
  shownKeys_ = Modules::totalKey;

  Modules::ResetGame();
  // The terrain is set back before CreateCharacters, which hangs the police car on the first
  // segment of the terrain's shown list.
  if (TerrainController* terrain = FindTerrainController()) terrain->ResetTerrain();
  if (CameraController* camera = FindCameraController()) camera->CallStart();
  if (auto* fog = Self().GetBehaviour<ChangeHeightFog>()) {
    fog->ResetValue();
    fog->SetEnabled(false);
  }

  CreateCharacters();
  // Comes last because a pending autoTapPlay leads straight into ClickPlayGame, which needs the
  // menu shown and the start flag down.
  CheckTapNow();
}

// Replaces the hero, the police car and the chaser with fresh copies of their templates, placed
// relative to the ground height. The three parts do not depend on each other: a missing template
// leaves that one character out, and its handle empty, while the others are still made.
void PageMainGame::CreateCharacters() {
  platform::World& world = GetWorld();
  const float ground = Modules::pointHeroTerrain;
  if (SceneObject* cam = parentCam.Get()) cam->SetPosition({0, ground, 0});

  if (SceneObject* old = Modules::mainCharacter.Get()) {
    // The shadow is removed through the old hero's own behaviour, so this must be done while that
    // hero still exists.
    if (auto* shadow = old->GetBehaviour<ShadowFixed>()) shadow->RemoveShadow();
    world.Destroy(*old);
  }
  // Cleared before the search, so that when no template matches codeHeroUse the registry says
  // there is no hero instead of pointing at the destroyed one.
  Modules::mainCharacter = ObjectHandle();
  SceneObject* heroTemplate = nullptr;
  // The first template with the chosen id wins. Null entries and objects without a HeroController
  // are passed over.
  for (const ObjectHandle& handle : Modules::listHeroUse) {
    SceneObject* candidate = handle.Get();
    auto* controller = candidate != nullptr ? candidate->GetBehaviour<HeroController>() : nullptr;
    if (controller != nullptr && controller->idHero == Modules::codeHeroUse) {
      heroTemplate = candidate;
      break;
    }
  }
  if (heroTemplate != nullptr) {
    SceneObject& hero = world.Instantiate(*heroTemplate, containMainGame.Get());
    hero.SetPosition({0, ground + 0.3f, 0});
    hero.SetRotation(platform::Quaternion());
    Modules::mainCharacter = hero.Handle();
    if (auto* controller = hero.GetBehaviour<HeroController>()) {
      controller->CallAniMenu(controller->aniActionMenu, 1.0f, true);
      // Finds the chosen board in the same way as the hero: first match by id, then stop. If none
      // matches, the hero stands in the menu without one.
      for (const ObjectHandle& handle : Modules::listSkisUse) {
        SceneObject* skis = handle.Get();
        auto* board = skis != nullptr ? skis->GetBehaviour<SkisController>() : nullptr;
        if (board == nullptr || board->idSkis != Modules::codeSkisUse) continue;
        // The controller keeps the list's own handle, not a new copy. The model is attached under
        // the name "Skis", the same name StartMainGame uses to take it off again.
        controller->mySkis = handle;
        Modules::SetModelUseItem(&hero, controller->codeBody, skis, "Skis", true);
        break;
      }
    }
  }

  // HideCarPolice looks at carPolice when it fires, so a timer left from the old car would hide
  // the new one.
  CancelInvoke("HideCarPolice");
  if (SceneObject* car = carPolice.Get()) world.Destroy(*car);
  carPolice = ObjectHandle();
  if (SceneObject* carTemplate = policeCar.Get()) {
    TerrainController* terrain = FindTerrainController();
    SceneObject* segment = nullptr;
    // As a child of the first segment the car moves along with that piece of road. With no segment
    // shown it is created without a parent, and its local position is then its position in the
    // world.
    if (terrain != nullptr && !terrain->listShowTerrain.empty())
      segment = terrain->listShowTerrain.front().Get();
    SceneObject& car = world.Instantiate(*carTemplate, segment);
    car.SetLocalPosition(pointPoliceCar + Vector3{0, ground, 0});
    car.SetLocalRotation(platform::Quaternion());
    carPolice = car.Handle();
  }

  // createEnemyLeft is the live chaser and enemyLeft the template it is made from; Chaser() and
  // the start glide work on the live one.
  if (SceneObject* chaser = createEnemyLeft.Get()) world.Destroy(*chaser);
  createEnemyLeft = ObjectHandle();
  if (SceneObject* chaserTemplate = enemyLeft.Get()) {
    SceneObject& chaser = world.Instantiate(*chaserTemplate, containMainGame.Get());
    chaser.SetPosition(pointStartEnemyLeft + Vector3{0, ground, 0});
    chaser.SetRotation(platform::Quaternion());
    createEnemyLeft = chaser.Handle();
    if (auto* enemy = chaser.GetBehaviour<EnemyController>())
      enemy->CallAniMenu(enemy->aniIdleStart, 1.0f);
  }
}

// An automatic start takes precedence over the rate offer. The flag is cleared before the click so
// that it starts one game, not one after every return to the menu, and the click is made without
// the tap sound.
void PageMainGame::CheckTapNow() {
  if (Modules::autoTapPlay) {
    Modules::autoTapPlay = false;
    ClickPlayGame(false);
    return;
  }
  // With the limit at 3, a totalUseGame of 2 offers nothing, while 3 or more offers the box until
  // clickRate is set.
  if (Modules::totalUseGame >= kLaunchesBeforeRate && Modules::clickRate == 0)
    Invoke("ShowRateBox", kRateBoxDelay);
}

// The state is tested again here because a second has passed since CheckTapNow: the player may
// have started a game, gone to another page or opened a box. In that case the offer is dropped and
// waits for a later return to the menu.
void PageMainGame::ShowRateBox() {
  if (Modules::statusGame != StatusGame::menu || !IsActive(containMainGame) ||
      !IsActive(containUIMenu) || !CheckNoMessageShow())
    return;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(rateBox, "StartShowMessage");
}

// True when none of the listed boxes is active. A box missing from this list would not hold back
// the page's back key or the rate offer. The quit panel is left out on purpose of the back key,
// which must still be able to close it.
bool PageMainGame::CheckNoMessageShow() const {
  for (const Object* box :
       {&mesSetting, &mesPauseGame, &mesSaveMeBox, &mesNotEnoughKey, &getSkisBox, &getKeysBox,
        &missionsBox, &challengeBox, &listLanguageBox, &mesCountTime, &rateBox, &shareFBBox,
        &inviteFBBox, &networkBox, &roomBox, &findOpponentsBox, &bonusFirstBox, &resultOnlineBox}) {
    if (IsActive(*box)) return false;
  }
  return true;
}

// ---- Starting a game. ----

void PageMainGame::ClickPlayGame(bool playAudio) {
  // Once per menu: a second tap while the camera moves in changes nothing.
  if (Modules::statusGame != StatusGame::menu || !IsActive(containUIMenu) || mesAniStart) return;
  if (playAudio) Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  Modules::PlayAudioClipFree(Modules::audioPoStart, false);
  // Sets off the page's animation and leaves the status at menu; StartMainGame is the routine that
  // changes it.
  FireTrigger("TriPlay", false);
  SetActive(rateBox, false);
  // Besides clearing the view, this is what turns away a second click, the rate offer and the back
  // key's quit panel until the status changes, since all three ask whether this object is active.
  SetActive(containUIMenu, false);
  SetActive(quitPanel, false);
  isQuit = false;
}

// Moves the status from menu to start and prepares the glide that OnFrame then plays. The guard
// makes a repeated call harmless: after the first one the status is no longer menu.
void PageMainGame::StartMainGame() {
  if (Modules::statusGame != StatusGame::menu || mesAniStart) return;
  Modules::statusGame = StatusGame::start;
  Modules::PlayAudioClipFree(Modules::audioSurprise, false);
  if (SceneObject* hero = Modules::mainCharacter.Get()) {
    Modules::RemoveModelUseItem(hero, "Skis");
    // Recorded before the hero is moved to its show point below, because this is the place the
    // glide brings it back to.
    pointHeroTarget = hero->Position();
    // Stays zero when there is no hero or no controller, and the sequence then finishes on its
    // first step.
    timeAniStart = 0;
    if (auto* controller = hero->GetBehaviour<HeroController>()) {
      if (SceneObject* show = controller->pointShowHero.Get()) {
        const Vector3 at = show->Position();
        // Takes the show point's x and z, while the height comes from the terrain so that the hero
        // stands on the ground.
        hero->SetPosition({at.x, Modules::pointHeroTerrain, at.z});
      }
      for (const ObjectHandle& hidden : controller->listObjectHide)
        SetActive(hidden, false);
      // Without the clip the glide is skipped and the run starts on the next frame.
      timeAniStart = controller->CallAniMenu(controller->aniOhNoMenu, 1.0f, false);
    }
  }
  runTimeAniStart = 0;
  mesAniStart = true;
  if (EnemyController* enemy = Chaser()) {
    enemy->CallAniMenu(enemy->aniRun, 1.0f);
    const Vector3 now = enemy->Object().Position();
    // The chaser glides to its own lane and its near distance behind the hero, keeping its present
    // height.
    pointEnemyLeftTarget = {enemy->pointX, now.y, enemy->pointZNear};
  }
  Invoke("HideCarPolice", kHideCarPoliceDelay);
}

void PageMainGame::StepStartSequence(float deltaTime) {
  // The time is tested before it is advanced, so the glide may run slightly past the clip. With a
  // clip of 1.0 s and frames of 0.4 s, three frames move the characters and bring the time to 1.2;
  // the fourth finishes the sequence.
  if (runTimeAniStart < timeAniStart) {
    const float step = kStartGlideSpeed * deltaTime;
    if (SceneObject* hero = Modules::mainCharacter.Get())
      hero->SetPosition(MoveTowards(hero->Position(), pointHeroTarget, step));
    if (SceneObject* chaser = createEnemyLeft.Get())
      chaser->SetPosition(MoveTowards(chaser->Position(), pointEnemyLeftTarget, step));
    runTimeAniStart += deltaTime;
    return;
  }
  FinishStartSequence();
}

// Turns the start into a run: status, HUD, item buttons, characters, then either the tutorial or
// the mission and challenge panels.
void PageMainGame::FinishStartSequence() {
  mesAniStart = false;
  // The glide is limited by time and speed and may stop short, so the hero is put exactly on its
  // target before the run takes over.
  if (SceneObject* hero = Modules::mainCharacter.Get()) hero->SetPosition(pointHeroTarget);
  Modules::statusGame = StatusGame::play;
  SetActive(containUIPlay, true);
  if (SceneObject* pause = buttonPause.Get()) {
    if (auto* status = pause->GetBehaviour<ButtonStatus>()) {
      // An online run cannot be paused, and ButtonPauseGameClick refuses it too.
      if (Modules::startViewOnline) {
        status->Disable();
      } else {
        status->Enable();
      }
    }
  }
  // The buttons of an earlier run go first.
  ReCreateButtonItemBuys();
  SetupCharacterPlay();
  // The first look comes after one interval, which gives the opponents' list time to arrive.
  Invoke("CheckAvatarEnemy", kAvatarCheckInterval);
  // Both start hidden; ShowMissionsChallenge brings back those that have data, and in the tutorial
  // they stay away until ButtonItemBuy::RemoveGuide calls it.
  SetActive(panelMissions, false);
  SetActive(panelChallenge, false);
  // The tutorial gives way to an online run. The flag changes in memory here, without the
  // SaveGameGuide call that the tutorial's last step makes.
  if (Modules::gameGuide == "YES" && Modules::startViewOnline) {
    Modules::gameGuide = "NO";
  } else if (Modules::gameGuide == "YES") {
    // While this is off, a click on the head-start button is refused, so the player cannot take
    // the tutorial's last step early.
    Modules::SetAllowHoverbike(false);
    SetActive(panelGameGuide, true);
    if (auto* guide = ChildBehaviour<platform::Text>(panelGameGuide, "TextGuide"))
      guide->text = AllLanguages::Current(AllLanguages::playSwipeLeft());
    Modules::distanceEnemy = 2;
  } else {
    ShowMissionsChallenge();
  }
}

void PageMainGame::SetupCharacterPlay() {
  if (HeroController* hero = Hero()) {
    hero->SetupShowMenu(0);
    hero->ReStart();
  }
  if (EnemyController* enemy = Chaser()) enemy->ReStart(false);
}

void PageMainGame::HideCarPolice() {
  SetActive(carPolice, false);
}

// Called at the start of an ordinary run and again when the tutorial ends. A panel without data is
// left as it is. The missions panel stays up, while the challenge panel is taken down by its timer
// after two seconds.
void PageMainGame::ShowMissionsChallenge() {
  if (!Modules::dataMissionsUse.empty()) {
    // The mission behaviour (beside the page or on its panel) refreshes the panel's values.
    Self().SendMessage("UpdateValueMissions");
    if (SceneObject* panel = panelMissions.Get()) panel->SendMessage("UpdateValueMissions");
    SetActive(panelMissions, true);
  }
  if (!Modules::dataChallengeUse.empty()) {
    Self().SendMessage("UpdateValueChallenge");
    if (SceneObject* panel = panelChallenge.Get()) panel->SendMessage("UpdateValueChallenge");
    SetActive(panelChallenge, true);
    Invoke("AudoHideChallenge", kHideChallengeDelay);
  }
}

void PageMainGame::AudoHideChallenge() {
  SetActive(panelChallenge, false);
}

// ---- The in-run item buttons. ----

void PageMainGame::CreateButtonItemBuys() {
  // A button is made for each item in stock, the booster one row away from the head start. With
  // both in stock they stand at 0 and kBuyButtonRowHeight; with boosters alone the booster takes
  // 0, so no gap is left.
  const int headStarts = Modules::totalHeadStart;
  const int boosters = Modules::totalScoreBooster;
  if (headStarts >= 1)
    CallButtonItemBuy(0, 0, Modules::iconHeadStart, headStarts, ButtonItemBuy::kHeadStart);
  if (boosters >= 1) {
    CallButtonItemBuy(0, headStarts >= 1 ? kBuyButtonRowHeight : 0, Modules::iconScoreBooster,
                      boosters, ButtonItemBuy::kScoreBooster);
  }
  // Done after the buttons are made: a new button records the registry's change count at its
  // creation, so a change counted here is one it has not answered yet, and its next look at the
  // flag shows the lock.
  Modules::SetAllowHoverbike(false);
}

void PageMainGame::CallButtonItemBuy(float x, float y,
                                     const platform::ResourceRef<platform::Sprite>& icon, int count,
                                     std::string_view code) {
  SceneObject* container = containButtonBuy.Get();
  SceneObject* buttonTemplate = panelShowBuyItems.Get();
  if (container == nullptr || buttonTemplate == nullptr) return;
  SceneObject& button = GetWorld().Instantiate(*buttonTemplate, container);
  button.SetLocalPosition({x, y, 0});
  button.SetLocalRotation(platform::Quaternion());
  // The code decides what a click spends, and AddForeDown uses it to tell the other button from
  // its own. It is copied into a string, so the view need not outlive this call.
  if (auto* item = button.GetBehaviour<ButtonItemBuy>()) item->codeItem = std::string(code);
  if (SceneObject* iconObject = Modules::GetChildObject(&button, "Icon")) {
    if (auto* image = iconObject->GetBehaviour<platform::Image>()) {
      image->sprite = icon;
      // Without a picture the button shows its glyph rather than a blank patch.
      image->SetEnabled(icon != nullptr);
    }
  }
  // The glyph is emptied when there is a picture, so the two are not drawn over each other. The
  // code is compared by its characters, not by address, so any string with the same text picks the
  // rocket.
  if (SceneObject* glyph = Modules::GetChildObject(&button, "IconGlyph")) {
    if (auto* text = glyph->GetBehaviour<platform::Text>()) {
      text->text = icon != nullptr ? "" : code == ButtonItemBuy::kHeadStart ? "🚀" : "⭐";
    }
  }
  if (SceneObject* number = Modules::GetChildObject(&button, "Number")) {
    if (auto* text = number->GetBehaviour<platform::Text>()) text->text = std::to_string(count);
  }
  if (auto* animator = button.GetBehaviour<platform::Animator>()) animator->SetTrigger("TriOpen");
}

void PageMainGame::ReCreateButtonItemBuys() {
  if (SceneObject* container = containButtonBuy.Get()) {
    // Walks a copy of the child list, because taking a button out of the container changes the
    // list that is being read.
    for (const ObjectHandle& child : std::vector<ObjectHandle>(container->Children())) {
      if (SceneObject* button = child.Get()) {
        // Out of the container at once, so that the new buttons are its only children.
        button->SetParent(nullptr, false);
        GetWorld().Destroy(*button);
      }
    }
  }
  CreateButtonItemBuys();
}

// ---- The score to beat. ----

void PageMainGame::CheckAvatarEnemy() {
  // An empty list is looked for again until the retries run out. With maxTime at 3, the checks at
  // 1, 2 and 3 seconds each ask for another; the one at 4 seconds counts to 4 and goes on without
  // opponents.
  if (Modules::fbHighScore.empty()) {
    Runtime += 1;
    if (Runtime <= maxTime) {
      Invoke("CheckAvatarEnemy", kAvatarCheckInterval);
      return;
    }
  }
  // Back to zero on both ways out, so the next run has its full number of retries.
  Runtime = 0;
  UpdateAvatarEnemy();
}

void PageMainGame::UpdateAvatarEnemy() {
  // The opponent view replaces the high score panel in an online run if the page has one;
  // otherwise the high score panel is shown. The avatar and label below are filled in either case.
  if (Modules::startViewOnline && panelViewEnemy) {
    SetActive(panelViewEnemy, true);
    if (SceneObject* view = panelViewEnemy.Get()) view->SendMessage("ResetEffect");
  } else {
    SetActive(panelHighScoreNow, true);
  }
  // The starting value, which stands when there are no opponents; otherwise the last line of this
  // method replaces it with the opponent's score.
  Modules::totalScoreNow = Modules::totalScore;
  auto* avatar = ChildBehaviour<platform::Image>(panelHighScoreNow, "Avatar");
  auto* label = ChildBehaviour<platform::Text>(panelHighScoreNow, "TextHighScore");
  const std::size_t opponents = Modules::fbHighScore.size();
  if (opponents == 0) {
    // Without opponents the player's own picture and name are shown. If that picture is missing,
    // the placeholder goes with the general high score text, so a name does not appear beside a
    // blank face.
    if (Modules::fbMyAvatar != nullptr) {
      if (avatar != nullptr) avatar->sprite = Modules::fbMyAvatar;
      if (label != nullptr) label->text = UpperCase(Modules::fbName);
    } else {
      if (avatar != nullptr) avatar->sprite = Modules::iconAvatarNull;
      if (label != nullptr) label->text = AllLanguages::Current(AllLanguages::playHighScore());
    }
    return;
  }
  // The last entry is the one to beat. The picture and name lists may be shorter than the scores,
  // so each is checked separately: with 3 scores and 2 names, index 2 leaves the label alone but
  // the score is still used.
  const std::size_t last = opponents - 1;
  // The picture arrives later through a routine, and the avatar keeps its present sprite until
  // then.
  if (last < Modules::fbAvatarEnemy.size()) StartRoutine(LoadImage(Modules::fbAvatarEnemy[last]));
  if (label != nullptr && last < Modules::fbNameEnemy.size())
    label->text = UpperCase(Modules::fbNameEnemy[last]);
  Modules::totalScoreNow = Modules::fbHighScore[last];
}

// The routine owns its copy of the address while it waits.
// cppcheck-suppress passedByValue
platform::Routine PageMainGame::LoadImage(std::string url) {
  // Every failure, from a missing web service to a picture that cannot be decoded, ends the
  // routine quietly and leaves the avatar as it was.
  const platform::ServiceSet& services = platform::Services::Current();
  if (services.web == nullptr || url.empty() || url == "Null") co_return;
  platform::WebRequestRef request = services.web->Get(url);
  // Waits in short pauses so that frames go on in between. The loop sets no time limit of its own;
  // an error or ResetGame's StopAllRoutines also ends the wait.
  while (request && !request->IsDone() && request->Error().empty())
    co_await platform::WaitForSeconds(kPictureCheckInterval);
  if (!request || !request->Error().empty()) co_return;
  platform::ResourceRef<platform::Picture> picture = request->DecodedPicture();
  if (picture == nullptr || picture->width <= 0 || picture->height <= 0) co_return;
  auto sprite = std::make_shared<platform::Sprite>();
  sprite->name = url;
  sprite->picture = picture;
  // The lower-left corner: pictures are stored from the top row down.
  sprite->width = static_cast<float>(std::min(picture->width, kAvatarPixels));
  // A picture of 200 by 300 gives a sprite of 128 by 128 whose y is 300 - 128 = 172, counted from
  // the top. One of 100 by 50 is used whole, with y at 0.
  sprite->height = static_cast<float>(std::min(picture->height, kAvatarPixels));
  sprite->x = 0;
  sprite->y = static_cast<float>(picture->height) - sprite->height;
  // Looked up after the wait instead of being held across it, since the panel may have changed
  // while the picture was loading.
  if (auto* avatar = ChildBehaviour<platform::Image>(panelHighScoreNow, "Avatar"))
    avatar->sprite = sprite;
  co_return;
}

// ---- Totals in the menu. ----

void PageMainGame::EffectAddSkisKeys() {
  // The totals can change during a run, but the effect belongs to the menu. The old values are
  // left alone here, so what a run gained or spent shows as one difference on the next check in
  // the menu.
  if (Modules::statusGame != StatusGame::menu) return;
  if (Modules::totalSkis != oldValueSkis) {
    // The amount is the signed difference. From 10 to 15 the effect gets 5, and the label turns to
    // 15 when the effect ends.
    Modules::ShowPanelEffectAddPoint(Modules::totalSkis - oldValueSkis, {0, 0, 0}, parentSkis.Get(),
                                     kAddedTotalEffectTime);
    Invoke("UpdateNewTotalSkis", kAddedTotalEffectTime);
    // Moved on at once, not when the label changes, so the next check does not report the same
    // gain again.
    oldValueSkis = Modules::totalSkis;
  }
  if (Modules::totalKey != oldValueKeys) {
    Modules::ShowPanelEffectAddPoint(Modules::totalKey - oldValueKeys, {0, 0, 0}, parentKey.Get(),
                                     kAddedTotalEffectTime);
    Invoke("UpdateNewTotalKey", kAddedTotalEffectTime);
    oldValueKeys = Modules::totalKey;
  }
}

void PageMainGame::UpdateNewTotalSkis() {
  SetText(textSkis, std::to_string(Modules::totalSkis));
}

void PageMainGame::UpdateNewTotalKey() {
  SetText(textKey, std::to_string(Modules::totalKey));
}

void PageMainGame::UpdateKeys() {
  SetText(textTotalKeySave, std::to_string(Modules::totalKey));
}

// Builds the whole label from the phrase in the current language and the number, so a language
// change shows here at the next call.
void PageMainGame::UpdateNeedKeys(int total) {
  SetText(textNeedKeys,
          AllLanguages::Current(AllLanguages::playKeyNeed()) + " " + std::to_string(total));
}

// ---- Touch input. ----

Vector2 PageMainGame::PointerPosition() const {
  if (const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>())
    return ui->PointerPosition();
  return {};
}

// The limits are set for the reference size and scaled to the real screen, each axis by its own
// ratio. A distance of 50 on a screen twice as wide as KTCScenes becomes 100, so a swipe covers
// the same share of the screen. KTCScenes must not have a zero side.
Vector2 PageMainGame::SwipeLimits() const {
  Vector2 screen = platform::kReferenceResolution;
  if (const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>())
    screen = ui->ScreenSize();
  const Vector2& reference = Modules::KTCScenes;
  return {minSwipeDistX * screen.x / reference.x, minSwipeDistY * screen.y / reference.y};
}

bool PageMainGame::ClockStopped() const {
  return GetWorld().GetTime().timeScale <= 0;
}

void PageMainGame::InputButtonDown() {
  if (ClockStopped()) return;
  const Vector2 pointer = PointerPosition();
  Vector2 screen = platform::kReferenceResolution;
  if (const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>())
    screen = ui->ScreenSize();
  // Scaled by the width alone, so the area that counts as the same spot stays a circle on any
  // screen shape.
  const float tapRadius = screen.x / Modules::KTCScenes.x * kDoubleTapDistance;
  const float dx = pointer.x - oldTap.x, dy = pointer.y - oldTap.y;
  // The timer of the earlier tap must go before a new tap is stored, or it would wipe out the new
  // one too soon.
  CancelInvoke("ResetDoubleTap");
  // Squared distances are compared, which gives the same answer without a square root. A second
  // press close enough and soon enough uses the hoverboard.
  if (dx * dx + dy * dy <= tapRadius * tapRadius) {
    if (HeroController* hero = Hero()) hero->UseSkis();
    // Forgotten after a pair, so a quick third tap begins a new pair instead of using the
    // hoverboard again.
    oldTap = kNoTap;
  } else {
    oldTap = pointer;
    Invoke("ResetDoubleTap", kDoubleTapTime);
  }
  // Set for a double tap as well, so its second press can still go on into a swipe.
  startPos = pointer;
  firstSwipe = true;
}

void PageMainGame::InputButtonStay() {
  // Each press gives at most one move: the flag is raised by the press and lowered as soon as a
  // move is made.
  if (!firstSwipe || ClockStopped()) return;
  const Vector2 pointer = PointerPosition();
  const float dx = std::fabs(pointer.x - startPos.x);
  const float dy = std::fabs(pointer.y - startPos.y);
  const Vector2 limits = SwipeLimits();
  // The release empties oldSwipe, so this is true for a press that followed a release, and false
  // if a new press came without one after an earlier move.
  const bool first = oldSwipe.empty();
  HeroController* hero = Hero();
  // The longer axis decides, and a tie counts as vertical. Only that axis is held against its
  // limit: with dx 40, dy 35 and limits of 50 and 30, nothing happens yet, although dy alone would
  // be enough.
  if (dx <= dy) {
    if (dy <= limits.y) return;
    // Screen y points up.
    if (pointer.y > startPos.y) {
      oldSwipe = "up";
      if (hero != nullptr) hero->MoveUp(first);
    } else {
      oldSwipe = "down";
      if (hero != nullptr) hero->MoveDown(first);
    }
  } else {
    if (dx <= limits.x) return;
    if (pointer.x > startPos.x) {
      oldSwipe = "right";
      if (hero != nullptr) hero->MoveRight(first);
    } else {
      oldSwipe = "left";
      if (hero != nullptr) hero->MoveLeft(first);
    }
  }
  // Reached after a direction was chosen; a movement still under its limit returns earlier and
  // goes on being measured from the same start.
  firstSwipe = false;
}

// Besides the finger's release, the stopped clock in OnFrame and ResetGame use this to drop a
// press that must not turn into a move.
void PageMainGame::InputButtonUp() {
  firstSwipe = false;
  oldSwipe.clear();
}

void PageMainGame::ResetDoubleTap() {
  oldTap = kNoTap;
}

// ---- The back key and the quit panel. ----

void PageMainGame::HandleBackKey() {
  const platform::UserInterface* ui = GetWorld().Find<platform::UserInterface>();
  // An open box keeps the key to itself, as the rate box does by closing on it. The quit panel is
  // not one of those boxes, so the key goes on to the toggle below.
  if (ui == nullptr || !ui->BackKeyDown() || !CheckNoMessageShow()) return;
  if (Modules::statusGame == StatusGame::play) {
    ButtonPauseGameClick();
  } else if (Modules::statusGame == StatusGame::menu && IsActive(containUIMenu)) {
    // Only over the menu itself: not while the camera swings into a run.
    if (isQuit) {
      No_Btn();
    } else {
      quitFunc();
    }
  }
}

void PageMainGame::quitFunc() {
  SetActive(quitPanel, true);
  isQuit = true;
  // The first quit offer of a session would show an advert; the game has no advertising
  // service yet, so only the flag is kept.
  isQuitAD = true;
}

void PageMainGame::yes_Btn() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // Without a device service the click makes its sound and the game stays open.
  if (platform::Device* device = platform::Services::Current().device) device->Quit();
}

void PageMainGame::No_Btn() {
  SetActive(quitPanel, false);
  isQuit = false;
}

// ---- Buttons. ----

void PageMainGame::ButtonPauseGameClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // The online run goes on, so the click is heard but changes nothing.
  if (Modules::startViewOnline) return;
  // A run pauses, in flight and on the bonus road too; not while it starts or ends, nor twice.
  const StatusGame status = Modules::statusGame;
  const bool running = status == StatusGame::play || status == StatusGame::flyScene ||
                       status == StatusGame::bonusEffect;
  if (!running || IsActive(mesPauseGame)) return;
  SetActive(mesPauseGame, true);
  FireBoxTrigger(mesPauseGame, "TriOpen");
  if (SceneObject* box = mesPauseGame.Get()) box->SendMessage("ShowMessageBox");
}

bool PageMainGame::OpenPage(const Object& container) {
  // The target is checked fully before anything is switched: it needs a "MainCamera" child with a
  // behaviour that has a CallStart routine. Otherwise the method returns false with the main page
  // still shown, so the player is not left on an empty screen.
  SceneObject* root = container.Get();
  SceneObject* camera = root != nullptr ? root->FindChild("MainCamera") : nullptr;
  if (camera == nullptr) return false;
  bool hasPage = false;
  for (const auto& behaviour : camera->Behaviours())
    hasPage = hasPage || behaviour->Routines().Has("CallStart");
  if (!hasPage) return false;
  SetActive(containMainGame, false);
  root->SetActive(true);
  camera->SendMessage("CallStart");
  return true;
}

// Activates the box, has it fill itself through the named routine, then starts its opening
// animation, so the texts are in place when it begins to move. An empty routine name skips the
// filling, and a missing box is ignored.
void PageMainGame::OpenBox(const Object& box, std::string_view fillRoutine,
                           const platform::MessageArg& arg) {
  SceneObject* object = box.Get();
  if (object == nullptr) return;
  object->SetActive(true);
  if (!fillRoutine.empty()) object->SendMessage(fillRoutine, arg);
  FireBoxTrigger(box, "TriOpen");
}

void PageMainGame::ButtonRankingClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // The result is not needed: if the page cannot be opened, the menu stays as it is after the
  // click sound.
  OpenPage(containAchievement);
}

void PageMainGame::ButtonHeroClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenPage(containHeroConstruct);
}

void PageMainGame::ButtonShopClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenPage(containShopItem);
}

void PageMainGame::ButtonOnlineClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(findOpponentsBox, "CallStart");
}

void PageMainGame::ButtonSettingClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(mesSetting, "StartShowMessage");
}

void PageMainGame::ButtonSkisMenuClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(getSkisBox, "ShowMessageBox");
}

void PageMainGame::ButtonKeyMenuClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(getKeysBox, "ShowMessageBox");
}

void PageMainGame::ButtonMissionsClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(missionsBox, "UpdateLanguage");
}

void PageMainGame::ButtonChallengeClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  OpenBox(challengeBox, "UpdateLanguage");
}

void PageMainGame::ButtonRateClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // Asks neither for the number of launches nor for clickRate, so the player can open the box from
  // here even after rating.
  OpenBox(rateBox, "StartShowMessage");
}

void PageMainGame::share_btn() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  SocialNetworks::ShareURL(AllLanguages::gameName, kStorePageAddress);
}

// ---- Language. ----

void PageMainGame::ChangeAllLanguage() {
  // Can be run again at any time, as it rewrites the labels from the tables of the current
  // language.
  Localise(textTapToPlay, AllLanguages::menuTapToPlay(), true);
  Localise(textButMission, AllLanguages::menuMissions(), true);
  Localise(textButChallenge, AllLanguages::menuChallenge(), true);
  Localise(textButUpVideo, AllLanguages::menuUpVideo(), true);
  Localise(textButTopRun, AllLanguages::menuTopRun(), true);
  Localise(textButHero, AllLanguages::menuHero(), true);
  Localise(textButShop, AllLanguages::menuShop(), true);
  Localise(textButOnline, AllLanguages::menuOnline(), true);
  Localise(textButApply, AllLanguages::menuApply(), true);
  Localise(textButCancel, AllLanguages::menuCancel(), true);
  Localise(textFindOpponents, AllLanguages::menuFindOpponents(), true);
  Localise(textTitleBonusFirst, AllLanguages::playBonusTitle(), true);
  Localise(textContentBonusFirst, AllLanguages::playBonusContent(), false);
  Localise(textButtonBonusFirst, AllLanguages::playBonusButton(), true);
  Localise(textNoteGetFree, AllLanguages::menuGetFree(), false);
  Localise(textQuitGame, AllLanguages::menuQuitGame(), true);
  // The words of these two come from UpdateNeedKeys and from the tutorial's steps, so they get the
  // language's font and keep their text.
  LocaliseFontOnly(textNeedKeys.Get());
  LocaliseFontOnly(ChildBehaviour<platform::Text>(panelGameGuide, "TextGuide"));
}

// ---- Helpers. ----

HeroController* PageMainGame::Hero() const {
  // Looked up on each call rather than kept, because CreateCharacters destroys the hero and makes
  // another on every return to the menu.
  SceneObject* hero = Modules::mainCharacter.Get();
  return hero != nullptr ? hero->GetBehaviour<HeroController>() : nullptr;
}

EnemyController* PageMainGame::Chaser() const {
  SceneObject* chaser = createEnemyLeft.Get();
  return chaser != nullptr ? chaser->GetBehaviour<EnemyController>() : nullptr;
}

// With enable the animator is also switched on, in case it had been turned off; ResetGame asks for
// that, while ClickPlayGame leaves the animator's state alone.
void PageMainGame::FireTrigger(const std::string& trigger, bool enable) {
  auto* animator = Self().GetBehaviour<platform::Animator>();
  if (animator == nullptr) return;
  animator->SetTrigger(trigger);
  if (enable) animator->SetEnabled(true);
}

// The page is found as a behaviour on the main camera's object. The result is null without a
// world, without a main camera, or when that camera carries another page, so callers must test it.
PageMainGame* FindPageMainGame() {
  platform::World* world = platform::Services::Current().world;
  if (world == nullptr) return nullptr;
  SceneObject* camera = platform::MainCameraObject(*world);
  return camera != nullptr ? camera->GetBehaviour<PageMainGame>() : nullptr;
}

}  // namespace tramvolta
