// A fixture for the runner's presentation tests: a world with its 2D physics and animation,
// the game's content (so that panels come from the shipped templates), a seeded random
// generator as this process's services, and a HUD canvas whose containMesItems has a floor
// under each column of timer panels. The registry is back at its initial values around each
// test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "state/modules.h"
#include "support/ui_elements.h"

namespace tramvolta::test_support {

// A stand-in for the hero: it notes every power-up ending it is sent, by name.
class HeroEndings final : public platform::BehaviourOf<HeroEndings> {
 public:
  std::vector<std::string> calls;

  static void DeclareRoutines(platform::RoutinesOf<HeroEndings>& r) {
    r.Add("RemovePowerItem", &HeroEndings::RemovePowerItem);
    r.Add("RemoveMagnetItem", &HeroEndings::RemoveMagnetItem);
    r.Add("RemoveXPointItem", &HeroEndings::RemoveXPointItem);
    r.Add("RemoveSkisItem", &HeroEndings::RemoveSkisItem);
  }
  void RemovePowerItem() { calls.push_back("RemovePowerItem"); }
  void RemoveMagnetItem(bool all) {
    calls.push_back(std::string("RemoveMagnetItem(") + (all ? "true)" : "false)"));
  }
  void RemoveXPointItem() { calls.push_back("RemoveXPointItem"); }
  void RemoveSkisItem(bool all) {
    calls.push_back(std::string("RemoveSkisItem(") + (all ? "true)" : "false)"));
  }
};

// The bones every figure (each hero, the chaser) has under its root: the clips animate them
// and the power-up models hang from them.
inline const std::vector<std::string> kFigureBones = {
    "Model",
    "Model/Hips",
    "Model/Hips/Torso",
    "Model/Hips/Torso/Head",
    "Model/Hips/Torso/ArmL",
    "Model/Hips/Torso/ArmL/HandL",
    "Model/Hips/Torso/ArmR",
    "Model/Hips/Torso/ArmR/HandR",
    "Model/Hips/Torso/Back",
    "Model/Hips/LegL",
    "Model/Hips/LegL/FootL",
    "Model/Hips/LegR",
    "Model/Hips/LegR/FootR",
};

// The lowest and highest world y of every drawn vertex under `root`, and the widest |x|.
struct DrawnExtent {
  float low = std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::lowest();
  float side = 0;
};
inline DrawnExtent MeasureDrawn(const platform::SceneObject& root) {
  DrawnExtent e;
  for (platform::MeshRenderer* r : root.GetBehavioursInChildren<platform::MeshRenderer>()) {
    for (const platform::Vector3& p : r->mesh->positions) {
      const platform::Vector3 w = r->Object().TransformPoint(p);
      e.low = std::min(e.low, w.y);
      e.high = std::max(e.high, w.y);
      e.side = std::max(e.side, std::fabs(w.x));
    }
  }
  return e;
}

class RunnerTest : public ::testing::Test {
 protected:
  static constexpr float kStep = platform::Time::kFixedDeltaTime;
  // The container's size: the panel columns' coordinates reach 490 either side of its centre.
  static constexpr float kContainerWidth = 1000;
  static constexpr float kContainerHeight = 500;

  RunnerTest() : services_({&world, &random}) {
    Modules::RestoreInitialValues();
    content::DefineGameLayers(world);
    // The animation files only: the templates here play no sound, and the sound recipes
    // take long to render.
    platform::AnimationLibrary known;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation")) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // In name order, as the game reads them: a controller may name an earlier file's clips.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      platform::AnimationLoadResult loaded = platform::LoadAnimationFile(file, &known);
      EXPECT_TRUE(loaded.Ok()) << loaded.error;
      for (const auto& clip : loaded.library.clips) {
        content.Resources().Add(clip->name, clip);
        known.clips.push_back(clip);
      }
      for (const auto& controller : loaded.library.controllers) {
        content.Resources().Add(controller->name, controller);
        known.controllers.push_back(controller);
      }
    }
  }
  ~RunnerTest() override { Modules::RestoreInitialValues(); }

  // A wide stretch of track ground under the hero, on the layer the ground searches know.
  platform::SceneObject& AddGround() {
    platform::SceneObject& ground = world.CreateObject("Ground");
    ground.SetLayer(world.NameToLayer("ZNV-Terrain"));
    ground.SetLocalPosition({0, -0.5f, 0});
    ground.SetLocalScale({40, 1, 400});
    ground.AddBehaviour<platform::BoxCollider>();
    return ground;
  }

  // The HUD's panel container, bottom-centred on the canvas, with a floor under each column,
  // and the two panel templates registered as the loading scene does.
  platform::SceneObject& MakeHud() {
    platform::SceneObject& canvas = AddCanvas(world, "Canvas");
    platform::SceneObject& container = AddElement(world, "containMesItems", canvas, {0.5f, 0}, 240,
                                                  100, kContainerWidth, kContainerHeight);
    Floor(container, "FloorLeft", Modules::kPanelLeftX);
    Floor(container, "FloorRight", Modules::kPanelRightX);
    Modules::containMesItems = container.Handle();
    Modules::panelShowEatItemsLeft = Template("PanelShowEatItemsLeft");
    Modules::panelShowEatItemsRight = Template("PanelShowEatItemsRight");
    Modules::panelEffectAddPoint = Template("PanelEffectAddPoint");
    return container;
  }

  // A copy of a shipped template in the world; an empty object (and a failure) when it did not
  // load.
  platform::SceneObject& Copy(const std::string& name) {
    platform::SceneObject* root = Template(name).Get();
    if (root == nullptr) {
      ADD_FAILURE() << name << " did not load";
      return world.CreateObject(name);
    }
    return world.Instantiate(*root);
  }

  platform::ObjectHandle Template(const std::string& name) {
    platform::SceneLoadResult loaded = content.Loader().LoadTemplate(name);
    EXPECT_TRUE(loaded.Ok()) << loaded.Text();
    return loaded.roots.empty() ? platform::ObjectHandle() : loaded.roots.front();
  }

  // A panel's bottom-left corner from the container's bottom centre, in the container's units.
  platform::Vector2 PanelPlace(platform::SceneObject& panel) const {
    platform::Rectangle r = panel.GetBehaviour<platform::RectTransform>()->CanvasRect();
    platform::Rectangle c =
        Modules::containMesItems->GetBehaviour<platform::RectTransform>()->CanvasRect();
    const platform::Vector3 scale = Modules::containMesItems->LocalScale();
    return {(r.x - (c.x + c.width / 2)) / scale.x, (r.y - c.y) / scale.y};
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kStep);
  }
  void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }

  platform::World world;
  platform::Random random{11};
  platform::PhysicsWorld2D physics{world};
  platform::AnimationSystem animation{world};
  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};

 private:
  // A still box whose top is the container's bottom, under one column's panels.
  void Floor(platform::SceneObject& container, const std::string& name, float columnX) {
    constexpr float kPanelWidth = 240;
    platform::SceneObject& floor =
        AddElement(world, name, container, {0.5f, 1},
                   kContainerWidth / 2 + columnX + kPanelWidth / 2, 0, kPanelWidth + 20, 20);
    floor.AddBehaviour<platform::BoxCollider2D>();
  }

  platform::ScopedServices services_;
};

}  // namespace tramvolta::test_support
