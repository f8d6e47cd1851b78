// Drawing a scene under the software renderer and reading the picture back: boxes, layers,
// lights, fog, world bending, sky, textures, distant versions, blob shadows, particles,
// render targets and the 2D pass.
#include <gtest/gtest.h>

#include <SDL.h>

#include "drawing_fixture.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/gpu_resources.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/world_bending.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

// Checks the renderer by drawing small scenes and looking at the pixels that come back. A test
// fills the fixture's world, calls DrawFrame, then checks single pixels, the centroid or count of
// a colour, or the renderer's Stats for what was drawn and culled. Many tests change a setting and
// draw again, so that the difference between two frames shows the effect. 2D quads are queued on
// the renderer before DrawFrame and appear in that frame only. Fixed pixel positions rely on the
// 480 by 800 window that the last test checks.
constexpr Colour kRed{1, 0, 0, 1};
constexpr Colour kGreen{0, 1, 0, 1};
constexpr Colour kBlue{0, 0, 1, 1};

// With no matching pixel, count is 0 and x and y stay 0, which reads as the far left of the
// picture. A check that something lies to the left therefore needs a check of count beside it.
struct Centroid {
  double x = 0, y = 0;
  int count = 0;
};

// The middle of the pixels that show `colour`.
Centroid CentroidOf(const Picture& picture, const Colour& colour) {
  Centroid c;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // A tolerance of 40 is much wider than the default 6: for pure red it takes r from 215 up
      // and g and b up to 40.
      if (Shows(PixelAt(picture, x, y), colour, 40)) {
        c.x += x;
        c.y += y;
        ++c.count;
      }
    }
  }
  if (c.count > 0) {
    c.x /= c.count;
    c.y /= c.count;
  }
  return c;
}

TEST_F(DrawingTest, ASceneOfBoxesIsDrawn) {
  AddCamera({0, 0, -10});
  AddLight();
  AddBox({0, 0, 0}, {2, 2, 2}, kRed);
  AddBox({-3, 0, 2}, {1, 1, 1}, kGreen, std::make_shared<Material>(Shader::lit));
  AddBox({3, 0, 2}, {1, 1, 1}, kBlue);

  Picture frame = DrawFrame();
  ASSERT_EQ(frame.width, GetRenderer().ScreenWidth());
  ASSERT_EQ(frame.height, GetRenderer().ScreenHeight());
  // More than one pixel in a hundred must be covered: 480 * 800 / 100 = 3840.
  EXPECT_GT(CountDiffering(frame, kClear), frame.width * frame.height / 100);
  // The middle of the screen shows the unlit red box, a corner the clear colour.
  EXPECT_TRUE(Shows(PixelAt(frame, frame.width / 2, frame.height / 2), kRed))
      << PixelAt(frame, frame.width / 2, frame.height / 2);
  EXPECT_TRUE(Shows(PixelAt(frame, 2, 2), kClear)) << PixelAt(frame, 2, 2);
  EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 3);
  // Left of the screen is −x: the green box is left of the middle, the blue one right of it.
  EXPECT_LT(CentroidOf(frame, kBlue).x, frame.width);
  // This also rules out a missing blue box, whose centroid x would be 0.
  EXPECT_GT(CentroidOf(frame, kBlue).x, frame.width / 2);
}

TEST_F(DrawingTest, CopiesOfAModelShareOneGpuCopyAndAFinishedModelGivesUpItsLists) {
  AddCamera({0, 0, -10});
  auto model = std::make_shared<Mesh>(MakeBox({1, 1, 1}, kRed));
  // Lets the renderer empty the model's vertex lists once they are on the GPU. The vertex counts
  // at the end show it: 0 for the model, while the green box, without the flag, keeps its 24 (six
  // faces of four corners).
  model->releaseOnUpload = true;
  // Both renderers get the same Mesh object in place of the one AddBox made, which is what lets
  // them share a GPU copy.
  for (float x : {-2.0f, 2.0f})
    AddBox({x, 0, 0}, {1, 1, 1}, kRed).mesh = model;
  MeshRenderer& own = AddBox({0, 2, 0}, {1, 1, 1}, kGreen);

  // The first frame uploads the model and empties its lists, so the second can succeed only from
  // the GPU copy.
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    Picture picture = DrawFrame();
    EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 3);
    // Three meshes are drawn from two copies: the shared model and the green box's own mesh.
    EXPECT_EQ(GetRenderer().Stats().meshCopies, 2);
    // One red box on each side of the middle, drawn from the one copy.
    int left = 0, right = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (Shows(PixelAt(picture, x, y), kRed)) ++(x < picture.width / 2 ? left : right);
      }
    }
    EXPECT_GT(left, 100);
    // The boxes stand at x = -2 and 2, mirror images about the camera, so their pixel counts may
    // differ by a tenth at most.
    EXPECT_NEAR(left, right, left / 10);
  }
  EXPECT_EQ(model->VertexCount(), 0u);
  EXPECT_EQ(own.mesh->VertexCount(), 24u);
}

TEST_F(DrawingTest, AMeshTooBigForShortIndicesDrawsLikeASmallOne) {
  // Looks straight down from a height of 10, so the plane faces the camera.
  AddCamera({0, 10, 0}, {90, 0, 0});
  MeshRenderer& plane = AddBox({0, 0, 0}, {1, 1, 1}, kRed);
  auto redCount = [&](int divisions) {
    // The plane stays 4 by 4 whatever the divisions, so its outline, and with it the number of red
    // pixels, must not change. Only the vertex count grows, as (divisions + 1) squared: 9 for 2
    // and 257 * 257 for 256.
    plane.mesh = std::make_shared<Mesh>(MakePlane(4, 4, divisions, divisions, kRed));
    Picture picture = DrawFrame();
    return picture.width * picture.height - CountDiffering(picture, kRed);
  };
  const int small = redCount(2);
  // Keeps the comparison below from passing on two pictures without the plane.
  EXPECT_GT(small, 1000);
  EXPECT_EQ(redCount(256), small);  // 66 049 vertices: more than 16-bit indices can name
}

TEST_F(DrawingTest, ACameraDrawsOnlyTheLayersInItsMask) {
  world.DefineLayer(9, "ZNV-Night");
  const int night = world.NameToLayer("ZNV-Night");
  Camera& camera = AddCamera({0, 0, -10});
  AddBox({0, 0, 0}, {2, 2, 2}, kRed, Unlit(), night);
  // The box is on the night layer, so a mask of just the default layer hides it although it stands
  // in the middle of the view.
  camera.cullingMask = LayersNamed(world, {"Default"});

  Picture hidden = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(hidden, hidden.width / 2, hidden.height / 2), kClear));
  // A mesh outside the mask is not drawn at all, rather than drawn and hidden.
  EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 0);

  camera.ShowLayer(night, true);
  Picture shown = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(shown, shown.width / 2, shown.height / 2), kRed));
}

TEST_F(DrawingTest, ObjectsOutOfViewAreNotSentToTheGpu) {
  AddCamera({0, 0, -10});
  AddBox({0, 0, 0}, {1, 1, 1}, kRed);
  AddBox({0, 0, -30}, {1, 1, 1}, kRed);  // behind the camera
  AddBox({500, 0, 0}, {1, 1, 1}, kRed);  // far to the side
  DrawFrame();
  EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 1);
  // The three boxes are all accounted for: one drawn, two culled.
  EXPECT_EQ(GetRenderer().Stats().meshesCulled, 2);
}

TEST_F(DrawingTest, ALightLightsOnlyTheLayersInItsMask) {
  world.DefineLayer(9, "ZNV-Night");
  const int night = world.NameToLayer("ZNV-Night");
  AddCamera({0, 0, -10});
  // The renderer finds these settings through the world; nothing hands them over.
  RenderSettings& settings = world.CreateObject("settings").AddBehaviour<RenderSettings>();
  settings.ambientColour = {0.2f, 0.2f, 0.2f, 1};
  DirectionalLight& light = AddLight({0, 0, 0});  // shines along +z, onto the front faces
  light.colour = {1, 1, 1, 1};
  light.intensity = 0.6f;
  // Takes in layer 0 only, so the box on the night layer is left with the ambient light.
  light.cullingMask = LayerBit(0);
  auto lit = std::make_shared<Material>(Shader::lit);
  AddBox({-1.5f, 0, 0}, {2, 2, 2}, {1, 1, 1, 1}, lit, 0);
  AddBox({1.5f, 0, 0}, {2, 2, 2}, {1, 1, 1, 1}, lit, night);

  Picture frame = DrawFrame();
  // The boxes are centred at x = -1.5 and 1.5, and 80 pixels either side of the middle falls on
  // their front faces. The light meets those squarely, so the left one shows 0.2 ambient + 0.6
  // light = 0.8, or 204 of 255; the right one shows 0.2, or 51.
  Rgba day = PixelAt(frame, frame.width / 2 - 80, frame.height / 2);
  Rgba dark = PixelAt(frame, frame.width / 2 + 80, frame.height / 2);
  EXPECT_TRUE(Shows(day, {0.8f, 0.8f, 0.8f, 1}, 8)) << day;
  EXPECT_TRUE(Shows(dark, {0.2f, 0.2f, 0.2f, 1}, 8)) << dark;
}

TEST_F(DrawingTest, ATransparentMaterialBlendsByTheAlphaOfItsColour) {
  AddCamera({0, 0, -10});
  AddBox({0, 0, 5}, {20, 20, 0.1f}, kBlue);
  // The test keeps its own reference to the material, so the colour it sets after the first frame
  // reaches the box already in the scene.
  auto backdrop = Unlit();
  backdrop->blend = BlendMode::transparent;
  backdrop->SetColour("_Color", {1, 1, 1, 0.5f});
  AddBox({0, 0, 0}, {2, 2, 0.1f}, kRed, backdrop);

  Picture frame = DrawFrame();
  Rgba mixed = PixelAt(frame, frame.width / 2, frame.height / 2);
  // The material's colour multiplies the box's red and brings an alpha of 0.5: half red over half
  // blue gives (0.5, 0, 0.5).
  EXPECT_TRUE(Shows(mixed, {0.5f, 0, 0.5f, 1}, 8)) << mixed;

  backdrop->SetColour("_Color", {1, 1, 1, 0});  // faded out entirely
  frame = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(frame, frame.width / 2, frame.height / 2), kBlue));
}

TEST_F(DrawingTest, FogFadesDistantSurfacesIntoTheFogColour) {
  AddCamera({0, 0, -10});
  RenderSettings& settings = world.CreateObject("settings").AddBehaviour<RenderSettings>();
  settings.fogColour = kGreen;
  // Sets the distances only. The first frame is drawn before `fog` is switched on and must show
  // all three boxes in plain red.
  settings.SetFog(20, 60);
  // Thin boxes straight ahead: 10, 40 and 100 units from the camera.
  AddBox({-1.5f, 0, 0}, {1, 1, 0.01f}, kRed);
  AddBox({0, 0, 30}, {4, 4, 0.01f}, kRed);
  AddBox({14, 0, 90}, {10, 10, 0.01f}, kRed);
  // Row 400 is the middle of the 800 rows. The columns follow from about 693 pixels a unit at
  // distance 1: the near box lies 1.5 * 693 / 10 = 104 left of 240, at 136, and the far one 14 *
  // 693 / 100 = 97 right of it, at 337. Moving a box or the camera means working these out again.
  const int row = 400;
  const int nearX = 136, middleX = 240, farX = 337;

  Picture clear = DrawFrame();
  for (int x : {nearX, middleX, farX})
    EXPECT_TRUE(Shows(PixelAt(clear, x, row), kRed)) << "at x " << x << PixelAt(clear, x, row);

  settings.fog = true;
  Picture foggy = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(foggy, nearX, row), kRed)) << PixelAt(foggy, nearX, row);
  Rgba middle = PixelAt(foggy, middleX, row);
  // At 40 units the fog is (40 - 20) / (60 - 20) = 0.5, an even mix of red and green. The box at
  // 10 lies before the fog's start and keeps its red; the one at 100 lies past its end and is
  // wholly green.
  EXPECT_TRUE(Shows(middle, {0.5f, 0.5f, 0, 1}, 10)) << "halfway into the fog: " << middle;
  EXPECT_TRUE(Shows(PixelAt(foggy, farX, row), kGreen)) << PixelAt(foggy, farX, row);
}

// One setting of the bend and the direction the box must move in. A sign of 0 means it may shift
// by 10 pixels at most.
struct BendCase {
  const char* name;
  float horizontalBend, verticalBend, horizontalBias, verticalBias;
  int dxSign, dySign;  // where the far box moves on screen: right/down positive
};

TEST_F(DrawingTest, WorldBendingMovesTheDistantWorld) {
  AddCamera({0, 0, -10});
  AddBox({0, 0, 60}, {4, 4, 0.2f}, kRed);
  WorldBending& bending = world.CreateObject("curve").AddBehaviour<WorldBending>();
  // The straight picture is taken first, as the reference the bent ones are measured against.
  bending.SetEnabled(false);
  const Centroid straight = CentroidOf(DrawFrame(), kRed);
  ASSERT_GT(straight.count, 100);

  const BendCase cases[] = {
      {"to the right", 1, 0, 0, 0, 1, 0},
      {"to the left", -1, 0, 0, 0, -1, 0},
      {"downwards", 0, -1, 0, 0, 0, 1},
      {"not before the bias", 1, -1, 80, 80, 0, 0},
  };
  // Each pass sets all four values, so nothing carries over from the case before. In the last case
  // the box is 70 units from the camera, nearer than the bias of 80, and so must stay put.
  for (const BendCase& c : cases) {
    bending.horizontalBend = c.horizontalBend;
    bending.verticalBend = c.verticalBend;
    bending.horizontalBias = c.horizontalBias;
    bending.verticalBias = c.verticalBias;
    bending.SetEnabled(true);
    const Centroid bent = CentroidOf(DrawFrame(), kRed);
    // Picture rows count downwards, so a box bent down gives a positive difference in y.
    auto sign = [](double d) { return d > 10 ? 1 : d < -10 ? -1 : 0; };
    EXPECT_EQ(sign(bent.x - straight.x), c.dxSign) << c.name << ": moved " << bent.x - straight.x;
    EXPECT_EQ(sign(bent.y - straight.y), c.dySign) << c.name << ": moved " << bent.y - straight.y;
    // Culling has to allow for the bend, or a box moved by it could be dropped by its unbent
    // place.
    EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 1) << c.name << ": culled where it is drawn";
  }
  // Switched off as a whole, the world is straight again.
  bending.Object().SetActive(false);
  const Centroid off = CentroidOf(DrawFrame(), kRed);
  EXPECT_DOUBLE_EQ(off.x, straight.x);
  EXPECT_DOUBLE_EQ(off.y, straight.y);
}

TEST_F(DrawingTest, TheSkyShadesFromTheHorizonAndTurns) {
  Camera& camera = AddCamera({0, 0, 0});
  camera.clear = CameraClear::sky;
  camera.sky = std::make_shared<Material>(Shader::sky);
  camera.sky->SetColour("_TopColor", kBlue);
  camera.sky->SetColour("_HorizonColor", {1, 1, 1, 1});
  // An alpha of 0 keeps the clouds out of the first picture, which checks the gradient alone.
  camera.sky->SetColour("_CloudColor", {1, 0, 0, 0});

  Picture sky = DrawFrame();
  // The camera looks level, so the middle row lies on the horizon and row 0 is the highest part of
  // the sky in view.
  Rgba horizon = PixelAt(sky, sky.width / 2, sky.height / 2);
  Rgba high = PixelAt(sky, sky.width / 2, 0);
  EXPECT_TRUE(Shows(horizon, {1, 1, 1, 1}, 10)) << horizon;
  // White fades towards blue, so red falls with height while blue stays high. These are bounds,
  // not an exact colour, because the top of the view need not reach the full top colour.
  EXPECT_LT(high.r, 180) << high;
  EXPECT_GT(high.b, 240) << high;

  // Red clouds show the turn of the sky.
  camera.sky->SetColour("_CloudColor", {1, 0, 0, 1});
  const int row = sky.height / 2 - 80;
  // Reads the green channel: red clouds take green away from a sky that is still pale near the
  // horizon, where the red channel would barely change.
  auto cloudRow = [&](const Picture& p) {
    std::vector<int> reds;
    for (int x = 0; x < p.width; ++x)
      reds.push_back(PixelAt(p, x, row).g);
    return reds;
  };
  const auto before = cloudRow(DrawFrame());
  camera.sky->SetFloat("_Rotation", 40);
  const auto after = cloudRow(DrawFrame());
  EXPECT_NE(before, after);
}

// A picture of one colour, as a texture or a sky's panorama.
ResourceRef<Picture> Swatch(const Colour& colour) {
  auto picture = std::make_shared<Picture>();
  picture->width = picture->height = 2;
  // All four pixels are alike, so neither filtering nor the place a surface samples can change the
  // colour. The cast cuts fractions off: 0.5 becomes 127.
  for (int i = 0; i < 4; ++i) {
    for (float c : {colour.r, colour.g, colour.b, colour.a})
      picture->rgba.push_back(static_cast<std::uint8_t>(c * 255));
  }
  return picture;
}

TEST_F(DrawingTest, ASkyWithAPanoramaShowsItTinted) {
  Camera& camera = AddCamera({0, 0, 0});
  camera.clear = CameraClear::sky;
  camera.sky = std::make_shared<Material>(Shader::sky);
  camera.sky->SetColour("_TopColor", kBlue);
  camera.sky->SetTexture("_MainTex", Swatch({1, 1, 0, 1}));
  camera.sky->SetColour("_Color", {1, 0.5f, 1, 1});
  Picture sky = DrawFrame();
  // Yellow (1, 1, 0) times the tint (1, 0.5, 1) is (1, 0.5, 0). Checking the top row and the
  // horizon shows that the panorama takes the place of the gradient, whose top colour is blue.
  for (int y : {0, sky.height / 2}) {
    EXPECT_TRUE(Shows(PixelAt(sky, sky.width / 2, y), {1, 0.5f, 0, 1}, 10))
        << "row " << y << ": " << PixelAt(sky, sky.width / 2, y);
  }
}

// Textured and plain surfaces are drawn by programs of their own, one after the other.
TEST_F(DrawingTest, ATexturedSurfaceShowsItsPictureBesideAPlainOne) {
  AddCamera({0, 0, -10});
  auto textured = Unlit();
  // The textured boxes have white vertices, so they show the swatch's blue unchanged, and a white
  // pixel would mean the texture was not applied.
  textured->SetTexture("_MainTex", Swatch(kBlue));
  AddBox({-2, 0, 0}, {2, 2, 2}, {1, 1, 1, 1}, textured);
  AddBox({2, 0, 0}, {2, 2, 2}, kRed);
  // A second textured box, added after the plain one. It sits in the middle and is smaller than
  // the first, so the blue centroid still falls left of centre.
  AddBox({0, 3, 0}, {1, 1, 1}, {1, 1, 1, 1}, textured);
  Picture frame = DrawFrame();
  EXPECT_GT(CentroidOf(frame, kBlue).count, 1000);
  EXPECT_LT(CentroidOf(frame, kBlue).x, frame.width / 2);
  EXPECT_GT(CentroidOf(frame, kRed).count, 1000);
  EXPECT_GT(CentroidOf(frame, kRed).x, frame.width / 2);
  EXPECT_EQ(CentroidOf(frame, {1, 1, 1, 1}).count, 0);  // no textured box drawn plain
}

TEST_F(DrawingTest, AModelFartherAwayIsDrawnWithPlainerVersions) {
  AddCamera({0, 0, 0});
  RenderSettings& settings = world.CreateObject("settings").AddBehaviour<RenderSettings>();
  settings.detailDistance = 30;
  MeshRenderer& model = AddBox({0, 0, 10}, {2, 2, 2}, kRed);
  auto plainer = std::make_shared<Mesh>(MakeBox({2, 2, 2}, kGreen));
  plainer->distantShare = 0.5f;
  plainer->distant = std::make_shared<Mesh>(MakeBox({2, 2, 2}, kBlue));
  // The versions form a chain: red model, then green, then blue. The green one's share of 0.5 puts
  // its distance at 0.5 * 30 = 15, and the blue one takes over beyond 30.
  model.mesh->distant = plainer;
  struct Case {
    float ahead;
    Colour shown;
  };
  // A level is drawn once the whole model is beyond its distance, its near side included.
  for (const Case& c : {Case{10, kRed}, Case{15, kRed}, Case{20, kGreen}, Case{30, kGreen},
                        Case{40, kBlue}, Case{20, kGreen}, Case{10, kRed}}) {
    // The near side decides: at 15 the box's front face is at 14, short of 15, so it stays red; at
    // 30 the face is at 29, so it stays green. The list goes out and comes back, so a version
    // chosen earlier must not stick.
    SCOPED_TRACE(c.ahead);
    model.Object().SetPosition({0, 0, c.ahead});
    Picture frame = DrawFrame();
    EXPECT_TRUE(Shows(PixelAt(frame, frame.width / 2, frame.height / 2), c.shown))
        << PixelAt(frame, frame.width / 2, frame.height / 2);
  }
  settings.detailDistance = 100;
  Picture near = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(near, near.width / 2, near.height / 2), kRed));
}

TEST_F(DrawingTest, BeforeASkyTheFogEndIsTheFarPlane) {
  Camera& camera = AddCamera({0, 0, -10});
  camera.clear = CameraClear::sky;
  camera.sky = std::make_shared<Material>(Shader::sky);
  camera.sky->SetColour("_TopColor", kBlue);
  // Horizon and bottom match the fog, so a mesh faded out completely looks the same as the sky
  // behind it and can be left out.
  camera.sky->SetColour("_HorizonColor", kGreen);
  camera.sky->SetColour("_BottomColor", kGreen);
  camera.sky->SetColour("_CloudColor", {1, 0, 0, 0});
  RenderSettings& settings = world.CreateObject("settings").AddBehaviour<RenderSettings>();
  settings.fogColour = kGreen;
  settings.SetFog(20, 60);
  settings.fog = true;
  // Straight ahead: a box at 40 (half in fog), one whose back reaches past the fog's end and
  // one wholly beyond it, off to the side.
  AddBox({-1.5f, 0, 30}, {1, 1, 0.01f}, kRed);
  // Spans z 45 to 51, which is 55 to 61 from the camera. Its front is still short of the fog's end
  // at 60, so it must be drawn.
  AddBox({3, 0, 48}, {1, 1, 6}, kRed);
  AddBox({14, 0, 90}, {10, 10, 0.01f}, kRed);

  const Picture frame = DrawFrame();
  EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 2);
  EXPECT_EQ(GetRenderer().Stats().meshesCulled, 1);
  // The sky shows where no mesh was drawn, and not through the meshes drawn before it.
  Rgba middle = PixelAt(frame, 240 - 24, 400);
  EXPECT_TRUE(Shows(middle, {0.5f, 0.5f, 0, 1}, 20)) << "the box halfway into the fog: " << middle;
  EXPECT_TRUE(Shows(PixelAt(frame, 337, 400), kGreen)) << PixelAt(frame, 337, 400);

  // Before a plain clear colour the same box still shows as a fogged shape.
  camera.clear = CameraClear::colour;
  DrawFrame();
  // The clear colour differs from the fog's, so leaving the farthest box out would now show; all
  // three are drawn.
  EXPECT_EQ(GetRenderer().Stats().meshesDrawn, 3);
}

TEST_F(DrawingTest, ABlobShadowDarkensTheGroundBelowAndFadesWithHeight) {
  AddCamera({0, 6, -10}, {30, 0, 0});
  SceneObject& ground = world.CreateObject("ground");
  ground.AddBehaviour<MeshRenderer>(std::make_shared<Mesh>(MakePlane(40, 40, 1, 1)), Unlit());
  // The hero has no mesh, so the shadow is the only thing that can differ between the two
  // pictures.
  SceneObject& hero = world.CreateObject("hero");
  hero.SetPosition({0, 1, 0});
  BlobShadow& shadow = hero.AddBehaviour<BlobShadow>();
  shadow.size = 3;
  shadow.strength = 0.8f;
  shadow.SetEnabled(false);
  const Picture bare = DrawFrame();

  shadow.SetEnabled(true);
  const Picture shaded = DrawFrame();
  EXPECT_EQ(GetRenderer().Stats().shadows, 1);
  int darker = 0;
  for (int y = 0; y < bare.height; ++y) {
    for (int x = 0; x < bare.width; ++x) {
      Rgba a = PixelAt(bare, x, y), b = PixelAt(shaded, x, y);
      // A shadow may darken a pixel or leave it as it was, never lighten it. Only drops of more
      // than 40 steps count towards the shadow's size.
      EXPECT_LE(b.r, a.r);
      if (b.r + 40 < a.r) ++darker;
    }
  }
  EXPECT_GT(darker, 500);

  hero.SetPosition({0, 30, 0});  // well above its fade height
  // The ground must cover as many pixels as before, with no shadow drawn.
  EXPECT_EQ(CountDiffering(DrawFrame(), kClear), CountDiffering(bare, kClear));
  EXPECT_EQ(GetRenderer().Stats().shadows, 0);
}

TEST_F(DrawingTest, ParticlesAreDrawnWhileThereAreAny) {
  AddCamera({0, 0, -10});
  ParticleSystem& sparks = world.CreateObject("sparks").AddBehaviour<ParticleSystem>();
  // No steady rate, one burst of 40, no speed and a life of 5 seconds: after a single frame of
  // 1/60 s exactly 40 particles exist, all still near the middle.
  sparks.rate = 0;
  sparks.burst = 40;
  sparks.speed = 0;
  sparks.emitRadius = 2;
  sparks.lifetime = 5;
  sparks.startSize = sparks.endSize = 1;
  sparks.startColour = sparks.endColour = kGreen;
  world.Frame(1.0f / 60);  // starts and plays it
  ASSERT_EQ(sparks.ParticleCount(), 40u);

  Picture frame = DrawFrame();
  EXPECT_GT(CentroidOf(frame, kGreen).count, 2000);
  EXPECT_EQ(GetRenderer().Stats().particles, 40);

  sparks.Stop();
  sparks.Clear();
  EXPECT_EQ(CountDiffering(DrawFrame(), kClear), 0);
}

TEST_F(DrawingTest, ACameraDrawsIntoARenderTargetForAPreview) {
  AddCamera({0, 0, -10});
  // It stands 100 units to the side, so the box in front of it is outside the main camera's view.
  Camera& preview = AddCamera({100, 0, -5});
  preview.target = std::make_shared<RenderTarget>(64, 64);
  preview.clearColour = kBlue;
  preview.depth = -1;
  // High in the preview's view, so that an upside-down copy would show.
  AddBox({100, 1.2f, 0}, {1, 1, 1}, kRed);

  EXPECT_FALSE(GetRenderer().ReadTarget(*preview.target)) << "nothing drawn into it yet";
  const Picture screen = DrawFrame();
  // The middle of the screen keeps the main camera's clear colour: the preview's blue went into
  // its target only.
  EXPECT_TRUE(Shows(PixelAt(screen, screen.width / 2, screen.height / 2), kClear));

  std::optional<Picture> picture = GetRenderer().ReadTarget(*preview.target);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 64);
  ASSERT_EQ(picture->height, 64);
  // Rows 19 and 45 lie 13 above and below the middle row 32, so a flipped picture would swap red
  // and blue.
  EXPECT_TRUE(Shows(PixelAt(*picture, 32, 19), kRed)) << PixelAt(*picture, 32, 19);
  EXPECT_TRUE(Shows(PixelAt(*picture, 32, 45), kBlue)) << PixelAt(*picture, 32, 45);

  // The user interface shows it the right way up.
  GetRenderer().DrawQuad2D({0, 0, 128, 128}, {0, 0, 1, 1}, Texture2D::Of(*preview.target),
                           {1, 1, 1, 1});
  const Picture page = DrawFrame();
  // The 64-pixel target fills a 128-pixel quad, so positions double: (32, 19) becomes (64, 38),
  // and row 45 becomes 90.
  EXPECT_TRUE(Shows(PixelAt(page, 64, 38), kRed)) << PixelAt(page, 64, 38);
  EXPECT_TRUE(Shows(PixelAt(page, 64, 90), kBlue)) << PixelAt(page, 64, 90);
  EXPECT_TRUE(Shows(PixelAt(page, 200, 200), kClear));
}

TEST_F(DrawingTest, TheTwoDimensionalPassDrawsPicturesInScreenPixels) {
  AddCamera({0, 0, -10});
  Picture picture;
  picture.name = "checker";
  picture.width = 2;
  picture.height = 2;
  // Four bytes a pixel, top row first: red, green, then blue, white. Stretched over 200 pixels
  // from 100, each covers 100, with centres at 150 and 250.
  picture.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const Rectangle whole{0, 0, 1, 1};

  GetRenderer().DrawQuad2D({100, 100, 200, 200}, whole, Texture2D::Of(picture), {1, 1, 1, 1});
  Picture frame = DrawFrame();
  // Texel centres fall a quarter of the way in.
  EXPECT_TRUE(Shows(PixelAt(frame, 150, 150), kRed)) << PixelAt(frame, 150, 150);
  EXPECT_TRUE(Shows(PixelAt(frame, 250, 150), kGreen)) << PixelAt(frame, 250, 150);
  EXPECT_TRUE(Shows(PixelAt(frame, 150, 250), kBlue)) << PixelAt(frame, 150, 250);
  EXPECT_TRUE(Shows(PixelAt(frame, 90, 90), kClear));
  EXPECT_TRUE(GetRenderer().List2D().Empty()) << "the list is drawn once";

  // Pixels changed in place show once the version moves on.
  picture.rgba[0] = 0;
  picture.rgba[1] = 255;
  GetRenderer().DrawQuad2D({100, 100, 200, 200}, whole, Texture2D::Of(picture, 1), {1, 1, 1, 1});
  frame = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(frame, 150, 150), kGreen)) << PixelAt(frame, 150, 150);

  // A clip keeps later draws inside it; a plain colour needs no picture.
  GetRenderer().SetClip2D({100, 100, 50, 50});
  GetRenderer().DrawQuad2D({100, 100, 200, 200}, whole, {}, kBlue);
  GetRenderer().ClearClip2D();
  frame = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(frame, 120, 120), kBlue)) << PixelAt(frame, 120, 120);
  // Inside the quad, which reaches 300, but outside the clip, which ends at 150. The clear colour
  // also shows that the earlier frame's quad was not drawn again.
  EXPECT_TRUE(Shows(PixelAt(frame, 170, 170), kClear)) << PixelAt(frame, 170, 170);
}

TEST_F(DrawingTest, ACoverageMaskTakesTheQuadsColourAndAnRgbaPictureKeepsItsOwn) {
  AddCamera({0, 0, -10});
  // One byte a pixel, as the glyph atlas keeps plain glyphs: full coverage, then none.
  Picture mask;
  mask.name = "mask";
  mask.width = 2;
  mask.height = 1;
  // With one channel, `rgba` holds a single byte a pixel, so 2 by 1 pixels need two bytes. The
  // default layout needs four times as many.
  mask.channels = 1;
  mask.rgba = {255, 0};
  Picture red;
  red.name = "red";
  red.width = 1;
  red.height = 1;
  red.rgba = {255, 0, 0, 255};
  const Rectangle whole{0, 0, 1, 1};

  GetRenderer().DrawQuad2D({100, 100, 200, 100}, whole, Texture2D::Of(mask), kGreen);
  GetRenderer().DrawQuad2D({100, 300, 100, 100}, whole, Texture2D::Of(red), {1, 1, 1, 1});
  Picture frame = DrawFrame();
  // The two halves of the mask have their centres at x = 150 and 250. Sampling at 140 and 260,
  // outside that span, stays clear of the blend between full and no coverage.
  EXPECT_TRUE(Shows(PixelAt(frame, 140, 150), kGreen)) << PixelAt(frame, 140, 150);
  EXPECT_TRUE(Shows(PixelAt(frame, 260, 150), kClear))
      << "no coverage: " << PixelAt(frame, 260, 150);
  EXPECT_TRUE(Shows(PixelAt(frame, 150, 350), kRed)) << PixelAt(frame, 150, 350);

  // The same picture turned into RGBA shows its colours, not a mask of its red channel.
  mask.channels = 4;
  // Channels and bytes change together: two pixels of four bytes make eight. The red bytes are 0,
  // so if the picture were still read as a mask nothing would show.
  mask.rgba = {0, 0, 255, 255, 0, 0, 255, 255};
  GetRenderer().DrawQuad2D({100, 100, 200, 100}, whole, Texture2D::Of(mask, 1), {1, 1, 1, 1});
  frame = DrawFrame();
  EXPECT_TRUE(Shows(PixelAt(frame, 140, 150), kBlue)) << PixelAt(frame, 140, 150);
  EXPECT_TRUE(Shows(PixelAt(frame, 260, 150), kBlue)) << PixelAt(frame, 260, 150);
}

TEST_F(DrawingTest, ABadMeshIsLeftOutWithAWarning) {
  test_support::WarningCapture warnings;
  AddCamera({0, 0, -10});
  AddBox({1.5f, 0, 0}, {1, 1, 1}, kRed);
  MeshRenderer& broken = AddBox({-1.5f, 0, 0}, {1, 1, 1}, kGreen);
  broken.mesh->name = "broken";
  // A box has 24 vertices, so index 1000 points at none of them.
  broken.mesh->indices[3] = 1000;
  // The index was edited in place, so the mesh has to be marked as changed.
  broken.mesh->MarkChanged();

  Picture frame = DrawFrame();
  EXPECT_EQ(CentroidOf(frame, kGreen).count, 0);
  EXPECT_GT(CentroidOf(frame, kRed).count, 0);
  // One bad mesh gives one warning, which names the mesh in quotes and the index at fault, while
  // the red box is still drawn.
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("\"broken\""), std::string::npos) << warnings.lines[0];
  EXPECT_NE(warnings.lines[0].find("1000"), std::string::npos) << warnings.lines[0];
}

TEST_F(DrawingTest, TheShadersAlsoCompileAsGlslEs) {
  // Asking for an extension needs a current GL context, which the fixture's renderer provides.
  if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) {
    GTEST_SKIP() << "this driver cannot compile GLSL ES 3.00 in a desktop context";
  }
  for (ShaderProgramKind kind :
       {ShaderProgramKind::surface, ShaderProgramKind::plainSurface, ShaderProgramKind::sky,
        ShaderProgramKind::plainSky, ShaderProgramKind::screen}) {
    std::string error;
    GLuint program = gpu::BuildProgram(ShaderSource(kind, GlslDialect::es300), &error);
    EXPECT_NE(program, 0u) << error;
    // A failed build gives program 0, which glDeleteProgram ignores, so the loop can go on and
    // report the other shaders too.
    glDeleteProgram(program);
  }
}

TEST_F(DrawingTest, TheWindowHandsOnEventsAndTurnsACloseIntoAQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on error.
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  int seen = 0;
  // Counts quit events alone, since the window may have queued others of its own. The callback
  // must see the quit even though the window also acts on it.
  GetWindow().PollEvents([&](const SDL_Event& e) { seen += e.type == SDL_QUIT ? 1 : 0; });
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(GetWindow().QuitRequested());
  EXPECT_FALSE(GetWindow().VerticalSync());
  EXPECT_EQ(GetWindow().TargetFrameRate(), 60);
  // This size comes from the default WindowSettings. Tests that name pixels such as column 240 or
  // row 400 depend on it.
  EXPECT_EQ(GetWindow().DrawableWidth(), 480);
  EXPECT_EQ(GetWindow().DrawableHeight(), 800);
}

}  // namespace
}  // namespace tramvolta::platform
