// Coins and items: the gates that hide them, the chance with its alternative, the models of
// mission and challenge collectibles, the reveal near the hero with its sparkle, the spin
// and the release behind the hero.
#include "world/item_information.h"

#include <string>

#include "platform/render/particle_system.h"
#include "track_test.h"
#include "world/high_items_controller.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// Adds nothing to TrackTest but a suite name. GoogleTest builds a new fixture for each test, while
// the Modules values that the tests write are static and shared, so a test sets the ones its
// result depends on.
class ItemInformationTest : public test_support::TrackTest {};

// Each row sets the global state first, then lays a fresh item and starts it, because CallStart is
// where the decision falls. The rows at z 30 and 31 pin the edge of the menu's take-off stretch:
// 30 is still hidden and 31 is shown. A distance of 60 does not help an item in the tutorial,
// after game over or, for a ground item, under the jetpack.
TEST_F(ItemInformationTest, TheGameStateDecidesWhetherAnItemMayStart) {
  struct Case {
    const char* name;
    StatusGame status;
    bool guide, bonus, rocket, high;
    float z;
    bool shown;
  };
  const Case cases[] = {
      {"in play", StatusGame::play, false, false, false, false, 0, true},
      {"tutorial", StatusGame::play, true, false, false, false, 60, false},
      {"menu, take-off stretch", StatusGame::menu, false, false, false, false, 30, false},
      {"menu, beyond it", StatusGame::menu, false, false, false, false, 31, true},
      {"start, take-off stretch", StatusGame::start, false, false, false, false, 10, false},
      {"fly-in, beyond it", StatusGame::flyScene, false, false, false, false, 40, true},
      {"bonus road", StatusGame::bonusEffect, false, true, false, false, 0, true},
      {"bonus effect, no road", StatusGame::bonusEffect, false, false, false, false, 0, false},
      {"game over", StatusGame::over, false, false, false, false, 60, false},
      {"jetpack, ground item", StatusGame::play, false, false, true, false, 60, false},
      {"jetpack, high item", StatusGame::play, false, false, true, true, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All four switches are written in each pass, including the false ones, since they are static
    // and would otherwise carry over from the row before.
    Modules::statusGame = c.status;
    Modules::gameGuide = c.guide ? "YES" : "NO";
    Modules::useBonus = c.bonus;
    Modules::useRocket = c.rocket;
    ItemInformation& item = Item(TypeItems::key, c.z, nullptr, c.high);
    item.CallStart();
    EXPECT_EQ(Shown(item.Object()), c.shown);
    // The flag has to agree with the visibility: an item that was turned away must not count as
    // started.
    EXPECT_EQ(item.startNow, c.shown);
  }
}

// A percentShow of 70 keeps the item in about 70 of 100 layings and shows the alternative in the
// rest. Exactly one of the two may be visible after each start.
TEST_F(ItemInformationTest, AnItemGivesWayToItsAlternativeByItsChanceAndNeverBoth) {
  ItemInformation& item = Item(TypeItems::key, 40);
  item.percentShow = 70;
  SceneObject& other = Item(TypeItems::magnet, 40).Object();
  item.objectOther = other.Handle();
  int alternatives = 0;
  const int layings = 1000;
  for (int i = 0; i < layings; ++i) {
    // The last pass left one object shown and the other hidden, so both go back to the state
    // before a laying. Otherwise the check would partly see the previous draw.
    item.Object().SetActive(true);
    other.SetActive(false);
    item.CallStart();
    ASSERT_NE(Shown(item.Object()), Shown(other));
    alternatives += Shown(other) ? 1 : 0;
  }
  // 30% of 1000 layings gives 300 expected alternatives. The standard deviation is the root of
  // 1000 * 0.3 * 0.7, about 14.5, so the tolerance of 45 is roughly three of them.
  EXPECT_NEAR(alternatives, 300, 45);
  EXPECT_TRUE(other.GetBehaviour<ItemInformation>()->startNow) << "the alternative is started";

  // Without an objectOther nothing takes the item's place. A chance of 0 has to hide it in each of
  // the 200 draws, which would catch a comparison that lets the lowest drawn value through.
  ItemInformation& never = Item(TypeItems::coin, 40);
  never.percentShow = 0;
  for (int i = 0; i < 200; ++i) {
    never.Object().SetActive(true);
    never.CallStart();
    ASSERT_FALSE(Shown(never.Object()));
  }
}

TEST_F(ItemInformationTest, AnAlternativeGroupStartsEachOfItsItems) {
  ItemInformation& item = Item(TypeItems::key, 40);
  // A chance of 0 makes the choice certain, so a single start is enough here.
  item.percentShow = 0;
  // The group has no ItemInformation of its own. Showing it is therefore not enough: the start has
  // to be passed on to the items below it, or they would be visible with startNow still false.
  SceneObject& group = world.CreateObject("Row");
  group.SetActive(false);
  ItemInformation& first = Item(TypeItems::coin, 40, &group);
  ItemInformation& second = Item(TypeItems::coin, 45, &group);
  item.objectOther = group.Handle();
  item.CallStart();
  EXPECT_TRUE(Shown(group));
  EXPECT_TRUE(first.startNow);
  EXPECT_TRUE(second.startNow);
}

TEST_F(ItemInformationTest, MissionAndChallengeCollectiblesTakeTheirModels) {
  SceneObject& letterA = world.CreateTemplate("LetterA");
  SceneObject& box = world.CreateTemplate("MissionBox");
  // Only the letter A gets a model. The last part of the test relies on B having none.
  Modules::listChallenge = {{"A", letterA.Handle()}};
  Modules::listMissions = {{nullptr, box.Handle()}};

  ItemInformation& challenge = Item(TypeItems::challenge, 60);
  challenge.CallStart();
  EXPECT_FALSE(Shown(challenge.Object())) << "no challenge running";
  ItemInformation& mission = Item(TypeItems::missions, 60);
  mission.CallStart();
  EXPECT_FALSE(Shown(mission.Object())) << "no mission running";

  Modules::dataChallengeUse = "challenge";
  Modules::dataMissionsUse = "missions";
  // The next letter is the first required one not yet collected. With B and A required and B
  // collected, that is A at index 1, which is what valueText and indexText must hold.
  Modules::listTextRequire = {"B", "A"};
  Modules::listTextColect = {"B"};
  // The start without a running challenge switched the object off, so it is switched on again
  // before the next attempt.
  challenge.Object().SetActive(true);
  challenge.CallStart();
  ASSERT_TRUE(Shown(challenge.Object()));
  EXPECT_EQ(challenge.valueText, "A");
  EXPECT_EQ(challenge.indexText, 1);
  ASSERT_NE(challenge.meshShow.Get(), nullptr);
  EXPECT_EQ(challenge.meshShow->Name(), "LetterA");
  // The model has to hang below the collectible, so that it moves and disappears together with it.
  EXPECT_EQ(challenge.meshShow->Parent(), &challenge.Object());

  mission.Object().SetActive(true);
  mission.CallStart();
  ASSERT_NE(mission.meshShow.Get(), nullptr);
  EXPECT_EQ(mission.meshShow->Name(), "MissionBox");
  EXPECT_EQ(mission.meshShow->LocalPosition(), (platform::Vector3{0, 0, 0}));

  // The next letter has no model: the collectible is hidden.
  Modules::listTextColect = {};
  // With nothing collected the next letter is B at index 0, and listChallenge has no entry for it.
  // The collectible must hide even though it still carries the model of A from the start before.
  challenge.Object().SetActive(true);
  challenge.CallStart();
  EXPECT_FALSE(Shown(challenge.Object()));
}

class CoinRevealTest : public test_support::TrackTest {
 protected:
  CoinRevealTest() {
    // The members below are initialised before this body runs, so the pool object and its
    // controller already exist here.
    Modules::poolOthers = others.Handle();
    SceneObject& sparkle = world.CreateObject("Sparkle", &others);
    auto& particles = sparkle.AddBehaviour<platform::ParticleSystem>();
    particles.duration = 0.5f;
    // The sparkle must not start by itself, or IsPlaying would say nothing about whether a coin
    // set it off.
    particles.playOnStart = false;
    // The list holds a single sparkle on purpose: two coins then have to compete for it, and the
    // tests can tell who got it.
    effects.listParCoins = {sparkle.Handle()};
  }
  // A coin laid at z, then moved to `at`, after one step.
  ItemInformation& Laid(float z, bool high = false) {
    // CallStart takes the coin through the start gate and leaves its parts hidden. No step is run
    // here, so the caller decides when the reveal may happen and can change the state before it.
    ItemInformation& coin = Item(TypeItems::coin, z, nullptr, high);
    coin.CallStart();
    return coin;
  }

  SceneObject& others = world.CreateObject("PoolOthers");
  HighItemsController& effects = others.AddBehaviour<HighItemsController>();
};

// The reveal range includes 50 and leaves out 50.5, and a coin just behind the hero at -0.5 stays
// hidden. The object itself is active throughout; only its parts are switched.
TEST_F(CoinRevealTest, ACoinShowsItsPartsOnlyWithinRangeAheadOfTheHero) {
  struct Case {
    float z;
    bool revealed;
  };
  for (const Case& c : {Case{60, false}, Case{50.5f, false}, Case{50, true}, Case{0.5f, true},
                        Case{-0.5f, false}}) {
    SCOPED_TRACE(c.z);
    ItemInformation& coin = Laid(c.z);
    ASSERT_TRUE(Shown(coin.Object()));
    EXPECT_FALSE(PartsShown(coin.Object())) << "hidden when laid";
    Steps(1);
    EXPECT_EQ(PartsShown(coin.Object()), c.revealed);
    // checkShowItems means that the coin is still waiting to be revealed. It drops once the parts
    // are shown and stays set for a coin out of range.
    EXPECT_EQ(coin.checkShowItems, !c.revealed);
  }
}

TEST_F(CoinRevealTest, ARevealedCoinSparklesUnlessEffectsAreReduced) {
  for (const int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    Modules::reducedEffect = level;
    SceneObject& sparkle = *effects.listParCoins[0].Get();
    // The coin of the previous level is still in sight, so its sparkle would count as busy.
    // Stopping it and handing it back to the pool gives each level the same start.
    sparkle.GetBehaviour<platform::ParticleSystem>()->Stop();
    sparkle.SetParent(&others);
    ItemInformation& coin = Laid(20);
    Steps(1);
    ASSERT_TRUE(PartsShown(coin.Object()));
    // Levels 0 and 1 keep the sparkle, level 2 drops it. The coin's own parts appear at all three
    // levels.
    EXPECT_EQ(sparkle.Parent() == &coin.Object(), level <= 1);
    EXPECT_EQ(sparkle.GetBehaviour<platform::ParticleSystem>()->IsPlaying(), level <= 1);
  }
}

TEST_F(CoinRevealTest, ASparkleLeftPlayingOnACoinGoneFromSightIsFreeAgain) {
  SceneObject& sparkle = *effects.listParCoins[0].Get();
  ItemInformation& first = Laid(20);
  Steps(1);
  ASSERT_EQ(sparkle.Parent(), &first.Object());
  first.Object().SetActive(false);  // picked up while its sparkle plays
  // The sparkle lasts 0.5 s and only one step has passed, so it is still playing. It can be taken
  // over only because the coin carrying it is no longer active.
  ItemInformation& second = Laid(20);
  Steps(1);
  EXPECT_EQ(sparkle.Parent(), &second.Object());
  ItemInformation& third = Laid(20);
  Steps(1);
  EXPECT_EQ(sparkle.Parent(), &second.Object()) << "busy on a coin in sight";
  EXPECT_TRUE(PartsShown(third.Object())) << "the coin shows all the same";
}

TEST_F(CoinRevealTest, HighCoinsShowOnlyInFlightAndGroundCoinsOnlyOutOfIt) {
  struct Case {
    const char* name;
    bool* flag;
    bool high, ground;
  };
  const Case cases[] = {{"running", nullptr, false, true},
                        {"trampoline", &Modules::useJumper, true, true},
                        {"jetpack", &Modules::useRocket, true, false},
                        {"hoverbike", &Modules::useCable, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table holds pointers to these flags, so the flag set by the previous row has to be
    // cleared before new coins are laid.
    Modules::useJumper = Modules::useRocket = Modules::useCable = false;
    ItemInformation& high = Laid(20, true);
    ItemInformation& ground = Laid(20);
    // Under the jetpack CallStart turns ground items away. Setting the flag before the laying
    // would test that gate instead of the reveal.
    if (c.flag != nullptr) *c.flag = true;  // picked up after the laying
    Steps(2);
    EXPECT_EQ(PartsShown(high.Object()), c.high);
    EXPECT_EQ(PartsShown(ground.Object()), c.ground);
  }
}

// What the magnet puts on a coin it pulls.
class Pulled final : public platform::BehaviourOf<Pulled, MagnetPull> {
 public:
  // The target is left empty: having a MagnetPull on the coin is enough to keep the reveal away
  // from it.
  platform::ObjectHandle PullTarget() const override { return {}; }
};

TEST_F(CoinRevealTest, ACoinThePullingMagnetHasIsLeftToIt) {
  ItemInformation& coin = Laid(20);
  // At z 20 the coin would be revealed in its first step, so the pull has to be there before any
  // step runs.
  coin.Object().AddBehaviour<Pulled>();
  Steps(2);
  EXPECT_FALSE(PartsShown(coin.Object()));
}

TEST_F(CoinRevealTest, ALiveItemSpinsAndGoesOnceBehindTheHero) {
  ItemInformation& key = Item(TypeItems::key, 20);
  key.meshShow = key.Object().Child(0)->Handle();
  key.speedRotate = 50;
  key.CallStart();
  Steps(10);  // 0.2 s
  // 50 degrees a second over ten steps of 0.02 s gives 10 degrees.
  EXPECT_NEAR(key.meshShow->LocalEulerAngles().y, 10, 0.01);
  key.ResetItem();
  EXPECT_FALSE(key.startNow);
  EXPECT_NEAR(key.meshShow->LocalEulerAngles().y, 0, 0.01);

  // ResetItem cleared startNow, so the item has to be started again before it takes part in the
  // steps.
  key.CallStart();
  // The pair -9.9 and -10 pins the release: at -9.9 the item stays, at -10 exactly it goes.
  key.Object().SetLocalPosition({0, 1.2f, -9.9f});
  Steps(1);
  EXPECT_TRUE(Shown(key.Object()));
  key.Object().SetLocalPosition({0, 1.2f, -10});
  Steps(1);
  EXPECT_FALSE(Shown(key.Object())) << "passed by rangeHireBack";
}

}  // namespace
}  // namespace tramvolta
