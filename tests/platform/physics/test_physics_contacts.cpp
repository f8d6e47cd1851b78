// Contacts and triggers in the situations of a run: landing, side knocks, head-on hits, coins,
// moving ground, the layer matrix, and colliders leaving in the middle of a contact.
#include <cmath>

#include "physics_fixture.h"

namespace tramvolta::platform {
namespace {

using Lines = std::vector<std::string>;

// Where the points of a contact lie relative to the hero (which never turns).
std::vector<Vector3> Local(const std::vector<Vector3>& points, const SceneObject& hero) {
  // Subtracting the position gives hero-relative points because the body's rotation is frozen. The
  // position is read at the time of the call, so call this before running further frames;
  // otherwise the logged points and the hero belong to different moments.
  std::vector<Vector3> local;
  for (const Vector3& p : points)
    local.push_back(p - hero.Position());
  return local;
}

// The hero's box is 2 high, so from y = 3 its soles start at 2 and drop 1.5 to the ground's top at
// 0.5. Its centre then rests at 0.5 + 1 = 1.5.
TEST_F(PhysicsTest, LandingTouchesBelowTheCentreAndBothSidesHearIt) {
  SceneObject& ground = Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& hero = Hero({0, 3, 0});
  ContactLog& heroLog = hero.AddBehaviour<ContactLog>();
  ContactLog& groundLog = ground.AddBehaviour<ContactLog>();

  ASSERT_TRUE(FramesUntil([&] { return !heroLog.entries.empty(); }));
  const ContactLog::Entry& landing = heroLog.entries.front();
  EXPECT_EQ(landing.what, "begin");
  EXPECT_EQ(landing.other, "ground");
  ASSERT_FALSE(landing.points.empty());
  // Relative to the centre the soles lie at -1 and the sides at ±0.5. The height check leaves 0.1
  // of slack, the sideways checks just 0.001.
  for (const Vector3& q : Local(landing.points, hero)) {
    EXPECT_LT(q.y, -0.9f);  // at the soles
    EXPECT_LE(std::fabs(q.x), 0.501f);
    EXPECT_LE(std::fabs(q.z), 0.501f);
  }
  // The ground has no Rigidbody, yet its own log hears the same contact, named after the hero.
  EXPECT_EQ(groundLog.Lines(), Lines{"begin hero"});

  // Two seconds at rest: the contact neither flickers nor ends, and the hero stays at z = 0.
  Frames(120);
  // The whole list is compared, so an extra begin or end during the rest fails here as well as a
  // missing one.
  EXPECT_EQ(heroLog.Lines(), Lines{"begin ground"});
  EXPECT_NEAR(hero.Position().y, 1.5f, 0.02f);
  EXPECT_EQ(hero.Position().z, 0.0f);
}

TEST_F(PhysicsTest, PointsComeSortedByXThenYThenZ) {
  Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& hero = Hero({0, 1.55f, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  ASSERT_TRUE(FramesUntil([&] { return !log.entries.empty(); }));
  const std::vector<Vector3>& points = log.entries.front().points;
  // With a single point the loop below would compare nothing and pass, so two are required first.
  ASSERT_GE(points.size(), 2u);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Vector3& a = points[i - 1];
    const Vector3& b = points[i];
    // Y counts only where x is equal, and z only where both are. The <= on z lets two identical
    // points follow one another.
    EXPECT_TRUE(a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z <= b.z))));
  }
}

// The hero steps sideways into an obstacle the way a lane change moves it: by its transform.
struct SideCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and made of
  // letters, digits or underscores.
  const char* name;
  float obstacleX;
  // Distance in x per frame; its sign has to match that of obstacleX, or the hero walks away and
  // the knock never comes.
  float stepPerFrame;
};

class SideKnock : public PhysicsTest, public ::testing::WithParamInterface<SideCase> {};

// The obstacle is 1 wide, so for x = 2 its near face is at 1.5 and the hero's side at 0.5. The gap
// of 1 takes about 20 frames at 0.05 each, well inside the limit of 120.
TEST_P(SideKnock, TouchesOnTheSideItMovesTowards) {
  const SideCase& c = GetParam();
  Box("ground", {0, 0, 0}, {20, 1, 10});
  Box("obstacle", {c.obstacleX, 1.5f, 0}, {1, 2, 3}, "ZNV-Barrier");
  SceneObject& hero = Hero({0, 1.5f, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  // The hero settles first and logs the ground, which is why the knock is looked up by name
  // instead of taken from the front of the log.
  Frames(10);

  const ContactLog::Entry* knock = nullptr;
  // The lookup runs before each move, so the loop stops right after the frame that logged the
  // knock. The pointer leads into the log's vector and would dangle if a later entry made it grow;
  // no frame runs while it is in use.
  for (int i = 0; i < 120 && (knock = log.First("begin", "obstacle")) == nullptr; ++i) {
    Vector3 p = hero.Position();
    // Y and z are written back as they were, so the sideways step does not undo what the
    // simulation did to the height.
    hero.SetPosition({p.x + c.stepPerFrame, p.y, p.z});
    world.Frame(kFrame);
  }
  ASSERT_NE(knock, nullptr);
  ASSERT_FALSE(knock->points.empty());
  for (const Vector3& q : Local(knock->points, hero)) {
    if (c.stepPerFrame > 0) {
      EXPECT_GT(q.x, 0.4f);
    } else {
      EXPECT_LT(q.x, -0.4f);
    }
    EXPECT_LE(std::fabs(q.y), 1.001f);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, SideKnock,
                         ::testing::Values(SideCase{"right", 2.0f, 0.05f},
                                           SideCase{"left", -2.0f, -0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The train's front starts at z = 5.5 and the hero's at 0.5. At 10 units a second the gap of 5
// closes in half a second, about 30 frames.
TEST_F(PhysicsTest, HeadOnHitTouchesInFrontAndTheHeroKeepsZ) {
  Box("ground", {0, 0, 0}, {20, 1, 40});
  SceneObject& train = Box("train", {0, 1.5f, 6}, {3, 2, 1}, "ZNV-Barrier");
  train.AddBehaviour<TrackMover>().speed = 10;
  SceneObject& hero = Hero({0, 1.5f, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();

  ASSERT_TRUE(FramesUntil([&] { return log.First("begin", "train") != nullptr; }));
  const ContactLog::Entry& hit = *log.First("begin", "train");
  ASSERT_FALSE(hit.points.empty());
  // The front face is at 0.5. The train moves about 0.17 a frame and can already reach into the
  // box when the contact is logged, so points down to 0.3 are accepted.
  for (const Vector3& q : Local(hit.points, hero)) {
    EXPECT_GT(q.z, 0.3f);
    EXPECT_LE(q.z, 0.501f);
    EXPECT_LE(std::fabs(q.y), 1.001f);
  }
  EXPECT_EQ(hero.Position().z, 0.0f);
}

// The coin's radius is 0.5, so it touches the hero's front at z = 1 and leaves its back at z = -1.
// Waiting for z < -3 puts it well clear before the logs are compared.
TEST_F(PhysicsTest, ATriggerFiresOnceEachTimeItIsEnteredAndPushesNothing) {
  Box("ground", {0, 0, 0}, {20, 1, 40});
  SceneObject& hero = Hero({0, 1.5f, 0});
  ContactLog& heroLog = hero.AddBehaviour<ContactLog>();
  SceneObject& coin = world.CreateObject("coin");
  coin.SetLocalPosition({0, 1.5f, 5});
  SphereCollider& sphere = coin.AddBehaviour<SphereCollider>();
  sphere.isTrigger = true;
  coin.AddBehaviour<TrackMover>().speed = 6;
  ContactLog& coinLog = coin.AddBehaviour<ContactLog>();

  ASSERT_TRUE(FramesUntil([&] { return coin.Position().z < -3; }));
  EXPECT_EQ(heroLog.Lines(), (Lines{"begin ground", "enter coin"}));
  EXPECT_EQ(coinLog.Lines(), Lines{"enter hero"});
  EXPECT_EQ(hero.Position().z, 0.0f);
  EXPECT_NEAR(hero.Position().x, 0.0f, 1e-4f);

  // Round again: a new entry, a new event.
  coin.SetPosition({0, 1.5f, 5});
  // FramesUntil tests its condition before running a frame, so the coin has to be back at z = 5 by
  // now; otherwise this would return at once without a second pass.
  ASSERT_TRUE(FramesUntil([&] { return coin.Position().z < -3; }));
  EXPECT_EQ(heroLog.Lines(), (Lines{"begin ground", "enter coin", "enter coin"}));
}

TEST_F(PhysicsTest, APickUpMayDeactivateTheCoinInItsHook) {
  SceneObject& hero = Hero({0, 1.5f, 0});
  // There is no ground here, so without gravity the hero stays level with the coin, which reaches
  // it after 2 units, about 20 frames.
  hero.GetBehaviour<Rigidbody>()->useGravity = false;
  ContactLog& heroLog = hero.AddBehaviour<ContactLog>();
  heroLog.onEnter = [](Collider& coin) { coin.Object().SetActive(false); };
  SceneObject& coin = world.CreateObject("coin");
  coin.SetLocalPosition({0, 1.5f, 3});
  coin.AddBehaviour<SphereCollider>().isTrigger = true;
  coin.AddBehaviour<TrackMover>().speed = 6;
  ContactLog& coinLog = coin.AddBehaviour<ContactLog>();

  Frames(60);
  EXPECT_EQ(heroLog.Lines(), Lines{"enter coin"});
  EXPECT_FALSE(coin.ActiveSelf());
  EXPECT_TRUE(coinLog.entries.empty());  // its side came second, after it had left
  // The deactivated coin no longer counts; the one left is the hero's box.
  EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(PhysicsTest, RunningOffTheEndOfMovingGroundEndsTheContactWithoutDragOrLaunch) {
  // The ground runs from z = -2 to z = 18 and moves towards -z like the track, by its transform.
  SceneObject& ground = Box("ground", {0, 0, 8}, {4, 1, 20});
  SceneObject& hero = Hero({0, 1.55f, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  ASSERT_TRUE(FramesUntil([&] { return log.First("begin", "ground") != nullptr; }));
  Frames(10);
  // The resting height is taken after ten frames on still ground, before the mover is added, so
  // that it can serve as the reference while the ground slides.
  const float restY = hero.Position().y;
  ground.AddBehaviour<TrackMover>().speed = 6;

  // Longer than the two seconds after which a resting body falls asleep.
  int frames = 0;
  // The far end has to travel from z = 18 to -0.5, which is 18.5 / 6, or about 3.1 seconds and 185
  // frames. The limit of 400 only stops a contact that never ends.
  while (log.First("end", "ground") == nullptr && frames++ < 400) {
    world.Frame(kFrame);
    ASSERT_EQ(hero.Position().z, 0.0f);
    ASSERT_NEAR(hero.Position().x, 0.0f, 1e-3f) << "dragged";
    // The height is not checked in the frame that logs the end, because the hero may already have
    // begun to fall in it.
    if (log.First("end", "ground") == nullptr) {
      ASSERT_NEAR(hero.Position().y, restY, 0.02f) << "launched or sunk at frame " << frames;
    }
  }
  ASSERT_NE(log.First("end", "ground"), nullptr);
  // It ended at the first step after the far end of the ground passed the hero's back face
  // (z = -0.5); the ground moves once a frame, and one frame in six has no step.
  float end = ground.Position().z + 10;
  EXPECT_LT(end, -0.5f);
  EXPECT_GT(end, -0.5f - 6 * (2 * kFrame + Time::kFixedDeltaTime));
  EXPECT_EQ(log.Lines(), (Lines{"begin ground", "end ground"}));

  Frames(30);
  EXPECT_LT(hero.Position().y, restY - 0.5f);  // falling
  // Z is frozen, so the ground sliding past must leave no speed behind in that direction either.
  EXPECT_EQ(hero.GetBehaviour<Rigidbody>()->Velocity().z, 0.0f);
}

TEST_F(PhysicsTest, TheLayerMatrixStopsContacts) {
  int heroLayer = world.NameToLayer("ZNV-Hero");
  int barrier = world.NameToLayer("ZNV-Barrier");
  // The pair is set in one order and read back in both, so the matrix has to be symmetric. The
  // other two checks show that neither layer is cut off from the rest.
  physics.SetLayerCollision(heroLayer, barrier, false);
  EXPECT_FALSE(physics.LayersCollide(heroLayer, barrier));
  EXPECT_FALSE(physics.LayersCollide(barrier, heroLayer));
  EXPECT_TRUE(physics.LayersCollide(heroLayer, world.NameToLayer("ZNV-Terrain")));
  EXPECT_TRUE(physics.LayersCollide(barrier, barrier));

  Box("ground", {0, 0, 0}, {10, 1, 10});
  // The plate's top is at 3.25 and the hero's soles start at 4, so the fall to the ground leads
  // right through it.
  Box("plate", {0, 3, 0}, {4, 0.5f, 4}, "ZNV-Barrier");
  SceneObject& hero = Hero({0, 5, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  ASSERT_TRUE(FramesUntil([&] { return log.First("begin", "ground") != nullptr; }));
  EXPECT_EQ(log.Lines(), Lines{"begin ground"});  // straight through the plate
  Frames(30);
  EXPECT_NEAR(hero.Position().y, 1.5f, 0.02f);
}

TEST_F(PhysicsTest, AChangeOfLayerCountsFromTheNextStep) {
  physics.SetLayerCollision(world.NameToLayer("ZNV-Hero"), world.NameToLayer("ZNV-Barrier"), false);
  Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& plate = Box("plate", {0, 3, 0}, {4, 0.5f, 4}, "ZNV-Barrier");
  SceneObject& hero = Hero({0, 5, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  // Five frames are too short for the soles to fall from 4 to the plate's top at 3.25, so the
  // layer changes while the two are still apart.
  Frames(5);
  plate.SetLayer(world.NameToLayer("ZNV-Terrain"));  // the plate turns solid for the hero
  ASSERT_TRUE(FramesUntil([&] { return !log.entries.empty(); }));
  EXPECT_EQ(log.Lines(), Lines{"begin plate"});
  Frames(30);
  // The plate's top at 3 + 0.25 plus half the hero's height gives 4.25.
  EXPECT_NEAR(hero.Position().y, 4.25f, 0.02f);
}

// The boxes overlap by 1.5 along x from the start, but neither object has a Rigidbody. With b as a
// trigger, neither a contact nor a trigger event may come of it.
TEST_F(PhysicsTest, StillCollidersNeverMeetEachOther) {
  SceneObject& a = Box("a", {0, 0, 0}, {2, 2, 2});
  SceneObject& b = Box("b", {0.5f, 0, 0}, {2, 2, 2});
  b.GetBehaviour<BoxCollider>()->isTrigger = true;
  ContactLog& logA = a.AddBehaviour<ContactLog>();
  ContactLog& logB = b.AddBehaviour<ContactLog>();
  Frames(10);
  EXPECT_TRUE(logA.entries.empty());
  EXPECT_TRUE(logB.entries.empty());
}

// A collider leaves while the hero stands on the ground: the side that stays hears the end.
struct LeavingCase {
  const char* name;
  // Called once between two frames, after the landing and ten frames of rest, not from inside a
  // contact hook.
  std::function<void(World&, SceneObject& ground, SceneObject& hero)> leave;
  // The complete log expected on the hero's side, from the landing on; the next field is the same
  // for the ground.
  Lines hero;
  Lines ground;
  // Whether the hero has dropped more than 0.2 below its resting height 20 frames after the
  // change.
  bool heroFalls;
};

class LeavingDuringAContact : public PhysicsTest,
                              public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingDuringAContact, EndsTheContactForTheSideThatStays) {
  const LeavingCase& c = GetParam();
  SceneObject& ground = Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& hero = Hero({0, 1.55f, 0});
  ContactLog& heroLog = hero.AddBehaviour<ContactLog>();
  ContactLog& groundLog = ground.AddBehaviour<ContactLog>();
  ASSERT_TRUE(FramesUntil([&] { return !heroLog.entries.empty(); }));
  Frames(10);
  float restY = hero.Position().y;

  c.leave(world, ground, hero);
  Frames(20);
  EXPECT_EQ(heroLog.Lines(), c.hero);
  EXPECT_EQ(groundLog.Lines(), c.ground);
  // Both outcomes are tested: a hero that should fall and does not fails here, and so does one
  // that should stay and falls.
  EXPECT_EQ(hero.Position().y < restY - 0.2f, c.heroFalls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeavingDuringAContact,
    ::testing::Values(LeavingCase{"GroundDeactivated",
                                  [](World&, SceneObject& ground, SceneObject&) {
                                    // The side that left gets no end, so the ground's log stops at
                                    // its begin.
                                    ground.SetActive(false);
                                  },
                                  {"begin ground", "end ground"},
                                  {"begin hero"},
                                  true},
                      LeavingCase{"GroundColliderDisabled",
                                  [](World&, SceneObject& ground, SceneObject&) {
                                    // The object stays active and its ContactLog stays enabled,
                                    // but the result is the same as with the whole object switched
                                    // off.
                                    ground.GetBehaviour<BoxCollider>()->SetEnabled(false);
                                  },
                                  {"begin ground", "end ground"},
                                  {"begin hero"},
                                  true},
                      LeavingCase{"HeroColliderDisabled",
                                  [](World&, SceneObject&, SceneObject& hero) {
                                    // The body is still simulated without its box, so the hero
                                    // falls through the ground.
                                    hero.GetBehaviour<BoxCollider>()->SetEnabled(false);
                                  },
                                  {"begin ground"},
                                  {"begin hero", "end hero"},
                                  true},
                      LeavingCase{"HeroBodyDisabled",
                                  // Its box stays but is still now, and two still colliders never
                                  // meet: the contact ends at the next step, heard by both sides.
                                  [](World&, SceneObject&, SceneObject& hero) {
                                    // With the body off nothing moves the hero, which is why this
                                    // is the one case where it does not fall.
                                    hero.GetBehaviour<Rigidbody>()->SetEnabled(false);
                                  },
                                  {"begin ground", "end ground"},
                                  {"begin hero", "end hero"},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ADestroyedPartnerEndsTheContactWithNoColliderLeft) {
  SceneObject& ground = Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& hero = Hero({0, 1.55f, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  ASSERT_TRUE(FramesUntil([&] { return !log.entries.empty(); }));
  // The local reference must not be used from here on. The log cannot reach the object either and
  // writes "(gone)" in place of its name.
  world.Destroy(ground);
  Frames(5);
  ASSERT_EQ(log.Lines(), (Lines{"begin ground", "end (gone)"}));
  EXPECT_FALSE(log.entries.back().otherColliderKnown);
  EXPECT_EQ(physics.ColliderCount(), 1u);
}

// The hook runs after the entry is written, so "begin plate" comes before the end that it causes.
// The plate is merely inactive, not destroyed, so that end still carries its name.
TEST_F(PhysicsTest, AHookMayDeactivateWhatItLandedOn) {
  Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& plate = Box("plate", {0, 3, 0}, {4, 0.5f, 4});
  SceneObject& hero = Hero({0, 5, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  log.onBegin = [&](const Contact& contact) {
    // The hook also runs for the landing on the ground, which the comparison with the plate leaves
    // alone.
    if (SceneObject* other = contact.other.Get(); other == &plate) other->SetActive(false);
  };
  ASSERT_TRUE(FramesUntil([&] { return log.First("begin", "ground") != nullptr; }));
  EXPECT_EQ(log.Lines(), (Lines{"begin plate", "end plate", "begin ground"}));
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersTakeNoPart) {
  Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& off = Box("off", {0, 3, 0}, {4, 0.5f, 4});
  off.SetActive(false);
  SceneObject& disabled = Box("disabled", {0, 4, 0}, {4, 0.5f, 4});
  disabled.GetBehaviour<BoxCollider>()->SetEnabled(false);
  SceneObject& hero = Hero({0, 6, 0});
  ContactLog& log = hero.AddBehaviour<ContactLog>();
  // Just the ground and the hero count; the other two boxes are already out before the first
  // frame.
  EXPECT_EQ(physics.ColliderCount(), 2u);
  ASSERT_TRUE(FramesUntil([&] { return !log.entries.empty(); }));
  EXPECT_EQ(log.Lines(), Lines{"begin ground"});
  // The mask leaves out the hero but not the two idle boxes, which are on the terrain layer too.
  // If they took part, the ray would stop at one of them above the ground.
  auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, kUnbounded, physics.MaskOf({"ZNV-Terrain"}));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Object().Name(), "ground");
}

TEST_F(PhysicsTest, AnInstantiatedCopyIsSimulatedOnItsOwn) {
  SceneObject& crate = world.CreateTemplate("crate");
  crate.AddBehaviour<BoxCollider>();
  Rigidbody& crateBody = crate.AddBehaviour<Rigidbody>();
  crateBody.freezeRotationX = crateBody.freezeRotationY = crateBody.freezeRotationZ = true;
  crate.AddBehaviour<ContactLog>();
  EXPECT_EQ(physics.BodyCount(), 0u);  // a template takes no part
  Box("ground", {0, 0, 0}, {20, 1, 20});

  SceneObject& a = world.Instantiate(crate);
  a.SetPosition({-3, 4, 0});
  SceneObject& b = world.Instantiate(crate);
  b.SetPosition({3, 2, 0});
  EXPECT_EQ(physics.BodyCount(), 2u);
  // One copy is pushed along z while the other is left alone, so a body shared between them would
  // show in the positions.
  b.GetBehaviour<Rigidbody>()->SetVelocity({0, 0, 3});
  Frames(90);
  ExpectNear(a.Position(), {-3, 1, 0}, 0.02f);
  EXPECT_GT(b.Position().z, 0.5f);
  EXPECT_EQ(a.GetBehaviour<ContactLog>()->Lines(), Lines{"begin ground"});
  EXPECT_EQ(b.GetBehaviour<ContactLog>()->Lines(), Lines{"begin ground"});

  // A copy of a live body starts at rest with a body of its own.
  b.GetBehaviour<Rigidbody>()->SetVelocity({0, 0, 3});
  // The source has a speed of 3 at this moment, so a speed of zero in the copy shows that it was
  // not carried over.
  SceneObject& c = world.Instantiate(b);
  EXPECT_EQ(c.GetBehaviour<Rigidbody>()->Velocity(), (Vector3{0, 0, 0}));
  c.SetPosition({0, 5, -6});
  // Emptied so that the comparison at the end covers only the landing that follows.
  c.GetBehaviour<ContactLog>()->entries.clear();
  Vector3 aBefore = a.Position();
  Frames(90);
  ExpectNear(c.Position(), {0, 1, -6}, 0.02f);
  ExpectNear(a.Position(), aBefore, 1e-4f);
  EXPECT_EQ(c.GetBehaviour<ContactLog>()->Lines(), Lines{"begin ground"});
  EXPECT_EQ(physics.BodyCount(), 3u);
}

TEST_F(PhysicsTest, ContactsOfAChildColliderReachTheBodyAndTheChild) {
  Box("ground", {0, 0, 0}, {10, 1, 10});
  SceneObject& hero = world.CreateObject("hero");
  hero.SetLocalPosition({0, 0.6f, 0});
  Rigidbody& body = hero.AddBehaviour<Rigidbody>();
  body.freezePositionZ = true;
  body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
  ContactLog& heroLog = hero.AddBehaviour<ContactLog>();
  SceneObject& shape = world.CreateObject("collider", &hero);
  // The box is centred 1 above the parent and is 2 high, so the hero's origin lies at its soles.
  // It therefore rests at y = 0.5, not at 1.5 like the body from Hero.
  shape.SetLocalPosition({0, 1, 0});
  shape.AddBehaviour<BoxCollider>().size = {1, 2, 1};
  ContactLog& shapeLog = shape.AddBehaviour<ContactLog>();

  ASSERT_TRUE(FramesUntil([&] { return !heroLog.entries.empty(); }));
  EXPECT_EQ(heroLog.Lines(), Lines{"begin ground"});
  EXPECT_EQ(shapeLog.Lines(), Lines{"begin ground"});
  EXPECT_EQ(shape.GetBehaviour<BoxCollider>()->AttachedRigidbody(), &body);
  Frames(30);
  EXPECT_NEAR(hero.Position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, OfABodyWithTwoCollidersTheOneThatTouchedIsNamed) {
  // The step covers x from 0.5 to 1.5. The right foot at x = 1 stands squarely on it, and the left
  // one at x = -1 has nothing below.
  Box("step", {1, 0, 0}, {1, 1, 4});  // under the right foot only
  SceneObject& hero = world.CreateObject("hero");
  hero.SetLocalPosition({0, 1.2f, 0});
  Rigidbody& body = hero.AddBehaviour<Rigidbody>();
  body.freezePositionZ = true;
  body.freezePositionX = true;
  // Held up on one side, the body would tip without this, and the left foot could drop and touch
  // something.
  body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
  std::vector<std::string> touched;
  ContactLog& heroLog = hero.AddBehaviour<ContactLog>();
  heroLog.onBegin = [&](const Contact& contact) {
    // The hook runs on the parent, which has no collider of its own, so thisCollider has to name
    // the foot that touched.
    touched.push_back(contact.thisCollider->Object().Name());
  };
  ContactLog* logs[2];
  const char* names[2] = {"left", "right"};
  for (int i = 0; i < 2; ++i) {
    SceneObject& foot = world.CreateObject(names[i], &hero);
    foot.SetLocalPosition({i == 0 ? -1.0f : 1.0f, 0, 0});
    foot.AddBehaviour<BoxCollider>();
    logs[i] = &foot.AddBehaviour<ContactLog>();
  }
  ASSERT_TRUE(FramesUntil([&] { return !heroLog.entries.empty(); }));
  // Further frames give a late contact of the left foot the chance to show up before the lists are
  // compared.
  Frames(20);
  EXPECT_EQ(touched, std::vector<std::string>{"right"});
  EXPECT_TRUE(logs[0]->entries.empty());
  EXPECT_EQ(logs[1]->Lines(), Lines{"begin step"});
  EXPECT_NEAR(hero.Position().y, 1.0f, 0.02f);
}

}  // namespace
}  // namespace tramvolta::platform
