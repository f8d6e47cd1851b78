// The obstacle templates as the physics sees them: rays cast at a placed copy find the tops,
// gaps, roofs and slopes the hero's jumps, rolls and ground checks are tuned to, and every
// solid part says what kind of hit it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "platform/core/layer_mask.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "world/barrier_controller.h"
#include "world/bonus_road_down.h"
#include "world/item_information.h"

namespace tramvolta {
namespace {

using namespace platform;

// The jumps and the rolling hero the obstacles are sized against.
constexpr float kNormalJump = 5;
constexpr float kSuperJump = 7;
constexpr float kRollingHero = 2.2f;
constexpr float kStandingHero = 4;

struct Span {
  float min = 0, max = 0;
};

class ObstacleTemplatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new World();
    random_ = new Random(7);
    services_ = new ScopedServices({world_, random_});
    content::DefineGameLayers(*world_);
    physics_ = new PhysicsWorld(*world_);
    content_ = new content::GameContent(*world_, TRAMVOLTA_ASSETS_DIR);
    resourceProblems_ = content_->LoadResources();
  }
  static void TearDownTestSuite() {
    delete content_;
    delete physics_;
    delete services_;
    delete random_;
    delete world_;
  }

  void SetUp() override { ASSERT_TRUE(resourceProblems_.empty()) << resourceProblems_.front(); }
  void TearDown() override {
    for (const ObjectHandle& h : placed_) {
      if (SceneObject* o = h.Get()) world_->Destroy(*o);
    }
    world_->Frame(1.0f / 60);
  }

  // A live copy of the template with its origin at the world's origin.
  SceneObject& Place(const std::string& name) {
    SceneLoadResult loaded = content_->Loader().LoadTemplate(name);
    EXPECT_TRUE(loaded.Ok()) << loaded.Text();
    if (loaded.roots.empty()) throw std::runtime_error(name + " did not load");
    SceneObject& copy = world_->Instantiate(*loaded.roots.front().Get());
    copy.SetActive(true);
    placed_.push_back(copy.Handle());
    world_->Frame(1.0f / 60);
    physics_->SyncTransforms();
    return copy;
  }

  static int Layer(const char* name) { return world_->NameToLayer(name); }

  // Where a ray from `origin` along `direction` first meets a solid on the layer, if it does.
  static std::optional<RaycastHit> Ray(Vector3 origin, Vector3 direction, const char* layer,
                                       float distance = 100) {
    return physics_->Raycast(origin, direction, distance, LayerBit(Layer(layer)));
  }
  // The height of the top surface under (x, z), seen from high above.
  static std::optional<float> TopAt(float x, float z, const char* layer = "ZNV-Barrier") {
    auto hit = Ray({x, 40, z}, {0, -1, 0}, layer);
    if (!hit) return std::nullopt;
    return hit->point.y;
  }

  // The extent along z of the solid colliders under `root` (triggers left out).
  static Span SolidSpanZ(const SceneObject& root) {
    Span span{1e9f, -1e9f};
    for (BoxCollider* box : root.GetBehavioursInChildren<BoxCollider>(true)) {
      if (box->isTrigger) continue;
      for (int corner = 0; corner < 8; ++corner) {
        Vector3 local{box->centre.x + box->size.x * ((corner & 1) ? 0.5f : -0.5f),
                      box->centre.y + box->size.y * ((corner & 2) ? 0.5f : -0.5f),
                      box->centre.z + box->size.z * ((corner & 4) ? 0.5f : -0.5f)};
        float z = box->Object().TransformPoint(local).z;
        span.min = std::min(span.min, z);
        span.max = std::max(span.max, z);
      }
    }
    return span;
  }

  static inline World* world_ = nullptr;
  static inline Random* random_ = nullptr;
  static inline ScopedServices* services_ = nullptr;
  static inline PhysicsWorld* physics_ = nullptr;
  static inline content::GameContent* content_ = nullptr;
  static inline std::vector<std::string> resourceProblems_;
  std::vector<ObjectHandle> placed_;
};

struct ObstacleCase {
  const char* name;
  float length;
};

const ObstacleCase kObstacles[] = {
    {"BarrierLow", 1},
    {"BarrierHigh", 1},
    {"BarrierBlock", 2},
    {"TrainStanding", 30},
    {"TrainStandingLong", 40},
    {"TrainOncoming", 30},
    {"TrainStandingNight", 30},
    {"TrainStandingLongNight", 40},
    {"TrainOncomingNight", 30},
    {"TrainRamp", 20},
    {"BonusPlate", 10},
    {"Tunnel", 30},
    {"Bridge", 6},
};

TEST_F(ObstacleTemplatesTest, EachIsCentredOnItsLengthAndDescribesEverySolidPart) {
  for (const ObstacleCase& c : kObstacles) {
    SCOPED_TRACE(c.name);
    SceneObject& root = Place(c.name);
    const auto* controller = root.GetBehaviour<BarrierController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FLOAT_EQ(controller->lengthBarrier, c.length);
    EXPECT_EQ(controller->percentShow, 100);
    // The controller's near-end tests take the origin as the middle of the length.
    const Span span = SolidSpanZ(root);
    EXPECT_NEAR(span.max - span.min, controller->lengthBarrier, 0.5f);
    EXPECT_NEAR(span.max + span.min, 0, 0.5f);
    // A clearing removes the whole obstacle, never one of its colliders alone.
    for (BoxCollider* box : root.GetBehavioursInChildren<BoxCollider>(true)) {
      if (box->isTrigger || box->Object().Layer() != Layer("ZNV-Barrier")) continue;
      const auto* info = box->Object().GetBehaviour<BarrierInformation>();
      ASSERT_NE(info, nullptr) << box->Object().Name();
      EXPECT_EQ(info->parentBarrier.Get(), &root) << box->Object().Name();
    }
  }
}

TEST_F(ObstacleTemplatesTest, BarriersMeetTheJumpAndTheRoll) {
  const float lanes[] = {-2, 0, 2};
  {
    SceneObject& low = Place("BarrierLow");
    for (float x : lanes) {
      auto top = TopAt(x, 0);
      ASSERT_TRUE(top.has_value());
      EXPECT_GT(*top, 1.5f);
      EXPECT_LT(*top, kNormalJump - 2);  // cleared with room to spare
    }
    // Running into it at shin height is a crash that throws the hero forwards.
    auto hit = Ray({0, 0.5f, -5}, {0, 0, 1}, "ZNV-Barrier");
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Object().GetBehaviour<BarrierInformation>()->typeFalling,
              TypeFalling::front);
    world_->Destroy(low);
  }
  {
    SceneObject& high = Place("BarrierHigh");
    for (float x : lanes) {
      SCOPED_TRACE(x);
      auto gap = Ray({x, 0.1f, 0}, {0, 1, 0}, "ZNV-Barrier");
      ASSERT_TRUE(gap.has_value());
      EXPECT_GT(gap->point.y, kRollingHero);
      EXPECT_LT(gap->point.y, kStandingHero);
      // The rolling hero passes, the running one does not.
      EXPECT_FALSE(Ray({x, 1, -5}, {0, 0, 1}, "ZNV-Barrier").has_value());
      EXPECT_TRUE(Ray({x, 3, -5}, {0, 0, 1}, "ZNV-Barrier").has_value());
    }
    world_->Destroy(high);
  }
  {
    Place("BarrierBlock");
    auto top = TopAt(0, 0);
    ASSERT_TRUE(top.has_value());
    EXPECT_GT(*top, kNormalJump);
  }
}

TEST_F(ObstacleTemplatesTest, TrainRoofsAreLandedOnBySuperJumpsOnly) {
  for (const ObstacleCase& c : kObstacles) {
    const std::string name = c.name;
    if (name.rfind("Train", 0) != 0 || name == "TrainRamp") continue;
    SCOPED_TRACE(name);
    SceneObject& train = Place(name);
    for (float z = -c.length / 2 + 0.2f; z < c.length / 2; z += c.length / 7) {
      auto roof = TopAt(0, z);
      ASSERT_TRUE(roof.has_value()) << z;
      EXPECT_NEAR(*roof, 6, 0.01f) << z;
      EXPECT_GT(*roof, kNormalJump);
      EXPECT_LT(*roof, kSuperJump);
    }
    // The roof is ground to run along; the nose stops a runner.
    const auto* roofInfo = Ray({0, 40, 0}, {0, -1, 0}, "ZNV-Barrier")
                               ->collider->Object()
                               .GetBehaviour<BarrierInformation>();
    ASSERT_NE(roofInfo, nullptr);
    EXPECT_EQ(roofInfo->typeBarrier, TypeBarrier::neverFall);
    auto nose = Ray({0, 2, -c.length}, {0, 0, 1}, "ZNV-Barrier");
    ASSERT_TRUE(nose.has_value());
    EXPECT_NEAR(nose->point.z, -c.length / 2, 0.01f);
    const auto* noseInfo = nose->collider->Object().GetBehaviour<BarrierInformation>();
    ASSERT_NE(noseInfo, nullptr);
    EXPECT_NE(noseInfo->typeBarrier, TypeBarrier::neverFall);
    // Lane changes into the neighbouring lane are not blocked: 4 wide.
    EXPECT_FALSE(Ray({-2.1f, 2, -c.length}, {0, 0, 1}, "ZNV-Barrier").has_value());
    world_->Destroy(train);
  }
}

TEST_F(ObstacleTemplatesTest, OncomingTrainsDriveSoundAndLightUpAndStandingOnesDoNot) {
  for (const ObstacleCase& c : kObstacles) {
    const std::string name = c.name;
    if (name.rfind("Train", 0) != 0 || name == "TrainRamp") continue;
    SCOPED_TRACE(name);
    SceneObject& train = Place(name);
    const auto& controller = *train.GetBehaviour<BarrierController>();
    if (name.find("Oncoming") != std::string::npos) {
      EXPECT_LT(controller.speedMove, 0);
      EXPECT_NE(controller.audioHorn, nullptr);
      SceneObject* lights = controller.listLights.Get();
      ASSERT_NE(lights, nullptr);
      EXPECT_EQ(lights->Parent(), &train);
      EXPECT_FALSE(lights->ActiveSelf());  // dark until the horn
      const auto* glare = lights->GetBehaviour<MeshRenderer>();
      ASSERT_NE(glare, nullptr);
      EXPECT_EQ(glare->material->shader, Shader::unlit);
    } else {
      EXPECT_EQ(controller.speedMove, 0);
      EXPECT_EQ(controller.audioHorn, nullptr);
      EXPECT_EQ(controller.listLights.Get(), nullptr);
    }
    world_->Destroy(train);
  }
}

TEST_F(ObstacleTemplatesTest, RampClimbsFromTheGroundToTheRoof) {
  Place("TrainRamp");
  for (float z : {-9.5f, -5.0f, 0.0f, 5.0f, 9.5f}) {
    auto top = TopAt(0, z);
    ASSERT_TRUE(top.has_value()) << z;
    EXPECT_NEAR(*top, 6 * (z + 10) / 20, 0.05f) << z;
    const auto* info = Ray({0, 40, z}, {0, -1, 0}, "ZNV-Barrier")
                           ->collider->Object()
                           .GetBehaviour<BarrierInformation>();
    EXPECT_EQ(info->typeBarrier, TypeBarrier::neverFall);
  }
}

TEST_F(ObstacleTemplatesTest, TunnelAndBridgeRoofAllLanesHighUp) {
  for (const char* name : {"Tunnel", "Bridge"}) {
    SCOPED_TRACE(name);
    SceneObject& roof = Place(name);
    const float half = roof.GetBehaviour<BarrierController>()->lengthBarrier / 2;
    for (float x : {-5.0f, 0.0f, 5.0f}) {
      for (float z : {-half + 0.5f, 0.0f, half - 0.5f}) {
        auto ceiling = Ray({x, 1, z}, {0, 1, 0}, "ZNV-Terrain");
        ASSERT_TRUE(ceiling.has_value()) << x << " " << z;
        EXPECT_GE(ceiling->point.y, 9);
        // Nothing solid of any kind in the lanes below it.
        auto first = physics_->Raycast({x, 0.5f, z}, {0, 1, 0}, 100);
        ASSERT_TRUE(first.has_value());
        EXPECT_GE(first->point.y, 9);
        // A jump that bumps the roof is no crash.
        EXPECT_EQ(first->collider->Object().GetBehaviour<BarrierInformation>(), nullptr);
      }
    }
    world_->Destroy(roof);
  }
}

TEST_F(ObstacleTemplatesTest, TunnelTellsItsMouthAndExitAcrossAllLanes) {
  SceneObject& tunnel = Place("Tunnel");
  const struct {
    TypeItems kind;
    float z;
  } ends[] = {{TypeItems::startTunner, -15}, {TypeItems::endTunner, 15}};
  for (const auto& end : ends) {
    int found = 0;
    for (const ItemInformation* item : tunnel.GetBehavioursInChildren<ItemInformation>(true)) {
      if (item->typeItem != end.kind) continue;
      ++found;
      const auto* trigger = item->Object().GetBehaviour<BoxCollider>();
      ASSERT_NE(trigger, nullptr);
      EXPECT_TRUE(trigger->isTrigger);
      EXPECT_EQ(item->Object().Layer(), Layer("ZNV-Barrier"));
      EXPECT_NEAR(item->Object().Position().z, end.z, 1);
      EXPECT_GT(trigger->size.x, 15);  // lanes at −5, 0 and 5, hero 1.5 wide
    }
    EXPECT_EQ(found, 1);
  }
}

TEST_F(ObstacleTemplatesTest, BonusPlateIsGroundThatSinksWithItsCollider) {
  SceneObject& root = Place("BonusPlate");
  for (float x : {-2.4f, 0.0f, 2.4f}) {
    for (float z : {-4.9f, 0.0f, 4.9f}) {
      auto top = TopAt(x, z, "ZNV-Terrain");
      ASSERT_TRUE(top.has_value()) << x << " " << z;
      EXPECT_NEAR(*top, 0, 0.01f);
    }
  }
  EXPECT_FALSE(TopAt(2.6f, 0, "ZNV-Terrain").has_value());  // 5 wide: the next lane's own plate
  auto* plate = root.GetBehaviourInChildren<BonusRoadDown>();
  ASSERT_NE(plate, nullptr);
  SceneObject* moving = plate->parentTran.Get();
  ASSERT_NE(moving, nullptr);
  // The dip moves the ground the hero stands on, and the contact that starts it reaches
  // the plate's behaviour.
  EXPECT_NE(moving, &root);
  EXPECT_NE(moving->GetBehaviour<BoxCollider>(), nullptr);
  EXPECT_EQ(&plate->Object(), moving);

  // A hero dropped onto it sets it off, and the ground under the hero goes down with it.
  SceneObject& hero = world_->CreateObject("Hero");
  placed_.push_back(hero.Handle());
  hero.SetLayer(Layer("ZNV-Hero"));
  hero.SetPosition({0, 1.2f, 0});
  hero.AddBehaviour<CapsuleCollider>().height = 2;
  hero.AddBehaviour<Rigidbody>().freezeRotationX = true;
  for (int frame = 0; frame < 30 && !plate->statusRun; ++frame)
    world_->Frame(1.0f / 60);
  ASSERT_TRUE(plate->statusRun);
  for (int frame = 0; frame < 6; ++frame)
    world_->Frame(1.0f / 60);
  physics_->SyncTransforms();
  auto sunk = TopAt(0, 0, "ZNV-Terrain");
  ASSERT_TRUE(sunk.has_value());
  EXPECT_LT(*sunk, -0.5f);
}

}  // namespace
}  // namespace tramvolta
