// The 2D list without a GPU: call order kept, quads with the same texture and clip merged
// into one batch, and bad indices left out.
#include <gtest/gtest.h>

#include "platform/render/draw_list_2d.h"

namespace tramvolta::platform {
namespace {

// Feeds quads and triangles to a DrawList2D and checks the batches, vertices and indices it
// builds. Each test starts with an empty list, so the expected offsets can be counted by hand: a
// quad adds four vertices and six indices.
constexpr Colour kWhite{1, 1, 1, 1};
constexpr Rectangle kAll{0, 0, 1, 1};

// Only neighbours merge. The fourth quad uses the atlas again but cannot join the first batch,
// because it would then be drawn before the icon.
TEST(DrawList2D, MergesNeighboursThatShareTextureAndClip) {
  Picture atlas, icon;
  DrawList2D list;
  list.Quad({0, 0, 10, 10}, kAll, Texture2D::Of(atlas), kWhite);
  list.Quad({10, 0, 10, 10}, kAll, Texture2D::Of(atlas), kWhite);
  list.Quad({20, 0, 10, 10}, kAll, Texture2D::Of(icon), kWhite);
  list.Quad({30, 0, 10, 10}, kAll, Texture2D::Of(atlas), kWhite);     // after the icon: its own
  list.Quad({40, 0, 10, 10}, kAll, Texture2D::Of(atlas, 2), kWhite);  // a newer atlas
  list.SetClip({0, 0, 50, 50});
  list.Quad({50, 0, 10, 10}, kAll, Texture2D::Of(atlas, 2), kWhite);
  list.ClearClip();

  const auto& batches = list.Batches();
  ASSERT_EQ(batches.size(), 5u);
  // The first two quads share a batch of 2 * 6 = 12 indices; the other four stand alone. Batch 2
  // therefore starts at 12 + 6 = 18, and six quads give 24 vertices.
  const std::uint32_t counts[] = {12, 6, 6, 6, 6};
  for (std::size_t i = 0; i < batches.size(); ++i)
    EXPECT_EQ(batches[i].indexCount, counts[i]) << "batch " << i;
  EXPECT_EQ(batches[1].texture.picture, &icon);
  EXPECT_TRUE(batches[4].clipped);
  EXPECT_EQ(batches[4].clip, (Rectangle{0, 0, 50, 50}));
  EXPECT_EQ(batches[2].firstIndex, 18u);
  EXPECT_EQ(list.Vertices().size(), 24u);
}

TEST(DrawList2D, QuadCornersCarryTheirPlaceCoordinatesAndColours) {
  DrawList2D list;
  // Rectangles are place then size, so the corner opposite (10, 20) is (10 + 30, 20 + 40) = (40,
  // 60), and u runs from 0.5 to 0.5 + 0.5 = 1.
  list.GradientQuad(
      {10, 20, 30, 40}, {0.5f, 0, 0.5f, 1}, {},
      {Colour{1, 0, 0, 1}, Colour{0, 1, 0, 1}, Colour{0, 0, 1, 1}, Colour{1, 1, 1, 0}});
  const auto& v = list.Vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].x, 10);
  EXPECT_EQ(v[0].y, 20);
  EXPECT_EQ(v[2].x, 40);
  EXPECT_EQ(v[2].y, 60);
  EXPECT_EQ(v[1].u, 1);
  EXPECT_EQ(v[3].v, 1);
  EXPECT_EQ(v[0].rgba[0], 255);
  EXPECT_EQ(v[1].rgba[1], 255);
  EXPECT_EQ(v[2].rgba[2], 255);
  EXPECT_EQ(v[3].rgba[3], 0);
}

TEST(DrawList2D, TrianglesOutsideTheirVerticesAreLeftOut) {
  DrawList2D list;
  const Vertex2D fan[3] = {
      {{0, 0}, {0, 0}, kWhite}, {{10, 0}, {1, 0}, kWhite}, {{0, 10}, {0, 1}, kWhite}};
  // The fan has vertices 0 to 2, so 0, 2, 3 is dropped for naming vertex 3, and 2, 1 is too short
  // for a triangle. One triangle joins the quad's batch: 6 + 3 = 9 indices. Its first index
  // becomes 4, after the quad's four vertices.
  const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3, 2, 1};  // a bad triangle, then a stray pair
  list.Quad({0, 0, 1, 1}, kAll, {}, kWhite);
  list.Triangles(fan, indices, {});
  ASSERT_EQ(list.Batches().size(), 1u);
  EXPECT_EQ(list.Batches()[0].indexCount, 9u);
  EXPECT_EQ(list.Indices()[6], 4u) << "counted from the fan's first vertex";

  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.Batches().empty());
}

}  // namespace
}  // namespace tramvolta::platform
