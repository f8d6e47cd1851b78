// The effects as a scene file places them: their names in the factory, their defaults where a
// file leaves a field out, and the fields a designer writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/game_content.h"
#include "platform/core/world.h"
#include "world/effects/change_height_fog.h"
#include "world/effects/change_light_fence.h"
#include "world/effects/curved_controller.h"
#include "world/effects/effect_up_score.h"
#include "world/effects/gradient.h"
#include "world/effects/particle_effects.h"
#include "world/effects/rotate_effects.h"
#include "world/effects/small_switches.h"

namespace tramvolta {
namespace {

using namespace platform;

// Builds effects from JSON text through the game's own scene loader and reads their public fields
// back. Load() wraps a list of behaviours in a scene with one object and returns that object, so a
// test writes only the part it is about. The tests cover fields left out, fields written under
// their own names, and a value the loader must refuse. The last one calls the parser directly,
// since Load() expects every scene to be read without errors.
class EffectsFromDataTest : public ::testing::Test {
 protected:
  // The body runs after both members are built, so the layers are defined in a finished world and
  // before a test parses its scene.
  EffectsFromDataTest() { content::DefineGameLayers(world); }
  // The first root of a one-object scene that carries `behaviours`.
  SceneObject* Load(const std::string& behaviours) {
    // The argument is pasted between the square brackets as it is, so it must be JSON objects
    // separated by commas, without brackets of its own.
    const std::string file =
        R"({"objects": [{"name": "Effect", "behaviours": [)" + behaviours + "]}]}";
    SceneLoadResult read = content.Loader().ParseScene(file, "effects.json");
    EXPECT_TRUE(read.Ok()) << read.Text();
    // A failed EXPECT does not stop the function, so an empty result has to be handled here;
    // callers assert that the pointer is not null before they use it.
    return read.roots.empty() ? nullptr : read.roots.front().Get();
  }

  World world;
  // Declared after the world because it is built from it; members are destroyed in reverse, so the
  // content goes first.
  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
};

TEST_F(EffectsFromDataTest, FieldsLeftOutKeepTheirDefaults) {
  // Each type appears once on the same object, so looking a behaviour up by its type finds exactly
  // the one meant. No entry has a field besides its type, which leaves every value below to the
  // defaults.
  SceneObject* o = Load(
      R"({"type": "ChangeHeightFog"}, {"type": "RotateSkyBox"}, {"type": "RotateQuads"},
         {"type": "RotateZModels"}, {"type": "RotateParticleSpeed"}, {"type": "ChangeLightFence"},
         {"type": "DestroyParticle"}, {"type": "RunEffectPanel"}, {"type": "EffectUpScore"},
         {"type": "Gradient"}, {"type": "CurvedController"})");
  ASSERT_NE(o, nullptr);
  const auto& fog = *o->GetBehaviour<ChangeHeightFog>();
  EXPECT_EQ(fog.maxHeight, 50);
  EXPECT_EQ(fog.fogOrigin, (Vector2{70, 130}));
  EXPECT_EQ(fog.fogMinValue, (Vector2{0, 30}));
  EXPECT_EQ(o->GetBehaviour<RotateSkyBox>()->speed, 1);
  EXPECT_EQ(o->GetBehaviour<RotateQuads>()->speedRotate, 100);
  EXPECT_EQ(o->GetBehaviour<RotateZModels>()->speedRotate, 100);
  EXPECT_FALSE(o->GetBehaviour<RotateZModels>()->startStatus);
  EXPECT_EQ(o->GetBehaviour<RotateParticleSpeed>()->numChange, 15);
  const auto& fence = *o->GetBehaviour<ChangeLightFence>();
  EXPECT_EQ(fence.timeChange, (Vector2{5, 10}));
  EXPECT_TRUE(fence.lightRedNow);
  EXPECT_FALSE(fence.lightYellowNow);
  EXPECT_EQ(o->GetBehaviour<DestroyParticle>()->timeMore, 0);
  EXPECT_TRUE(o->GetBehaviour<RunEffectPanel>()->startOpen);
  EXPECT_FLOAT_EQ(o->GetBehaviour<RunEffectPanel>()->timeRun, 1.1f);
  const auto& score = *o->GetBehaviour<EffectUpScore>();
  EXPECT_EQ(score.timeEffect, 10);
  EXPECT_EQ(score.timeHalfEffect, 5);
  EXPECT_EQ(score.addSizeFont, 5);
  EXPECT_EQ(score.oldSize, 20);
  const auto& gradient = *o->GetBehaviour<Gradient>();
  EXPECT_EQ(gradient.GradientType, GradientKind::Vertical);
  EXPECT_EQ(gradient.StartColor, (Colour32{255, 255, 255, 255}));
  EXPECT_EQ(gradient.EndColor, (Colour32{0, 0, 0, 255}));
  const auto& curved = *o->GetBehaviour<CurvedController>();
  EXPECT_EQ(curved.speedXBend, (Vector2{-0.01f, 0.01f}));
  EXPECT_EQ(curved.speedYBias, (Vector2{-0.01f, 0.01f}));
}

TEST_F(EffectsFromDataTest, AFileSetsTheFieldsByTheirNames) {
  SceneObject* o = Load(
      R"({"type": "Gradient", "GradientType": "Horizontal", "Offset": 0.25,
          "StartColor": "#ffec80", "EndColor": [1, 0, 0, 0.5]},
         {"type": "CurvedController", "maxXBend": 2, "speedXBias": [-0.5, 0.5]},
         {"type": "DestroyParticle", "timeMore": -1})");
  // Stops the test here if nothing was loaded, since the lines below dereference the object.
  ASSERT_NE(o, nullptr);
  const auto& gradient = *o->GetBehaviour<Gradient>();
  EXPECT_EQ(gradient.GradientType, GradientKind::Horizontal);
  // 0.25 has an exact binary form, as do the halves below, so plain equality holds after the text
  // is parsed.
  EXPECT_EQ(gradient.Offset, 0.25f);
  // Two hex digits a channel: ec is 14 × 16 + 12 = 236 and 80 is 128. With no fourth pair the
  // alpha is 255.
  EXPECT_EQ(gradient.StartColor, (Colour32{255, 236, 128, 255}));
  // A colour can also be a list of fractions: 0.5 × 255 = 127.5, which is rounded up to 128.
  EXPECT_EQ(gradient.EndColor, (Colour32{255, 0, 0, 128}));
  const auto& curved = *o->GetBehaviour<CurvedController>();
  EXPECT_EQ(curved.maxXBend, 2);
  EXPECT_EQ(curved.speedXBias, (Vector2{-0.5f, 0.5f}));
  EXPECT_EQ(o->GetBehaviour<DestroyParticle>()->timeMore, -1);
}

TEST_F(EffectsFromDataTest, AWrongChoiceIsRefusedWithWhatWasExpected) {
  SceneLoadResult read = content.Loader().ParseScene(
      R"({"objects": [{"name": "Title", "behaviours": [{"type": "Gradient", "GradientType": "Diagonal"}]}]})",
      "bad.json");
  EXPECT_FALSE(read.Ok());
  // Only a part of the message is matched, so its other wording may change, but it must list the
  // accepted names in this order.
  EXPECT_NE(read.Text().find("one of \"Vertical\", \"Horizontal\""), std::string::npos)
      << read.Text();
}

}  // namespace
}  // namespace tramvolta
