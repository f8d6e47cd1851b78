// The power-up models as the game ships them: each hangs from its own bone of every hero,
// the sneakers and the hoverbike meet the ground where the hero does, the others clear it,
// and the parasol stands over the head of a falling hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/animation_loader.h"
#include "platform/animation/clip_playback.h"
#include "platform/render/mesh_renderer.h"
#include "runner_test.h"
#include "state/item_add_hero.h"
#include "state/modules.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

// The order matters: index h here goes with the template "Hero00" + (h + 1), so N01 is worn by
// Hero001 and N07 by Hero007. A body added here needs its hero template, and an entry in the setup
// of each model below.
const std::vector<std::string> kBodies = {"N01", "N02", "N03", "N04", "N05", "N06", "N07"};

struct Model {
  const char* name;
  const char* bone;
};
// Each template name is paired with the name its parent must have once it is worn.
const Model kModels[] = {{"ModelShoeLeft", "FootL"},   {"ModelShoeRight", "FootR"},
                         {"ModelMagnet", "HandR"},     {"ModelRocket", "Back"},
                         {"ModelCable", "BoardPoint"}, {"ModelParasol", "HandL"}};

// Works on the mesh vertices after transforming them to world space, so the pose and the parent
// bones count. The start is lowest(), not min(), which for a float is the smallest positive number
// and would hide tops below zero.
float HighestDrawn(const SceneObject& root) {
  float high = std::numeric_limits<float>::lowest();
  for (platform::MeshRenderer* r : root.GetBehavioursInChildren<platform::MeshRenderer>()) {
    for (const platform::Vector3& p : r->mesh->positions)
      high = std::max(high, r->Object().TransformPoint(p).y);
  }
  return high;
}

float LowestDrawn(const SceneObject& root) {
  float low = std::numeric_limits<float>::max();
  for (platform::MeshRenderer* r : root.GetBehavioursInChildren<platform::MeshRenderer>()) {
    for (const platform::Vector3& p : r->mesh->positions)
      low = std::min(low, r->Object().TransformPoint(p).y);
  }
  return low;
}

class PowerUpModels : public test_support::RunnerTest {
 protected:
  // Returns a reference, so a template that did not load is reported as a failure and replaced by
  // an empty object; the test then goes on to the next checks.
  SceneObject& Hero(std::size_t index) {
    SceneObject* hero = Template("Hero00" + std::to_string(index + 1)).Get();
    if (hero == nullptr) {
      ADD_FAILURE() << "Hero00" << index + 1 << " did not load";
      return world.CreateObject("missing");
    }
    return world.Instantiate(*hero);
  }
  // A function that returns a value cannot use ASSERT, so a missing model is only recorded here
  // and null is handed on to the caller.
  SceneObject* Worn(const char* name) {
    SceneObject* model = Template(name).Get();
    EXPECT_NE(model, nullptr) << name;
    return model;
  }
};

TEST_F(PowerUpModels, EachHangsFromItsBoneOfEveryHero) {
  for (std::size_t h = 0; h < kBodies.size(); ++h) {
    SCOPED_TRACE(kBodies[h]);
    SceneObject& hero = Hero(h);
    for (const Model& m : kModels) {
      SCOPED_TRACE(m.name);
      SceneObject* model = Worn(m.name);
      ASSERT_NE(model, nullptr);
      auto* setup = model->GetBehaviour<ItemAddHero>();
      ASSERT_NE(setup, nullptr);
      std::set<std::string> bodies;
      // The set drops repeats, and the comparison works both ways: a body without an entry fails,
      // and so does an entry for a body that is not in kBodies.
      for (const SetupItemBody& entry : setup->setupItem)
        bodies.insert(entry.codeBody);
      EXPECT_EQ(bodies, std::set<std::string>(kBodies.begin(), kBodies.end()));
      SceneObject* worn = Modules::SetModelUseItem(&hero, kBodies[h], model, m.name, true);
      ASSERT_NE(worn, nullptr);
      ASSERT_NE(worn->Parent(), nullptr);
      EXPECT_EQ(worn->Parent()->Name(), m.bone);
    }
  }
}

TEST_F(PowerUpModels, SneakersAndTheHoverbikeMeetTheGroundAndTheRestClearIt) {
  struct Case {
    const char* model;
    bool onGround;
  };
  for (std::size_t h = 0; h < kBodies.size(); ++h) {
    SCOPED_TRACE(kBodies[h]);
    SceneObject& hero = Hero(h);
    // The hero's own origin is taken as the ground, so the limits below are relative to it and
    // hold wherever the template stands.
    const float ground = hero.Position().y;
    for (const Case& c :
         {Case{"ModelShoeLeft", true}, Case{"ModelShoeRight", true}, Case{"ModelCable", true},
          Case{"ModelMagnet", false}, Case{"ModelRocket", false}}) {
      SCOPED_TRACE(c.model);
      SceneObject* worn = Modules::SetModelUseItem(&hero, kBodies[h], Worn(c.model), c.model, true);
      ASSERT_NE(worn, nullptr);
      const float low = LowestDrawn(*worn);
      // With the ground at 0, a sole may lie anywhere from -0.1 to 0.1, while a carried model
      // whose lowest vertex is at 0.04 fails.
      if (c.onGround) {
        EXPECT_NEAR(low, ground, 0.1f) << "a sole or a hull on the ground the hero stands on";
      } else {
        EXPECT_GT(low, ground + 0.05f) << "carried clear of the ground";
      }
    }
  }
}

TEST_F(PowerUpModels, TheParasolOpensOverTheHeadOfTheFallingHero) {
  platform::AnimationLoadResult clips = platform::LoadAnimationFile(
      std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation" / "hero_clips.json");
  ASSERT_TRUE(clips.Ok()) << clips.error;
  auto fall = clips.library.Clip("HeroFall");
  ASSERT_NE(fall, nullptr);
  for (std::size_t h = 0; h < kBodies.size(); ++h) {
    SCOPED_TRACE(kBodies[h]);
    SceneObject& hero = Hero(h);
    platform::PoseBinding pose;
    // The pose is taken at the middle of the clip and applied before anything is measured, so both
    // heights belong to the same falling hero.
    pose.Apply(hero, *fall, fall->length / 2);
    // Measured before the parasol is put on: once it hangs from a bone, its vertices would count
    // among the hero's children and raise the head's top to the canopy's.
    const float headTop = HighestDrawn(hero);
    SceneObject* parasol =
        Modules::SetModelUseItem(&hero, kBodies[h], Worn("ModelParasol"), "Parasol", true);
    ASSERT_NE(parasol, nullptr);
    EXPECT_GT(HighestDrawn(*parasol), headTop + 0.8f) << "the canopy stands above the hero";
    // Its crown is over the head, not off to one side.
    platform::Vector3 crown{0, std::numeric_limits<float>::lowest(), 0};
    // Keeps the whole position of the highest vertex, since its x and z are needed too; among
    // equal heights the first one found stays.
    for (platform::MeshRenderer* r : parasol->GetBehavioursInChildren<platform::MeshRenderer>()) {
      for (const platform::Vector3& p : r->mesh->positions) {
        const platform::Vector3 w = r->Object().TransformPoint(p);
        if (w.y > crown.y) crown = w;
      }
    }
    EXPECT_NEAR(crown.x, hero.Position().x, 0.8f);
    EXPECT_NEAR(crown.z, hero.Position().z, 0.8f);
    // The y of a rotated unit up vector is the cosine of its tilt, so 0.8 allows the pole to lean
    // by about 37 degrees.
    const platform::Vector3 up = parasol->Rotation() * platform::Vector3{0, 1, 0};
    EXPECT_GT(up.y, 0.8f) << "the pole nearly upright";
  }
}

}  // namespace
}  // namespace tramvolta
