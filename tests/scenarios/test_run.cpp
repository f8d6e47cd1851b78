// Whole runs played in the test's process: tap to play, steer, jump, crash, save-me and the
// end of the run, read from the hero, the track and the registry between frames.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "pages/page_main_game.h"
#include "runner/hero_controller.h"
#include "state/modules.h"
#include "support/temp_dir.h"

namespace tramvolta {
namespace {

using test_support::GameHarness;

class Run : public ::testing::Test {
 protected:
  // A player past the tutorial, with a few keys for save-mes.
  GameHarness::Settings Settings() const {
    GameHarness::Settings settings;
    settings.dataDir = data.path();
    settings.store = {{"SaveGameGuide", "NO", true}, {"SaveKey", "7", true}};
    return settings;
  }
  test_support::TempDir data;
};

TEST_F(Run, TheGameOpensOnTheMenu) {
  GameHarness game(Settings());
  std::string error;
  ASSERT_TRUE(game.Open(&error)) << error;
  EXPECT_TRUE(game.RunToMenu());
}

}  // namespace
}  // namespace tramvolta
