// The turning things: the sky by game time (still at the lowest effects), props about their
// own z axis each physics step, previews only while started, and the screen-shaped tilt.
#include "world/effects/rotate_effects.h"

#include <memory>

#include "effects_test.h"
#include "platform/ui/user_interface.h"

namespace tramvolta {
namespace {

using test_support::EffectsTest;

float ZAngle(const platform::SceneObject& object) {
  float z = object.LocalEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

// Two rotations turn every axis alike, whichever Euler angles they read back as.
void ExpectSameTurn(const platform::Quaternion& actual, const platform::Quaternion& expected) {
  for (const platform::Vector3& axis : {platform::Vector3{1, 0, 0}, platform::Vector3{0, 0, 1}}) {
    const platform::Vector3 got = actual * axis;
    const platform::Vector3 want = expected * axis;
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }
}

class RotateEffectsTest : public EffectsTest {
 protected:
  platform::SceneObject& object = world.CreateObject("Prop");
};

TEST_F(RotateEffectsTest, TheSkyTurnsWithTheGameClockExceptAtTheLowestEffects) {
  auto sky = std::make_shared<platform::Material>(platform::Shader::sky, "Sky");
  RotateSkyBox& rotate = object.AddBehaviour<RotateSkyBox>();
  rotate.myMatSky = sky;
  rotate.speed = 3;
  for (int level : {0, 1}) {
    Modules::reducedEffect = level;
    Seconds(1);
    EXPECT_NEAR(sky->GetFloat("_Rotation"), world.GetTime().time * 3, 1e-3) << level;
  }
  Modules::reducedEffect = 2;
  const float held = sky->GetFloat("_Rotation");
  Seconds(1);
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), held);
}

TEST_F(RotateEffectsTest, APropTurnsAboutItsOwnZAxisEveryStep) {
  const platform::Quaternion tilted = platform::Quaternion::Euler({90, 0, 0});
  object.SetLocalRotation(tilted);  // its own z is not the world's
  object.AddBehaviour<RotateQuads>().speedRotate = 50;
  Steps(10);  // 0.2 s
  ExpectSameTurn(object.LocalRotation(), tilted * platform::Quaternion::Euler({0, 0, 10}));
}

TEST_F(RotateEffectsTest, APreviewSpinsBetweenStartAndStopAndStopsAtItsOriginAngle) {
  RotateZModels& rotate = object.AddBehaviour<RotateZModels>();
  rotate.originAngle = {0, 30, 0};
  Steps(5);
  EXPECT_NEAR(ZAngle(object), 0, 1e-3f);  // not started
  rotate.StartRotate();
  Steps(5);  // 0.1 s at 100 degrees a second
  EXPECT_NEAR(ZAngle(object), 10, 1e-2f);
  rotate.StopRotate();
  EXPECT_FALSE(rotate.startStatus);
  const platform::Vector3 angles = object.EulerAngles();
  EXPECT_NEAR(angles.x, 0, 1e-2f);
  EXPECT_NEAR(angles.y, 30, 1e-2f);
  EXPECT_NEAR(angles.z, 0, 1e-2f);
  Steps(5);
  EXPECT_NEAR(object.EulerAngles().y, 30, 1e-2f);
}

TEST_F(RotateEffectsTest, TheParticleTiltFollowsTheScreensShape) {
  struct Case {
    int width, height;
    float numChange, tilt;
  };
  const Case cases[] = {
      {480, 800, 15, -135},   // portrait: r = 0
      {800, 480, 15, -110},   // landscape: r = 1, lands on the upper end
      {2400, 800, 15, -110},  // r = 3, lowered to the upper end
      {480, 800, 3, -123},    // within the range
      {800, 480, 3, -118},    // −120 − 3 + 3 × 1.67
      {480, 800, 40, -135},   // raised to the lower end
      {0, 0, 15, -135},       // no screen reads as portrait
  };
  RotateParticleSpeed& rotate = object.AddBehaviour<RotateParticleSpeed>();
  for (const Case& c : cases) {
    rotate.numChange = c.numChange;
    EXPECT_NEAR(rotate.TiltFor(c.width, c.height), c.tilt, 1e-3f)
        << c.width << "x" << c.height << " numChange " << c.numChange;
  }
}

TEST_F(RotateEffectsTest, TheEmitterTakesTheTiltOfTheInterfacesScreen) {
  platform::UserInterface ui(world, {800, 480});
  object.AddBehaviour<RotateParticleSpeed>();
  Steps(1);
  ExpectSameTurn(object.Rotation(), platform::Quaternion::Euler({0, -110, 0}));
}

}  // namespace
}  // namespace tramvolta
