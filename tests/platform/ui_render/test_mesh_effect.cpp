// Mesh effects on interface graphics: the interface pass hands an image's and a label's
// vertices, in the interface's bottom-left counting, to the live effects on its object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/draw_list_2d.h"
#include "platform/ui/mesh_effect.h"
#include "ui_render_scene.h"

namespace tramvolta::platform::ui_render_test {
namespace {

constexpr float kScreenHeight = 800;

// Paints each vertex by its height on the interface's screen: red = y / screen height. So a
// drawn vertex's red tells where the effect saw it.
class PaintByHeight final : public BehaviourOf<PaintByHeight>, public MeshEffect {
 public:
  void ModifyMesh(std::vector<UiVertex>& vertices) override {
    ++calls;
    for (UiVertex& v : vertices)
      v.colour = {v.position.y / kScreenHeight, 0, 1, 1};
  }
  int calls = 0;
};

class MeshEffectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { text_ = new TextSystem(); }
  static void TearDownTestSuite() {
    delete text_;
    text_ = nullptr;
  }
  DrawList2D Drawn(UiRenderScene& scene) {
    DrawList2D list;
    scene.renderer.Draw(list, kScreenHeight);
    return list;
  }
  // Every drawn vertex carries the colour the effect gave it at its place.
  static void ExpectPaintedByHeight(const DrawList2D& list) {
    ASSERT_FALSE(list.Vertices().empty());
    for (const auto& v : list.Vertices()) {
      const float uiY = kScreenHeight - v.y;
      EXPECT_NEAR(v.rgba[0], std::lround(uiY / kScreenHeight * 255), 1) << "at y " << v.y;
      EXPECT_EQ(v.rgba[2], 255);
    }
  }

  static inline TextSystem* text_ = nullptr;
};

TEST_F(MeshEffectTest, AnImagesVerticesPassThroughTheEffectsOnItsObject) {
  UiRenderScene scene(*text_);
  Image& image = scene.AddImage(10, 100, 100, 600, {0, 1, 0, 1});
  PaintByHeight& effect = image.Object().AddBehaviour<PaintByHeight>();
  const DrawList2D list = Drawn(scene);
  EXPECT_EQ(effect.calls, 1);
  ExpectPaintedByHeight(list);
}

TEST_F(MeshEffectTest, ALabelsGlyphVerticesPassThroughTheEffectsOnItsObject) {
  UiRenderScene scene(*text_);
  Text& label = scene.AddLabel("Tramvolta", 20, 300, 400, 200, 64);
  label.colour = {0, 1, 0, 1};
  PaintByHeight& effect = label.Object().AddBehaviour<PaintByHeight>();
  const DrawList2D list = Drawn(scene);
  EXPECT_EQ(effect.calls, 1);
  ExpectPaintedByHeight(list);
  // The kept layout is drawn again with the effect applied again: it is no one-off.
  const DrawList2D again = Drawn(scene);
  EXPECT_EQ(effect.calls, 2);
  EXPECT_EQ(again.Vertices().size(), list.Vertices().size());
}

TEST_F(MeshEffectTest, ADisabledEffectLeavesTheGraphicAsBuilt) {
  UiRenderScene scene(*text_);
  Image& image = scene.AddImage(10, 100, 100, 600, {0, 1, 0, 1});
  Text& label = scene.AddLabel("Tramvolta", 20, 300, 400, 200, 64);
  label.colour = {0, 1, 0, 1};
  image.Object().AddBehaviour<PaintByHeight>().SetEnabled(false);
  label.Object().AddBehaviour<PaintByHeight>().SetEnabled(false);
  const DrawList2D list = Drawn(scene);
  ASSERT_FALSE(list.Vertices().empty());
  for (const auto& v : list.Vertices()) {
    EXPECT_EQ(v.rgba[0], 0);
    EXPECT_EQ(v.rgba[1], 255);
  }
}

}  // namespace
}  // namespace tramvolta::platform::ui_render_test
