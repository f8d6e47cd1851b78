// The segment pool: one instance per physics step, each scene's list usable once the scene
// is built whole, a copy per code (a repeated code gives independent copies), an empty
// entry for a code without a template, and the progress loading shows.
#include "world/create_pool_terrains.h"

#include <iterator>
#include <string>
#include <vector>

#include "track_test.h"
#include "world/terrain_information.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

class CreatePoolTerrainsTest : public test_support::TrackTest {
 protected:
  // A segment template with one coin display in a coin group.
  platform::SceneObject& Segment(const std::string& code) {
    platform::SceneObject& t = world.CreateTemplate("Terrain" + code);
    t.AddBehaviour<TerrainInformation>().codeTerrain = code;
    platform::SceneObject& coins = world.CreateObject("CoinDisplays", &t);
    platform::SceneObject& group = world.CreateObject("Row", &coins);
    Item(TypeItems::coin, 10, &group);
    t.GetBehaviour<TerrainInformation>()->coinDisplays = coins.Handle();
    return t;
  }

  CreatePoolTerrains& Pool(std::vector<std::vector<std::string>> scenes) {
    CreatePoolTerrains& pool = holder.AddBehaviour<CreatePoolTerrains>();
    for (const char* code : {"A00", "A01", "B00"})
      pool.listTypeTerrain.push_back(Segment(code).Handle());
    // The scenes were passed by value, so their code lists can be moved into the pool without
    // touching anything the test holds.
    for (auto& codes : scenes)
      pool.listSceneTerrain.emplace_back(std::move(codes));
    return pool;
  }

  platform::SceneObject& holder = world.CreateObject("PoolTerrains");
};

TEST_F(CreatePoolTerrainsTest, BuildsOneInstancePerStepAndHandsOutWholeScenes) {
  CreatePoolTerrains& pool = Pool({{"A00", "A01", "A00"}, {"B00", "A01"}});
  // Adding the behaviour is enough to make the holder persistent; neither CallStart nor a step has
  // run yet.
  EXPECT_TRUE(holder.Persistent());
  Steps(3);
  EXPECT_FLOAT_EQ(pool.GetPercent(), 0) << "nothing is built before the start";
  pool.CallStart();
  struct After {
    float percent;
    std::size_t scenesReady;
  };
  // Five codes make five instances, so each step adds 1/5. The first scene has three and is handed
  // out at 0.6, the second at 1.0; the sixth step shows that nothing more follows.
  const After table[] = {{0.2f, 0}, {0.4f, 0}, {0.6f, 1}, {0.8f, 1}, {1.0f, 2}, {1.0f, 2}};
  for (std::size_t step = 0; step < std::size(table); ++step) {
    SCOPED_TRACE(step + 1);
    Steps(1);
    EXPECT_FLOAT_EQ(pool.GetPercent(), table[step].percent);
    EXPECT_EQ(pool.listUseTerrain.size(), table[step].scenesReady);
  }
  EXPECT_EQ(holder.ChildCount(), 5u);

  const std::vector<std::vector<std::string>> codes{{"A00", "A01", "A00"}, {"B00", "A01"}};
  for (std::size_t s = 0; s < codes.size(); ++s) {
    ASSERT_EQ(pool.listUseTerrain[s].listTerrain.size(), codes[s].size());
    for (std::size_t j = 0; j < codes[s].size(); ++j) {
      platform::SceneObject* made = pool.listUseTerrain[s].listTerrain[j].Get();
      ASSERT_NE(made, nullptr);
      EXPECT_FALSE(made->ActiveSelf());
      EXPECT_EQ(made->Parent(), &holder);
      const auto* info = made->GetBehaviour<TerrainInformation>();
      EXPECT_EQ(info->codeTerrain, codes[s][j]);
      // Collected once, on its own contents.
      ASSERT_EQ(info->listDisplays.size(), 1u);
      // From the coin the parents are Row, CoinDisplays and the segment, which must be this very
      // copy. A list still pointing into the template or another copy would end elsewhere.
      EXPECT_EQ(info->listDisplays[0]->Parent()->Parent()->Parent(), made);
    }
  }
  // Both entries carry the code A00, but one shared object could not stand at two places of the
  // track at once.
  EXPECT_NE(pool.listUseTerrain[0].listTerrain[0], pool.listUseTerrain[0].listTerrain[2]);
}

TEST_F(CreatePoolTerrainsTest, APoolPlacedUnderAnotherObjectBecomesAPersistentRoot) {
  SceneObject& scene = world.CreateObject("Loading");
  SceneObject& nested = world.CreateObject("PoolTerrains", &scene);
  // No CallStart and no step follows: the move to the root happens as the behaviour is added.
  nested.AddBehaviour<CreatePoolTerrains>();
  EXPECT_EQ(nested.Parent(), nullptr);
  EXPECT_TRUE(nested.Persistent());
}

TEST_F(CreatePoolTerrainsTest, ACodeWithoutATemplateLeavesAnEmptyEntry) {
  // Pool makes no template for Z99, and the empty scene stands between two others to show that it
  // neither stops the building nor shifts the scene after it.
  CreatePoolTerrains& pool = Pool({{"A00", "Z99"}, {}, {"B00"}});
  pool.CallStart();
  // Three codes are listed, so four steps leave one to spare; progress must reach 1 although Z99
  // yields no instance.
  Steps(4);
  EXPECT_FLOAT_EQ(pool.GetPercent(), 1);
  ASSERT_EQ(pool.listUseTerrain.size(), 3u);
  EXPECT_NE(pool.listUseTerrain[0].listTerrain[0].Get(), nullptr);
  // The code without a template keeps its place as an empty handle, so positions still match the
  // scene's codes, and whoever reads the list has to allow for null.
  EXPECT_EQ(pool.listUseTerrain[0].listTerrain[1].Get(), nullptr);
  EXPECT_TRUE(pool.listUseTerrain[1].listTerrain.empty());
  EXPECT_NE(pool.listUseTerrain[2].listTerrain[0].Get(), nullptr);
}

}  // namespace
}  // namespace tramvolta
