// The interface drawn over the frame under Mesa's software renderer on a private X server: a
// label in each of the game's languages, Arabic right to left on screen, tinted letters beside
// an emoji in its own colours, pictures upright, a radial fill, masks, and the curved world
// under it all.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/render/world_bending.h"
#include "platform/ui/rect_mask.h"
#include "support/virtual_display.h"
#include "ui_render_scene.h"

namespace tramvolta::platform::ui_render_test {
namespace {

// The channels are widened from bytes to int, so that << prints them as numbers and not as
// characters, and three of them add up without a cast.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The picture holds four bytes a pixel, top row first. In a frame 480 wide, (90, 210) starts at
// byte (210 * 480 + 90) * 4 = 403560. Alpha is dropped. Nothing checks the range, so callers must
// keep x and y inside the picture.
Rgb PixelAt(const Picture& picture, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
}

// The limit is on the sum of the channels: (7, 8, 8) adds up to 23 and is black, (8, 8, 8) to 24
// and is ink.
bool IsBlack(const Rgb& p) {
  return p.r + p.g + p.b < 24;
}

// Strongly one primary colour, as the middle of a glyph of that colour is.
bool IsMostly(const Rgb& p, char channel) {
  // Whatever is not 'r' or 'g' is taken as blue, so a caller with another letter, such as the 'w'
  // for white below, has to test for it itself.
  const int main = channel == 'r' ? p.r : channel == 'g' ? p.g : p.b;
  const int others = p.r + p.g + p.b - main;
  // The second condition keeps mixtures out: yellow (255, 255, 0) is bright in red, but its others
  // add up to 255.
  return main > 150 && others < 120;
}

std::ostream& operator<<(std::ostream& os, const Rgb& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

struct Ink {
  int count = 0;
  int outside = 0;  // of the box it should stay in
  double sumX = 0;
  // With no ink the mean is -1, left of every column. A test that compares means must first make
  // sure that both counts are above zero, or the -1 may satisfy it.
  double MeanX() const { return count > 0 ? sumX / count : -1; }
};

// Counts the pixels that pass `test` over the whole picture; the box only decides which of them
// also count as outside. Its right and bottom are exclusive: with right = 440, column 439 is the
// last one inside. The defaults reach to 1048576, beyond the frames drawn here, so without a box
// nothing is outside.
template <class Test>
Ink InkOf(const Picture& picture, Test test, int left = 0, int top = 0, int right = 1 << 20,
          int bottom = 1 << 20) {
  Ink ink;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!test(PixelAt(picture, x, y))) continue;
      ++ink.count;
      ink.sumX += x;
      if (x < left || x >= right || y < top || y >= bottom) ++ink.outside;
    }
  }
  return ink;
}

// The display, window, renderer and text service are made once and shared by the tests of the
// suite, while each test builds scenes of its own.
class UiDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new test_support::VirtualDisplay();
    // Leaving here keeps the other pointers null; SetUp sees the same failed display and skips
    // each test before any of them is used.
    if (!display_->Ok()) return;
    test_support::KeepGraphicsDriverLoaded();
    // The raw statics take ownership, and TearDownTestSuite deletes them. If creation fails the
    // pointer stays null and the reason waits in windowError_ for SetUp to print.
    window_ = Window::Create(WindowSettings{}, &windowError_).release();
    if (window_ != nullptr) renderer_ = Renderer::Create(*window_, &rendererError_).release();
    text_ = new TextSystem();
  }
  // Goes in the reverse order of creation, since the renderer was made on the window and the
  // window on the display. Deleting a null pointer does nothing, so this also works after a set-up
  // that stopped early.
  static void TearDownTestSuite() {
    delete text_;
    delete renderer_;
    delete window_;
    delete display_;
    text_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    display_ = nullptr;
  }

  void SetUp() override {
    // A machine without an X server skips the tests, but a display without a window or renderer
    // fails them.
    if (!display_->Ok()) {
      GTEST_SKIP() << "no X server could be started for the drawing tests: " << display_->Problem();
    }
    ASSERT_NE(window_, nullptr) << windowError_;
    ASSERT_NE(renderer_, nullptr) << rendererError_;
    // The tests below name pixels by number and count on this size, which is also the default
    // screen of UiRenderScene.
    ASSERT_EQ(renderer_->ScreenWidth(), 480);
    ASSERT_EQ(renderer_->ScreenHeight(), 800);
  }

  // The frame of the scene's world with its interface over it.
  static Picture Draw(UiRenderScene& scene) {
    // The interface is handed over before the world is drawn, although it ends up on top; the
    // frame is read back only after both calls.
    scene.renderer.Draw(*renderer_);
    renderer_->Draw(scene.world);
    return renderer_->ReadFrame();
  }
  static TextSystem& TextService() { return *text_; }
  // Null when the service has no font for the language.
  static ResourceRef<Font> FontFor(const char* language) {
    std::optional<Font> font = text_->Fonts().FontForLanguage(language);
    return font ? std::make_shared<Font>(*font) : nullptr;
  }

 private:
  static inline test_support::VirtualDisplay* display_ = nullptr;
  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline TextSystem* text_ = nullptr;
  static inline std::string windowError_;
  static inline std::string rendererError_;
};

TEST_F(UiDrawingTest, EachLanguagesLabelInksItsBoxInItsOwnFont) {
  for (const LanguageName& language : kLanguages) {
    SCOPED_TRACE(language.language);
    UiRenderScene scene(TextService());
    // (40, 600)-(440, 720) from the bottom: rows 80 to 200 from the top.
    auto& label = scene.AddLabel(language.name, 40, 600, 400, 120, 40);
    label.font = FontFor(language.language);
    ASSERT_NE(label.font, nullptr);
    const Picture frame = Draw(scene);
    // Asked for after Draw, because the layout is made while the label is drawn.
    const TextLayout* layout = scene.renderer.LayoutOf(label);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->missingGlyphs, 0);
    const Ink ink = InkOf(
        frame, [](const Rgb& p) { return !IsBlack(p); }, 40, 80, 440, 200);
    EXPECT_GT(ink.count, 150);
    EXPECT_EQ(ink.outside, 0);
  }
}

TEST_F(UiDrawingTest, AnArabicLabelsFirstLetterIsDrawnRightOfItsLast) {
  UiRenderScene scene(TextService());
  // عربى with its first letter red and its last blue.
  auto& label = scene.AddLabel("<color=red>\u0639</color>\u0631\u0628<color=blue>\u0649</color>",
                               40, 400, 400, 150, 96);
  label.font = FontFor("ar");
  const Picture frame = Draw(scene);
  const Ink first = InkOf(frame, [](const Rgb& p) { return IsMostly(p, 'r'); });
  const Ink last = InkOf(frame, [](const Rgb& p) { return IsMostly(p, 'b'); });
  // These have to stop the test: with no blue ink the last mean would be -1, and red ink anywhere
  // right of column 39 would pass the comparison.
  ASSERT_GT(first.count, 50);
  ASSERT_GT(last.count, 50);
  EXPECT_GT(first.MeanX(), last.MeanX() + 40);
}

TEST_F(UiDrawingTest, PlainGlyphsTakeTheLabelsColourAndAnEmojiKeepsItsOwn) {
  UiRenderScene scene(TextService());
  // Rows 200 to 400 from the top: the letters on the left half, the rocket on the right.
  auto& label = scene.AddLabel("WW\U0001F680", 40, 400, 400, 200, 120);
  label.font = FontFor("en");
  label.colour = {0, 0, 1, 1};
  const Picture frame = Draw(scene);
  const TextLayout* layout = scene.renderer.LayoutOf(label);
  ASSERT_NE(layout, nullptr);
  bool hasEmoji = false;
  for (const GlyphQuad& quad : layout->quads)
    hasEmoji = hasEmoji || quad.colourGlyph;
  if (!hasEmoji) GTEST_SKIP() << "no colour emoji font is installed";
  const Ink blue = InkOf(frame, [](const Rgb& p) { return IsMostly(p, 'b'); });
  // The rocket's red and orange parts: tinting it with the label's blue would leave none.
  const Ink warm = InkOf(frame, [](const Rgb& p) { return p.r > 150 && p.b < 110; });
  EXPECT_GT(blue.count, 200);
  EXPECT_GT(warm.count, 50);
  EXPECT_GT(warm.MeanX(), blue.MeanX()) << "the warm ink is the rocket's, right of the letters";
}

TEST_F(UiDrawingTest, APictureShowsUprightAndARadialFillSweepsFromItsOrigin) {
  UiRenderScene scene(TextService());
  auto picture = std::make_shared<Picture>();
  picture->width = picture->height = 2;
  // Rows from the top: red, green over blue, white.
  picture->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto sprite = std::make_shared<Sprite>();
  sprite->picture = picture;
  sprite->width = sprite->height = 2;
  // (40, 440)-(240, 640) from the bottom: rows 160 to 360 from the top.
  scene.AddImage(40, 440, 200, 200, {1, 1, 1, 1}).sprite = sprite;
  // A quarter of a sweep from the bottom, clockwise: the lower left quarter.
  Image& ring = scene.AddImage(240, 40, 200, 200, {1, 1, 0, 1});
  // A quarter of 360 degrees is 90. Clockwise from the bottom the sweep moves to the left, so it
  // ends at the middle of the left side.
  ring.fillMethod = FillMethod::radial360;
  ring.fillOrigin = FillOrigin::bottom;
  ring.fillAmount = 0.25f;

  const Picture frame = Draw(scene);
  // The 2 x 2 picture is stretched over 200 x 200 pixels, so each of its pixels covers 100 x 100.
  // The points are the centres of those squares, away from the seams: 40 + 50 = 90 across and 160
  // + 50 = 210 down for the red one.
  const std::pair<Vector2, char> quarters[] = {
      {{90, 210}, 'r'}, {{190, 210}, 'g'}, {{90, 310}, 'b'}, {{190, 310}, 'w'}};
  for (const auto& [at, colour] : quarters) {
    const Rgb p = PixelAt(frame, static_cast<int>(at.x), static_cast<int>(at.y));
    const bool shows = colour == 'w' ? p.r > 240 && p.g > 240 && p.b > 240 : IsMostly(p, colour);
    EXPECT_TRUE(shows) << colour << " expected at " << at.x << "," << at.y << ", got " << p;
  }
  // The fill: rows 560 to 760, columns 240 to 440.
  auto yellow = [&](int x, int y) {
    const Rgb p = PixelAt(frame, x, y);
    return p.r > 200 && p.g > 200 && p.b < 60;
  };
  // The box's centre is (340, 660). This point lies 60 left of it and 60 below, on the diagonal of
  // its quarter and so far from the edges of the sweep; the other three are in the remaining
  // quarters.
  EXPECT_TRUE(yellow(280, 720)) << "lower left";
  EXPECT_FALSE(yellow(400, 720)) << "lower right";
  EXPECT_FALSE(yellow(280, 600)) << "upper left";
  EXPECT_FALSE(yellow(400, 600)) << "upper right";
}

TEST_F(UiDrawingTest, AMaskHidesWhatLiesOutsideIt) {
  UiRenderScene scene(TextService());
  SceneObject& mask = scene.Box("Mask", 0, 400, 240, 400);  // the upper left quarter
  mask.AddBehaviour<RectMask>();
  // Placed from the mask's corner at (0, 400), the image spans -100 to 580 across and 0 to 1200
  // up. That covers the whole screen, so only the mask can keep red out of the rest.
  scene.AddImage(-100, -400, 680, 1200, {1, 0, 0, 1}, &mask);
  const Picture frame = Draw(scene);
  const Ink red = InkOf(
      frame, [](const Rgb& p) { return IsMostly(p, 'r'); }, 0, 0, 240, 400);
  // The count is exact, and with nothing outside it means that each of the mask's 96000 pixels is
  // red.
  EXPECT_EQ(red.count, 240 * 400);
  EXPECT_EQ(red.outside, 0);
}

TEST_F(UiDrawingTest, TurningTheCurvedWorldOnChangesThePicture) {
  UiRenderScene scene(TextService());
  World& world = scene.world;
  SceneObject& eye = world.CreateObject("Camera");
  eye.SetPosition({0, 7, -12});
  eye.SetEulerAngles({15, 0, 0});
  eye.AddBehaviour<Camera>().farClip = 400;
  world.CreateObject("Sun").AddBehaviour<DirectionalLight>().Object().SetEulerAngles({50, 30, 0});
  auto lit = std::make_shared<Material>(Shader::lit);
  SceneObject& track = world.CreateObject("Track");
  track.SetPosition({0, 0, 150});
  track.AddBehaviour<MeshRenderer>(
      std::make_shared<Mesh>(MakePlane(16, 300, 4, 120, {0.5f, 0.5f, 0.45f, 1})), lit);
  // The boxes take x = -5, 0 and 5 in turn and stand from z = 20 to z = 245, nearer than the
  // camera's far clip of 400.
  for (int i = 0; i < 10; ++i) {
    SceneObject& box = world.CreateObject("Obstacle");
    box.SetPosition({static_cast<float>(i % 3 - 1) * 5, 1, 20.0f + 25.0f * static_cast<float>(i)});
    box.AddBehaviour<MeshRenderer>(
        std::make_shared<Mesh>(MakeBox({3, 2, 3}, {0.8f, 0.2f, 0.2f, 1})), lit);
  }
  WorldBending& bending = world.CreateObject("CurvedWorld").AddBehaviour<WorldBending>();
  bending.horizontalBend = 2;
  bending.verticalBend = -1;
  // Both pictures come from one scene in which only this switch changes, so a difference between
  // them is the bending's doing.
  bending.SetEnabled(false);
  const Picture straight = Draw(scene);
  bending.SetEnabled(true);
  const Picture curved = Draw(scene);

  // The loop reads both pictures with one index, so unequal sizes must end the test here.
  ASSERT_EQ(straight.rgba.size(), curved.rgba.size());
  int differing = 0;
  for (std::size_t i = 0; i < straight.rgba.size(); i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c)
      d += std::abs(static_cast<int>(straight.rgba[i + c]) - static_cast<int>(curved.rgba[i + c]));
    // The difference is summed over red, green and blue: 10 levels in each make 30, which is not
    // yet counted.
    if (d > 30) ++differing;
  }
  EXPECT_GT(differing, 480 * 800 / 50) << "at least 2% of the pixels";
}

}  // namespace
}  // namespace tramvolta::platform::ui_render_test
