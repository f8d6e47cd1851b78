// A window and a renderer on a private X server with Mesa's software renderer, shared by
// the tests of one suite, and small helpers to build a scene and read the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "support/virtual_display.h"

namespace tramvolta::platform {

// Sets up what a drawing test needs and turns its result into checkable pixels. The display,
// window and renderer are static and built once for a suite, in that order, while each test gets
// its own `world`. A test adds cameras, lights and boxes to that world, calls DrawFrame to draw it
// and read it back, then checks the Picture through PixelAt, Shows or CountDiffering. If a setup
// step fails, the later pointers stay null and SetUp skips or fails the test before it can use
// them.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// Rows are stored one after another, four bytes a pixel: in a picture 480 wide, (2, 1) starts at
// byte (480 + 2) * 4 = 1928. Nothing is range-checked, so x and y must lie inside a four-channel
// picture.
inline Rgba PixelAt(const Picture& picture, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

// Whether a pixel shows `colour` within a few steps of 255 (the rounding of the GPU).
inline bool Shows(const Rgba& p, const Colour& colour, int tolerance = 6) {
  // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, so the default tolerance accepts 122
  // to 134. Alpha is not compared.
  auto near = [&](int v, float c) {
    return std::abs(v - static_cast<int>(c * 255 + 0.5f)) <= tolerance;
  };
  return near(p.r, colour.r) && near(p.g, colour.g) && near(p.b, colour.b);
}

inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
  return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// How many pixels differ from `colour`.
inline int CountDiffering(const Picture& picture, const Colour& colour) {
  int count = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!Shows(PixelAt(picture, x, y), colour)) ++count;
    }
  }
  return count;
}

class DrawingTest : public ::testing::Test {
 protected:
  static constexpr Colour kClear{0.1f, 0.2f, 0.3f, 1};

  static void SetUpTestSuite() {
    display_ = new test_support::VirtualDisplay();
    if (!display_->Ok()) return;
    test_support::KeepGraphicsDriverLoaded();
    // Ownership passes to the static raw pointer; TearDownTestSuite deletes it.
    window_ = Window::Create(WindowSettings{}, &windowError_).release();
    if (window_ != nullptr) renderer_ = Renderer::Create(*window_, &rendererError_).release();
  }
  static void TearDownTestSuite() {
    // Deleted in reverse order of creation, as the renderer was made on the window and the window
    // after the display. The pointers are nulled because a later SetUpTestSuite may return early
    // and leave them untouched.
    delete renderer_;
    renderer_ = nullptr;
    delete window_;
    window_ = nullptr;
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    // A missing X server skips the test, but a window or renderer that fails on a working display
    // is a failure.
    if (!display_->Ok()) {
      GTEST_SKIP() << "no X server could be started for the drawing tests: " << display_->Problem();
    }
    ASSERT_NE(window_, nullptr) << windowError_;
    ASSERT_NE(renderer_, nullptr) << rendererError_;
  }

  Renderer& GetRenderer() { return *renderer_; }
  Window& GetWindow() { return *window_; }

  Camera& AddCamera(const Vector3& position, const Vector3& angles = {}) {
    SceneObject& object = world.CreateObject("camera");
    object.SetPosition(position);
    object.SetEulerAngles(angles);
    Camera& camera = object.AddBehaviour<Camera>();
    camera.clearColour = kClear;
    return camera;
  }
  DirectionalLight& AddLight(const Vector3& angles = {50, 30, 0}) {
    SceneObject& object = world.CreateObject("sun");
    object.SetEulerAngles(angles);
    return object.AddBehaviour<DirectionalLight>();
  }
  // Makes a new material on each call, and AddBox's default argument calls it each time, so
  // changing one box's material leaves the others alone.
  static MaterialRef Unlit() { return std::make_shared<Material>(Shader::unlit); }
  MeshRenderer& AddBox(const Vector3& position, const Vector3& size, const Colour& colour,
                       MaterialRef material = Unlit(), int layer = 0) {
    SceneObject& object = world.CreateObject("box");
    object.SetPosition(position);
    object.SetLayer(layer);
    return object.AddBehaviour<MeshRenderer>(std::make_shared<Mesh>(MakeBox(size, colour)),
                                             std::move(material));
  }
  // Draws the world as it stands; time does not advance unless the test calls world.Frame itself.
  Picture DrawFrame() {
    renderer_->Draw(world);
    return renderer_->ReadFrame();
  }

  World world;

 private:
  static inline test_support::VirtualDisplay* display_ = nullptr;
  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline std::string windowError_;
  static inline std::string rendererError_;
};

}  // namespace tramvolta::platform
