// Ray casts and sphere overlaps: the ground search under the hero, layer masks, triggers,
// shapes placed by rotation and scale, and what a query sees of objects moved this frame.
#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/shape_geometry.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

using Names = std::vector<std::string>;

// Keeps the order of the list, so comparing the names also checks the order in which a query
// answers.
Names NamesOf(const std::vector<Collider*>& colliders) {
  Names names;
  for (const Collider* c : colliders)
    names.push_back(c->Object().Name());
  return names;
}

class QueryTest : public PhysicsTest {
 protected:
  // Sizes stay at their defaults, and the numbers in the tests depend on them: a box of side 1, a
  // sphere of radius 0.5, and an upright capsule of radius 0.5 and height 2.
  SceneObject& Shape(const std::string& name, const Vector3& position, ShapeKind kind,
                     const std::string& layer = "ZNV-Terrain", bool trigger = false) {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(world.NameToLayer(layer));
    o.SetLocalPosition(position);
    Collider* collider = nullptr;
    switch (kind) {
      case ShapeKind::box:
        collider = &o.AddBehaviour<BoxCollider>();
        break;
      case ShapeKind::sphere:
        collider = &o.AddBehaviour<SphereCollider>();
        break;
      case ShapeKind::capsule:
        collider = &o.AddBehaviour<CapsuleCollider>();
        break;
    }
    collider->isTrigger = trigger;
    return o;
  }

  // The hero's ground search: cast down, restart just below each hit.
  std::vector<std::pair<std::string, float>> CastDownThrough(Vector3 from, QueryTriggers triggers) {
    std::vector<std::pair<std::string, float>> hits;
    // Six rounds are more than any stack here needs; the limit ends the search if a ray keeps
    // meeting the same collider.
    for (int i = 0; i < 6; ++i) {
      auto hit = physics.Raycast(from, {0, -1, 0}, kUnbounded, kAllLayers, triggers);
      if (!hit) break;
      hits.emplace_back(hit->collider->Object().Name(), hit->point.y);
      EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
      // The new start lies inside the shape just hit, and a ray does not report a shape that it
      // starts in. After a hit at 6.5 the next ray starts at 6.4 and goes on to whatever lies
      // below.
      from = hit->point - Vector3{0, 0.1f, 0};
    }
    return hits;
  }
};

TEST_F(QueryTest, ARayRestartedBelowEachHitMeetsEveryStackedColliderInTurn) {
  Shape("box", {0, 0, 0}, ShapeKind::box);          // top at 0.5
  Shape("capsule", {0, 3, 0}, ShapeKind::capsule);  // top at 4
  Shape("coin", {0, 5, 0}, ShapeKind::sphere, "Default", true);
  Shape("sphere", {0, 6, 0}, ShapeKind::sphere);  // top at 6.5

  auto solid = CastDownThrough({0, 10, 0}, QueryTriggers::ignore);
  ASSERT_EQ(solid.size(), 3u);
  EXPECT_EQ(solid[0].first, "sphere");
  EXPECT_NEAR(solid[0].second, 6.5f, 1e-4f);
  EXPECT_EQ(solid[1].first, "capsule");
  EXPECT_NEAR(solid[1].second, 4.0f, 1e-4f);
  EXPECT_EQ(solid[2].first, "box");
  EXPECT_NEAR(solid[2].second, 0.5f, 1e-4f);

  // The coin's top is at 5.5, so with triggers included it comes second, between the sphere and
  // the capsule.
  auto all = CastDownThrough({0, 10, 0}, QueryTriggers::include);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[1].first, "coin");
  EXPECT_NEAR(all[1].second, 5.5f, 1e-4f);
}

TEST_F(QueryTest, RaysKeepToTheirMaskTheirLengthAndTheirStart) {
  Shape("roof", {0, 5, 0}, ShapeKind::box, "ZNV-Barrier");
  Shape("ground", {0, 0, 0}, ShapeKind::box);
  LayerMask terrain = physics.MaskOf({"ZNV-Terrain"});
  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    const char* expected;  // nullptr: no hit
    // Not looked at when no hit is expected.
    float distance;
  };
  // The roof spans y from 4.5 to 5.5 and the ground from -0.5 to 0.5. From y = 10 that gives 4.5
  // to the roof and 9.5 to the ground, and a length of exactly 4.5 still hits. With the direction
  // {0, -7, 0} the distance stays 4.5, so it is measured in world units and not in multiples of
  // the direction.
  const Case cases[] = {
      {"closest first", {0, 10, 0}, {0, -1, 0}, kUnbounded, kAllLayers, "roof", 4.5f},
      {"masked out", {0, 10, 0}, {0, -1, 0}, kUnbounded, terrain, "ground", 9.5f},
      {"too short", {0, 10, 0}, {0, -1, 0}, 4.0f, kAllLayers, nullptr, 0},
      {"just long enough", {0, 10, 0}, {0, -1, 0}, 4.5f, kAllLayers, "roof", 4.5f},
      {"any length of direction", {0, 10, 0}, {0, -7, 0}, kUnbounded, kAllLayers, "roof", 4.5f},
      {"starting inside", {0, 5, 0}, {0, -1, 0}, kUnbounded, kAllLayers, "ground", 4.5f},
      {"upwards from inside", {0, 0, 0}, {0, 1, 0}, kUnbounded, kAllLayers, "roof", 4.5f},
      {"away from all", {0, 10, 0}, {0, 1, 0}, kUnbounded, kAllLayers, nullptr, 0},
      {"no direction", {0, 10, 0}, {0, 0, 0}, kUnbounded, kAllLayers, nullptr, 0},
      {"not a number", {NAN, 10, 0}, {0, -1, 0}, kUnbounded, kAllLayers, nullptr, 0},
      {"negative length", {0, 10, 0}, {0, -1, 0}, -1, kAllLayers, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = physics.Raycast(c.origin, c.direction, c.maxDistance, c.mask);
    if (c.expected == nullptr) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Object().Name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
  }
}

TEST_F(QueryTest, ShapesFollowRotationAndLossyScale) {
  SceneObject& beam = Shape("beam", {0, 0, 0}, ShapeKind::box);
  beam.GetBehaviour<BoxCollider>()->size = {4, 1, 1};
  // After the turn the beam reaches from -2 to 2 along z and just 0.5 to each side along x.
  beam.SetLocalEulerAngles({0, 90, 0});  // its long side now runs along z
  SceneObject& parent = world.CreateObject("parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  // The parent's scale of 2 applies to the offset, the centre and the radius: the object is at y =
  // 2, its centre at 2 + 0.5 · 2 = 3, and the radius is 1. Its top is at y = 4 and its near side
  // at x = 9.
  SceneObject& ball = world.CreateObject("ball", &parent);
  ball.SetLocalPosition({0, 1, 0});
  SphereCollider& sphere = ball.AddBehaviour<SphereCollider>();
  sphere.centre = {0, 0.5f, 0};  // local, so scaled too: the centre is at y = 3
  SceneObject& pole = Shape("pole", {-10, 0, 0}, ShapeKind::capsule);
  pole.GetBehaviour<CapsuleCollider>()->direction = CapsuleDirection::x;
  // The height includes the round caps, so the pole reaches from x = -13 to -7.
  pole.GetBehaviour<CapsuleCollider>()->height = 6;

  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    const char* expected;
    Vector3 point;
    Vector3 normal;
  };
  const Case cases[] = {
      {"beam end", {5, 0, 1.5f}, {-1, 0, 0}, "beam", {0.5f, 0, 1.5f}, {1, 0, 0}},
      {"beam narrow across x", {1.5f, 5, 0}, {0, -1, 0}, nullptr, {}, {}},
      {"scaled ball top", {10, 10, 0}, {0, -1, 0}, "ball", {10, 4, 0}, {0, 1, 0}},
      {"scaled ball side", {0, 3, 0}, {1, 0, 0}, "ball", {9, 3, 0}, {-1, 0, 0}},
      {"capsule cap", {-20, 0, 0}, {1, 0, 0}, "pole", {-13, 0, 0}, {-1, 0, 0}},
      {"capsule side", {-11, 5, 0}, {0, -1, 0}, "pole", {-11, 0.5f, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = physics.Raycast(c.origin, c.direction);
    if (c.expected == nullptr) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->Object().Name(), c.expected);
    ExpectNear(hit->point, c.point);
    ExpectNear(hit->normal, c.normal);
  }
  EXPECT_FALSE(physics.Raycast({5, 0, 2.6f}, {-1, 0, 0}).has_value());  // past the beam's end
}

TEST_F(QueryTest, SphereOverlapsKeepToTheirMaskAndTakeTriggersOnRequest) {
  Shape("near barrier", {3, 0, 0}, ShapeKind::box, "ZNV-Barrier");
  Shape("far barrier", {20, 0, 0}, ShapeKind::box, "ZNV-Barrier");
  // Its nearest point is exactly 5 away, the radius used below, so a mere touch counts as an
  // overlap.
  Shape("touching barrier", {0, 0, 5.5f}, ShapeKind::box, "ZNV-Barrier");  // face at z = 5
  Shape("ground", {0, -1, 0}, ShapeKind::box);
  Shape("coin", {0, 1, 2}, ShapeKind::sphere, "Default", true);
  // The cylinder's side is at x = -4.9, just inside the radius of 5, although the centre is
  // outside it.
  Shape("capsule barrier", {-5.4f, 0, 0}, ShapeKind::capsule, "ZNV-Barrier");

  LayerMask barrier = physics.MaskOf({"ZNV-Barrier"});
  struct Case {
    const char* name;
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    Names expected;
  };
  // Expected names stand in the order in which the shapes were created above, not by distance.
  // With radius 1 only the ground qualifies, 0.5 away; the coin's surface is about 1.7 away.
  const Case cases[] = {
      {"barriers",
       5,
       barrier,
       QueryTriggers::include,
       {"near barrier", "touching barrier", "capsule barrier"}},
      {"all layers, in joining order",
       5,
       kAllLayers,
       QueryTriggers::include,
       {"near barrier", "touching barrier", "ground", "coin", "capsule barrier"}},
      {"without triggers",
       5,
       kAllLayers,
       QueryTriggers::ignore,
       {"near barrier", "touching barrier", "ground", "capsule barrier"}},
      {"small", 1, kAllLayers, QueryTriggers::include, {"ground"}},
      {"negative", -1, kAllLayers, QueryTriggers::include, {}},
  };
  // The caller's list, reused from case to case as a query every step reuses it, holds
  // exactly each answer.
  std::vector<Collider*> found;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NamesOf(physics.OverlapSphere({0, 0, 0}, c.radius, c.mask, c.triggers)), c.expected);
    // The list still holds the previous case's answer here, so the query has to replace it instead
    // of adding to it. The last case shows this best: it must leave the list empty after "ground".
    physics.OverlapSphere({0, 0, 0}, c.radius, found, c.mask, c.triggers);
    EXPECT_EQ(NamesOf(found), c.expected);
  }
  test_support::WarningCapture warnings;
  // The unknown name adds no layer to the mask and costs one warning; the known name beside it
  // still counts.
  EXPECT_EQ(physics.MaskOf({"ZNV-Barrier", "no such layer"}), barrier);
  EXPECT_EQ(warnings.lines,
            std::vector<std::string>{"physics: no layer is named \"no such layer\""});
}

TEST_F(QueryTest, AColliderPlacedAtNoNumberStaysWhereItWasAndSaysSo) {
  test_support::WarningCapture warnings;
  SceneObject& block = Shape("block", {0, 0, 0}, ShapeKind::box);
  Shape("ground", {0, -5, 0}, ShapeKind::box);
  // The scene object accepts the value, but the physics side keeps the last valid place, so the
  // ray down at x = 0 still meets the block.
  block.SetPosition({NAN, 0, 0});
  Frames(3);
  auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider->Object().Name(), "block");
  ASSERT_EQ(warnings.lines.size(), 1u);  // once, not every step
  EXPECT_NE(warnings.lines[0].find("\"block\""), std::string::npos);

  // A hero body placed at no number does not take the world down with it.
  SceneObject& hero = Hero({0, 3, 0});
  // These frames give the body and its collider a valid place before the position turns infinite.
  Frames(3);
  hero.SetPosition({0, INFINITY, 0});
  Frames(3);
  ASSERT_EQ(warnings.lines.size(), 3u);  // its body, and its collider
  EXPECT_NE(warnings.lines[1].find("\"hero\""), std::string::npos);
  EXPECT_NE(warnings.lines[2].find("\"hero\""), std::string::npos);
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}).has_value());
}

TEST_F(QueryTest, QueriesSeeMovesFromTheNextFrameOrAtOnceAfterASync) {
  SceneObject& block = Shape("block", {0, 0, 0}, ShapeKind::box);
  // No frame has run yet, so a query already finds a collider that was only just added.
  ASSERT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}).has_value());
  block.SetPosition({0, 0, 10});
  // Without this call the test would depend on when the move is taken over, as no frame runs
  // between the move and the ray.
  physics.SyncTransforms();
  EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}).has_value());

  block.SetPosition({0, 0, 0});
  world.Frame(kFrame);
  EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}).has_value());
}

TEST(ShapeGeometry, PlacementMatchesTheSceneObjectsOwnWorldValues) {
  World world;
  SceneObject& a = world.CreateObject("a");
  a.SetLocalPosition({1, 2, 3});
  a.SetLocalEulerAngles({10, 70, 5});
  a.SetLocalScale({1, 2, 3});
  SceneObject& b = world.CreateObject("b", &a);
  b.SetLocalPosition({-4, 0.5f, 2});
  b.SetLocalEulerAngles({0, 33, 80});
  // The first object has no parent, so its local values are also its world values and can start
  // the chain.
  WorldPose pa{a.LocalPosition(), a.LocalRotation(), a.LocalScale()};
  WorldPose pb = PlaceChild(pa, b);
  // Compared with EXPECT_EQ and not with a tolerance, so PlaceChild has to reach the same values
  // as the scene object itself, even under uneven scale and a turn about three axes.
  EXPECT_EQ(pb.position, b.Position());
  EXPECT_EQ(pb.rotation, b.Rotation());
  EXPECT_EQ(pb.scale, b.LossyScale());
}

TEST(ShapeGeometry, ACapsuleShorterThanItsWidthIsASphere) {
  LocalShape capsule;
  capsule.kind = ShapeKind::capsule;
  capsule.radius = 1;
  capsule.height = 1;
  PlacedShape placed = PlaceShape(capsule, WorldPose{});
  // The two caps alone need a height of 2, more than the 1 given, so the straight part is held at
  // zero instead of going negative. What is left is a sphere of radius 1, hit at 5 - 1 = 4.
  EXPECT_EQ(placed.halfSegment, 0.0f);
  auto hit = IntersectRay(placed, {0, 5, 0}, {0, -1, 0}, kUnbounded);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.0f, 1e-5f);
}

}  // namespace
}  // namespace tramvolta::platform
