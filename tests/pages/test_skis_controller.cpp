// The ten hoverboards as the game ships them: their codes, prices and texts, their sizes
// beside the sizes their descriptions give, and their place under every hero's feet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pages/skis_controller.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "runner/runner_test.h"
#include "state/item_add_hero.h"
#include "state/modules.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// Indexes run from 0 to 9. The set of codes and the description texts are held to this count too,
// so a new board means changing the number and the assets together.
constexpr int kBoards = 10;
// Position pairs a body with its hero: entry h goes with "Hero00" plus h + 1, so "N01" belongs to
// Hero001. Keep the order; the fixed "00" suits one-digit hero numbers.
const std::vector<std::string> kBodies = {"N01", "N02", "N03", "N04", "N05", "N06", "N07"};

// Turns a zero-based index into a template name that counts from one, padded to three digits: 0
// gives "Skis001" and 9 gives "Skis010".
std::string BoardName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Skis%03d", index + 1);
  return name;
}

// The centimetres after `label` ("Length: 75 cm") in a hoverboard's English description.
float ListedCentimetres(const std::string& text, const std::string& label) {
  std::smatch m;
  // The label enters the pattern unescaped, so it must hold no regex characters. Only whole
  // numbers match: "Length: 7.5 cm" yields 0, just as a missing label does, and the caller has to
  // reject that.
  if (!std::regex_search(text, m, std::regex(label + ": ([0-9]+) cm"))) return 0;
  return std::stof(m[1].str());
}

class Hoverboards : public test_support::RunnerTest {
 protected:
  SceneObject& Board(int index) {
    SceneObject* root = Template(BoardName(index)).Get();
    if (root == nullptr) {
      // A fatal ASSERT needs a function returning void, so the failure is recorded here and an
      // empty object is returned to satisfy the reference.
      ADD_FAILURE() << BoardName(index) << " did not load";
      return world.CreateObject("missing");
    }
    return *root;
  }
  static SkisController& Controller(SceneObject& board) {
    SkisController* c = board.GetBehaviour<SkisController>();
    EXPECT_NE(c, nullptr) << board.Name();
    // Static because the returned reference must outlive the call; calls that find no controller
    // share this one object.
    static SkisController none;
    return c != nullptr ? *c : none;
  }
};

TEST_F(Hoverboards, CodesAreUniquePricesRiseAndTheOwnedBoardIsFree) {
  std::set<std::string> ids;
  // Below zero, so that a first price of 0 passes the strict comparison.
  float lastCost = -1;
  for (int i = 0; i < kBoards; ++i) {
    SCOPED_TRACE(BoardName(i));
    SkisController& c = Controller(Board(i));
    EXPECT_EQ("Skis" + c.idSkis, BoardName(i));
    EXPECT_EQ(c.noteSkis, i);
    // Strictly rising whole prices leave 0 to the first board alone. A later board costs at least
    // 1, so the ownership check below fails if it is owned at the start.
    EXPECT_GT(c.costSkis, lastCost);
    EXPECT_EQ(c.costSkis, std::round(c.costSkis)) << "prices are whole numbers";
    lastCost = c.costSkis;
    ids.insert(c.idSkis);
    // A board the player owns from the start is never offered for coins.
    const auto& owned = Modules::listSkisUnlock;
    const bool ownedAtStart = std::find(owned.begin(), owned.end(), c.idSkis) != owned.end();
    EXPECT_TRUE(!ownedAtStart || c.costSkis == 0) << "owned from the start yet priced";
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kBoards));
  EXPECT_NE(std::find(ids.begin(), ids.end(), Modules::codeSkisUse), ids.end())
      << "the board in use at the start exists";
}

TEST_F(Hoverboards, EachBoardIsAsLongAsItsDescriptionSaysAndGlowsUnderneath) {
  std::ifstream file(std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "languages" / "en.json");
  const nlohmann::json texts = nlohmann::json::parse(file);
  const auto& notes = texts.at("heroInfoHoverboard");
  ASSERT_EQ(notes.size(), static_cast<std::size_t>(kBoards));
  // Units a listed centimetre is drawn as: a 75 cm board under a four-unit hero is 2.6 long.
  constexpr float kUnitsPerCm = 2.6f / 75;
  for (int i = 0; i < kBoards; ++i) {
    SCOPED_TRACE(BoardName(i));
    SceneObject& board = Board(i);
    const std::string note = notes.at(Controller(board).noteSkis).get<std::string>();
    const float listed = ListedCentimetres(note, "Length");
    ASSERT_GT(listed, 0) << note;
    SceneObject* deck = board.FindChild("Board");
    ASSERT_NE(deck, nullptr);
    // The extremes along z give the length as their difference and twice the centre as their sum,
    // so the 0.4 allowed below lets the centre lie 0.2 off. The start is lowest(), since min() of
    // a float is a small positive number.
    float front = std::numeric_limits<float>::lowest();
    float back = std::numeric_limits<float>::max();
    for (const platform::Vector3& p :
         deck->GetBehaviour<platform::MeshRenderer>()->mesh->positions) {
      front = std::max(front, p.z);
      back = std::min(back, p.z);
    }
    // A tenth either way: a listed 75 cm expects 2.6 units, give or take 0.26.
    EXPECT_NEAR(front - back, listed * kUnitsPerCm, 0.1f * listed * kUnitsPerCm);
    // Centred on the board point, so that the hero stands mid-board.
    EXPECT_NEAR(front + back, 0, 0.4f);

    SceneObject* glow = board.FindChild("Glow");
    ASSERT_NE(glow, nullptr);
    auto* light = glow->GetBehaviour<platform::MeshRenderer>();
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->material, nullptr);
    EXPECT_EQ(light->material->shader, platform::Shader::unlit);
  }
}

TEST_F(Hoverboards, EveryHeroRidesEveryBoardOnItsBoardPoint) {
  for (int i = 0; i < kBoards; ++i) {
    SCOPED_TRACE(BoardName(i));
    SceneObject& board = Board(i);
    auto* setup = board.GetBehaviour<ItemAddHero>();
    ASSERT_NE(setup, nullptr);
    // Comparing sets ignores the order and repeats of the entries, but a body left out or an
    // unknown one fails.
    std::set<std::string> bodies;
    for (const SetupItemBody& entry : setup->setupItem)
      bodies.insert(entry.codeBody);
    EXPECT_EQ(bodies, std::set<std::string>(kBodies.begin(), kBodies.end()));
  }
  for (std::size_t h = 0; h < kBodies.size(); ++h) {
    const std::string heroName = "Hero00" + std::to_string(h + 1);
    SCOPED_TRACE(heroName);
    SceneObject* heroTemplate = Template(heroName).Get();
    ASSERT_NE(heroTemplate, nullptr);
    // The boards are attached to a copy, so the hero's template is not what they are hung on.
    SceneObject& hero = world.Instantiate(*heroTemplate);
    for (int i = 0; i < kBoards; ++i) {
      SceneObject* ridden = Modules::SetModelUseItem(&hero, kBodies[h], &Board(i), "Skis", true);
      ASSERT_NE(ridden, nullptr) << BoardName(i);
      ASSERT_NE(ridden->Parent(), nullptr);
      EXPECT_EQ(ridden->Parent()->Name(), "BoardPoint") << BoardName(i);
      // The board lies at the hero's soles: not sunk into the ground, not floating off it.
      float low = std::numeric_limits<float>::max();
      // A board may consist of several meshes, so each vertex goes through its own renderer's
      // object before the lowest height is taken.
      for (auto* r : ridden->GetBehavioursInChildren<platform::MeshRenderer>()) {
        for (const platform::Vector3& p : r->mesh->positions)
          low = std::min(low, r->Object().TransformPoint(p).y);
      }
      EXPECT_GE(low, -0.05f) << BoardName(i);
      EXPECT_LE(low, 0.1f) << BoardName(i);
      world.Destroy(*ridden);
    }
  }
}

}  // namespace
}  // namespace tramvolta
