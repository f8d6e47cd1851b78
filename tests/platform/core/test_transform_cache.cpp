// Scene objects keep their world placement and matrix between reads. After every kind of
// change, each object's world values must equal what its locals give when composed down
// from the root afresh, bit for bit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

// Checks the kept world values of scene objects against a slow, independent calculation. Each case
// builds a small tree, reads all its world values so that they are held, makes one change, then
// walks the world and compares every object reached with values composed from the locals alone.
// The read before the change matters: values never read could not be found stale afterwards.
// Comparisons are exact except in the reparenting test, which goes through a parent's inverse
// placement and so allows a small tolerance.
struct Fresh {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
  Matrix4 matrix;
};

// The world values worked out from the locals alone, the long way round.
Fresh ComposeFromRoot(const SceneObject& o) {
  // Serves both outcomes: for a root it is already the world matrix, for a child it is the
  // right-hand factor under the parent's matrix.
  Matrix4 local = Matrix4::Placement(o.LocalPosition(), o.LocalRotation(), o.LocalScale());
  const SceneObject* parent = o.Parent();
  if (parent == nullptr) return {o.LocalPosition(), o.LocalRotation(), o.LocalScale(), local};
  Fresh p = ComposeFromRoot(*parent);
  // Scales multiply component by component, with no regard to the turns between them. In the tree
  // below, c gets (2, 1, 1) * (1, 1, 1) * (1, 3, 0.5) = (2, 3, 0.5). Since results are compared
  // exactly, even regrouping these operations could change the last bits and fail the tests.
  return {p.position + p.rotation * Scale(p.scale, o.LocalPosition()),
          (p.rotation * o.LocalRotation()).Normalized(), Scale(p.scale, o.LocalScale()),
          p.matrix * local};
}

// Visits a parent before its children. Templates are not among the roots, so only their
// instantiated copies are reached.
void ForEachObject(const World& world, const std::function<void(const SceneObject&)>& visit) {
  std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
    visit(o);
    for (const ObjectHandle& child : o.Children()) {
      if (const SceneObject* c = child.Get()) walk(*c);
    }
  };
  for (const ObjectHandle& root : world.Roots()) {
    if (const SceneObject* r = root.Get()) walk(*r);
  }
}

// Reads everything, so that the change that follows meets fresh values.
void ReadAll(const World& world) {
  // Position and matrix are both read because either can be fresh while the other is stale; some
  // cases below depend on that difference.
  ForEachObject(world, [](const SceneObject& o) {
    (void)o.Position();
    (void)o.LocalToWorldMatrix();
  });
}

void ExpectNoneStale(const World& world, const std::string& name) {
  ForEachObject(world, [&](const SceneObject& o) {
    SCOPED_TRACE(name + ", object \"" + o.Name() + "\"");
    Fresh want = ComposeFromRoot(o);
    EXPECT_EQ(o.Position(), want.position);
    EXPECT_EQ(o.Rotation(), want.rotation);
    EXPECT_EQ(o.LossyScale(), want.scale);
    EXPECT_EQ(o.LocalToWorldMatrix().m, want.matrix.m);
    Vector3 p{1, 2, 3};
    // The point is held to position, rotation and scale, not to the matrix. With turns below
    // uneven scales the two can give different results.
    EXPECT_EQ(o.TransformPoint(p), want.position + want.rotation * Scale(want.scale, p));
  });
}

// A chain five deep with turns and uneven scales, a side branch, and a second root.
struct Tree {
  // Locals are set after each object is attached, so they are relative to the parent: a at (5, 0,
  // 2) under root at (0, 0, 40) stands at (5, 0, 42).
  explicit Tree(World& world) {
    root = &world.CreateObject("root");
    root->SetLocalPosition({0, 0, 40});
    a = &world.CreateObject("a", root);
    a->SetLocalPosition({5, 0, 2});
    a->SetLocalEulerAngles({0, 30, 0});
    a->SetLocalScale({2, 1, 1});
    b = &world.CreateObject("b", a);
    b->SetLocalPosition({0, 1, 3});
    b->SetLocalEulerAngles({10, 0, 45});
    c = &world.CreateObject("c", b);
    c->SetLocalPosition({1, 1, 1});
    c->SetLocalScale({1, 3, 0.5f});
    d = &world.CreateObject("d", c);
    d->SetLocalPosition({-2, 0, 4});
    d->SetLocalEulerAngles({0, 0, 90});
    side = &world.CreateObject("side", a);
    side->SetLocalPosition({0, 2, 0});
    other = &world.CreateObject("other");
    other->SetLocalPosition({-5, 1, 0});
    other->SetLocalEulerAngles({0, 90, 0});
    other->SetLocalScale({0.5f, 0.5f, 0.5f});
  }
  // Plain pointers to objects that belong to the world. A change that destroys one leaves its
  // pointer unusable.
  SceneObject* root;
  SceneObject* a;
  SceneObject* b;
  SceneObject* c;
  SceneObject* d;
  SceneObject* side;
  SceneObject* other;
};

struct Change {
  std::string name;
  std::function<void(World&, Tree&)> apply;
};

// To cover another kind of change, add an entry here; its name appears in the trace of a failure.
TEST(TransformCache, WorldValuesAreNeverStaleAfterAChange) {
  const std::vector<Change> changes = {
      {"move the root, read a great-grandchild",
       [](World&, Tree& t) {
         t.root->SetLocalPosition({1, 2, 3});
       }},
      {"move the root twice between reads",
       [](World&, Tree& t) {
         t.root->SetLocalPosition({1, 2, 3});
         // The second write meets descendants that nobody has read since the first one.
         t.root->SetLocalPosition({4, 5, 6});
       }},
      {"turn a middle object",
       [](World&, Tree& t) {
         t.b->SetLocalEulerAngles({0, 120, 0});
       }},
      {"turn by a quaternion",
       [](World&, Tree& t) {
         t.a->SetLocalRotation(Quaternion::AngleAxis(33, {1, 1, 0}));
       }},
      {"scale a middle object",
       [](World&, Tree& t) {
         t.b->SetLocalScale({3, 0.25f, 2});
       }},
      {"reparent keeping the world placement",
       [](World&, Tree& t) { t.c->SetParent(t.other, true); }},
      {"reparent keeping the local placement",
       [](World&, Tree& t) { t.c->SetParent(t.other, false); }},
      {"reparent to no parent", [](World&, Tree& t) { t.b->SetParent(nullptr, true); }},
      {"reparent a root under a deep object",
       [](World&, Tree& t) { t.other->SetParent(t.d, false); }},
      {"world position of a deep child",
       [](World&, Tree& t) {
         // A world setter has to work back to a local value through the parents. The check then
         // composes from that local, so the two must agree exactly.
         t.d->SetPosition({7, 8, 9});
       }},
      {"world rotation of a deep child",
       [](World&, Tree& t) {
         t.c->SetRotation(Quaternion::Euler({0, 45, 10}));
       }},
      {"world angles of a root",
       [](World&, Tree& t) {
         t.root->SetEulerAngles({0, 15, 0});
       }},
      {"world position, then the parent moves",
       [](World&, Tree& t) {
         t.c->SetPosition({1, 1, 1});
         // The world position given to c is not a pin: c keeps only its local placement and must
         // follow b.
         t.b->SetLocalPosition({0, 0, 0});
       }},
      {"instantiate under a moved parent",
       [](World& w, Tree& t) {
         SceneObject& piece = w.CreateTemplate("piece");
         piece.SetLocalPosition({0, 0, 2});
         w.CreateObject("coin", &piece).SetLocalPosition({1, 0, 0});
         // Makes c stale just before the copy is placed under it.
         t.b->SetLocalPosition({9, 9, 9});
         w.Instantiate(piece, t.c);
       }},
      {"instantiate, read the copy, then move its parent",
       [](World& w, Tree& t) {
         SceneObject& piece = w.CreateTemplate("piece");
         w.CreateObject("coin", &piece).SetLocalPosition({1, 0, 0});
         SceneObject& copy = w.Instantiate(piece, t.d);
         ReadAll(w);
         (void)copy.Position();
         // Object a is four levels above the copy, so the change must reach through b, c and d to
         // the copy and its coin.
         t.a->SetLocalEulerAngles({0, 0, 30});
       }},
      {"read a middle object only, then move it",
       [](World&, Tree& t) {
         t.root->SetLocalPosition({0, 5, 0});
         (void)t.b->Position();  // b and what is above it fresh, c and d still stale
         t.b->SetLocalPosition({2, 2, 2});
       }},
      {"placement read without the matrix, then a move",
       [](World&, Tree& t) {
         t.root->SetLocalPosition({0, 5, 0});
         (void)t.d->Position();  // the matrices stay stale while the placements are fresh
         t.a->SetLocalScale({1, 1, 4});
       }},
      {"matrix read without the placement, then a move",
       [](World&, Tree& t) {
         t.root->SetLocalPosition({0, 5, 0});
         (void)t.d->LocalToWorldMatrix();
         t.a->SetLocalPosition({3, 0, 0});
       }},
  };
  for (const Change& change : changes) {
    World world;
    Tree tree(world);
    // Without this read nothing would be held yet, and every later read would be right for the
    // wrong reason.
    ReadAll(world);
    change.apply(world, tree);
    ExpectNoneStale(world, change.name);
  }
}

TEST(TransformCache, ReparentingKeepsTheWorldPlacementWhenAsked) {
  World world;
  Tree tree(world);
  Vector3 before = tree.d->Position();
  tree.d->SetParent(tree.other, true);
  Vector3 after = tree.d->Position();
  EXPECT_NEAR(after.x, before.x, 1e-4f);
  EXPECT_NEAR(after.y, before.y, 1e-4f);
  EXPECT_NEAR(after.z, before.z, 1e-4f);
}

TEST(TransformCache, ObjectsLeftWhenOthersAreDestroyedStayFresh) {
  World world;
  Tree tree(world);
  ReadAll(world);
  // Takes d along with c, so neither pointer may be used after the frame below.
  world.Destroy(*tree.c);
  world.Frame(1.0f / 60.0f);
  // Moves a after its subtree has shrunk, so b and side must still be brought up to date.
  tree.a->SetLocalPosition({0, 0, 0});
  ExpectNoneStale(world, "after a destruction");
}

}  // namespace
}  // namespace tramvolta::platform
