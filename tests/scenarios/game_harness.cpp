/*
 * Runs a headless game inside the test process and lets a scenario step it and look inside. Open
 * comes first, because the other calls work on the session, content and input mapper it creates.
 * Run, RunUntil and Play all advance the game through Frame, which feeds input and then steps the
 * world. The hero is looked up afresh through the static state in Modules on each call, so a
 * pointer from an earlier scene should not be kept.
 */
#include "game_harness.h"

#include <cmath>
#include <tuple>

#include "content/sound_clips.h"
#include "localisation/all_languages.h"
#include "pages/page_main_game.h"
#include "platform/core/services.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/user_interface.h"
#include "runner/hero_controller.h"
#include "state/modules.h"
#include "state/save_load_data.h"
#include "world/barrier_controller.h"
#include "world/terrain_controller.h"
#include "world/track_clearing.h"

namespace tramvolta::test_support {

GameHarness::GameHarness(Settings settings) : settings_(std::move(settings)) {}

GameHarness::~GameHarness() {
  // The builder captures this harness, and session_ is declared first and so destroyed last;
  // without the reset the world would still hold it while the other members go. The session is
  // null if Open was not called.
  if (session_ != nullptr) session_->world.SetSceneBuilder({});
  input_.reset();
}

bool GameHarness::Open(std::string* error) {
  app::Options options;
  options.headless = true;
  options.dataDir = settings_.dataDir;
  options.seed = settings_.seed;
  options.deviceId = "Xy7Qa9Zt3";
  options.frameDeltaTime = settings_.frameDeltaTime;
  // Modules is static and outlives a harness, so values left by an earlier test in the same
  // process are reset before the new session opens.
  Modules::RestoreInitialValues();
  session_ = app::OpenSession(options);
  // The key is set before the store entries are written, so they are saved under this session's
  // device id.
  SaveLoadData::UseDeviceKey(*options.deviceId);
  for (const auto& [key, value, protect] : settings_.store)
    SaveLoadData::SaveData(key, value, protect);

  content_ = std::make_unique<content::GameContent>(session_->world, content::DefaultAssetsDir());
  if (std::vector<std::string> problems = content_->LoadResources(); !problems.empty()) {
    *error = problems.front();
    return false;
  }
  content::BindRegistryClips(content_->Resources());
  if (std::string problems = AllLanguages::Load(content_->AssetsDir() / "languages");
      !problems.empty()) {
    *error = problems;
    return false;
  }
  platform::World::SceneBuilder files =
      platform::SceneFileBuilder(content_->Loader(), content_->AssetsDir() / "scenes");
  // `files` is captured by copy because the builder is called long after Open has returned.
  session_->world.SetSceneBuilder(
      [this, files](platform::World& world, std::string_view name, std::string* why) {
        if (files(world, name, why)) return true;
        fault_ = why != nullptr ? *why : std::string(name);
        return false;
      });
  input_ = std::make_unique<platform::InputMapper>(*session_->ui);
  if (!files(session_->world, "Splash", error)) return false;
  return true;
}

void GameHarness::Frame() {
  input_->Update();
  session_->world.Frame(settings_.frameDeltaTime);
}

// A part of a frame counts as a whole one: at 1/60 a second, 0.04 seconds takes three frames. Zero
// or less runs none.
void GameHarness::Run(double seconds) {
  const double end = Clock() + seconds;
  while (Clock() < end)
    Frame();
}

// The condition is asked before each frame, so one that already holds costs no time, and once more
// at the end to catch a change made by the last frame.
bool GameHarness::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  const double end = Clock() + maxSeconds;
  while (Clock() < end) {
    if (done()) return true;
    Frame();
  }
  return done();
}

bool GameHarness::RunToMenu(double maxSeconds) {
  return RunUntil(
      [this] {
        return Page() != nullptr && Hero() != nullptr && Modules::statusGame == StatusGame::menu;
      },
      maxSeconds);
}

void GameHarness::Play(platform::Gesture gesture) {
  input_->Play(gesture);
  // The cap of 60 frames, one second at the default frame time, keeps a gesture that never
  // finishes from hanging the test.
  for (int frame = 0; frame < 60 && input_->Busy(); ++frame)
    Frame();
}

bool GameHarness::PressButton(const std::string& name) {
  return session_->ui->PressButton(name);
}

void GameHarness::PressBack() {
  session_->ui->PressBackKey();
}

void GameHarness::ClearTrack() {
  ClearTrackAround(session_->world, {0, 0, 0}, 1000);
}

platform::SceneObject* GameHarness::Place(std::string_view templateName, float x, float z) {
  TerrainController* track = Track();
  if (track == nullptr) return nullptr;
  // The segment under z carries the copy, so that it moves with the track.
  platform::SceneObject* under = nullptr;
  for (const platform::ObjectHandle& handle : track->listShowTerrain) {
    platform::SceneObject* segment = handle.Get();
    if (segment == nullptr) continue;
    // The nearest origin wins, and the first on a tie: with segments at 0 and 40, a z of 30 picks
    // the one at 40.
    if (under == nullptr || std::abs(segment->Position().z - z) < std::abs(under->Position().z - z))
      under = segment;
  }
  platform::SceneLoadResult loaded = content_->Loader().LoadTemplate(templateName);
  if (!loaded.Ok() || loaded.roots.empty() || under == nullptr) return nullptr;
  platform::SceneObject& copy = session_->world.Instantiate(*loaded.roots.front().Get(), under);
  // Set after the copy has its parent, in the same coordinates in which the segments were compared
  // with z.
  copy.SetPosition({x, 0, z});
  copy.SetActive(true);
  if (auto* obstacle = copy.GetBehaviour<BarrierController>()) obstacle->CallStart();
  return &copy;
}

HeroController* GameHarness::Hero() const {
  platform::SceneObject* hero = Modules::mainCharacter.Get();
  return hero != nullptr ? hero->GetBehaviour<HeroController>() : nullptr;
}

PageMainGame* GameHarness::Page() const {
  return FindPageMainGame();
}

TerrainController* GameHarness::Track() const {
  return FindTerrainController();
}

double GameHarness::Clock() const {
  return session_->world.GetTime().unscaledTime;
}

}  // namespace tramvolta::test_support
