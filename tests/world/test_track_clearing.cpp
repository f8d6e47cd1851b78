// Clearing the track around the hero: obstacles and items within the sphere go (a long
// train reaching into it too), walls and the gate and tunnel markers stay, so does all
// that lies beyond.
#include "world/track_clearing.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "track_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

class TrackClearingTest : public test_support::TrackTest {
 protected:
  // An obstacle with its solid box on its own object.
  BarrierController& Solid(float length, float x, float z) {
    BarrierController& barrier = Barrier(length, z);
    barrier.Object().SetLocalPosition({x, 0, z});
    barrier.Object().SetLayer(world.NameToLayer("ZNV-Barrier"));
    auto& box = barrier.Object().AddBehaviour<platform::BoxCollider>();
    box.size = {4.4f, 2, length};
    box.centre = {0, 1, 0};
    barrier.Object().AddBehaviour<BarrierInformation>();
    barrier.CallStart();
    return barrier;
  }
  ItemInformation& Pickup(TypeItems kind, float z) {
    ItemInformation& item = Item(kind, z);
    item.Object().SetLayer(world.NameToLayer("ZNV-Barrier"));
    auto& sphere = item.Object().AddBehaviour<platform::SphereCollider>();
    sphere.isTrigger = true;
    item.CallStart();
    return item;
  }

  platform::PhysicsWorld physics{world};
};

TEST_F(TrackClearingTest, ClearsWhatTouchesTheSphereAndKeepsTheRest) {
  BarrierController& near = Solid(2, 0, 20);
  BarrierController& train = Solid(40, 5, 110);  // its near end reaches in at z 90
  BarrierController& far = Solid(2, 0, 130);
  BarrierController& wall = Solid(60, 8.5f, 0);
  wall.Object().GetBehaviour<BarrierInformation>()->neverDestroy = true;
  // A part of a bigger obstacle takes its parent with it.
  BarrierController& gate = Barrier(4, 30);
  SceneObject& post = world.CreateObject("Post", &gate.Object());
  post.SetLayer(world.NameToLayer("ZNV-Barrier"));
  post.AddBehaviour<platform::BoxCollider>();
  post.AddBehaviour<BarrierInformation>().parentBarrier = gate.Object().Handle();
  gate.CallStart();
  ItemInformation& coin = Pickup(TypeItems::coin, 10);
  ItemInformation& tunnel = Pickup(TypeItems::startTunner, 10);
  Steps(1);

  EXPECT_EQ(ClearTrackAround(world, hero.Position(), 100), 4);
  for (BarrierController* gone : {&near, &train, &gate}) {
    EXPECT_FALSE(Shown(gone->Object()));
    EXPECT_FALSE(gone->startNow);
  }
  EXPECT_TRUE(Shown(post)) << "the part stays with its hidden parent";
  for (BarrierController* kept : {&far, &wall}) {
    EXPECT_TRUE(Shown(kept->Object()));
    EXPECT_TRUE(kept->startNow);
  }
  EXPECT_FALSE(Shown(coin.Object()));
  EXPECT_FALSE(coin.startNow);
  EXPECT_TRUE(Shown(tunnel.Object()));
}

}  // namespace
}  // namespace tramvolta
