// Rigid bodies: gravity, kinematic and gravity-free regimes, velocity changes, frozen axes,
// sleep, teleports by the transform, the crouch's change of scale, and reproducible runs.
#include <cmath>
#include <memory>

#include "physics_fixture.h"

namespace tramvolta::platform {
namespace {

// Each test builds a small scene, advances it and checks where bodies end up, how fast they move
// or which contacts were logged. Settings go on the Rigidbody, moves go through the SceneObject's
// transform, and the next step brings the two together. Some tests call PhysicsStep directly to
// count exact fixed steps; others run whole frames, where 60 frames stand for one second. The
// fixture supplies one world and its physics, while the determinism and teardown tests build their
// own so that they control lifetimes.
SceneObject& FreeBody(World& world, const std::string& name, const Vector3& position) {
  SceneObject& o = world.CreateObject(name);
  o.SetLocalPosition(position);
  o.AddBehaviour<BoxCollider>();
  o.AddBehaviour<Rigidbody>();
  return o;
}

TEST_F(PhysicsTest, GravityPullsAtTheSetStrength) {
  EXPECT_EQ(physics.Gravity(), PhysicsWorld::kDefaultGravity);
  SceneObject& body = FreeBody(world, "body", {0, 100, 0});
  for (int i = 0; i < 50; ++i)
    physics.PhysicsStep(Time::kFixedDeltaTime);  // one second
  EXPECT_NEAR(body.GetBehaviour<Rigidbody>()->Velocity().y, -9.81f, 0.01f);

  physics.SetGravity({0, -1, 0});
  // The first half leaves the body falling at about 9.81; without this reset the second half would
  // end near -10.81 instead of -1.
  body.GetBehaviour<Rigidbody>()->SetVelocity({0, 0, 0});
  for (int i = 0; i < 50; ++i)
    physics.PhysicsStep(Time::kFixedDeltaTime);
  EXPECT_NEAR(body.GetBehaviour<Rigidbody>()->Velocity().y, -1.0f, 0.01f);
}

TEST_F(PhysicsTest, RegimesOfTheHeroBody) {
  struct Case {
    const char* name;
    bool kinematic;
    bool gravity;
    float expectedDrop;  // after one second
  };
  const Case cases[] = {
      {"normal", false, true, 4.9f},
      {"scripted climb", false, false, 0.0f},
      {"kinematic climb", true, true, 0.0f},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = FreeBody(world, c.name, {x, 50, 0});
    // The bodies of earlier cases stay in the world, so each new one starts 5 units further along
    // to keep them from touching.
    x += 5;
    Rigidbody& body = *o.GetBehaviour<Rigidbody>();
    body.isKinematic = c.kinematic;
    body.useGravity = c.gravity;
    Frames(60);
    // The tolerance covers stepwise integration: 50 steps of 0.02 s that update speed before
    // position drop 9.81 × 0.51 = 5.0, not the ideal 4.9.
    EXPECT_NEAR(50 - o.Position().y, c.expectedDrop, 0.15f);
  }
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndStillMeetsTriggers) {
  SceneObject& hero = Hero({0, 2, 0});
  hero.GetBehaviour<Rigidbody>()->isKinematic = true;
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  Box("roof", {0, 4, 0}, {4, 1, 4});  // a still collider: no contact for a kinematic body
  SceneObject& coin = world.CreateObject("coin");
  coin.SetLocalPosition({0, 8, 0});
  coin.AddBehaviour<SphereCollider>().isTrigger = true;
  for (int i = 0; i < 120; ++i) {
    hero.SetPosition({0, 2 + i * 0.08f, 0});  // a jetpack climb
    world.Frame(kFrame);
  }
  // The last pass has i = 119, so the body must be at 2 + 9.52 = 11.52, exactly where the
  // transform put it, with no push from the roof on the way.
  EXPECT_NEAR(hero.Position().y, 2 + 119 * 0.08f, 1e-4f);
  // The whole list is compared, so a line for the roof would fail the test as surely as a missing
  // one for the coin.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"enter coin"});
}

TEST_F(PhysicsTest, AVelocityChangeIsInstantWhateverTheMassAndSparesFrozenAxes) {
  SceneObject& hero = Hero({0, 10, 0});
  Rigidbody& body = *hero.GetBehaviour<Rigidbody>();
  body.mass = 70;
  body.useGravity = false;
  Frames(1);
  body.AddVelocityChange({0, -20, 3});
  // Read before any further step: the full -20 is there despite the mass of 70, and the 3 along
  // the frozen z axis has been dropped.
  EXPECT_EQ(body.Velocity(), (Vector3{0, -20, 0}));
  Frames(6);
  EXPECT_EQ(hero.Position().z, 0.0f);
  // Six frames are about 0.1 s, so at 20 units a second the body ends near y = 8.
  EXPECT_LT(hero.Position().y, 9.0f);
  EXPECT_FALSE(body.IsSleeping());
}

TEST_F(PhysicsTest, FrozenAxesHoldThroughContactsButNotAgainstTheTransform) {
  // A box falling on a slope would slide and turn; frozen, it only falls.
  SceneObject& ramp = Box("ramp", {0, 0, 0}, {10, 1, 10});
  ramp.SetLocalEulerAngles({0, 0, 30});
  SceneObject& hero = Hero({0, 4, 0});
  Rigidbody& body = *hero.GetBehaviour<Rigidbody>();
  // The ramp is tilted about z, so x is the downhill direction, the one a slide would take.
  body.freezePositionX = true;
  Frames(90);
  // Exact equality is intended: a frozen axis must not move at all, not even by a solver's small
  // correction.
  EXPECT_EQ(hero.Position().x, 0.0f);
  EXPECT_EQ(hero.Position().z, 0.0f);
  EXPECT_EQ(hero.LocalRotation(), Quaternion::Identity());
  hero.SetPosition({2, 5, 0});  // the game may still move it
  Frames(1);
  // The frozen axis holds the new value; a body pinned to its old x would have gone back to 0.
  EXPECT_NEAR(hero.Position().x, 2.0f, 1e-5f);
}

TEST_F(PhysicsTest, SleepHoldsABodyUntilItIsWoken) {
  Box("ground", {0, 0, 0}, {10, 1, 10});
  // The ground's top is at 0.5 and the hero rests 1 above it, so this start leaves a gap of 0.05
  // to settle.
  SceneObject& hero = Hero({0, 1.55f, 0});
  Rigidbody& body = *hero.GetBehaviour<Rigidbody>();
  Frames(30);
  body.SetVelocity({0, 0, 0});
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  body.SetVelocity({3, 0, 0});  // setting a velocity wakes, as a push would
  EXPECT_FALSE(body.IsSleeping());
  // The order matters: setting a velocity wakes the body, so Sleep has to come last.
  body.SetVelocity({0, 0, 0});
  body.Sleep();
  Frames(30);
  EXPECT_TRUE(body.IsSleeping());
  body.WakeUp();
  EXPECT_FALSE(body.IsSleeping());
}

TEST_F(PhysicsTest, ASleepingBodyWakesWhenItsGroundIsMovedAway) {
  SceneObject& ground = Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& hero = Hero({0, 1.55f, 0});
  Rigidbody& body = *hero.GetBehaviour<Rigidbody>();
  Frames(30);
  body.Sleep();
  ground.SetPosition({0, -3, 0});
  // The sync takes in the ground's move ahead of the step, so the wake-up must not depend on the
  // step finding that move itself.
  physics.SyncTransforms();  // a query before the step sees the move first
  Frames(90);
  // The ground's top is now at -2.5 and the hero rests 1 above it. The fall of 3 units takes about
  // 0.8 s, well within the 90 frames.
  EXPECT_NEAR(hero.Position().y, -1.5f, 0.02f);  // fell and landed on it again
}

TEST_F(PhysicsTest, ATeleportKeepsTheVelocity) {
  SceneObject& o = FreeBody(world, "body", {0, 50, 0});
  Rigidbody& body = *o.GetBehaviour<Rigidbody>();
  body.useGravity = false;
  body.SetVelocity({1, 0, 0});
  Frames(1);
  o.SetPosition({10, 50, 0});
  Frames(60);
  // One second at 1 unit a second from x = 10 gives 11. The jump itself must not be read as
  // motion, or the speed would be far higher.
  EXPECT_NEAR(o.Position().x, 11.0f, 0.05f);
  ExpectNear(body.Velocity(), {1, 0, 0}, 1e-5f);
}

TEST_F(PhysicsTest, MotionSetBeforeTheBodyJoinsIsKept) {
  SceneObject& o = world.CreateObject("body");
  // Deactivated before the components are added, so the velocity is set while the physics has no
  // body for it.
  o.SetActive(false);
  o.SetLocalPosition({0, 50, 0});
  o.AddBehaviour<BoxCollider>();
  Rigidbody& body = o.AddBehaviour<Rigidbody>();
  body.useGravity = false;
  body.SetVelocity({0, 0, 2});
  EXPECT_EQ(physics.BodyCount(), 0u);
  o.SetActive(true);
  Frames(60);
  EXPECT_NEAR(o.Position().z, 2.0f, 0.05f);
  o.SetActive(false);
  ExpectNear(body.Velocity(), {0, 0, 2}, 1e-5f);  // kept while it takes no part
}

TEST_F(PhysicsTest, TheCrouchShrinksTheShapeFromTheNextStep) {
  Box("ground", {0, 0, 0}, {10, 1, 10});
  // The runner's set-up: the body at the feet, its box on a child that the crouch squashes.
  SceneObject& hero = world.CreateObject("hero");
  hero.SetLayer(world.NameToLayer("ZNV-Hero"));
  hero.SetLocalPosition({0, 0.55f, 0});
  Rigidbody& body = hero.AddBehaviour<Rigidbody>();
  body.freezePositionZ = true;
  body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
  SceneObject& shape = world.CreateObject("myCollider", &hero);
  shape.SetLayer(hero.Layer());
  shape.SetLocalPosition({0, 1, 0});
  shape.AddBehaviour<BoxCollider>().size = {1, 2, 1};
  Frames(30);
  // The mask keeps the downward ray from reporting the ground, so the hit is the top of the hero's
  // box.
  LayerMask heroOnly = physics.MaskOf({"ZNV-Hero"});
  // The feet rest at 0.5 and the box is 2 tall, so its top is at 2.5.
  EXPECT_NEAR(physics.Raycast({0, 9, 0}, {0, -1, 0}, kUnbounded, heroOnly)->point.y, 2.5f, 0.02f);

  shape.SetLocalScale({1, 0.5f, 1});
  // Scale and centre change together to keep the box's bottom at the feet: 0.5 - 0.5 = 0. With the
  // scale alone the bottom would rise to 1 - 0.5 = 0.5 and the body would drop.
  shape.SetLocalPosition({0, 0.5f, 0});
  Frames(1);
  EXPECT_NEAR(physics.Raycast({0, 9, 0}, {0, -1, 0}, kUnbounded, heroOnly)->point.y, 1.5f, 0.02f);
  Frames(30);
  EXPECT_NEAR(hero.Position().y, 0.5f, 0.02f);  // still standing: neither dropped nor thrown
}

// The same inputs, twice, in fresh worlds: the very same positions and events.
struct Recorded {
  // Seven floats a frame, position then rotation, followed by the coordinates of the logged
  // contact points.
  std::vector<float> trace;
  std::size_t events = 0;
};

Recorded RunScriptedRun() {
  World world;
  world.DefineLayer(10, "ZNV-Hero");
  PhysicsWorld physics(world);
  SceneObject& ground = world.CreateObject("ground");
  ground.SetLocalPosition({0, 0, 20});
  ground.AddBehaviour<BoxCollider>().size = {12, 1, 60};
  ground.AddBehaviour<TrackMover>().speed = 8;
  for (int i = 0; i < 6; ++i) {
    SceneObject& crate = world.CreateObject("crate");
    // Three lanes at x = -2.5, 0 and 2.5, one crate every 3 units: crate 4 stands at x = 0, z =
    // 18. The height is the ground's top, 0.5, plus half the crate, 0.7.
    crate.SetLocalPosition({static_cast<float>(i % 3 - 1) * 2.5f, 1.2f, 6.0f + i * 3});
    crate.SetLocalEulerAngles({0, 15.0f * i, 0});
    crate.AddBehaviour<BoxCollider>().size = {1, 1.4f, 1};
    crate.AddBehaviour<TrackMover>().speed = 8;
  }
  SceneObject& hero = world.CreateObject("hero");
  hero.SetLocalPosition({0, 1.5f, 0});
  hero.AddBehaviour<CapsuleCollider>();
  Rigidbody& body = hero.AddBehaviour<Rigidbody>();
  body.freezePositionZ = true;
  ContactLog& log = hero.AddBehaviour<ContactLog>();

  std::vector<float> trace;
  for (int frame = 0; frame < 240; ++frame) {
    // Six hops: to +x at frames 10, 90 and 170, to -x at frames 50, 130 and 210.
    if (frame % 40 == 10) body.AddVelocityChange({frame % 80 == 10 ? 4.0f : -4.0f, 5, 0});
    world.Frame(kFrame);
    Vector3 p = hero.Position();
    Quaternion q = hero.Rotation();
    trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  for (const ContactLog::Entry& e : log.entries) {
    for (const Vector3& p : e.points)
      trace.insert(trace.end(), {p.x, p.y, p.z});
  }
  return {trace, log.entries.size()};
}

TEST(PhysicsDeterminism, TheSameInputsGiveTheSameRun) {
  Recorded first = RunScriptedRun();
  Recorded second = RunScriptedRun();
  // Guards against an empty comparison: two runs in which nothing touched would match too easily.
  EXPECT_GT(first.events, 2u);
  EXPECT_EQ(first.events, second.events);
  ASSERT_EQ(first.trace.size(), second.trace.size());
  // Compared without tolerance, so a difference in one float, or a NaN, fails the test.
  EXPECT_TRUE(first.trace == second.trace);
}

TEST(PhysicsTeardown, EitherMayGoFirst) {
  // The world before its physics, and the physics before its world.
  {
    // Declared outside the inner block so that the physics outlives the world it was built on.
    auto physicsHolder = std::unique_ptr<PhysicsWorld>();
    {
      World world;
      physicsHolder = std::make_unique<PhysicsWorld>(world);
      FreeBody(world, "a", {0, 1, 0});
      world.Frame(kFrame);
      EXPECT_EQ(physicsHolder->BodyCount(), 1u);
    }
    EXPECT_EQ(physicsHolder->BodyCount(), 0u);
    EXPECT_EQ(physicsHolder->ColliderCount(), 0u);
  }
  {
    World world;
    // The world outlives the physics here, so this pointer stays valid after the inner block ends.
    SceneObject* body = nullptr;
    {
      PhysicsWorld physics(world);
      body = &FreeBody(world, "b", {0, 1, 0});
      body->GetBehaviour<Rigidbody>()->SetVelocity({1, 0, 0});
    }
    // Left behind, the body keeps what it knew and takes no part.
    ExpectNear(body->GetBehaviour<Rigidbody>()->Velocity(), {1, 0, 0}, 1e-5f);
    EXPECT_EQ(body->GetBehaviour<BoxCollider>()->AttachedRigidbody(), nullptr);
  }
}

}  // namespace
}  // namespace tramvolta::platform
