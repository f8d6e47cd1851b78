// 2D bodies and boxes on interface elements: units and gravity, taking part and leaving
// (deactivation, destruction, copies, the simulated flag), boxes that follow their element,
// and the service's own life.
#include <gtest/gtest.h>

#include <memory>

#include "physics2d_scene.h"

namespace tramvolta::platform::physics2d_test {
namespace {

// Each test places interface elements on a canvas, advances the world by fixed steps and compares
// anchored positions, canvas rectangles, velocities or body counts with values worked out by hand.
// Motion runs from the body in the solver back to the element's anchored position, while changes
// to the element, such as a move, a new scale or deactivation, reach the solver the other way. The
// fixture sets gravity to 100 units downwards to keep the sums simple. The last test uses neither
// canvas nor gravity from the fixture, because it ends the world and the service itself.
class Bodies2D : public Physics2DScene {
 protected:
  void SetUp() override {
    canvas = &MakeCanvas();
    physics.SetGravity({0, -100});
  }

  SceneObject& Faller(const std::string& name, SceneObject& parent, float y = 600) {
    SceneObject& e = Element(name, parent, 240, y, 100, 40);
    e.AddBehaviour<Rigidbody2D>();
    e.AddBehaviour<BoxCollider2D>();
    return e;
  }

  SceneObject* canvas = nullptr;
};

// With the semi-implicit steps of Box2D a body falls g × step² × n(n + 1) / 2 in n steps.
constexpr float FallIn(int steps, float gravity) {
  // For 50 steps at gravity 100: 100 × 0.0004 × 50 × 51 / 2 = 51. The continuous formula would
  // give 50, because here each step moves by the speed already updated.
  return gravity * kStep * kStep * static_cast<float>(steps * (steps + 1)) / 2;
}

TEST_F(Bodies2D, GravityIsInCanvasUnitsWhateverTheParentsScale) {
  struct Case {
    const char* what;
    float gravityScale;
    float parentScale;
    float canvasDrop;    // after 50 steps, canvas units
    float anchoredDrop;  // the same in the parent's units
  };
  const float fall = FallIn(50, 100);  // 51 units
  for (const Case& c : {
           Case{"plain", 1, 1, fall, fall},
           Case{"double gravity", 2, 1, 2 * fall, 2 * fall},
           Case{"no gravity", 0, 1, 0, 0},
           Case{"parent scaled 2x", 1, 2, fall, fall / 2},
           Case{"parent scaled 0.5x", 1, 0.5f, fall, fall * 2},
       }) {
    SCOPED_TRACE(c.what);
    SceneObject& holder = Element("Holder", *canvas, 0, 0, 480, 800);
    holder.SetLocalScale({c.parentScale, c.parentScale, 1});
    SceneObject& body = Faller("Body", holder, 300);
    Body(body).gravityScale = c.gravityScale;
    Vector2 canvasStart = CanvasRect(body).Center();
    Steps(50);
    EXPECT_NEAR(canvasStart.y - CanvasRect(body).Center().y, c.canvasDrop, 0.05f);
    // Anchored units belong to the parent: under a parent scaled 2x, a fall of 51 canvas units
    // reads as 25.5.
    EXPECT_NEAR(300 - Rect(body).anchoredPosition.y, c.anchoredDrop, 0.05f);
    EXPECT_NEAR(CanvasRect(body).Center().x, canvasStart.x, 1e-3f);
    world.Destroy(holder);
    // One step after the destruction, so that the next case starts without this case's body.
    Steps(1);
  }
}

TEST_F(Bodies2D, DragSlowsTheFall) {
  SceneObject& plain = Faller("Plain", *canvas);
  SceneObject& dragged = Faller("Dragged", *canvas);
  // Both fallers are created at the same spot. Moved before the first step, this one spans 350 to
  // 450 and clears the other's 190 to 290.
  Rect(dragged).anchoredPosition.x = 400;
  Body(dragged).linearDrag = 5;
  Steps(50);
  float plainDrop = 600 - Rect(plain).anchoredPosition.y;
  float draggedDrop = 600 - Rect(dragged).anchoredPosition.y;
  EXPECT_GT(draggedDrop, 0);
  // With Box2D's damping a drag of 5 limits the speed to about 100 / 5 = 20, so the dragged body
  // falls some 16 units against 51.
  EXPECT_LT(draggedDrop, plainDrop / 2);
}

TEST_F(Bodies2D, AVelocitySetBeforeTheFirstStepCarriesTheBody) {
  physics.SetGravity({0, 0});
  SceneObject& body = Faller("Body", *canvas);
  // No step has run yet, so the velocity has to be held until the body is simulated.
  Body(body).SetVelocity({50, 0});
  EXPECT_EQ(Body(body).Velocity(), (Vector2{50, 0}));
  Steps(50);  // one second
  EXPECT_NEAR(Rect(body).anchoredPosition.x, 290, 0.01f);
  EXPECT_NEAR(Rect(body).anchoredPosition.y, 600, 0.01f);
}

TEST_F(Bodies2D, ADeactivatedBodyTakesNoPartAndKeepsItsPlace) {
  SceneObject& body = Faller("Body", *canvas);
  Steps(10);
  Vector2 velocity = Body(body).Velocity();
  // A body at rest would make the later comparison of velocities pass without showing anything.
  ASSERT_LT(velocity.y, 0);
  body.SetActive(false);
  Vector2 kept = Rect(body).anchoredPosition;
  EXPECT_EQ(physics.BodyCount(), 0u);
  EXPECT_EQ(physics.SolverBodyCount(), 0u);
  Steps(30);
  EXPECT_EQ(Rect(body).anchoredPosition, kept);

  body.SetActive(true);
  // Checked before the next step, so the speed comes from what was kept and not from new gravity.
  EXPECT_EQ(Body(body).Velocity(), velocity) << "it should go on as it was";
  Steps(1);
  EXPECT_LT(Rect(body).anchoredPosition.y, kept.y);
}

TEST_F(Bodies2D, ABodyThatIsNotSimulatedStaysAndIsPassedThrough) {
  SceneObject& held = Element("Held", *canvas, 240, 400, 300, 20);
  Rigidbody2D& heldBody = held.AddBehaviour<Rigidbody2D>();
  held.AddBehaviour<BoxCollider2D>();
  heldBody.simulated = false;
  SceneObject& faller = Faller("Faller", *canvas, 500);
  Steps(100);
  EXPECT_EQ(Rect(held).anchoredPosition, (Vector2{240, 400}));
  // A free fall of 100 steps covers 202 units, from 500 to about 298. Had the held box been solid,
  // the faller would have stopped at 410 + 20 = 430.
  EXPECT_LT(Rect(faller).anchoredPosition.y, 380) << "it should fall through";

  heldBody.simulated = true;
  Steps(1);
  EXPECT_LT(Rect(held).anchoredPosition.y, 400);
}

TEST_F(Bodies2D, ADestroyedObjectLeavesNoBodyBehind) {
  SceneObject& floor = Wall("Floor", *canvas, 240, 50, 400, 20);
  SceneObject& body = Faller("Body", *canvas);
  // A box on a child rides the body.
  SceneObject& child = Element("Badge", body, 50, 20, 20, 20);
  child.AddBehaviour<BoxCollider2D>();
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 1u);
  // The floor's box, the body's own and the badge's. The badge adds a collider but no solver body,
  // since it belongs to its parent's.
  EXPECT_EQ(physics.ColliderCount(), 3u);
  EXPECT_EQ(physics.SolverBodyCount(), 2u);  // the body and the floor

  world.Destroy(body);
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 0u);
  // The child goes with its parent, so two boxes leave at once and the floor's remains.
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_EQ(physics.SolverBodyCount(), 1u);

  world.Destroy(floor);
  Steps(1);
  EXPECT_EQ(physics.ColliderCount(), 0u);
  EXPECT_EQ(physics.SolverBodyCount(), 0u);
}

TEST_F(Bodies2D, ACopyGetsABodyOfItsOwnAtRest) {
  physics.SetGravity({0, 0});
  SceneObject& original = Faller("Original", *canvas);
  Steps(1);
  Body(original).SetVelocity({0, -100});
  Steps(1);

  SceneObject& copy = world.Instantiate(original, canvas);
  EXPECT_TRUE(Body(copy).TakesPart());
  EXPECT_EQ(Body(copy).Velocity(), (Vector2{0, 0}));
  // The copy starts on top of the original; at x = 100 it spans 50 to 150 and no longer overlaps
  // it.
  Rect(copy).anchoredPosition.x = 100;
  Steps(10);
  EXPECT_EQ(physics.SolverBodyCount(), 2u);
  // Without gravity the original sinks 10 × 100 × 0.02 = 20 units while the copy stays where it
  // was made.
  EXPECT_NEAR(Rect(copy).anchoredPosition.y, Rect(original).anchoredPosition.y + 10 * 100 * kStep,
              0.01f);
  EXPECT_EQ(Rect(original).anchoredPosition.x, 240) << "moving the copy moved the original";
  EXPECT_NEAR(Body(original).Velocity().y, -100, 1e-3f);

  SceneObject& fromTemplate = world.CreateTemplate("PanelTemplate");
  RectTransform& rt = fromTemplate.AddBehaviour<RectTransform>();
  rt.sizeDelta = {100, 40};
  fromTemplate.AddBehaviour<Rigidbody2D>();
  fromTemplate.AddBehaviour<BoxCollider2D>();
  SceneObject& a = world.Instantiate(fromTemplate, canvas);
  SceneObject& b = world.Instantiate(fromTemplate, canvas);
  Steps(1);
  // The original, its copy and the two instances; the template itself is not counted.
  EXPECT_EQ(physics.BodyCount(), 4u);
  EXPECT_EQ(physics.SolverBodyCount(), 4u);
  EXPECT_FALSE(Body(fromTemplate).TakesPart());
  world.Destroy(a);
  Steps(1);
  EXPECT_TRUE(Body(b).TakesPart());
  EXPECT_EQ(physics.SolverBodyCount(), 3u);
}

TEST_F(Bodies2D, ElementsOfDifferentCanvasesNeverMeet) {
  Wall("Floor", *canvas, 240, 300, 400, 20);
  SceneObject& other = MakeCanvas("OtherCanvas");
  SceneObject& faller = Faller("Faller", other, 400);
  Steps(100);
  // The fall of 202 units ends near 198. Resting on the other canvas's floor would have left the
  // centre at 310 + 20 = 330.
  EXPECT_LT(Rect(faller).anchoredPosition.y, 250);
}

TEST_F(Bodies2D, ABoxFollowsItsElementsScale) {
  Wall("Floor", *canvas, 240, 90, 400, 20);  // top at 100
  SceneObject& panel = Faller("Panel", *canvas, 200);
  // Opened by an animation that grows it from nothing.
  panel.SetLocalScale({0, 0, 1});
  Steps(100);
  EXPECT_NEAR(Rect(panel).anchoredPosition.y, 100, 1.5f) << "a shrunk box rests on its centre";

  // The centre rests at about 100, so the box grown to 40 high reaches down to 80, through the
  // full depth of the floor, and has to be pushed up by 20.
  panel.SetLocalScale({1, 1, 1});
  Steps(100);
  EXPECT_NEAR(CanvasRect(panel).y, 100, 1.0f) << "the grown box should stand on the floor";

  // A floating panel asleep just above the floor grows into it: it is pushed out.
  SceneObject& floating = Faller("Floating", *canvas, 110);
  Rect(floating).anchoredPosition.x = 100;
  Body(floating).gravityScale = 0;
  floating.SetLocalScale({0, 0, 1});
  Steps(100);
  // Sleep is a precondition: the point is that the growth alone wakes the body, as no gravity acts
  // on it.
  ASSERT_TRUE(Body(floating).IsSleeping());
  // From a centre at 110 the full box reaches down to 90, which is 10 units into the floor.
  floating.SetLocalScale({1, 1, 1});
  Steps(100);
  EXPECT_GT(CanvasRect(floating).y, 99.0f) << "the grown box was left inside the floor";
}

TEST_F(Bodies2D, AnExplicitBoxSizeIsUsedInsteadOfTheElements) {
  Wall("Floor", *canvas, 240, 90, 400, 20);  // top at 100
  SceneObject& panel = Faller("Panel", *canvas, 200);
  BoxCollider2D& box = *panel.GetBehaviour<BoxCollider2D>();
  box.useElementSize = false;
  box.size = {100, 80};
  box.offset = {0, 10};  // the box reaches 30 below the element's centre
  Steps(150);
  // The floor's top at 100 plus the reach of 30. The element's own height of 40 would have given
  // 120.
  EXPECT_NEAR(Rect(panel).anchoredPosition.y, 130, 1.0f);
}

TEST_F(Bodies2D, MovingAStillBoxWakesWhatRestsOnIt) {
  // One shift takes the support away, so the panel must fall; the other drives the floor up into
  // the panel, which must be lifted out.
  for (float shift : {-50.0f, 30.0f}) {
    SCOPED_TRACE("floor moved by " + std::to_string(shift));
    SceneObject& floor = Wall("Floor", *canvas, 240, 90, 400, 20);  // top at 100
    SceneObject& panel = Faller("Panel", *canvas, 200);
    Steps(150);
    // An awake panel would react to the floor anyway, so without this check the test would not
    // show a wake-up.
    ASSERT_TRUE(Body(panel).IsSleeping());
    Rect(floor).anchoredPosition.y += shift;
    Steps(150);
    EXPECT_NEAR(CanvasRect(panel).y, 100 + shift, 1.0f);
    world.Destroy(floor);
    world.Destroy(panel);
    Steps(1);
  }
}

TEST_F(Bodies2D, ABodyWithoutARectTransformTakesNoPart) {
  SceneObject& plain = world.CreateObject("Plain", canvas);
  Rigidbody2D& body = plain.AddBehaviour<Rigidbody2D>();
  Steps(5);
  // The component exists, but without a rectangle to place it the solver gets no body, and gravity
  // leaves the velocity at zero.
  EXPECT_EQ(physics.SolverBodyCount(), 0u);
  EXPECT_EQ(body.Velocity(), (Vector2{0, 0}));
}

TEST(Physics2DLife, WorldAndServiceMayEndInEitherOrder) {
  for (bool serviceFirst : {true, false}) {
    SCOPED_TRACE(serviceFirst ? "service ends first" : "world ends first");
    // Both are held by pointer so that either can be ended early by a reset.
    auto world = std::make_unique<World>();
    auto physics = std::make_unique<PhysicsWorld2D>(*world);
    SceneObject& canvas = world->CreateObject("Canvas");
    canvas.AddBehaviour<Canvas>();
    SceneObject& panel = world->CreateObject("Panel", &canvas);
    panel.AddBehaviour<RectTransform>();
    Rigidbody2D& body = panel.AddBehaviour<Rigidbody2D>();
    panel.AddBehaviour<BoxCollider2D>();
    // One step lets the body join and pick up downward speed, which the check after the service's
    // end relies on.
    world->Frame(kStep);
    EXPECT_TRUE(body.TakesPart());
    if (serviceFirst) {
      physics.reset();
      EXPECT_FALSE(body.TakesPart());
      EXPECT_LT(body.Velocity().y, 0) << "the body keeps its motion";
      world->Frame(kStep);  // and the world goes on without it
      EXPECT_EQ(world->Find<PhysicsWorld2D>(), nullptr);
    } else {
      world.reset();
      // The panel and its body ended with the world, so from here on only the service may be
      // asked.
      EXPECT_EQ(physics->BodyCount(), 0u);
      EXPECT_EQ(physics->SolverBodyCount(), 0u);
    }
  }
}

}  // namespace
}  // namespace tramvolta::platform::physics2d_test
