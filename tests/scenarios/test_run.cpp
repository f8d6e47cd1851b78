// Whole runs played in the test's process: tap to play, steer, jump, stumble, crash, save-me
// and the end of the run, read from the hero, the track and the registry between frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_harness.h"
#include "pages/page_main_game.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "runner/hero_controller.h"
#include "state/modules.h"
#include "state/save_load_data.h"
#include "support/temp_dir.h"
#include "world/terrain_controller.h"

namespace tramvolta {
namespace {

using platform::Gesture;
using test_support::GameHarness;

class Run : public ::testing::Test {
 protected:
  // A player past the tutorial, with a few keys for save-mes.
  GameHarness::Settings Settings(int keys = 7) const {
    GameHarness::Settings settings;
    settings.dataDir = data.path();
    settings.store = {{"SaveGameGuide", "NO", true}, {"SaveKey", std::to_string(keys), true}};
    return settings;
  }

  // Opens the game, taps to play and waits for the run to start.
  void StartRun(GameHarness& game) {
    std::string error;
    ASSERT_TRUE(game.Open(&error)) << error;
    ASSERT_TRUE(game.RunToMenu());
    game.Run(0.5);
    game.Play(Gesture::tap);
    ASSERT_TRUE(game.RunUntil([] { return Modules::statusGame == StatusGame::play; }, 6))
        << "status " << static_cast<int>(Modules::statusGame);
    // A clear stretch ahead, so that the story decides what comes.
    game.ClearTrack();
  }

  bool RunUntilOver(GameHarness& game, double seconds) {
    return game.RunUntil([] { return Modules::statusGame == StatusGame::over; }, seconds);
  }

  test_support::TempDir data;
};

TEST_F(Run, TapToPlayStartsARunThatScoresAndSwipesChangeLanes) {
  GameHarness game(Settings());
  StartRun(game);
  HeroController* hero = game.Hero();
  ASSERT_NE(hero, nullptr);
  const float score = Modules::scorePlayer;
  game.Play(Gesture::swipeLeft);
  game.Run(0.5);
  EXPECT_EQ(hero->numberLaneOld, -1);
  EXPECT_NEAR(hero->Object().Position().x, -hero->moveLeftRight, 0.01);
  game.Play(Gesture::swipeRight);
  game.Play(Gesture::swipeRight);
  game.Run(0.8);
  EXPECT_EQ(hero->numberLaneOld, 1);
  EXPECT_GT(Modules::scorePlayer, score);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

// Past the outer lane there is only the side wall: it knocks the hero back into the lane, a
// stumble like any side knock, on the ground and in the air.
TEST_F(Run, ASwipeOutOfTheOuterLaneIsKnockedBackByTheWall) {
  GameHarness game(Settings());
  StartRun(game);
  HeroController* hero = game.Hero();
  game.Play(Gesture::swipeRight);
  game.Run(0.4);
  ASSERT_EQ(hero->numberLaneOld, 1);
  ASSERT_TRUE(game.RunUntil([] { return Modules::distanceEnemy == 2; }, 7));
  game.Play(Gesture::swipeRight);
  game.Run(1);
  EXPECT_EQ(hero->numberLaneOld, 1);
  EXPECT_NEAR(hero->Object().Position().x, hero->moveLeftRight, 0.01);
  EXPECT_EQ(Modules::distanceEnemy, 1);  // a stumble
  // Once the chaser has fallen back, the same in mid-air: rising, and falling past the wall.
  for (double intoJump : {0.15, 0.5}) {
    ASSERT_TRUE(game.RunUntil([] { return Modules::distanceEnemy == 2; }, 7));
    game.Play(Gesture::swipeUp);
    game.Run(intoJump);
    game.Play(Gesture::swipeRight);
    float farthest = 0;
    game.RunUntil(
        [&] {
          farthest = std::max(farthest, hero->Object().Position().x);
          return false;
        },
        1.5);
    EXPECT_LT(farthest, 8) << intoJump << " s into the jump";
    EXPECT_EQ(hero->numberLaneOld, 1);
    EXPECT_NEAR(hero->Object().Position().x, hero->moveLeftRight, 0.01);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
  }
}

// A ramp in front of a standing train takes the hero up onto its roof, never into its front.
TEST_F(Run, ARampLeadsOntoTheTrainsRoof) {
  GameHarness game(Settings());
  StartRun(game);
  HeroController* hero = game.Hero();
  ASSERT_NE(game.Place("TrainRamp", 0, 60), nullptr);
  ASSERT_NE(game.Place("TrainStanding", 0, 85), nullptr);
  float highest = 0;
  game.RunUntil(
      [&] {
        highest = std::max(highest, hero->Object().Position().y);
        return Modules::statusGame != StatusGame::play;
      },
      6);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_GT(highest, 5.9f) << "up on the roof";
}

TEST_F(Run, ASwipeUpDuringAJumpIsRememberedAndJumpsAgainOnLanding) {
  GameHarness game(Settings());
  StartRun(game);
  HeroController* hero = game.Hero();
  game.Play(Gesture::swipeUp);
  ASSERT_EQ(hero->statusHero, StatusHero::jump);
  game.Play(Gesture::swipeUp);
  EXPECT_EQ(hero->addMoreMove, 3);
  // Down again, and straight up into the remembered jump.
  // It comes down, and on landing the remembered swipe starts the next jump at once.
  float lowest = hero->Object().Position().y;
  float top = lowest;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        const float y = hero->Object().Position().y;
        top = std::max(top, y);
        if (top > 3) lowest = std::min(lowest, y);
        return hero->addMoreMove == 0 && hero->mesStartJump;
      },
      3));
  EXPECT_LT(lowest, 1);
}

TEST_F(Run, ALowBarrierIsClearedByAJumpAndHitWithoutOne) {
  {
    GameHarness game(Settings());
    StartRun(game);
    ASSERT_NE(game.Place("BarrierLow", 0, 60), nullptr);
    HeroController* hero = game.Hero();
    // Up just before the barrier arrives: it passes under the hero.
    ASSERT_TRUE(game.RunUntil(
        [&] {
          for (const auto& handle : game.Track()->listShowTerrain) {
            const platform::SceneObject* segment = handle.Get();
            const platform::SceneObject* barrier =
                segment != nullptr ? segment->FindChild("BarrierLow") : nullptr;
            if (barrier != nullptr && barrier->Position().z < 9) return true;
          }
          return false;
        },
        6));
    game.Play(Gesture::swipeUp);
    game.Run(2);
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
    EXPECT_NE(hero->statusHero, StatusHero::fallA);
  }
  Modules::RestoreInitialValues();
  {
    GameHarness game(Settings());
    StartRun(game);
    ASSERT_NE(game.Place("BarrierLow", 0, 60), nullptr);
    ASSERT_TRUE(RunUntilOver(game, 6));
    EXPECT_EQ(game.Hero()->statusHero, StatusHero::fallA);
  }
}

TEST_F(Run, ASideKnockStumblesAndBringsTheChaserWhichFallsBackAndASecondIsACatch) {
  GameHarness game(Settings());
  StartRun(game);
  HeroController* hero = game.Hero();
  // The chaser starts close; let it fall back first.
  ASSERT_TRUE(game.RunUntil([] { return Modules::distanceEnemy == 2; }, 7));
  // A train in the left lane, and a swipe into it as it passes beside the hero.
  ASSERT_NE(game.Place("TrainStandingLong", -hero->moveLeftRight, 40), nullptr);
  game.Run(1.2);
  game.Play(Gesture::swipeLeft);
  ASSERT_TRUE(game.RunUntil([] { return Modules::distanceEnemy == 1; }, 1))
      << "status " << static_cast<int>(Modules::statusGame) << " hero "
      << static_cast<int>(hero->statusHero) << " x " << hero->Object().Position().x;
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  game.Run(0.8);
  EXPECT_EQ(hero->numberLaneOld, 0);  // bounced back into its lane
  // Back out of reach after timeFarEnemy.
  ASSERT_TRUE(game.RunUntil([] { return Modules::distanceEnemy == 2; }, Modules::timeFarEnemy + 1));
  // Two knocks in a row: the second is a catch.
  ASSERT_NE(game.Place("TrainStandingLong", -hero->moveLeftRight, 40), nullptr);
  game.Run(1.2);
  game.Play(Gesture::swipeLeft);
  ASSERT_TRUE(game.RunUntil([] { return Modules::distanceEnemy == 1; }, 1));
  game.Run(0.6);
  game.Play(Gesture::swipeLeft);
  ASSERT_TRUE(RunUntilOver(game, 1));
  EXPECT_EQ(hero->statusHero, StatusHero::fallC);
}

TEST_F(Run, AHeadOnCrashOffersTheSaveMeAndPayingDoublesTheNextPrice) {
  GameHarness game(Settings(3));
  StartRun(game);
  ASSERT_NE(game.Place("TrainStanding", 0, 60), nullptr);
  ASSERT_TRUE(RunUntilOver(game, 6));
  const platform::SceneObject* box = Modules::mesSaveMeBox.Get();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return box->ActiveInHierarchy(); }, 1.5));
  game.Run(0.3);
  ASSERT_TRUE(game.PressButton("ButtonSaveMe"));
  game.Run(0.2);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
  EXPECT_EQ(Modules::totalKey, 2);
  EXPECT_EQ(Modules::timeSaveMe, 1);
  // The next save-me costs two keys.
  game.Run(1);
  ASSERT_NE(game.Place("TrainStanding", 0, 60), nullptr);
  ASSERT_TRUE(RunUntilOver(game, 6));
  ASSERT_TRUE(game.RunUntil([&] { return box->ActiveInHierarchy(); }, 1.5));
  game.Run(0.3);
  ASSERT_TRUE(game.PressButton("ButtonSaveMe"));
  game.Run(0.2);
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

TEST_F(Run, NotPayingBanksTheCoinsKeepsTheBestAndTheNextRunResumesThere) {
  GameHarness game(Settings(0));
  StartRun(game);
  game.Run(3);
  Modules::coinPlayer = 42;  // as if collected
  ASSERT_NE(game.Place("TrainStanding", 0, 60), nullptr);
  ASSERT_TRUE(RunUntilOver(game, 6));
  const float score = Modules::scorePlayer;
  EXPECT_EQ(Modules::totalCoin, 0);
  // The offer runs out; the first run to end so pays the first-game-over bonus, and closing
  // its box banks the run's coins and returns to the menu.
  ASSERT_TRUE(game.RunUntil(
      [] {
        const platform::SceneObject* bonus = Modules::bonusFirstBox.Get();
        return bonus != nullptr && bonus->ActiveInHierarchy();
      },
      6));
  EXPECT_EQ(Modules::totalCoin, 5000);
  game.Run(0.5);
  ASSERT_TRUE(game.PressButton("ButtonClose"));
  ASSERT_TRUE(game.RunToMenu(3));
  EXPECT_EQ(Modules::totalCoin, 5000 + 42);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "5042");
  ASSERT_GT(score, 100);
  EXPECT_FLOAT_EQ(Modules::totalScore, score);
  // The menu shows the stretch the run ended on, recorded for the next start.
  EXPECT_EQ(SaveLoadData::LoadData("SaveCodeRunTerrain", true), Modules::listCodeTerrain);
}

TEST_F(Run, PauseHoldsTheClockAndTheCountdownResumesIt) {
  GameHarness game(Settings());
  StartRun(game);
  ASSERT_TRUE(game.PressButton("ButtonPause"));
  game.Run(0.2);
  const float score = Modules::scorePlayer;
  const double gameTime = game.World().GetTime().time;
  game.Run(2);
  EXPECT_EQ(Modules::scorePlayer, score);
  EXPECT_NEAR(game.World().GetTime().time, gameTime, 1e-6);
  ASSERT_TRUE(game.PressButton("ButtonResume"));
  // 3, 2, 1 on the real clock, then the run goes on.
  game.Run(2);
  EXPECT_EQ(Modules::scorePlayer, score);
  ASSERT_TRUE(game.RunUntil([&] { return Modules::scorePlayer > score; }, 2));
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

// The first run is the tutorial: each swipe in turn, then the hoverboard, then the head start;
// nothing scores and nothing stands in the way until it is over, and it is over for good.
TEST_F(Run, TheFirstRunIsTheTutorialAndEndsThroughTheHoverboardAndTheHeadStart) {
  GameHarness::Settings settings;
  settings.dataDir = data.path();
  GameHarness game(settings);
  std::string error;
  ASSERT_TRUE(game.Open(&error)) << error;
  ASSERT_TRUE(game.RunToMenu());
  EXPECT_EQ(Modules::gameGuide, "YES");
  game.Run(0.5);
  game.Play(Gesture::tap);
  ASSERT_TRUE(game.RunUntil([] { return Modules::statusGame == StatusGame::play; }, 6));
  const platform::SceneObject* guide = Modules::panelGameGuide.Get();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->ActiveInHierarchy());
  HeroController* hero = game.Hero();

  const struct {
    Gesture gesture;
    int stepAfter;
  } steps[] = {{Gesture::swipeLeft, 1},
               {Gesture::swipeRight, 2},
               {Gesture::swipeUp, 3},
               {Gesture::swipeDown, 4},
               {Gesture::doubleTap, 5}};
  for (const auto& step : steps) {
    // A person waits for the hint before the next move.
    game.Run(1.5);
    game.Play(step.gesture);
    ASSERT_TRUE(game.RunUntil([&] { return Modules::stepGuide == step.stepAfter; }, 1))
        << "step " << Modules::stepGuide;
    EXPECT_EQ(Modules::statusGame, StatusGame::play);
  }
  EXPECT_TRUE(Modules::useSkis);
  EXPECT_EQ(hero->numberLaneOld, 0);
  EXPECT_EQ(Modules::scorePlayer, 0);
  game.Run(1);
  ASSERT_TRUE(game.PressButton("PanelShowBuyItems"));
  game.Run(0.5);
  EXPECT_EQ(Modules::stepGuide, 6);
  EXPECT_EQ(Modules::gameGuide, "NO");
  EXPECT_EQ(SaveLoadData::LoadData("SaveGameGuide", true), "NO");
  EXPECT_TRUE(Modules::useCable);  // the head start is a hoverbike ride
  game.Run(3);
  EXPECT_GT(Modules::scorePlayer, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::play);
}

}  // namespace
}  // namespace tramvolta
