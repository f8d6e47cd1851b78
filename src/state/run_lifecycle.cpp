// The life of one run: reset, save-me, first-game-over bonus, the end of the run and the
// banners.
#include <algorithm>
#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/animation/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/particle_system.h"
#include "platform/store/preference_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "state/message_box.h"
#include "state/modules.h"
#include "world/effects/gradient.h"
#include "world/high_items_controller.h"
#include "world/terrain_controller.h"
#include "world/track_clearing.h"

namespace tramvolta {

using platform::SceneObject;

namespace {

void Hide(const ObjectHandle& object) {
  if (SceneObject* o = object.Get()) o->SetActive(false);
}

// Every child taken out of its parent at once and destroyed at the frame's end, so that
// whatever fills the container again in this frame sees it empty. Timer panels, when asked,
// are put away instead, to be opened again by the next run's power-ups.
void DestroyChildren(const ObjectHandle& container, bool keepTimerPanels = false) {
  SceneObject* parent = container.Get();
  if (parent == nullptr) return;
  std::vector<SceneObject*> children;
  for (const ObjectHandle& child : parent->Children()) {
    SceneObject* c = child.Get();
    if (c == nullptr) continue;
    if (auto* panel = keepTimerPanels ? c->GetBehaviour<PanelShowUseItem>() : nullptr) {
      panel->PutAway();
      continue;
    }
    children.push_back(c);
  }
  platform::World& world = parent->GetWorld();
  for (SceneObject* child : children) {
    child->SetParent(nullptr, false);
    world.Destroy(*child);
  }
}

void SetAllPowerUpsOff() {
  Modules::useSkis = false;
  Modules::usePower = false;
  Modules::useMagnet = false;
  Modules::useRocket = false;
  Modules::useJumper = false;
  Modules::useXPoint = false;
  Modules::useCable = false;
  Modules::useBonus = false;
}

HeroController* Hero() {
  SceneObject* hero = Modules::mainCharacter.Get();
  return hero != nullptr ? hero->GetBehaviour<HeroController>() : nullptr;
}

// Opens an end-of-run page: its container shown, the main page's hidden and the page behaviour
// on its "MainCamera" child started. False, changing nothing, when the container is missing or
// carries no page that can be started.
bool OpenPage(const ObjectHandle& container) {
  SceneObject* root = container.Get();
  if (root == nullptr) return false;
  SceneObject* camera = root->FindChild("MainCamera");
  if (camera == nullptr) return false;
  const bool startable =
      std::any_of(camera->Behaviours().begin(), camera->Behaviours().end(),
                  [](const auto& behaviour) { return behaviour->Routines().Has("CallStart"); });
  if (!startable) return false;
  root->SetActive(true);
  Hide(Modules::containMainGame);
  camera->SendMessage("CallStart");
  return true;
}

// Starts a banner's clip from its beginning.
void PlayBanner(SceneObject& banner, std::string_view clip) {
  auto* player = banner.GetBehaviour<platform::ClipPlayer>();
  if (player == nullptr) return;
  if (platform::ClipState* state = player->State(clip)) state->SetTime(0);
  if (!player->Play(clip)) {
    platform::Log::Warning("the banner " + banner.Name() + " has no clip " + std::string(clip));
  }
}

// A line of a banner: child `line` of the banner's child 1.
SceneObject* BannerLine(SceneObject& banner, std::size_t line) {
  SceneObject* lines = banner.Child(1);
  return lines != nullptr ? lines->Child(line) : nullptr;
}

void SetLine(SceneObject* line, const std::string& text) {
  if (line == nullptr) return;
  if (auto* label = line->GetBehaviour<platform::Text>()) {
    label->text = text;
    label->font = AllLanguages::TitleFont(Modules::indexLanguage);
  }
}

void SetLineColour(SceneObject* line, const Colour32& colour) {
  if (line == nullptr) return;
  if (auto* gradient = line->GetBehaviour<Gradient>()) gradient->EndColor = colour;
}

constexpr Colour32 kGreen{0, 255, 0, 255};
constexpr Colour32 kRed{255, 0, 0, 255};
constexpr Colour32 kOrange{255, 150, 0, 255};  // (1, 0.59, 0, 1)

}  // namespace

void Modules::ResetGame() {
  statusGame = StatusGame::menu;
  startBonusRoad = false;
  speedGame = 0.78f;
  speedAddMoreUse = 1;
  coinPlayer = 0;
  scorePlayer = 0;
  xPointPlayer = 1;
  numberXpoint = 1;
  SetAllPowerUpsOff();
  SetAllowHoverbike(true);
  distanceEnemy = 1;
  timeSaveMe = 0;
  totalMysteryBox = 0;
  pitchCoin = 0.95f;
  oldTime = 0;
  showScorePlay = false;
  runGameOverEffect = false;
  getPointFirst = false;

  ResetMissions();
  ResetChallenge();

  for (const ObjectHandle* panel :
       {&panelCrackGlass, &panelHighScoreNow, &panelViewEnemy, &panelBonus, &panelBGEffectBonus,
        &panelTextEffectBonus, &panelTextEffectWinLose, &parentResultOnline}) {
    Hide(*panel);
  }

  if (gameGuide == "YES") {
    stepGuide = 0;
    if (SceneObject* guide = panelGameGuide.Get()) {
      for (const ObjectHandle& child : guide->Children()) {
        if (SceneObject* c = child.Get()) c->SetActive(true);
      }
      if (SceneObject* text = GetChildObject(guide, "TextGuide")) {
        if (auto* label = text->GetBehaviour<platform::Text>()) label->text = "Swipe left";
      }
      if (SceneObject* arrow = GetChildObject(guide, "ArrowGuide")) {
        arrow->SetLocalRotation(platform::Quaternion());
      }
      if (SceneObject* icon = GetChildObject(guide, "IconItemBuy")) {
        if (auto* image = icon->GetBehaviour<platform::Image>()) image->SetEnabled(false);
      }
    }
  }

  DestroyChildren(containButtonBuy);
  DestroyChildren(containMesItems, true);

  if (platform::Text* label = textXPointPlay.Get())
    label->text = "x" + std::to_string(xPointPlayer);

  if (SceneObject* pool = poolOthers.Get()) {
    if (auto* items = pool->GetBehaviour<HighItemsController>()) items->ResetAllItems();
  }
  startViewOnline = false;
}

void Modules::RebornGame() {
  statusGame = StatusGame::play;
  speedAddMoreUse = 1;
  SetAllPowerUpsOff();
  distanceEnemy = 2;
  timeSaveMe = timeSaveMe + 1;
  Hide(panelCrackGlass);
  runGameOverEffect = false;
  getPointFirst = false;
}

bool Modules::HandleReborn() {
  const int price = SaveMePrice();
  if (totalKey < price) return false;
  totalKey -= price;
  SaveKey();

  HeroController* hero = Hero();
  if (hero != nullptr) hero->ResetItemUse();
  RebornGame();
  if (hero != nullptr) hero->ReStart();

  if (SceneObject* effect = parReborn.Get()) {
    effect->SetActive(true);
    for (auto* particles : effect->GetBehavioursInChildren<platform::ParticleSystem>())
      particles->Play();
  }
  PlayAudioClipFree(audioParReborn, false);

  // The way ahead is cleared so that the hero does not run straight back into what it hit.
  if (SceneObject* heroObject = mainCharacter.Get()) {
    ClearTrackAround(heroObject->GetWorld(), heroObject->Position(), rangeReborn * speedGame);
  }

  if (PageMainGame* page = FindPageMainGame()) {
    if (SceneObject* chaser = page->createEnemyLeft.Get()) {
      if (auto* enemy = chaser->GetBehaviour<EnemyController>()) enemy->ReStart(false);
    }
  }
  if (hero != nullptr) hero->statusHero = StatusHero::run;
  return true;
}

void Modules::ShowBonusFirst() {
  totalCoin += 5000;
  SaveCoin();
  if (std::find(listSkisUnlock.begin(), listSkisUnlock.end(), codeSkisReward) ==
      listSkisUnlock.end()) {
    listSkisUnlock.push_back(codeSkisReward);
    SaveListSkisUnlock();
  }
  bonusFirst = 1;
  SaveBonusWinFirst();
  SceneObject* box = bonusFirstBox.Get();
  if (box == nullptr) {
    // Without the box nothing would ever close it and end the run: end it now.
    HandleGameOver();
    return;
  }
  OpenMessageBox(box);
}

void Modules::HandleGameOver() {
  CheckShowAds();
  UpdateIndexRunTerrain();
  showScorePlay = true;
  totalCoin += coinPlayer;
  SaveCoin();

  // The next page: a new record, then boxes to open, then the leaderboard. A page that is not
  // in the scene passes the turn to the next; without any, the run ends on the main page.
  const bool newRecord = scorePlayer > totalScore;
  if (newRecord) {
    totalScore = scorePlayer;
    SaveScore();
  }
  // The run's coins, record and restart point are on the disk before any page shows them.
  platform::Services::Store().Flush();
  if (newRecord && OpenPage(containHighScore)) return;
  if (totalMysteryBox >= 1) {
    const std::string previous = nextPageOpenBox;
    nextPageOpenBox = "ShowAchievement";
    if (OpenPage(containOpenBox)) return;
    nextPageOpenBox = previous;
  }
  if (OpenPage(containAchievement)) return;
  if (PageMainGame* page = FindPageMainGame()) page->ResetGame();
}

void Modules::CheckShowAds() {
  if (runTimeShowInterstitial < timeShowInterstitial - 1) {
    runTimeShowInterstitial += 1;
  } else {
    runTimeShowInterstitial = 0;
  }
}

void Modules::UpdateIndexRunTerrain() {
  TerrainController* terrain = FindTerrainController();
  if (terrain == nullptr) return;
  const RestartPoint point = terrain->GetPointRunTerrain();
  const int index = RoundHalfToEven(point.index);
  if (index < 0) return;
  indexTypeTerrain = RoundHalfToEven(point.scene);
  indexRunTerrain = index;
  pointRunTerrain = point.z;
  pointHeroTerrain = point.ground;
  listCodeTerrain = terrain->listCodeTerrain;
  SaveIndexTypeTerrain();
  SaveIndexRunTerrain();
  SavePointRunTerrain();
  SavePointHeroTerrain();
  SaveCodeRunTerrain();
}

void Modules::ShowMessageBonusRoad(int typeMessage) {
  SceneObject* banner = panelTextEffectBonus.Get();
  if (banner == nullptr) return;
  // A win or lose banner still on screen is never cut short.
  if (banner->ActiveSelf() && (oldTypeMessage == 0 || oldTypeMessage == 1)) return;
  banner->SetActive(true);
  SceneObject* top = BannerLine(*banner, 0);
  SceneObject* bottom = BannerLine(*banner, 1);
  Colour32 colour = kOrange;
  const AllLanguages::Texts* topText = &AllLanguages::playBonus();
  const AllLanguages::Texts* bottomText = &AllLanguages::playRoad();
  if (typeMessage == 0) {
    colour = kGreen;
    topText = &AllLanguages::playWinTop();
    bottomText = &AllLanguages::playWinDown();
  } else if (typeMessage == 1) {
    colour = kRed;
    topText = &AllLanguages::playLoseTop();
    bottomText = &AllLanguages::playLoseDown();
  }
  SetLineColour(top, colour);
  SetLineColour(bottom, colour);
  SetLine(top, AllLanguages::Current(*topText));
  SetLine(bottom, AllLanguages::Current(*bottomText));
  PlayBanner(*banner, "TextEffectBonusRoadRun");
  oldTypeMessage = typeMessage;
}

void Modules::ShowMessageWinLose(int typeMessage, std::string_view textTitle, int valueBonus) {
  SceneObject* banner = panelTextEffectWinLose.Get();
  if (banner == nullptr) return;
  banner->SetActive(true);
  SceneObject* main = BannerLine(*banner, 0);
  if (typeMessage == 1) {
    SetLineColour(main, kRed);
    SetLine(main, AllLanguages::Current(AllLanguages::playYouLose()));
  } else if (typeMessage == 0) {
    SetLineColour(main, kGreen);
    SetLine(main, AllLanguages::Current(AllLanguages::playYouWin()));
  } else if (main != nullptr) {
    if (auto* label = main->GetBehaviour<platform::Text>())
      label->font = AllLanguages::TitleFont(indexLanguage);
  }
  SceneObject* title = BannerLine(*banner, 1);
  SceneObject* bonus = BannerLine(*banner, 2);
  const bool extras = valueBonus >= 1 && !textTitle.empty();
  for (SceneObject* line : {title, bonus}) {
    if (line != nullptr) line->SetActive(extras);
  }
  if (extras) {
    SetLine(title, std::string(textTitle));
    SetLine(bonus, "+" + std::to_string(valueBonus) + " " +
                       AllLanguages::Current(AllLanguages::playCoins()));
    totalCoin += valueBonus;
    SaveCoin();
  }
  PlayBanner(*banner, "TextEffectWinLoseRun");
}

}  // namespace tramvolta
