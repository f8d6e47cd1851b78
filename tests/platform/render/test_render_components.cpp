// The drawing behaviours' own rules, without a GPU: the main camera, layer masks, the
// bending offset and where a blob shadow lies.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/world_bending.h"

namespace tramvolta::platform {
namespace {

// Each test builds its own World, hangs behaviours on new objects, sets their public fields and
// checks what the calls return, without running a frame. The camera lookup reads the whole world,
// so object activity and the behaviour's enabled flag both count; the bending and shadow checks
// need only the fields and the number passed in.
TEST(Camera, TheMainCameraIsTheFirstActiveOneMarkedSo) {
  World world;
  EXPECT_EQ(MainCamera(world), nullptr);
  world.CreateObject("preview").AddBehaviour<Camera>();
  SceneObject& off = world.CreateObject("old main");
  off.AddBehaviour<Camera>().isMainCamera = true;
  off.SetActive(false);
  SceneObject& rig = world.CreateObject("rig");
  Camera& main = world.CreateObject("main", &rig).AddBehaviour<Camera>();
  main.isMainCamera = true;
  EXPECT_EQ(MainCamera(world), &main);
  main.SetEnabled(false);
  EXPECT_EQ(MainCamera(world), nullptr);
}

TEST(Camera, LooksAlongItsObjectsForwardAndShowsLayersByName) {
  World world;
  world.DefineLayer(9, "ZNV-Night");
  Camera& camera = world.CreateObject("camera").AddBehaviour<Camera>();
  camera.Object().SetEulerAngles({0, 90, 0});
  const Vector3 forward = camera.Forward();
  EXPECT_NEAR(forward.x, 1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);

  // A name no layer has adds no bit and does not spoil the others; "Default" is found without
  // being defined here.
  camera.cullingMask = LayersNamed(world, {"Default", "ZNV-Night", "no such layer"});
  EXPECT_EQ(camera.cullingMask, LayerBit(0) | LayerBit(9));
  camera.ShowLayer(9, false);
  EXPECT_FALSE(InMask(camera.cullingMask, 9));
  EXPECT_TRUE(InMask(camera.cullingMask, 0));
  // Indices outside 0 to 31 give an empty mask; shifting a 32-bit value by them would be
  // undefined.
  EXPECT_EQ(LayerBit(-1), 0u);
  EXPECT_EQ(LayerBit(32), 0u);
}

TEST(WorldBending, OffsetGrowsWithTheSquareOfTheDistancePastTheBias) {
  World world;
  WorldBending& bending = world.CreateObject("curve").AddBehaviour<WorldBending>();
  bending.horizontalBend = 2;
  bending.verticalBend = -1;
  bending.horizontalBias = 10;
  struct Case {
    float distance;
    Vector2 offset;
  };
  // At 110 the horizontal part counts 100 past its bias, 2 * 100² / 1000 = 20, while the vertical
  // part counts from 0: -1 * 110² / 1000 = -12.1. Negative distances give nothing, although their
  // square would be positive.
  for (Case c :
       {Case{-5, {0, 0}}, Case{0, {0, 0}}, Case{10, {0, -0.1f}}, Case{110, {20, -12.1f}}}) {
    Vector2 o = bending.OffsetAt(c.distance);
    EXPECT_NEAR(o.x, c.offset.x, 1e-4) << "at " << c.distance;
    EXPECT_NEAR(o.y, c.offset.y, 1e-4) << "at " << c.distance;
  }
}

TEST(BlobShadow, LiesOnTheGroundAndFadesAsItsObjectRises) {
  World world;
  BlobShadow& shadow = world.CreateObject("hero").AddBehaviour<BlobShadow>();
  shadow.groundHeight = 1;
  shadow.strength = 0.6f;
  shadow.fadeHeight = 10;
  shadow.lift = 0.1f;
  struct Case {
    float height;
    float opacity;
  };
  // Height 6 is 5 above the ground, half of fadeHeight, so 0.6 * (1 - 5/10) = 0.3. Both ends are
  // clamped: 40 stays at 0 and -3 does not exceed the strength.
  for (Case c : {Case{1, 0.6f}, Case{6, 0.3f}, Case{11, 0}, Case{40, 0}, Case{-3, 0.6f}}) {
    EXPECT_NEAR(shadow.Opacity({0, c.height, 0}), c.opacity, 1e-5) << "at " << c.height;
  }
  EXPECT_EQ(shadow.Centre({2, 7, 3}), (Vector3{2, 1.1f, 3}));

  shadow.projectToGround = false;  // placed by the game on the surface it found
  // The height is now the object's own 7 plus the lift, and there is no fading; with projection
  // on, 7 would give 0.6 * (1 - 6/10) = 0.24.
  EXPECT_EQ(shadow.Centre({2, 7, 3}), (Vector3{2, 7.1f, 3}));
  EXPECT_FLOAT_EQ(shadow.Opacity({2, 7, 3}), 0.6f);
}

}  // namespace
}  // namespace tramvolta::platform
