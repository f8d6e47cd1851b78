// The in-run buy buttons: when one is used, the other is pushed and drops away off screen,
// while a button nobody pushed stays exactly where it is.
//
// The buttons' template: dynamic bodies with gravity scale 0, so they float in place until
// pushed; mass 0.25 and no drag, so the game's push of 7000 down for one step (0.02 s) gives
// 560 units a second, which leaves the 800-unit screen in well under two seconds.
#include <gtest/gtest.h>

#include "physics2d_scene.h"

namespace tramvolta::platform::physics2d_test {
namespace {

constexpr float kButtonMass = 0.25f;

class BuyButtons : public Physics2DScene {
 protected:
  SceneObject& Button(const std::string& name, float x, RigidbodyType2D type) {
    SceneObject& button = Element(name, *container, x, 260, 90, 90);
    Rigidbody2D& body = button.AddBehaviour<Rigidbody2D>();
    body.bodyType = type;
    body.mass = kButtonMass;
    body.gravityScale = 0;
    button.AddBehaviour<BoxCollider2D>();
    return button;
  }

  void SetUp() override {
    SceneObject& canvas = MakeCanvas();
    container = &world.CreateObject("containButtonBuy", &canvas);
    container->AddBehaviour<RectTransform>().Stretch();
  }

  SceneObject* container = nullptr;
};

TEST_F(BuyButtons, ThePushedButtonDropsOffScreenAndTheOtherStaysPut) {
  SceneObject& headStart = Button("HeadStart", 190, RigidbodyType2D::dynamicBody);
  SceneObject& scoreBooster = Button("ScoreBooster", 290, RigidbodyType2D::dynamicBody);
  Steps(10);
  Vector2 untouched = Rect(scoreBooster).anchoredPosition;
  Vector2 start = Rect(headStart).anchoredPosition;
  EXPECT_EQ(start, (Vector2{190, 260})) << "an unpushed button drifted";

  Body(headStart).AddForce(kPush);
  Steps(1);
  EXPECT_NEAR(Body(headStart).Velocity().y, kPush.y * kStep / kButtonMass, 0.01f);

  int steps = 0;
  while (CanvasRect(headStart).Max().y > 0 && steps < 500) {
    Steps(1);
    ++steps;
  }
  RecordProperty("steps_off_screen", steps);
  EXPECT_LT(steps, 100) << "the pushed button took more than 2 s to leave the screen";
  EXPECT_NEAR(CanvasRect(headStart).Center().x, 190, 1.0f) << "it should drop straight down";
  EXPECT_EQ(Rect(scoreBooster).anchoredPosition, untouched);
  EXPECT_EQ(Body(scoreBooster).Velocity(), (Vector2{0, 0}));
}

TEST_F(BuyButtons, OnlyADynamicButtonTakesThePush) {
  struct Case {
    RigidbodyType2D type;
    bool moves;
  };
  float x = 60;
  for (const Case& c :
       {Case{RigidbodyType2D::dynamicBody, true}, Case{RigidbodyType2D::kinematicBody, false},
        Case{RigidbodyType2D::staticBody, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    SceneObject& button = Button("Button", x, c.type);
    x += 120;
    Steps(1);
    Body(button).AddForce(kPush);
    Steps(20);
    EXPECT_EQ(Rect(button).anchoredPosition.y < 250, c.moves);
  }
}

TEST_F(BuyButtons, AnImpulseActsAtOnceAndAForceThroughOneStep) {
  struct Case {
    ForceMode2D mode;
    Vector2 push;
    float mass;
    Vector2 velocity;  // units per second: at once for an impulse, after one step for a force
  };
  for (const Case& c : {Case{ForceMode2D::force, {0, 1000}, 2, {0, 10}},
                        Case{ForceMode2D::force, {0, -7000}, 1, {0, -140}},
                        Case{ForceMode2D::force, {500, 0}, 0.25f, {40, 0}},
                        Case{ForceMode2D::impulse, {0, 30}, 2, {0, 15}},
                        Case{ForceMode2D::impulse, {-50, 0}, 0.5f, {-100, 0}}}) {
    SCOPED_TRACE("push " + std::to_string(c.push.x) + ", " + std::to_string(c.push.y));
    SceneObject& button = Button("Button", 240, RigidbodyType2D::dynamicBody);
    Body(button).mass = c.mass;
    Steps(1);
    Body(button).AddForce(c.push, c.mode);
    if (c.mode == ForceMode2D::force) Steps(1);
    EXPECT_NEAR(Body(button).Velocity().x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(Body(button).Velocity().y, c.velocity.y, 1e-3f);
    // Either acted once: nothing is added at the following step.
    Steps(1);
    EXPECT_NEAR(Body(button).Velocity().x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(Body(button).Velocity().y, c.velocity.y, 1e-3f);
    world.Destroy(button);
    Steps(1);
  }
}

}  // namespace
}  // namespace tramvolta::platform::physics2d_test
