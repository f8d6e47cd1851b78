// The interface pass as it fills the 2D list, without a window: the flip from the interface's
// bottom-left screen to the 2D pass's top-left one, clips, the canvas scale, and which changes
// make a label be laid out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/draw_list_2d.h"
#include "platform/ui/rect_mask.h"
#include "support/warning_capture.h"
#include "ui_render_scene.h"

namespace tramvolta::platform::ui_render_test {
namespace {

constexpr Colour kRed{1, 0, 0, 1};

struct Bounds {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Bounds BoundsOf(const DrawList2D& list, std::size_t firstVertex = 0,
                std::size_t lastVertex = static_cast<std::size_t>(-1)) {
  Bounds b;
  const auto& v = list.Vertices();
  for (std::size_t i = firstVertex; i < std::min(lastVertex, v.size()); ++i) {
    b.minX = std::min(b.minX, v[i].x);
    b.maxX = std::max(b.maxX, v[i].x);
    b.minY = std::min(b.minY, v[i].y);
    b.maxY = std::max(b.maxY, v[i].y);
  }
  return b;
}

class UiRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { text_ = new TextSystem(); }
  static void TearDownTestSuite() {
    delete text_;
    text_ = nullptr;
  }

  DrawList2D Drawn(UiRenderScene& scene, float screenHeight = 800) {
    DrawList2D list;
    scene.renderer.Draw(list, screenHeight);
    return list;
  }

  static inline TextSystem* text_ = nullptr;
};

TEST_F(UiRendererTest, ImagesAndClipsAreTurnedToCountFromTheTopLeft) {
  UiRenderScene scene(*text_);
  SceneObject& mask = scene.Box("Mask", 0, 600, 480, 200);
  mask.AddBehaviour<RectMask>();
  scene.AddImage(10, 20, 100, 50, kRed, &mask);                       // inside the mask
  scene.AddImage(0, 0, 480, 800, {0, 0, 0, 0}).raycastTarget = true;  // clear: not drawn
  scene.AddImage(10, 20, 100, 50, kRed);                              // outside it

  DrawList2D list = Drawn(scene);
  ASSERT_EQ(list.Batches().size(), 2u);
  const auto& clipped = list.Batches()[0];
  EXPECT_TRUE(clipped.clipped);
  EXPECT_EQ(clipped.clip, (Rectangle{0, 0, 480, 200}));
  EXPECT_FALSE(list.Batches()[1].clipped);
  ASSERT_EQ(list.Vertices().size(), 8u) << "two quads; the clear image adds nothing";

  // The mask's child at (10, 620)-(110, 670) from the bottom is (10, 130)-(110, 180) from the top.
  Bounds inside = BoundsOf(list, 0, 4);
  EXPECT_FLOAT_EQ(inside.minX, 10);
  EXPECT_FLOAT_EQ(inside.maxX, 110);
  EXPECT_FLOAT_EQ(inside.minY, 130);
  EXPECT_FLOAT_EQ(inside.maxY, 180);
  Bounds outside = BoundsOf(list, 4);
  EXPECT_FLOAT_EQ(outside.minY, 730);
  EXPECT_FLOAT_EQ(outside.maxY, 780);
  // The corner at the top of the screen takes the top row of the picture.
  for (const auto& v : list.Vertices()) {
    if (v.y == inside.minY || v.y == outside.minY) {
      EXPECT_FLOAT_EQ(v.v, 0) << v.x << "," << v.y;
    }
    if (v.y == inside.maxY || v.y == outside.maxY) {
      EXPECT_FLOAT_EQ(v.v, 1) << v.x << "," << v.y;
    }
  }
}

TEST_F(UiRendererTest, ALabelsGlyphsSitInItsBoxWhereverItIsAligned) {
  struct Case {
    Alignment alignment;
    Vector2 screen;
  };
  const Case cases[] = {
      {{HorizontalAlignment::left, VerticalAlignment::top}, {480, 800}},
      {{HorizontalAlignment::right, VerticalAlignment::bottom}, {480, 800}},
      {{HorizontalAlignment::center, VerticalAlignment::middle}, {960, 1600}},
  };
  for (const Case& c : cases) {
    UiRenderScene scene(*text_, c.screen);
    // 100 canvas units from the top-left corner; twice that in pixels on the bigger screen.
    Text& label = scene.AddLabel("Tramvolta", 40, 600, 400, 100, 30);
    label.alignment = c.alignment;
    const float scale = c.screen.x / 480;
    DrawList2D list = Drawn(scene, c.screen.y);
    SCOPED_TRACE(static_cast<int>(c.alignment.horizontal));
    const TextLayout* layout = scene.renderer.LayoutOf(label);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->pixelSize, static_cast<int>(30 * scale));
    ASSERT_FALSE(list.Vertices().empty());
    const Bounds ink = BoundsOf(list);
    const float left = 40 * scale, top = 100 * scale, right = 440 * scale, bottom = 200 * scale;
    EXPECT_GE(ink.minX, left);
    EXPECT_LE(ink.maxX, right);
    EXPECT_GE(ink.minY, top);
    EXPECT_LE(ink.maxY, bottom);
    const float margin = 12 * scale;  // what side bearings and line gaps may leave free
    if (c.alignment.horizontal == HorizontalAlignment::left) {
      EXPECT_LT(ink.minX, left + margin);
    }
    if (c.alignment.horizontal == HorizontalAlignment::right) {
      EXPECT_GT(ink.maxX, right - margin);
    }
    if (c.alignment.vertical == VerticalAlignment::top) {
      EXPECT_LT(ink.minY, top + margin);
    }
    if (c.alignment.vertical == VerticalAlignment::bottom) {
      EXPECT_GT(ink.maxY, bottom - margin);
    }
    if (c.alignment.horizontal == HorizontalAlignment::center) {
      EXPECT_NEAR((ink.minX + ink.maxX) / 2, (left + right) / 2, margin);
      EXPECT_NEAR((ink.minY + ink.maxY) / 2, (top + bottom) / 2, margin * 2);
    }
  }
}

TEST_F(UiRendererTest, ALabelIsLaidOutAgainOnlyWhenWhatItShowsChanges) {
  UiRenderScene scene(*text_);
  Text& label = scene.AddLabel("Tap to play", 40, 600, 400, 100);
  RectTransform& rect = *label.Object().GetBehaviour<RectTransform>();
  Drawn(scene);
  ASSERT_EQ(scene.renderer.LayoutsMadeLastDraw(), 1);

  struct Step {
    const char* change;
    std::function<void()> apply;
    int layouts;
  };
  const Step steps[] = {
      {"nothing", [] {}, 0},
      {"the rectangle moves",
       [&] {
         rect.anchoredPosition = {60, 500};
       },
       0},
      {"the string", [&] { label.text = "Tap to play!"; }, 1},
      {"the font size", [&] { label.fontSize = 40; }, 1},
      {"the colour", [&] { label.colour = kRed; }, 1},
      {"the alignment", [&] { label.alignment.horizontal = HorizontalAlignment::right; }, 1},
      {"the rectangle's width",
       [&] {
         rect.sizeDelta = {300, 100};
       },
       1},
      {"wrapping", [&] { label.wrap = false; }, 1},
      {"the line spacing", [&] { label.lineSpacing = 1.5f; }, 1},
      {"the language", [&] { scene.renderer.SetLanguage("ja"); }, 1},
      {"the label hidden", [&] { label.Object().SetActive(false); }, 0},
      {"the label shown again", [&] { label.Object().SetActive(true); }, 1},
      {"the screen, which scales the canvas",
       [&] {
         scene.ui.SetScreenSize({960, 1600});
       },
       1},
  };
  for (const Step& step : steps) {
    step.apply();
    Drawn(scene);
    EXPECT_EQ(scene.renderer.LayoutsMadeLastDraw(), step.layouts) << step.change;
    EXPECT_EQ(scene.renderer.LayoutOf(label) != nullptr, label.Object().ActiveSelf())
        << step.change;
  }
  // A move alone moves the kept glyphs with it, by whole pixels.
  const float x = Drawn(scene).Vertices().at(0).x;
  rect.anchoredPosition.x += 7;
  EXPECT_FLOAT_EQ(Drawn(scene).Vertices().at(0).x, x + 14);  // canvas units at twice the size
  EXPECT_EQ(scene.renderer.LayoutsMadeLastDraw(), 0);
}

TEST_F(UiRendererTest, LabelsKeptFromAnAtlasThatStartedOverAreLaidOutOnTheNewOne) {
  // An atlas of one small page, which the labels of two frames overflow.
  TextSystemSettings settings;
  settings.atlas = {128, 1};
  TextSystem small(settings);
  UiRenderScene scene(small);
  Text& kept = scene.AddLabel("Tram", 0, 700, 480, 100, 32);
  Text& first = scene.AddLabel("ABCDEFGHIJKL", 0, 600, 480, 100, 32);
  Drawn(scene);
  const std::uint64_t epoch = small.Atlas().Epoch();
  ASSERT_EQ(scene.renderer.LayoutOf(kept)->atlasEpoch, epoch);

  // The next frame shows other glyphs in place of the first ones: no room for them until the
  // atlas starts over, which happens while `kept` still holds its old layout.
  first.Object().SetActive(false);
  Text& second = scene.AddLabel("MNOPQRSTUVWXYZ", 0, 500, 480, 100, 32);
  test_support::WarningCapture warnings;
  Drawn(scene);
  ASSERT_NE(small.Atlas().Epoch(), epoch) << "the test needs the atlas to start over";
  for (const Text* label : {&kept, &second}) {
    const TextLayout* layout = scene.renderer.LayoutOf(*label);
    ASSERT_NE(layout, nullptr) << label->text;
    EXPECT_EQ(layout->atlasEpoch, small.Atlas().Epoch()) << label->text;
    EXPECT_FALSE(layout->quads.empty()) << label->text;
  }
  EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
}

TEST_F(UiRendererTest, ElementsWhollyOutsideTheirMaskAreNeitherLaidOutNorDrawn) {
  UiRenderScene scene(*text_);
  SceneObject& mask = scene.Box("Mask", 0, 400, 480, 200);
  mask.AddBehaviour<RectMask>();
  struct Case {
    const char* name;
    float x, y;  // of the row's box, from the mask's bottom-left corner
    float width, height;
    bool drawn;
  };
  const Case cases[] = {
      {"inside", 0, 50, 480, 40, true},
      {"across the bottom edge", 0, -20, 480, 40, true},
      {"within a row's height below", 0, -70, 480, 40, true},  // its text may spill up
      {"far below", 0, -200, 480, 40, false},
      {"far above", 0, 260, 480, 40, false},
      {"far to the right", 1000, 50, 100, 40, false},
      {"far below without a width", 0, -200, 0, 40, false},
      {"far right without a width", 1000, 50, 0, 40, true},  // its text may spill any way
      {"far below without a size", 0, -200, 0, 0, true},
  };
  std::vector<const Text*> labels;
  for (const Case& c : cases) {
    Text& label = scene.Box(c.name, c.x, c.y, c.width, c.height, &mask).AddBehaviour<Text>();
    label.text = "Tram";
    label.fontSize = 30;
    labels.push_back(&label);
  }
  scene.AddImage(0, -200, 480, 40, kRed, &mask);  // far below: no quad
  DrawList2D list = Drawn(scene);
  std::size_t drawnLabels = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(scene.renderer.LayoutOf(*labels[i]) != nullptr, cases[i].drawn) << cases[i].name;
    drawnLabels += cases[i].drawn ? 1 : 0;
  }
  // Four glyphs of four corners for each drawn label, and nothing for the image.
  EXPECT_EQ(list.Vertices().size(), drawnLabels * 4 * 4);
}

}  // namespace
}  // namespace tramvolta::platform::ui_render_test
