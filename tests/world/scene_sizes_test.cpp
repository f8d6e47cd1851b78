// The segment pool as shipped: each scene's order of segments can be laid by the streamer (every
// code has a segment, enough of them that a step's segment is not still in the row, substitutes
// that can be found and are never a near step's own segment), and every segment is as long as
// its floor and fenced in by its side walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "world/barrier_controller.h"
#include "world/create_pool_terrains.h"
#include "world/item_information.h"
#include "world/terrain_information.h"

namespace tramvolta {
namespace {

using namespace platform;

// The streamer keeps this many segments ahead of the hero.
constexpr int kShowFront = 4;

class SceneSizesTest : public ::testing::Test {
 protected:
  // The pool and its segments are read once for the whole suite: they are only looked at.
  static void SetUpTestSuite() {
    world_ = new World;
    content::DefineGameLayers(*world_);
    content_ = new content::GameContent(*world_, TRAMVOLTA_ASSETS_DIR);
    for (const std::string& problem : content_->LoadResources())
      problems_ += problem + "\n";
    SceneLoadResult read = content_->Loader().LoadTemplate("PoolTerrains");
    problems_ += read.Text();
    if (read.roots.size() == 1) pool_ = read.roots.front()->GetBehaviour<CreatePoolTerrains>();
  }
  static void TearDownTestSuite() {
    delete content_;
    delete world_;
  }

  void SetUp() override {
    ASSERT_TRUE(problems_.empty()) << problems_;
    ASSERT_NE(pool_, nullptr);
    for (const ObjectHandle& type : pool_->listTypeTerrain) {
      ASSERT_TRUE(type) << "an empty entry among the segment templates";
      auto* info = type->GetBehaviour<TerrainInformation>();
      ASSERT_NE(info, nullptr) << type->Name() << " has no TerrainInformation";
      segments.emplace(info->codeTerrain, type.Get());
    }
  }

  const TerrainInformation& Info(const std::string& code) const {
    return *segments.at(code)->GetBehaviour<TerrainInformation>();
  }

  static inline World* world_ = nullptr;
  static inline content::GameContent* content_ = nullptr;
  static inline std::string problems_;
  static inline CreatePoolTerrains* pool_ = nullptr;
  std::map<std::string, SceneObject*> segments;  // by code
};

TEST_F(SceneSizesTest, EverySceneCanBeLaidWithItsSubstitutes) {
  ASSERT_EQ(pool_->listSceneTerrain.size(), 3u);
  for (std::size_t s = 0; s < pool_->listSceneTerrain.size(); ++s) {
    const std::vector<std::string>& codes = pool_->listSceneTerrain[s].listTerrain;
    SCOPED_TRACE("scene " + std::to_string(s));
    // One more than the row, so that a step's own segment has left the row when it comes again.
    EXPECT_GT(static_cast<int>(codes.size()), kShowFront + 1);
    for (const std::string& code : codes)
      EXPECT_TRUE(segments.count(code)) << code << " has no segment template";
    const int n = static_cast<int>(codes.size());
    for (int i = 0; i < n; ++i) {
      if (!segments.count(codes[i])) continue;
      for (const std::string& substitute : Info(codes[i]).listTerrainRan) {
        // The streamer never takes the segments of the steps i … i+3 (they come next) and
        // finds those of i−4 … i−1 still in the row: a substitute must stand elsewhere.
        bool findable = false;
        for (int j = 0; j < n; ++j) {
          const int ahead = ((j - i) % n + n) % n;
          const bool near = ahead < kShowFront || ahead >= n - kShowFront;
          if (!near && codes[j] == substitute) findable = true;
        }
        EXPECT_TRUE(findable) << codes[i] << " (step " << i << ") names " << substitute
                              << ", which is not in the scene away from its near steps";
      }
    }
  }
}

// The z range covered by the boxes of `colliders`, in the segment's own space.
struct Extent {
  float near = 1e9f, far = -1e9f;
};

Extent ZExtent(const SceneObject& segment, const std::vector<BoxCollider*>& colliders) {
  Extent e;
  for (const BoxCollider* box : colliders) {
    const float z = box->Object().Position().z - segment.Position().z + box->centre.z;
    const float half = box->size.z * box->Object().LossyScale().z / 2;
    e.near = std::min(e.near, z - half);
    e.far = std::max(e.far, z + half);
  }
  return e;
}

TEST_F(SceneSizesTest, SegmentsAreAsLongAsTheirFloorAndWalledOnBothSides) {
  const int terrain = world_->NameToLayer("ZNV-Terrain");
  const int barrier = world_->NameToLayer("ZNV-Barrier");
  for (const auto& [code, segment] : segments) {
    SCOPED_TRACE(code);
    const float length = Info(code).lengthTerrain;
    SceneObject* ground = segment->FindChild("Ground");
    SceneObject* walls = segment->FindChild("Walls");
    if (ground == nullptr || walls == nullptr) {
      ADD_FAILURE() << "no Ground or no Walls";
      continue;
    }
    std::vector<BoxCollider*> floor;
    for (BoxCollider* box : ground->GetBehavioursInChildren<BoxCollider>(true))
      if (box->Object().Layer() == terrain) floor.push_back(box);
    if (floor.empty()) {
      ADD_FAILURE() << "no floor collider on ZNV-Terrain under Ground";
      continue;
    }
    // The floor runs from one end of the segment to the other: no gap at a joint.
    const Extent covered = ZExtent(*segment, floor);
    EXPECT_NEAR(covered.far - covered.near, length, 0.01f);
    EXPECT_NEAR(covered.near, -length / 2, 0.01f);

    bool left = false, right = false;
    for (BoxCollider* wall : walls->GetBehavioursInChildren<BoxCollider>(true)) {
      const SceneObject& o = wall->Object();
      EXPECT_EQ(o.Layer(), barrier) << o.Name();
      EXPECT_FALSE(wall->isTrigger) << o.Name();
      EXPECT_NEAR(wall->size.z * o.LossyScale().z, length, 0.01f) << o.Name();
      const float x = o.Position().x - segment->Position().x + wall->centre.x;
      left = left || x <= -7.5f;
      right = right || x >= 7.5f;
    }
    EXPECT_TRUE(left) << "no wall at x ≤ −7.5";
    EXPECT_TRUE(right) << "no wall at x ≥ 7.5";
  }
}

// Each time a segment is laid its elements are started by their obstacle or item behaviour;
// an element with neither would stand there for ever, never decided and never collected.
TEST_F(SceneSizesTest, EveryElementOfASegmentCanBeStarted) {
  auto startable = [](const SceneObject& o) {
    return o.GetBehaviour<BarrierController>() != nullptr ||
           o.GetBehaviour<ItemInformation>() != nullptr;
  };
  for (const auto& [code, segment] : segments) {
    SCOPED_TRACE(code);
    const TerrainInformation& info = Info(code);
    for (const ObjectHandle& holder : {info.containDisplays, info.containInsteads}) {
      if (!holder) continue;
      for (const ObjectHandle& element : holder->Children())
        EXPECT_TRUE(startable(*element.Get())) << holder->Name() << "/" << element->Name();
    }
    for (const ObjectHandle& holder : {info.coinDisplays, info.coinInsteads}) {
      ASSERT_TRUE(holder) << "the coin holders are required";
      for (const ObjectHandle& group : holder->Children())
        for (const ObjectHandle& element : group->Children())
          EXPECT_TRUE(startable(*element.Get()))
              << holder->Name() << "/" << group->Name() << "/" << element->Name();
    }
  }
}

}  // namespace
}  // namespace tramvolta
