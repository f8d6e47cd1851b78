// A small user-interface scene for the tests: a world, its user interface, a canvas, boxes
// placed from the bottom-left corner of their parent, and a behaviour that records the calls
// bound to it by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/user_interface.h"
#include "support/ui_elements.h"

namespace tramvolta::platform::ui_test {

constexpr float kFrame = 1.0f / 60.0f;

// Records, in order, the routines called on it by name.
class Calls final : public BehaviourOf<Calls> {
 public:
  static void DeclareRoutines(RoutinesOf<Calls>& r) {
    r.Add("Ping", &Calls::Ping).Add("Code", &Calls::Code).Add("Value", &Calls::Value);
    r.Add("Name", &Calls::Name).Add("Where", &Calls::Where);
  }
  void Ping() { log.push_back("Ping"); }
  void Code(int code) { log.push_back("Code " + std::to_string(code)); }
  void Value(float value) { values.push_back(value); }
  void Name(const std::string& name) { log.push_back("Name " + name); }
  // Where the pointer is, as a routine bound to a touch area reads it.
  void Where() {
    Vector2 p = ui->PointerPosition();
    log.push_back("Where " + std::to_string(static_cast<int>(p.x)) + "," +
                  std::to_string(static_cast<int>(p.y)));
  }

  UserInterface* ui = nullptr;
  std::vector<std::string> log;
  std::vector<float> values;
};

class UiScene : public ::testing::Test {
 protected:
  SceneObject& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
    return test_support::AddCanvas(world, name, sortOrder);
  }

  // A box at `x`, `y` from its parent's bottom-left corner, of the given size.
  SceneObject& Box(const std::string& name, SceneObject& parent, float x, float y, float width,
                   float height) {
    return test_support::AddElement(world, name, parent, {0, 0}, x, y, width, height);
  }

  // A box with an image that takes presses.
  SceneObject& Panel(const std::string& name, SceneObject& parent, float x, float y, float width,
                     float height) {
    SceneObject& box = Box(name, parent, x, y, width, height);
    box.AddBehaviour<Image>();
    return box;
  }

  Calls& MakeCalls(const std::string& name = "Page") {
    Calls& calls = world.CreateObject(name).AddBehaviour<Calls>();
    calls.ui = &ui;
    return calls;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }

  void Tap(const Vector2& at) {
    ui.PressPointer(0, at);
    ui.ReleasePointer(0, at);
  }

  World world;
  UserInterface ui{world};
};

inline void ExpectRect(const Rectangle& actual, const Rectangle& expected,
                       float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.width, expected.width, tolerance);
  EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace tramvolta::platform::ui_test
