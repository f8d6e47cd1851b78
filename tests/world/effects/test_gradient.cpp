// The two-colour gradient: vertex colours from EndColor at the lowest coordinate to
// StartColor at the highest, shifted by Offset and clamped, along y or x.
#include "world/effects/gradient.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include <vector>

#include "platform/core/world.h"
#include "platform/render/draw_list_2d.h"
#include "platform/text/text_system.h"
#include "platform/ui/user_interface.h"
#include "platform/ui_render/ui_renderer.h"
#include "support/ui_elements.h"

namespace tramvolta {
namespace {

using platform::UiVertex;

// A quad from (0, 0) to (100, 50), as an image's mesh is built.
std::vector<UiVertex> Quad() {
  // Clockwise from the lower left with y pointing up, so vertices 0 and 3 are the bottom edge and
  // 1 and 2 the top. The tests rely on these indices.
  return {{{0, 0}, {0, 1}, {1, 1, 1, 1}},
          {{0, 50}, {0, 0}, {1, 1, 1, 1}},
          {{100, 50}, {1, 0}, {1, 1, 1, 1}},
          {{100, 0}, {1, 1}, {1, 1, 1, 1}}};
}

// Reads a vertex colour as bytes, so that blends computed in floating point can be compared
// exactly.
Colour32 At(const std::vector<UiVertex>& vertices, std::size_t i) {
  return Colour32::FromColour(vertices[i].colour);
}

TEST(GradientTest, TheDefaultsRunFromBlackAtTheBottomToWhiteAtTheTop) {
  Gradient gradient;
  std::vector<UiVertex> quad = Quad();
  gradient.ModifyMesh(quad);
  const Colour32 black{0, 0, 0, 255}, white{255, 255, 255, 255};
  EXPECT_EQ(At(quad, 0), black);
  EXPECT_EQ(At(quad, 1), white);
  EXPECT_EQ(At(quad, 2), white);
  EXPECT_EQ(At(quad, 3), black);
}

TEST(GradientTest, EachVertexTakesTheBlendAtItsPlace) {
  struct Case {
    const char* what;
    GradientKind kind;
    float offset;
    platform::Vector2 point;
    Colour32 expected;
  };
  // All four channels differ between the two colours, alpha included, so a channel left out of the
  // blend would show.
  const Colour32 start{200, 100, 0, 255}, end{0, 0, 200, 55};
  // The share of StartColor is the place along the axis as a fraction of the mesh, less the
  // offset, kept within 0 and 1. A quarter up is 12.5 / 50 = 0.25, giving red 0.25 × 200 = 50,
  // blue 0.75 × 200 = 150 and alpha 55 + 0.25 × 200 = 105. With offset −0.5 at y 40 it is 0.8 +
  // 0.5 = 1.3, lowered to 1.
  const Case cases[] = {
      {"vertical, middle", GradientKind::Vertical, 0, {30, 25}, {100, 50, 100, 155}},
      {"vertical, a quarter up", GradientKind::Vertical, 0, {30, 12.5f}, {50, 25, 150, 105}},
      {"vertical, offset pulls down", GradientKind::Vertical, 0.5f, {30, 25}, end},
      {"vertical, offset clamps at 0", GradientKind::Vertical, 0.5f, {30, 0}, end},
      {"vertical, a negative offset clamps at 1", GradientKind::Vertical, -0.5f, {30, 40}, start},
      {"horizontal, left", GradientKind::Horizontal, 0, {0, 50}, end},
      {"horizontal, right", GradientKind::Horizontal, 0, {100, 0}, start},
      {"horizontal, middle", GradientKind::Horizontal, 0, {50, 10}, {100, 50, 100, 155}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gradient gradient;
    gradient.GradientType = c.kind;
    gradient.Offset = c.offset;
    gradient.StartColor = start;
    gradient.EndColor = end;
    std::vector<UiVertex> mesh = Quad();
    // The extra vertex lies within the quad's bounds, so it does not change the range the blend is
    // measured over. It is the fifth, hence index 4 below.
    mesh.push_back({c.point, {0, 0}, {1, 1, 1, 1}});
    gradient.ModifyMesh(mesh);
    EXPECT_EQ(At(mesh, 4), c.expected);
  }
}

TEST(GradientTest, AnEmptyOrFlatMeshIsSafe) {
  Gradient gradient;
  std::vector<UiVertex> none;
  gradient.ModifyMesh(none);
  EXPECT_TRUE(none.empty());
  // Both points have y 5, so the vertical extent is zero and no fraction can be taken from it;
  // such a mesh counts as all bottom and takes EndColor.
  std::vector<UiVertex> flat = {{{0, 5}, {0, 0}, {1, 1, 1, 1}}, {{9, 5}, {0, 0}, {1, 1, 1, 1}}};
  gradient.ModifyMesh(flat);
  EXPECT_EQ(At(flat, 0), gradient.EndColor);
  EXPECT_EQ(At(flat, 1), gradient.EndColor);
}

TEST(GradientTest, ColoursConvertBothWays) {
  const Colour32 colour{255, 236, 170, 128};
  EXPECT_EQ(Colour32::FromColour(colour.ToColour()), colour);
  // Values outside 0 to 1 are clamped before scaling, so 2 gives 255 and −1 gives 0; 0.5 gives
  // 127.5, rounded to 128.
  EXPECT_EQ(Colour32::FromColour({2, -1, 0.5f, 1}), (Colour32{255, 0, 128, 255}));
}

TEST(GradientTest, TheInterfacesDrawingAppliesItToAnImageAndALabel) {
  platform::World world;
  platform::UserInterface ui(world, {480, 800});
  platform::TextSystem text;
  platform::UiRenderer renderer(ui, text);
  platform::SceneObject& canvas = test_support::AddCanvas(world, "Canvas");
  platform::SceneObject& panel =
      test_support::AddElement(world, "Panel", canvas, {0, 0}, 0, 0, 200, 100);
  panel.AddBehaviour<platform::Image>();
  platform::SceneObject& title =
      test_support::AddElement(world, "Title", canvas, {0, 0}, 0, 400, 400, 100);
  platform::Text& label = title.AddBehaviour<platform::Text>();
  label.text = "TRAMVOLTA";
  label.fontSize = 60;
  for (platform::SceneObject* o : {&panel, &title}) {
    Gradient& gradient = o->AddBehaviour<Gradient>();
    gradient.StartColor = {255, 200, 0, 255};
    gradient.EndColor = {0, 0, 255, 255};
  }
  world.Frame(1.0f / 60.0f);

  platform::DrawList2D list;
  renderer.Draw(list, 800);
  // The image's quad accounts for four vertices, so more than four means the label was drawn too.
  ASSERT_GT(list.Vertices().size(), 4u);
  // Within each graphic the highest points (the smallest y of the 2D pass) take StartColor
  // and the lowest EndColor.
  struct Span {
    // Starting beyond the real coordinates lets the first vertex of a graphic set both ends.
    float top = 1e9f, bottom = -1e9f;
    std::array<std::uint8_t, 4> topColour{}, bottomColour{};
  };
  Span spans[2];
  for (const auto& v : list.Vertices()) {
    // The pass counts y downwards from 800, so the panel, 100 high at the bottom of the screen,
    // covers 700 to 800 and the title has smaller values. The small tolerance keeps the panel's
    // top edge, at 700 itself, in the panel's span.
    Span& s = spans[v.y > 700 - 1e-3f ? 0 : 1];  // the panel lies below y 700 of the pass
    const std::array<std::uint8_t, 4> c{v.rgba[0], v.rgba[1], v.rgba[2], v.rgba[3]};
    if (v.y < s.top) {
      s.top = v.y;
      s.topColour = c;
    }
    if (v.y > s.bottom) {
      s.bottom = v.y;
      s.bottomColour = c;
    }
  }
  // Each graphic must reach both pure colours at its own ends, so the blend is measured per
  // graphic and not over the screen. A span that met no vertex would keep zero colours and fail
  // here.
  for (const Span& s : spans) {
    EXPECT_EQ(s.topColour, (std::array<std::uint8_t, 4>{255, 200, 0, 255}));
    EXPECT_EQ(s.bottomColour, (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  }
}

}  // namespace
}  // namespace tramvolta
