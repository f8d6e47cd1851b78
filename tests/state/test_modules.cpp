// The registry's shared routines and its field list.
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "state/state_test.h"

namespace tramvolta {
namespace {

using test_support::StateTest;
// Checks the shared routines of `Modules` by calling them with small tables of inputs, with the
// weight on the edges: integer limits, halves, NaN, empty text and null. The registry's fields are
// static, so a test assigns the fields that a routine reads and then looks at the result or at the
// fields it changed. The last two tests cover the field list itself, which must reset to its
// initial values and be visited in order of declaration.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

struct DurationCase {
  TypeItems kind;
  Vector2 expected;
};

// A level adds 3 to both numbers of the pair: the magnet starts at {5, 10} and at level 10 gives 5
// + 30 and 10 + 30.
TEST_F(StateTest, GetTimeItemUseAtLevelZeroAndUpgraded) {
  EXPECT_EQ(Modules::GetTimeItemUse(TypeItems::hoverboard), (Vector2{10, 12}));
  EXPECT_EQ(Modules::GetTimeItemUse(TypeItems::coin), (Vector2{10, 12}));
  EXPECT_EQ(Modules::GetTimeItemUse(TypeItems::magnet), (Vector2{5, 10}));
  Modules::levelUpgradeMagnet = 10;
  EXPECT_EQ(Modules::GetTimeItemUse(TypeItems::magnet), (Vector2{35, 40}));
  Modules::levelUpgradeCable = 3;
  EXPECT_EQ(Modules::GetTimeItemUse(TypeItems::hoverbike), (Vector2{14, 19}));
}

TEST_F(StateTest, GetTimeItemUseTakesEachKindsOwnRowAndLevel) {
  // Distinct levels show which level each kind reads.
  Modules::levelUpgradePower = 1;
  Modules::levelUpgradeMagnet = 2;
  Modules::levelUpgradeRocket = 3;
  Modules::levelUpgradeXPoint = 4;
  Modules::levelUpgradeCable = 5;
  Modules::levelUpgradeSkis = 6;
  // The levels are not always named after the kind: sneaker reads the power level, jetpack the
  // rocket level and hoverbike the cable level. The last five kinds share the start {10, 12} and
  // the skis level, so level 6 gives 10 + 18 and 12 + 18.
  const DurationCase cases[] = {
      {TypeItems::sneaker, {8, 13}},    {TypeItems::magnet, {11, 16}},
      {TypeItems::jetpack, {14, 19}},   {TypeItems::xpoint, {17, 22}},
      {TypeItems::hoverbike, {20, 25}}, {TypeItems::hoverboard, {28, 30}},
      {TypeItems::coin, {28, 30}},      {TypeItems::trampoline, {28, 30}},
      {TypeItems::balloon, {28, 30}},   {TypeItems::endTunner, {28, 30}},
  };
  for (const DurationCase& c : cases) {
    EXPECT_EQ(Modules::GetTimeItemUse(c.kind), c.expected) << static_cast<int>(c.kind);
  }
}

TEST_F(StateTest, SecondsToTimePerFrameCountsWholeSteps) {
  // A second is 50 steps. The extremes times 50 do not fit in an int and must stop at its limits
  // instead of wrapping.
  const std::pair<int, int> cases[] = {
      {0, 0},     {1, 50},    {3, 150},           {5, 250},           {7, 350},
      {60, 3000}, {-3, -150}, {kIntMax, kIntMax}, {kIntMin, kIntMin},
  };
  for (auto [seconds, steps] : cases) {
    EXPECT_EQ(Modules::SecondsToTimePerFrame(seconds), steps) << seconds << " s";
  }
}

TEST_F(StateTest, IntParseFastAddsDigitDistancesAndWraps) {
  // Each character turns the value into value * 10 + (character - '0'), whatever the character is.
  // For "12.5" that gives 1, 12, 120 - 2 = 118 and then 1185. The eleven nines keep their
  // remainder modulo 2^32, which is 1215752191.
  const std::pair<std::string, int> cases[] = {
      {"0042", 42},
      {"", 0},
      {"7", 7},
      {"-5", -25},  // "-" counts as -3
      {"12.5", 1185},
      {"2147483647", kIntMax},
      {"2147483648", kIntMin},  // wraps like 32-bit arithmetic
      {"4294967296", 0},
      {"99999999999", 1215752191},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(Modules::IntParseFast(text), value) << '"' << text << '"';
  }
}

TEST_F(StateTest, RoundHalfToEvenSaturates) {
  // 2147483520 is the largest float below 2^31 and has to pass unchanged, while 2^31 itself
  // saturates. NaN has no nearest integer and must give 0.
  const std::pair<double, int> cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-3.5, -4},
      {0.49, 0},
      {1.51, 2},
      {-0.4, 0},
      {1234.0, 1234},
      {2147483520.0f, 2147483520},
      {3e9, kIntMax},
      {2147483648.0, kIntMax},
      {-3e9, kIntMin},
      {std::numeric_limits<double>::infinity(), kIntMax},
      {-std::numeric_limits<double>::infinity(), kIntMin},
      {std::nan(""), 0},
  };
  for (auto [value, rounded] : cases) {
    EXPECT_EQ(Modules::RoundHalfToEven(value), rounded) << value;
  }
}

TEST_F(StateTest, GetChildObjectSearchesDepthFirstInChildOrder) {
  platform::SceneObject& root = world.CreateObject("Hero");
  platform::SceneObject& body = world.CreateObject("Body", &root);
  // Body is the first child of the root, so its whole subtree is searched before the root's second
  // child and the deeper Hand wins.
  platform::SceneObject& deepHand = world.CreateObject("Hand", &body);
  world.CreateObject("Hand", &root);  // a direct child, but later in order
  platform::SceneObject& foot = world.CreateObject("Foot", &body);

  EXPECT_EQ(Modules::GetChildObject(&root, "Hand"), &deepHand);
  EXPECT_EQ(Modules::GetChildObject(&root, "Foot"), &foot);
  EXPECT_EQ(Modules::GetChildObject(&root, "Body"), &body);
  EXPECT_EQ(Modules::GetChildObject(&root, "Hero"), nullptr);  // the root is not tested
  EXPECT_EQ(Modules::GetChildObject(&root, "hand"), nullptr);  // names match exactly
  EXPECT_EQ(Modules::GetChildObject(&foot, "Hand"), nullptr);
  EXPECT_EQ(Modules::GetChildObject(nullptr, "Hand"), nullptr);
}

TEST_F(StateTest, SetAllowHoverbikeCountsOnlyRealChanges) {
  // The counter is compared with its value at the start, since it need not be 0. Two calls with
  // false add one, and the way back to true adds one more.
  const std::uint64_t before = Modules::AllowHoverbikeChanges();
  ASSERT_TRUE(Modules::allowUseHoverbike);
  Modules::SetAllowHoverbike(true);  // already allowed: no change
  EXPECT_EQ(Modules::AllowHoverbikeChanges(), before);

  Modules::SetAllowHoverbike(false);
  EXPECT_FALSE(Modules::allowUseHoverbike);
  Modules::SetAllowHoverbike(false);
  EXPECT_EQ(Modules::AllowHoverbikeChanges(), before + 1);

  Modules::SetAllowHoverbike(true);
  EXPECT_TRUE(Modules::allowUseHoverbike);
  EXPECT_EQ(Modules::AllowHoverbikeChanges(), before + 2);
}

TEST_F(StateTest, SetServerAddressRewritesEverySixLinks) {
  EXPECT_EQ(Modules::linkPost, "http://127.0.0.1:8080/PostScoreQX.php");
  EXPECT_EQ(Modules::linkGetChallenge, "http://127.0.0.1:8080/GetChallenge.php");

  // With or without a closing slash, the base must end up with one slash before the page name.
  for (const char* base : {"http://scores.example:9000/", "http://scores.example:9000"}) {
    Modules::SetServerAddress(base);
    EXPECT_EQ(Modules::linkPost, "http://scores.example:9000/PostScoreQX.php");
    EXPECT_EQ(Modules::linkGet, "http://scores.example:9000/GetScoreQX.php");
    EXPECT_EQ(Modules::linkGetCountry, "http://scores.example:9000/GetScoreCountryQX.php");
    EXPECT_EQ(Modules::linkGetDataMultiplayer,
              "http://scores.example:9000/GetDataMultiplayerQX.php");
    EXPECT_EQ(Modules::linkGetMissions, "http://scores.example:9000/GetMissions.php");
    EXPECT_EQ(Modules::linkGetChallenge, "http://scores.example:9000/GetChallenge.php");
  }
}

TEST_F(StateTest, RestoreInitialValuesResetsEveryKindOfField) {
  platform::SceneObject& hero = world.CreateObject("Hero");
  // Fields of different types are changed here. The 10 keys expected afterwards are the initial
  // value, not the 0 that a first load gives.
  Modules::totalKey = 0;
  Modules::speedGame = 1.2f;
  Modules::useMagnet = true;
  Modules::fbName = "Ann";
  Modules::listHeroUnlock = {"001", "004"};
  Modules::timeUseSkis = {1, 2};
  Modules::statusGame = StatusGame::play;
  Modules::mainCharacter = hero.Handle();
  Modules::SetServerAddress("http://elsewhere/");

  Modules::RestoreInitialValues();

  EXPECT_EQ(Modules::totalKey, 10);
  EXPECT_FLOAT_EQ(Modules::speedGame, 0.78f);
  EXPECT_FALSE(Modules::useMagnet);
  EXPECT_EQ(Modules::fbName, "Null");
  EXPECT_EQ(Modules::listHeroUnlock, (StringList{"001"}));
  EXPECT_EQ(Modules::timeUseSkis, (Vector2{10, 12}));
  EXPECT_EQ(Modules::statusGame, StatusGame::menu);
  // The handle is emptied although the object itself is still in the world.
  EXPECT_FALSE(Modules::mainCharacter);
  EXPECT_EQ(Modules::linkPost, "http://127.0.0.1:8080/PostScoreQX.php");
  EXPECT_EQ(Modules::colorListLine, (Colour{235 / 255.0f, 235 / 255.0f, 235 / 255.0f, 1}));
}

TEST_F(StateTest, VisitFieldsGoesThroughTheFieldsInOrderOfDeclaration) {
  std::vector<std::string> names;
  Modules::VisitFields([&](std::string_view name, const auto&) { names.emplace_back(name); });

  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "versionCode");
  EXPECT_EQ(names[1], "totalKey");
  EXPECT_EQ(names.back(), "oldTimePlayCoin");
  // A set drops repeats, so equal sizes mean that no field is visited twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

  // The visitor gets the field itself, not a copy.
  Modules::VisitFields([](std::string_view name, auto& value) {
    // The visitor is instantiated for each field type, and the assignment would not compile for
    // some of them. `if constexpr` drops the branch for types other than int.
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
      if (name == "totalCoin") value = 77;
    }
  });
  EXPECT_EQ(Modules::totalCoin, 77);
}

}  // namespace
}  // namespace tramvolta
