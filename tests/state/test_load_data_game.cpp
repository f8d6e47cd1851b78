// The start-up behaviour: the launch counter, the first cooldown dates and the load.
#include "state/load_data_game.h"

#include <vector>

#include "state/state_test.h"

namespace tramvolta {
namespace {

using platform::LocalDateTime;
using test_support::StateTest;

class LoadDataGameTest : public StateTest {
 protected:
  // Makes the loading scene's object; its behaviour runs as the object becomes active.
  LoadDataGame& StartLoadingScene() {
    platform::SceneObject& holder = world.CreateObject("ListResourcesGame");
    platform::SceneObject& loader = world.CreateObject("LoadDataGame");
    loader.SetActive(false);
    LoadDataGame& behaviour = loader.AddBehaviour<LoadDataGame>();
    behaviour.listResources = holder.Handle();
    loader.SetActive(true);
    return behaviour;
  }
};

TEST_F(LoadDataGameTest, FirstLaunchCountsOneAndStartsBothCooldowns) {
  device.clock.now = {2024, 2, 29, 7, 5, 9};
  world.SetTimeScale(0);
  LoadDataGame& loader = StartLoadingScene();

  EXPECT_EQ(store.GetInt("SaveTotalUseGame"), 1);
  EXPECT_EQ(Modules::totalUseGame, 1);
  for (const char* prefix : {"GetSkis", "GetKey"}) {
    EXPECT_TRUE(store.HasKey(std::string(prefix) + "Year")) << prefix;
    EXPECT_EQ(Modules::LoadOldDateTime(prefix), (LocalDateTime{2024, 2, 29, 7, 5, 9})) << prefix;
  }
  EXPECT_FLOAT_EQ(world.GetTime().timeScale, 1);
  EXPECT_TRUE(Modules::listResources == loader.listResources);
  // The save record was loaded: a first launch has the stored defaults, not the initial ones.
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_EQ(Modules::totalHeadStart, 3);
}

TEST_F(LoadDataGameTest, LaterLaunchesCountUpToTheCapAndKeepTheCooldowns) {
  const std::pair<int, int> cases[] = {{1, 2}, {41, 42}, {999, 1000}, {1000, 1000}};
  for (auto [before, after] : cases) {
    store.DeleteAll();
    store.SetInt("SaveTotalUseGame", before);
    StartLoadingScene();
    EXPECT_EQ(store.GetInt("SaveTotalUseGame"), after) << before;
    EXPECT_EQ(Modules::totalUseGame, after) << before;
    EXPECT_FALSE(store.HasKey("GetSkisYear")) << before;
    EXPECT_FALSE(store.HasKey("GetKeyYear")) << before;
  }
}

TEST_F(LoadDataGameTest, TheScreenIsKeptAwakeThenLeftToTheSystem) {
  std::vector<platform::ScreenSleep> applied;
  device.SetDisplayApplier(
      [&applied](const platform::DisplayRequests& r) { applied.push_back(r.screenSleep); });
  applied.clear();  // what an applier is told as it attaches
  StartLoadingScene();
  EXPECT_EQ(applied,
            (std::vector{platform::ScreenSleep::never, platform::ScreenSleep::followSystem}));
  EXPECT_EQ(device.Display().screenSleep, platform::ScreenSleep::followSystem);
}

}  // namespace
}  // namespace tramvolta
