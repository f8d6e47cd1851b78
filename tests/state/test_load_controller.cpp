// The loading sequence on the game clock: a 1 s wait, the pool built one segment per physics
// step while the bar (polled every 0.02 s) fills and turns from the start colour to the end
// colour, then the closing panel and, 1.2 s later, the main scene, with the pools kept.
#include "state/load_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "state/state_test.h"
#include "world/create_pool_terrains.h"
#include "world/terrain_information.h"

namespace tramvolta {
namespace {

using platform::Colour;
using platform::SceneObject;

constexpr float kFrame = 0.01f;
constexpr double kSlack = 1e-4;  // the clock adds up float frame times

class LoadControllerTest : public test_support::StateTest {
 protected:
  LoadControllerTest() {
    world.SetSceneBuilder([this](platform::World&, std::string_view name, std::string*) {
      opened.emplace_back(name);
      return true;
    });
    // Three segments over two scenes.
    pool = &terrains.AddBehaviour<CreatePoolTerrains>();
    for (const char* code : {"A00", "A01", "B00"}) {
      SceneObject& segment = world.CreateTemplate(std::string("Terrain") + code);
      segment.AddBehaviour<TerrainInformation>().codeTerrain = code;
      pool->listTypeTerrain.push_back(segment.Handle());
    }
    pool->listSceneTerrain = {ListCodeTerrain({"A00", "A01"}), ListCodeTerrain({"B00"})};

    bar.fillAmount = 0.5f;  // nothing may touch the bar before the build starts
    auto loaded = platform::LoadAnimationFile(std::string(TRAMVOLTA_ASSETS_DIR) +
                                              "/animation/loading_panel.json");
    EXPECT_TRUE(loaded.Ok()) << loaded.error;
    panel.SetActive(false);
    animator.controller = loaded.library.controllers.at(0);

    loader.poolTerrains = terrains.Handle();
    loader.poolOthers = others.Handle();
    loader.imgProgress = platform::BehaviourRef<platform::Image>(bar);
    loader.colorStart = {0, 0.5f, 0.5f, 1};
    loader.colorEnd = {1, 0.75f, 0.25f, 1};
    loader.effectPanel = panel.Handle();
  }

  double Now() const { return world.GetTime().time; }

  std::vector<std::string> opened;
  platform::AnimationSystem animation{world};
  SceneObject& terrains = world.CreateObject("PoolTerrains");
  SceneObject& others = world.CreateObject("PoolOthers");
  CreatePoolTerrains* pool = nullptr;
  platform::Image& bar = world.CreateObject("Bar").AddBehaviour<platform::Image>();
  SceneObject& panel = world.CreateObject("EffectPanel");
  platform::Animator& animator = panel.AddBehaviour<platform::Animator>();
  LoadController& loader = world.CreateObject("LoadController").AddBehaviour<LoadController>();
};

TEST_F(LoadControllerTest, WaitsBuildsWhileTheBarFillsThenClosesAndOpensTheMainScene) {
  loader.CallStart();
  EXPECT_TRUE(Modules::poolTerrains == terrains.Handle());
  EXPECT_TRUE(Modules::poolOthers == others.Handle());

  const platform::ObjectHandle loading = loader.Object().Handle();
  double buildStarted = -1, lastBuilt = -1, panelShown = -1, sceneOpened = -1;
  bool closing = false;
  std::size_t built = 0;
  while (Now() < 5) {
    world.Frame(kFrame);
    if (!opened.empty()) {
      sceneOpened = Now();
      break;  // the loading scene's objects are gone
    }
    if (buildStarted < 0 && pool->mesStart) buildStarted = Now();
    if (buildStarted < 0) {
      EXPECT_FLOAT_EQ(bar.fillAmount, 0.5f) << "at " << Now();
    }
    // One instance a physics step, never more.
    const std::size_t now = terrains.ChildCount();
    EXPECT_LE(now, built + 1) << "at " << Now();
    if (now > built) lastBuilt = Now();
    built = now;
    // The bar shows the build's fraction within one poll of it, in the blended colour.
    if (buildStarted >= 0 &&
        Now() - std::max(buildStarted, lastBuilt) > LoadController::kPollPeriod + kSlack) {
      const float fill = static_cast<float>(built) / 3;
      EXPECT_FLOAT_EQ(bar.fillAmount, fill) << "at " << Now();
      EXPECT_NEAR(bar.colour.r, fill, 1e-5f);
      EXPECT_NEAR(bar.colour.g, 0.5f + 0.25f * fill, 1e-5f);
      EXPECT_NEAR(bar.colour.b, 0.5f - 0.25f * fill, 1e-5f);
    }
    if (panelShown < 0 && panel.ActiveSelf()) panelShown = Now();
    closing = animator.IsInState(0, "Closing") || animator.IsInState(0, "Closed");
  }

  EXPECT_NEAR(buildStarted, LoadController::kWaitBeforeBuild, 0.02 + kSlack);
  EXPECT_EQ(built, 3u);
  EXPECT_NEAR(lastBuilt - buildStarted, 3 * 0.02, 0.02 + kSlack);
  EXPECT_GE(panelShown, lastBuilt);
  EXPECT_LE(panelShown, lastBuilt + LoadController::kPollPeriod + kSlack);
  EXPECT_TRUE(closing) << "the panel's close animation plays";
  EXPECT_NEAR(sceneOpened - panelShown, LoadController::kCloseTime, kFrame + kSlack);
  EXPECT_EQ(opened, std::vector<std::string>{"MainGame"});
  EXPECT_EQ(loading.Get(), nullptr);

  // The scene change keeps the pools and their segments; the loading scene's own objects go.
  EXPECT_TRUE(terrains.Handle().Get() != nullptr);
  EXPECT_TRUE(others.Handle().Get() != nullptr);
  EXPECT_EQ(terrains.ChildCount(), 3u);
  EXPECT_EQ(pool->listUseTerrain.size(), 2u);
}

TEST_F(LoadControllerTest, WithoutABuilderTheBarFillsAtOnceAndTheSceneStillOpens) {
  loader.poolTerrains = others.Handle();
  loader.CallStart();
  for (int i = 0; i < 110; ++i)
    world.Frame(kFrame);
  EXPECT_FLOAT_EQ(bar.fillAmount, 1);
  EXPECT_EQ(bar.colour, loader.colorEnd);
  EXPECT_TRUE(panel.ActiveSelf());
  for (int i = 0; i < 200 && opened.empty(); ++i)
    world.Frame(kFrame);
  EXPECT_EQ(opened, std::vector<std::string>{"MainGame"});
}

}  // namespace
}  // namespace tramvolta
