// Obstacles: the gates that hide them, the chance with its alternative, an oncoming train
// that moves only once near, the hiding behind the hero, the horn (with lights) tested once
// per laying in the hero's lane, and the obstacle description's defaults.
#include "world/barrier_controller.h"

#include <memory>

#include "platform/audio/audio_source.h"
#include "track_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// Each obstacle is laid by its length and the z of its middle, so the near end that these tests
// speak of lies at z minus half the length.
class BarrierControllerTest : public test_support::TrackTest {};

TEST_F(BarrierControllerTest, TheGameStateAndFlightsDecideWhetherAnObstacleStarts) {
  struct Case {
    const char* name;
    StatusGame status;
    bool rocket, cable;
    float length, z;
    bool shown;
  };
  // An obstacle 20 long at z 40 begins at 30 and the menu hides it; at 40.5 it begins at 30.5 and
  // shows. In flight the length decides: 3.0 is hidden under a jetpack, 3.5 is not.
  const Case cases[] = {
      {"in play", StatusGame::play, false, false, 2, 0, true},
      {"menu, near end in the take-off stretch", StatusGame::menu, false, false, 20, 40, false},
      {"menu, near end beyond it", StatusGame::menu, false, false, 20, 40.5f, true},
      {"game over", StatusGame::over, false, false, 2, 80, false},
      {"jetpack, 3.0 long", StatusGame::play, true, false, 3.0f, 60, false},
      {"jetpack, 3.5 long", StatusGame::play, true, false, 3.5f, 60, true},
      {"hoverbike, a train", StatusGame::play, false, true, 30, 60, true},
      {"hoverbike, a barrier", StatusGame::play, false, true, 1, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::statusGame = c.status;
    Modules::useRocket = c.rocket;
    Modules::useCable = c.cable;
    BarrierController& barrier = Barrier(c.length, c.z);
    barrier.CallStart();
    EXPECT_EQ(Shown(barrier.Object()), c.shown);
    EXPECT_EQ(barrier.startNow, c.shown);
  }
  // The last case leaves useCable set, which can hide an obstacle by itself; with it cleared, only
  // gameGuide can account for the hiding below.
  Modules::statusGame = StatusGame::play;
  Modules::useRocket = Modules::useCable = false;
  Modules::gameGuide = "YES";
  BarrierController& tutorial = Barrier(2, 60);
  tutorial.CallStart();
  EXPECT_FALSE(Shown(tutorial.Object()));
}

TEST_F(BarrierControllerTest, AnObstacleThatDoesNotAppearStartsItsAlternative) {
  BarrierController& barrier = Barrier(2, 60);
  barrier.percentShow = 0;
  BarrierController& other = Barrier(30, 60);
  other.Object().SetActive(false);
  barrier.objectOther = other.Object().Handle();
  barrier.CallStart();
  EXPECT_FALSE(Shown(barrier.Object()));
  EXPECT_TRUE(Shown(other.Object()));
  EXPECT_TRUE(other.startNow);

  // An item in its place is started as an item.
  ItemInformation& coin = Item(TypeItems::coin, 60);
  coin.Object().SetActive(false);
  barrier.objectOther = coin.Object().Handle();
  // The first CallStart hid the barrier, so it is switched on again before the second one.
  barrier.Object().SetActive(true);
  barrier.CallStart();
  EXPECT_TRUE(Shown(coin.Object()));
  EXPECT_TRUE(coin.startNow);
}

TEST_F(BarrierControllerTest, AnOncomingTrainMovesOnlyOnceItsNearEndIsWithinRange) {
  Modules::speedGame = 1.5f;
  struct Case {
    float z;
    bool moves;
  };
  // The near end is z - 10, so these trains begin at 120, 100.5 and 100, and only the last is in
  // range. It moves by speedMove times speedGame, -0.5 * 1.5 = -0.75 a step, from 110 to 109.25.
  for (const Case& c : {Case{130, false}, Case{110.5f, false}, Case{110, true}}) {
    SCOPED_TRACE(c.z);
    BarrierController& train = Barrier(20, c.z);
    train.speedMove = -0.5f;
    train.CallStart();
    Steps(1);
    EXPECT_FLOAT_EQ(train.Object().Position().z, c.moves ? c.z - 0.75f : c.z);
  }
  Modules::statusGame = StatusGame::over;  // a crash stops it
  BarrierController& stopped = Barrier(20, 50);
  stopped.speedMove = -0.5f;
  // A game over at CallStart would hide the train, so it is started in play and the state changes
  // afterwards. Its near end, 40, is in range, so only the game over can hold it still.
  Modules::statusGame = StatusGame::play;
  stopped.CallStart();
  Modules::statusGame = StatusGame::over;
  Steps(1);
  EXPECT_FLOAT_EQ(stopped.Object().Position().z, 50);
}

TEST_F(BarrierControllerTest, AnObstacleIsHiddenOnceFarEnoughBehindTheHero) {
  struct Case {
    float length, farMoreHide, nearEnd;
    bool hidden;
  };
  // The limit grows with the length and farMoreHide: 10 + 4 + 0 = 14 and 10 + 30 + 5 = 45. In
  // other words, the far end must be 10 behind, plus farMoreHide.
  const Case cases[] = {
      {4, 0, -13.9f, false}, {4, 0, -14, true}, {30, 5, -44.9f, false}, {30, 5, -45, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nearEnd);
    BarrierController& barrier = Barrier(c.length, c.nearEnd + 0.5f * c.length);
    barrier.farMoreHide = c.farMoreHide;
    barrier.CallStart();
    Steps(1);
    EXPECT_EQ(!Shown(barrier.Object()), c.hidden);
  }
}

class HornTest : public test_support::TrackTest {
 protected:
  // The members declared further down are already built when this body runs, so it may use sounds,
  // horn and train. The pool gets one source, so Heard need only look at index 0.
  HornTest() {
    Modules::speedGame = 1;
    Modules::CreateAudioSourcePool(sounds, 1);
    train.audioHorn = horn;
    train.listLights = world.CreateObject("Lights", &train.Object()).Handle();
    train.Object().SetLocalPosition({5, 0, 80});
  }
  bool Heard() { return Modules::audioSource.at(0)->Clip() == horn; }
  bool Lit() { return train.listLights->ActiveSelf(); }
  // Laid again with the hero at x, then driven past the horn line.
  void Lay(float heroX) {
    Modules::audioSource.at(0)->SetClip(nullptr);
    hero.SetLocalPosition({heroX, 0, 0});
    train.Object().SetLocalPosition({5, 0, 80});
    train.CallStart();
    // With speedMove -5 and speedGame 1 this step brings the train from 80 to 75, one step short
    // of the horn test, so the caller can still move the hero.
    Steps(1);
  }

  SceneObject& sounds = world.CreateObject("Sounds");
  static ClipRef Clip(const char* name) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = name;
    clip->samples.assign(4410, 0);
    return clip;
  }

  ClipRef horn = Clip("Horn");
  BarrierController& train = Barrier(30, 80);
};

TEST_F(HornTest, TheHornSoundsOnceALayingOnlyForAHeroInItsLane) {
  train.speedMove = -5;
  Lay(0);  // the hero in the middle lane, the train in the right one
  EXPECT_FALSE(Lit()) << "lights go off at the start";
  EXPECT_FALSE(train.statusPlay);
  Steps(2);  // z 70: the test, failed
  // statusPlay records that the test was made, not that the horn sounded; the next CallStart
  // clears it.
  EXPECT_TRUE(train.statusPlay);
  hero.SetLocalPosition({5, 0, 0});  // into its lane, too late
  Steps(3);
  EXPECT_FALSE(Heard());
  EXPECT_FALSE(Lit());

  Lay(5);
  EXPECT_FALSE(Heard()) << "z 75: not yet";
  Steps(1);
  EXPECT_TRUE(Heard());
  EXPECT_TRUE(Lit());

  // A hero jumping high over the lane is not at the train's height.
  Lay(5);
  // Set after Lay, which puts the hero back at height 0, and before the step to z 70 that makes
  // the test.
  hero.SetLocalPosition({5, 7, 0});
  Steps(3);
  EXPECT_FALSE(Heard());
  EXPECT_FALSE(Lit());
}

TEST_F(BarrierControllerTest, AnObstacleDescriptionNamesItsOwnObjectUnlessToldOtherwise) {
  SceneObject& train = world.CreateObject("Train");
  SceneObject& body = world.CreateObject("Body", &train);
  auto& own = train.AddBehaviour<BarrierInformation>();
  auto& part = body.AddBehaviour<BarrierInformation>();
  // Set before the first step, by which an empty parentBarrier is filled with the description's
  // own object; a value already there must survive.
  part.parentBarrier = train.Handle();
  EXPECT_EQ(own.typeBarrier, TypeBarrier::normal);
  EXPECT_EQ(own.typeFalling, TypeFalling::back);
  Steps(1);
  EXPECT_EQ(own.parentBarrier.Get(), &train);
  EXPECT_EQ(part.parentBarrier.Get(), &train);
}

}  // namespace
}  // namespace tramvolta
