// A small HUD for the 2D physics tests: a world with its 2D physics, a 480 × 800 canvas, a
// column of timer panels on a still floor between two walls, and helpers that step the
// physics and read where elements are in canvas units.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/physics2d/rigidbody_2d.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/ui_elements.h"

namespace tramvolta::platform::physics2d_test {

// The push the game gives a panel or a buy button, in canvas units (y up: downwards).
inline constexpr Vector2 kPush{1, -7000};
inline constexpr float kStep = Time::kFixedDeltaTime;

// The column the panels stack in: its centre x, its floor's top, its row height.
inline constexpr float kColumnX = 120;
inline constexpr float kFloorTop = 100;
inline constexpr float kPanelWidth = 200;
inline constexpr float kRow = 60;

class Physics2DScene : public ::testing::Test {
 protected:
  SceneObject& MakeCanvas(const std::string& name = "Canvas") {
    return test_support::AddCanvas(world, name);
  }

  // An element whose pivot (its centre) sits at `x`, `y` from its parent's bottom-left corner.
  SceneObject& Element(const std::string& name, SceneObject& parent, float x, float y, float width,
                       float height) {
    return test_support::AddElement(world, name, parent, {0.5f, 0.5f}, x, y, width, height);
  }

  // A still box: a floor or a wall.
  SceneObject& Wall(const std::string& name, SceneObject& parent, float x, float y, float width,
                    float height) {
    SceneObject& wall = Element(name, parent, x, y, width, height);
    wall.AddBehaviour<BoxCollider2D>();
    return wall;
  }

  // A timer panel as the game's template has it: a dynamic box of mass 1, no drag, full
  // gravity, its centre at `y`.
  SceneObject& Panel(const std::string& name, SceneObject& parent, float y) {
    SceneObject& panel = Element(name, parent, kColumnX, y, kPanelWidth, kRow);
    panel.AddBehaviour<Rigidbody2D>();
    panel.AddBehaviour<BoxCollider2D>();
    return panel;
  }

  // The column: a floor whose top is kFloorTop and walls on both sides, 2 units clear of the
  // panels, under a container that fills the canvas.
  SceneObject& Column(SceneObject& canvas) {
    SceneObject& container = world.CreateObject("containMesItems", &canvas);
    container.AddBehaviour<RectTransform>().Stretch();
    Wall("Floor", container, kColumnX, kFloorTop - 10, kPanelWidth + 40, 20);
    float wallOffset = kPanelWidth / 2 + 2 + 5;
    Wall("WallLeft", container, kColumnX - wallOffset, 400, 10, 800);
    Wall("WallRight", container, kColumnX + wallOffset, 400, 10, 800);
    return container;
  }

  static RectTransform& Rect(SceneObject& element) {
    return *element.GetBehaviour<RectTransform>();
  }
  static Rigidbody2D& Body(SceneObject& element) { return *element.GetBehaviour<Rigidbody2D>(); }
  static Rectangle CanvasRect(SceneObject& element) { return Rect(element).CanvasRect(); }

  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kStep);
  }

  // Steps until every body given sleeps; the number of steps it took, or -1 past `limit`.
  int StepsUntilAsleep(const std::vector<SceneObject*>& elements, int limit) {
    for (int step = 1; step <= limit; ++step) {
      world.Frame(kStep);
      bool asleep = true;
      for (SceneObject* e : elements)
        asleep = asleep && Body(*e).IsSleeping();
      if (asleep) return step;
    }
    return -1;
  }

  World world;
  PhysicsWorld2D physics{world};
};

}  // namespace tramvolta::platform::physics2d_test
