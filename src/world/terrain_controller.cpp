// The track streamer's row, its laying order, the speed ramps, the score and the restart point.
#include "world/terrain_controller.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "localisation/all_languages.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/web/web_client.h"
#include "runner/hero_controller.h"
#include "state/destroy_after_time.h"
#include "state/modules.h"
#include "world/create_pool_terrains.h"
#include "world/terrain_information.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;

namespace {

// The bonus road's rush backwards: speed steps while the chest shows, up to a ceiling.
constexpr float kSpeedBackStep = 0.75f;
constexpr float kSpeedBackCeiling = 10.0f;
constexpr float kSpeedBackInterval = 0.25f;
// Avatar effects and picture downloads are throttled to one per this much game time.
constexpr double kAvatarThrottle = 0.2;
constexpr float kAvatarEffectLife = 1.0f;
constexpr float kDownloadPoll = 0.1f;
// The part of a downloaded picture an avatar shows, from its lower-left corner.
constexpr int kAvatarMaxPixels = 128;
constexpr std::size_t kScoreDigits = 7;

const std::vector<ObjectHandle> kNoSegments;

TerrainInformation* Info(const SceneObject* segment) {
  return segment != nullptr ? segment->GetBehaviour<TerrainInformation>() : nullptr;
}

float LengthOf(const SceneObject& segment) {
  const TerrainInformation* info = Info(&segment);
  return info != nullptr ? info->lengthTerrain : 0.0f;
}

bool Shown(const ObjectHandle& handle) {
  const SceneObject* o = handle.Get();
  return o != nullptr && o->ActiveInHierarchy();
}

void SetShown(const ObjectHandle& handle, bool shown) {
  if (SceneObject* o = handle.Get()) o->SetActive(shown);
}

template <class T>
T* ChildBehaviour(const SceneObject* root, std::string_view name) {
  SceneObject* child = Modules::GetChildObject(root, name);
  return child != nullptr ? child->GetBehaviour<T>() : nullptr;
}

// Latin letters only: the bytes of other scripts in UTF-8 are left as they are.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

template <class List>
void DropLast(List& list) {
  if (!list.empty()) list.pop_back();
}

}  // namespace

void TerrainController::DeclareFields(platform::FieldsOf<TerrainController>& f) {
  f.Add("indexScenesNow", &TerrainController::indexScenesNow)
      .Add("listIndexScenesNormal", &TerrainController::listIndexScenesNormal)
      .Add("listIndexScenesBonus", &TerrainController::listIndexScenesBonus)
      .Add("maxShowTerrainFront", &TerrainController::maxShowTerrainFront)
      .Add("maxShowTerrainBack", &TerrainController::maxShowTerrainBack)
      .Add("listShowTerrain", &TerrainController::listShowTerrain)
      .Add("listCodeTerrain", &TerrainController::listCodeTerrain)
      .Add("numEditSpeed", &TerrainController::numEditSpeed)
      .Add("pointBySpeed", &TerrainController::pointBySpeed)
      .Add("timeChangeSpeed", &TerrainController::timeChangeSpeed)
      .Add("stepSpeedMove", &TerrainController::stepSpeedMove)
      .Add("destanShowMore", &TerrainController::destanShowMore)
      .Add("effectAvatar", &TerrainController::effectAvatar)
      .Add("containEffectAvatar", &TerrainController::containEffectAvatar);
}

void TerrainController::DeclareRoutines(platform::RoutinesOf<TerrainController>& r) {
  r.Add("UpdateSpeedMap", &TerrainController::UpdateSpeedMap)
      .Add("UpdateSpeedBack", &TerrainController::UpdateSpeedBack)
      .Add("ResetTerrain", &TerrainController::ResetTerrain)
      .Add("SetBonusScene", &TerrainController::SetBonusScene)
      .Add("SetNewScene", &TerrainController::SetNewScene);
}

void TerrainController::OnStart() {
  EnsureStarted();
}

// The page may reset the track before this behaviour's own start has run, so every entry
// point takes the designer's row sizes first.
void TerrainController::EnsureStarted() {
  if (started_) return;
  started_ = true;
  originMaxShowFront_ = maxShowTerrainFront;
  originMaxShowBack_ = maxShowTerrainBack;
}

SceneObject* TerrainController::LastSegment() const {
  for (auto it = listShowTerrain.rbegin(); it != listShowTerrain.rend(); ++it) {
    if (SceneObject* segment = it->Get()) return segment;
  }
  return nullptr;
}

const std::vector<ObjectHandle>& TerrainController::SceneUses(int scene) const {
  SceneObject* holder = Modules::poolTerrains.Get();
  const CreatePoolTerrains* pool =
      holder != nullptr ? holder->GetBehaviour<CreatePoolTerrains>() : nullptr;
  if (pool == nullptr || scene < 0 ||
      static_cast<std::size_t>(scene) >= pool->listUseTerrain.size())
    return kNoSegments;
  return pool->listUseTerrain[static_cast<std::size_t>(scene)].listTerrain;
}

// ---- Every frame ----------------------------------------------------------------------------

void TerrainController::OnAfterFrame() {
  PushBackAfterCrash();
  if (Modules::statusGame != StatusGame::play && Modules::statusGame != StatusGame::bonusEffect)
    return;
  // The track holds still while the bonus road's intro shows.
  if (Shown(Modules::panelBGEffectBonus) && !Modules::runAffterDownBonus) return;
  if (listShowTerrain.empty()) return;

  const float step =
      numEditSpeed * Modules::speedGame * Modules::speedAddMoreUse * GetWorld().GetTime().deltaTime;
  MoveRow(-static_cast<float>(runFront_) * step);
  RetireOne();

  if (Modules::gameGuide == "YES" || runFront_ < 0) return;
  Modules::scorePlayer += step * pointBySpeed * static_cast<float>(Modules::xPointPlayer);
  if (platform::Text* text = Modules::textScorePlay.Get())
    text->text = ScoreText(Modules::scorePlayer);
  UpdateHighScorePanel();
}

// When the run ends the track slides back a little, and the end-of-run sequence waits for it.
void TerrainController::PushBackAfterCrash() {
  if (Modules::statusGame != StatusGame::over || Modules::runGameOverEffect) return;
  SceneObject* first = listShowTerrain.empty() ? nullptr : listShowTerrain.front().Get();
  if (first == nullptr) {
    // Nothing to push: the sequence that waits for the push must not wait forever.
    Modules::runGameOverEffect = true;
    return;
  }
  if (!Modules::getPointFirst) {
    Modules::getPointFirst = true;
    pointFirst_ = first->Position().z;
  }
  MoveRow(speedEffect_);
  if (first->Position().z > pointFirst_ + distanEffect_) Modules::runGameOverEffect = true;
}

void TerrainController::MoveRow(float dz) {
  for (const ObjectHandle& handle : listShowTerrain) {
    if (SceneObject* segment = handle.Get()) {
      platform::Vector3 p = segment->Position();
      p.z += dz;
      segment->SetPosition(p);
    }
  }
}

// At most one segment a frame, so that laying its replacement never piles up.
void TerrainController::RetireOne() {
  SceneObject* first = listShowTerrain.front().Get();
  SceneObject* last = listShowTerrain.back().Get();
  bool retire = false;
  if (runFront_ >= 1) {
    retire = first == nullptr || first->Position().z <= -0.5f * LengthOf(*first) - destanShowMore;
  } else {
    retire = last == nullptr || last->Position().z >= -destanShowMore;
  }
  if (!retire) return;
  if (first != nullptr) first->SetActive(false);
  listShowTerrain.erase(listShowTerrain.begin());
  AddNewTerrain(true);
}

std::string TerrainController::ScoreText(float score) {
  const int rounded = Modules::RoundHalfToEven(score);
  std::string digits = std::to_string(rounded < 0 ? -static_cast<std::int64_t>(rounded)
                                                  : static_cast<std::int64_t>(rounded));
  if (digits.size() < kScoreDigits) digits.insert(0, kScoreDigits - digits.size(), '0');
  return rounded < 0 ? "-" + digits : digits;
}

// The panel with the next score to beat: the points still missing, then, once it is beaten,
// a flying avatar and the next opponent (the lists hold the lowest score last).
void TerrainController::UpdateHighScorePanel() {
  SceneObject* panel = Modules::panelHighScoreNow.Get();
  if (panel == nullptr || !panel->ActiveInHierarchy()) return;
  if (Modules::scorePlayer < Modules::totalScoreNow) {
    if (platform::Text* text = Modules::textHighScore.Get())
      text->text =
          std::to_string(Modules::RoundHalfToEven(Modules::totalScoreNow - Modules::scorePlayer));
    return;
  }
  auto* avatar = ChildBehaviour<platform::Image>(panel, "Avatar");
  auto* name = ChildBehaviour<platform::Text>(panel, "TextHighScore");
  const platform::ResourceRef<platform::Sprite> picture =
      avatar != nullptr ? avatar->sprite : nullptr;
  const std::size_t n = Modules::fbHighScore.size();
  if (n == 0) {
    CreateEffectAvatar(picture, AllLanguages::Current(AllLanguages::playHighScore()));
    panel->SetActive(false);
    return;
  }
  CreateEffectAvatar(picture, name != nullptr ? name->text : std::string());
  if (n == 1) {
    panel->SetActive(false);
  } else {
    const std::size_t next = n - 2;
    if (avatar != nullptr) avatar->sprite = Modules::iconAvatarNull;
    if (next < Modules::fbAvatarEnemy.size()) StartRoutine(LoadImage(Modules::fbAvatarEnemy[next]));
    if (name != nullptr && next < Modules::fbNameEnemy.size())
      name->text = UpperCase(Modules::fbNameEnemy[next]);
    Modules::totalScoreNow = Modules::fbHighScore[next];
  }
  DropLast(Modules::fbAvatarEnemy);
  DropLast(Modules::fbNameEnemy);
  DropLast(Modules::fbHighScore);
}

void TerrainController::CreateEffectAvatar(const platform::ResourceRef<platform::Sprite>& picture,
                                           const std::string& name) {
  const double now = GetWorld().GetTime().time;
  if (now - oldTimeEffect_ < kAvatarThrottle) return;
  oldTimeEffect_ = now;
  SceneObject* original = effectAvatar.Get();
  if (original == nullptr) return;
  SceneObject& copy = GetWorld().Instantiate(*original, containEffectAvatar.Get());
  if (containEffectAvatar.Get() == nullptr) {
    copy.SetPosition({0, 0, 0});
    copy.SetRotation(platform::Quaternion());
  }
  copy.SetActive(true);
  if (auto* image = ChildBehaviour<platform::Image>(&copy, "Avatar")) image->sprite = picture;
  if (auto* text = ChildBehaviour<platform::Text>(&copy, "TextHighScore")) text->text = name;
  auto* timer = copy.GetBehaviour<DestroyAfterTime>();
  if (timer == nullptr) timer = &copy.AddBehaviour<DestroyAfterTime>();
  timer->DestroyAfter(kAvatarEffectLife);
}

// The routine owns its copy of the address while it waits.
// cppcheck-suppress passedByValue
platform::Routine TerrainController::LoadImage(std::string url) {
  const double now = GetWorld().GetTime().time;
  platform::WebClient* web = platform::Services::Current().web;
  if (now - oldTimeLoad_ >= kAvatarThrottle && web != nullptr) {
    oldTimeLoad_ = now;
    const platform::WebRequestRef request = web->Get(url);
    while (!request->IsDone())
      co_await platform::WaitForSeconds(kDownloadPoll);
    if (request->Error().empty() && url != "Null")
      ShowAvatarPicture(request->DecodedPicture(), url);
  }
  co_return;
}

// A failed or broken download leaves the placeholder where it is.
void TerrainController::ShowAvatarPicture(const platform::ResourceRef<platform::Picture>& texture,
                                          const std::string& name) {
  auto* avatar = ChildBehaviour<platform::Image>(Modules::panelHighScoreNow.Get(), "Avatar");
  if (texture == nullptr || avatar == nullptr) return;
  auto sprite = std::make_shared<platform::Sprite>();
  sprite->name = name;
  sprite->picture = texture;
  sprite->width = static_cast<float>(std::min(texture->width, kAvatarMaxPixels));
  sprite->height = static_cast<float>(std::min(texture->height, kAvatarMaxPixels));
  // Pictures are stored from the top row: the lower-left corner starts below the rest.
  sprite->x = 0;
  sprite->y = static_cast<float>(texture->height) - sprite->height;
  avatar->sprite = sprite;
}

// ---- Laying segments ------------------------------------------------------------------------

bool TerrainController::InRow(const SceneObject& segment) const {
  return std::any_of(listShowTerrain.begin(), listShowTerrain.end(),
                     [&](const ObjectHandle& h) { return h.Get() == &segment; });
}

bool TerrainController::Free(const SceneObject& segment) const {
  return !segment.ActiveSelf() && !InRow(segment);
}

// A segment instance is never in the row twice: laying it again would pull it out of its
// place and leave a gap. Two rules keep it so.
//
// 1. A substitute is never taken from the defaults of the next maxShowTerrainFront steps,
//    and those steps wrap with the scene: near its end they include the scene's first
//    instances, which are laid again shortly after the wrap.
// 2. Should a step's default still be in the row all the same (a scene no longer than the
//    row, a tutorial left halfway, a restart point from another version of the scene), the
//    step lays a free instance with the same code, else the first free substitute of its
//    list, wherever they stand in the scene; failing both it lays nothing and the next step
//    is tried. When no step of the scene has a free segment the row stays one shorter.
void TerrainController::AddNewTerrain(bool handleSafe) {
  const std::vector<ObjectHandle>& uses = SceneUses(indexScenesNow);
  const int count = static_cast<int>(uses.size());
  if (count == 0) return;  // an empty scene, or one the pool has not built, lays nothing
  for (int tried = 0; tried < count; ++tried) {
    if (runCodeTerrain_ >= count) {
      if (Modules::useBonus) return;
      runCodeTerrain_ = 0;
    } else if (runCodeTerrain_ < 0) {
      EndBackwardHalf(handleSafe);
      return;
    }
    // The tutorial cycles through the first steps of the scene only.
    if (Modules::gameGuide == "YES" && runCodeTerrain_ >= maxShowTerrainFront) runCodeTerrain_ = 0;
    SceneObject* chosen = ChooseSegment(runCodeTerrain_);
    runCodeTerrain_ += runFront_;
    if (chosen != nullptr) {
      Lay(*chosen, handleSafe);
      return;
    }
  }
}

SceneObject* TerrainController::ChooseSegment(int step) {
  const std::vector<ObjectHandle>& uses = SceneUses(indexScenesNow);
  SceneObject* byDefault = uses[static_cast<std::size_t>(step)].Get();
  const TerrainInformation* info = Info(byDefault);
  if (runFront_ >= 1) {
    const int k = ChooseSubstitute(info);
    if (k >= 0) {
      const std::string& code = info->listTerrainRan[static_cast<std::size_t>(k)];
      if (SceneObject* substitute = FindFree(code, step, true)) return substitute;
    }
  }
  if (byDefault != nullptr && Free(*byDefault)) return byDefault;
  if (info == nullptr) return nullptr;
  if (SceneObject* twin = FindFree(info->codeTerrain, step, false)) return twin;
  for (const std::string& code : info->listTerrainRan) {
    if (SceneObject* substitute = FindFree(code, step, false)) return substitute;
  }
  return nullptr;
}

// The index of the substitute code this step asks for, or -1: the next code of the replayed
// order when there is one (consumed whether it names a substitute or not), else a draw.
int TerrainController::ChooseSubstitute(const TerrainInformation* info) {
  static const std::vector<std::string> kNone;
  const std::vector<std::string>& ran = info != nullptr ? info->listTerrainRan : kNone;
  if (!listCodeTerrain.empty()) {
    const std::size_t cut = listCodeTerrain.find(';');
    const std::string code = listCodeTerrain.substr(0, cut);
    listCodeTerrain = cut == std::string::npos ? std::string() : listCodeTerrain.substr(cut + 1);
    const auto found = std::find(ran.begin(), ran.end(), code);
    return found == ran.end() ? -1 : static_cast<int>(found - ran.begin());
  }
  platform::Random& random = platform::Services::GetTrackRandom();
  const int r = random.Range(0, 100);
  if (info == nullptr || r >= info->percentRan || ran.empty()) return -1;
  return random.Range(0, static_cast<int>(ran.size()));
}

// The first free instance with this code, searched from the scene's start; with
// `keepClear`, never one of the defaults of the next steps.
SceneObject* TerrainController::FindFree(const std::string& code, int step, bool keepClear) const {
  const std::vector<ObjectHandle>& uses = SceneUses(indexScenesNow);
  const int count = static_cast<int>(uses.size());
  const int cycle = Modules::gameGuide == "YES" ? std::min(count, maxShowTerrainFront) : count;
  const auto reserved = [&](int j) {
    if (j >= cycle || cycle <= 0) return j >= step && j < step + maxShowTerrainFront;
    const int ahead = (j - step + cycle) % cycle;
    return ahead < maxShowTerrainFront;
  };
  for (int j = 0; j < count; ++j) {
    if (keepClear && reserved(j)) continue;
    SceneObject* candidate = uses[static_cast<std::size_t>(j)].Get();
    const TerrainInformation* info = Info(candidate);
    if (info != nullptr && info->codeTerrain == code && Free(*candidate)) return candidate;
  }
  return nullptr;
}

void TerrainController::Lay(SceneObject& segment, bool handleSafe) {
  float z = pointCodeTerrain_;
  if (SceneObject* last = LastSegment()) {
    const float direction = static_cast<float>(runFront_);
    z = last->Position().z + direction * 0.5f * LengthOf(*last) +
        direction * 0.5f * LengthOf(segment);
  }
  segment.SetPosition({0, 0, z});
  segment.SetActive(true);
  if (TerrainInformation* info = Info(&segment)) info->Restart(handleSafe);
  listShowTerrain.push_back(segment.Handle());
}

// The bonus road has been run backwards to its first step: turn round and run it forwards.
void TerrainController::EndBackwardHalf(bool handleSafe) {
  runCodeTerrain_ = static_cast<int>(listShowTerrain.size());
  std::reverse(listShowTerrain.begin(), listShowTerrain.end());
  CancelInvoke("UpdateSpeedBack");
  Modules::speedGame = oldSpeedGame_;
  Modules::startBonusRoad = true;
  runFront_ = 1;
  AddNewTerrain(handleSafe);
  Modules::ShowMessageBonusRoad(2);
}

void TerrainController::ClearRow() {
  for (const ObjectHandle& handle : listShowTerrain) {
    if (SceneObject* segment = handle.Get()) segment->SetActive(false);
  }
  listShowTerrain.clear();
}

// ---- Scenes ---------------------------------------------------------------------------------

void TerrainController::ResetTerrain() {
  EnsureStarted();
  CancelInvoke("UpdateSpeedBack");
  CancelInvoke("UpdateSpeedMap");
  oldIndexScenesNow_ = -1;
  SetShown(Modules::panelFakeCity, true);
  maxShowTerrainFront = originMaxShowFront_;
  maxShowTerrainBack = originMaxShowBack_;
  indexScenesNow = Modules::indexTypeTerrain;
  runCodeTerrain_ = Modules::indexRunTerrain;
  pointCodeTerrain_ = Modules::pointRunTerrain;
  runFront_ = 1;
  listCodeTerrain = Modules::listCodeTerrain;
  // A restart point from an older pool (or a damaged store) names no scene of this one, or a
  // negative step, which only backward travel knows: start the first scene from its start.
  if (SceneUses(indexScenesNow).empty() || runCodeTerrain_ < 0) {
    indexScenesNow = 0;
    runCodeTerrain_ = 0;
    pointCodeTerrain_ = 0;
    listCodeTerrain.clear();
  }
  ClearRow();
  for (int i = 0; i < maxShowTerrainFront; ++i)
    AddNewTerrain(i != 0);
  Invoke("UpdateSpeedMap", timeChangeSpeed);
}

void TerrainController::SetNewScene(int indexScene) {
  EnsureStarted();
  const int sceneBefore = indexScenesNow;
  SetShown(Modules::panelFakeCity, true);
  maxShowTerrainFront = originMaxShowFront_;
  maxShowTerrainBack = originMaxShowBack_;
  runFront_ = 1;
  ClearRow();
  if (oldIndexScenesNow_ != -1) {
    indexScenesNow = oldIndexScenesNow_;
    oldIndexScenesNow_ = -1;
  } else {
    indexScenesNow = indexScene;
  }
  if (indexScenesNow < 0) {
    const std::vector<int>& normal = listIndexScenesNormal;
    const bool another =
        std::any_of(normal.begin(), normal.end(), [&](int s) { return s != sceneBefore; });
    if (another) {
      platform::Random& random = platform::Services::GetTrackRandom();
      do {
        indexScenesNow =
            normal[static_cast<std::size_t>(random.Range(0, static_cast<int>(normal.size())))];
      } while (indexScenesNow == sceneBefore);
    } else {
      // No other normal scene: stay on this one rather than look for ever.
      indexScenesNow = sceneBefore;
    }
  }
  pointCodeTerrain_ = 0;
  listCodeTerrain.clear();
  for (int i = 0; i < maxShowTerrainFront; ++i)
    AddNewTerrain(true);
}

void TerrainController::SetBonusScene() {
  EnsureStarted();
  // A second drop onto the road while already on it keeps the way back to the normal scene.
  const bool onBonus = oldIndexScenesNow_ != -1;
  SetShown(Modules::panelFakeCity, false);
  maxShowTerrainFront = originMaxShowFront_ + 1;
  maxShowTerrainBack = originMaxShowBack_ + 1;
  if (!onBonus) oldSpeedGame_ = Modules::speedGame;
  Modules::speedGame = 0;
  runFront_ = -1;
  ClearRow();
  if (!onBonus) oldIndexScenesNow_ = indexScenesNow;
  if (!listIndexScenesBonus.empty()) {
    const int pick = platform::Services::GetTrackRandom().Range(
        0, static_cast<int>(listIndexScenesBonus.size()));
    indexScenesNow = listIndexScenesBonus[static_cast<std::size_t>(pick)];
  }
  runCodeTerrain_ = static_cast<int>(SceneUses(indexScenesNow).size()) - 1;
  pointCodeTerrain_ = 0;
  listCodeTerrain.clear();
  CancelInvoke("UpdateSpeedBack");
  for (int i = 0; i < maxShowTerrainBack; ++i)
    AddNewTerrain(true);
  Invoke("UpdateSpeedBack", Modules::timeShowChest);
}

// ---- Speed ----------------------------------------------------------------------------------

void TerrainController::UpdateSpeedMap() {
  if (Modules::statusGame == StatusGame::play) {
    // One step over the top is allowed for one interval; then the ramp ends for this run.
    if (Modules::speedGame > Modules::maxSpeedGame) {
      Modules::speedGame = Modules::maxSpeedGame;
      return;
    }
    Modules::speedGame += stepSpeedMove;
  }
  Invoke("UpdateSpeedMap", timeChangeSpeed);
}

void TerrainController::UpdateSpeedBack() {
  Modules::speedGame += kSpeedBackStep;
  if (Modules::speedGame < kSpeedBackCeiling) Invoke("UpdateSpeedBack", kSpeedBackInterval);
}

// ---- Restart point --------------------------------------------------------------------------

RestartPoint TerrainController::GetPointRunTerrain() {
  const bool normal = std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(),
                                indexScenesNow) != listIndexScenesNormal.end();
  if (!normal) return {0, 0, 0, 0};
  const std::vector<ObjectHandle>& uses = SceneUses(indexScenesNow);
  const int count = static_cast<int>(uses.size());
  SceneObject* heroObject = Modules::mainCharacter.Get();
  const HeroController* hero =
      heroObject != nullptr ? heroObject->GetBehaviour<HeroController>() : nullptr;
  const float ground = hero != nullptr ? hero->GetGroundNear() : 0.0f;
  listCodeTerrain.clear();
  const float scene = static_cast<float>(indexScenesNow);
  int first = runCodeTerrain_ - maxShowTerrainFront;
  if (first < 0) first += Modules::gameGuide == "YES" ? maxShowTerrainFront : count;

  SceneObject* a = listShowTerrain.empty() ? nullptr : listShowTerrain.front().Get();
  if (listShowTerrain.size() >= 2) {
    SceneObject* b = listShowTerrain[1].Get();
    const TerrainInformation* infoA = Info(a);
    const TerrainInformation* infoB = Info(b);
    if (infoA != nullptr && !infoA->supportMenu) {
      // The menu may not open on this segment: go back to the last step that allows it.
      for (int j = std::min(first, count) - 1; j >= 0; --j) {
        const TerrainInformation* earlier = Info(uses[static_cast<std::size_t>(j)].Get());
        if (earlier != nullptr && earlier->supportMenu) return {scene, static_cast<float>(j), 0, 0};
      }
      return {scene, -1, 0, 0};
    }
    if (infoA != nullptr && infoB != nullptr && !infoB->supportMenu &&
        b->Position().z < 0.5f * infoB->lengthTerrain + destanShowMore) {
      GetListCodeTerrainNow();
      return {scene, static_cast<float>(first), 0, 0};
    }
  }
  if (a == nullptr) return {scene, static_cast<float>(first), 0, ground};
  GetListCodeTerrainNow();
  return {scene, static_cast<float>(first), a->Position().z, ground};
}

void TerrainController::GetListCodeTerrainNow() {
  bool firstCode = listCodeTerrain.empty();
  for (const ObjectHandle& handle : listShowTerrain) {
    const TerrainInformation* info = Info(handle.Get());
    if (info == nullptr) continue;
    if (!firstCode) listCodeTerrain += ';';
    listCodeTerrain += info->codeTerrain;
    firstCode = false;
  }
}

TerrainController* FindTerrainController() {
  SceneObject* camera = platform::MainCameraObject(platform::Services::GetWorld());
  return camera != nullptr ? camera->GetBehaviour<TerrainController>() : nullptr;
}

}  // namespace tramvolta
