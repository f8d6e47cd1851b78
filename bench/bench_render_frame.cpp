// Frames per second of a drawn runner-like scene at 480 × 800: a track of boxes, props,
// blob shadows, particles, sky, fog, world bending and a 2D overlay, each frame swapped to
// the window. Needs an X display; on a machine without one:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -s "-screen 0 1024x1024x24" ./bench_render_frame
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/render/world_bending.h"

namespace {

using namespace tramvolta::platform;

// Segments start 15 units apart, from z = 0 to 23 × 15 = 345. Seen from the camera at z = -12 the
// last one starts 357 units ahead, inside the far clip of 400. Raising either constant can push
// the row past that clip and lighten the measured scene.
constexpr int kSegments = 24;
constexpr float kSegmentLength = 15;

// Fills an empty world with the whole scene. Meshes and the lit material are built once and shared
// through shared pointers, so the mesh renderers differ only by their objects' places.
void BuildScene(World& world) {
  SceneObject& eye = world.CreateObject("camera");
  eye.SetPosition({0, 6, -12});
  eye.SetEulerAngles({20, 0, 0});
  Camera& camera = eye.AddBehaviour<Camera>();
  camera.clear = CameraClear::sky;
  camera.sky = std::make_shared<Material>(Shader::sky);
  camera.farClip = 400;
  // AddBehaviour returns the light, so Object() leads back to its scene object, whose rotation is
  // set here.
  world.CreateObject("sun").AddBehaviour<DirectionalLight>().Object().SetEulerAngles({50, 30, 0});
  RenderSettings& settings = world.CreateObject("settings").AddBehaviour<RenderSettings>();
  settings.fog = true;
  WorldBending& bending = world.CreateObject("curve").AddBehaviour<WorldBending>();
  bending.horizontalBend = 1;
  bending.verticalBend = -0.5f;

  auto lit = std::make_shared<Material>(Shader::lit);
  auto ground = std::make_shared<Mesh>(MakePlane(16, kSegmentLength, 3, 3, {0.5f, 0.5f, 0.45f, 1}));
  auto train = std::make_shared<Mesh>(MakeBevelledBox({3, 3.5f, 12}, 0.3f, {0.8f, 0.2f, 0.2f, 1}));
  auto barrier =
      std::make_shared<Mesh>(MakeBevelledBox({3, 1.2f, 0.4f}, 0.1f, {0.9f, 0.9f, 0.3f, 1}));
  auto coin = std::make_shared<Mesh>(MakeCylinder(0.5f, 0.15f, 12, {1, 0.85f, 0.1f, 1}));
  auto house = std::make_shared<Mesh>(MakeBox({6, 10, 12}, {0.6f, 0.65f, 0.7f, 1}));
  // Each segment has ten mesh renderers: one ground, two houses, one train, one barrier and five
  // coins. With 24 segments and the hero that makes 241.
  for (int i = 0; i < kSegments; ++i) {
    SceneObject& segment = world.CreateObject("segment");
    segment.SetPosition({0, 0, static_cast<float>(i) * kSegmentLength});
    segment.AddBehaviour<MeshRenderer>(ground, lit);
    for (float side : {-11.0f, 11.0f}) {
      SceneObject& h = world.CreateObject("house", &segment);
      h.SetLocalPosition({side, 5, 0});
      h.AddBehaviour<MeshRenderer>(house, lit);
    }
    SceneObject& t = world.CreateObject("train", &segment);
    // The shifted remainders put train, barrier and coins in three different lanes of a segment.
    // For i = 0 they stand at x = -5, 0 and 5, for i = 1 at 0, 5 and -5.
    t.SetLocalPosition({static_cast<float>(i % 3 - 1) * 5, 1.75f, 0});
    t.AddBehaviour<MeshRenderer>(train, lit);
    SceneObject& b = world.CreateObject("barrier", &segment);
    b.SetLocalPosition({static_cast<float>((i + 1) % 3 - 1) * 5, 0.6f, 4});
    b.AddBehaviour<MeshRenderer>(barrier, lit);
    for (int c = 0; c < 5; ++c) {
      SceneObject& o = world.CreateObject("coin", &segment);
      o.SetLocalPosition({static_cast<float>((i + 2) % 3 - 1) * 5, 1, -6.0f + 2.5f * c});
      o.SetLocalEulerAngles({0, 0, 90});
      o.AddBehaviour<MeshRenderer>(coin, lit);
    }
  }
  SceneObject& hero = world.CreateObject("hero");
  hero.SetPosition({0, 1, 0});
  hero.AddBehaviour<MeshRenderer>(std::make_shared<Mesh>(MakeSphere(0.8f, 8, 12)), lit);
  hero.AddBehaviour<BlobShadow>();
  SceneObject& sparks = world.CreateObject("sparks");
  sparks.SetPosition({0, 1, 3});
  sparks.SetEulerAngles({-90, 0, 0});
  sparks.AddBehaviour<ParticleSystem>().rate = 60;
}

// Window, renderer and world are locals in that order, so they are destroyed in reverse: the world
// with its meshes goes first and the window last.
void BM_DrawRunnerFrame(benchmark::State& state) {
  WindowSettings settings;
  settings.targetFrameRate = 0;  // measure the drawing, not the pacing
  std::string error;
  std::unique_ptr<Window> window = Window::Create(settings, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  std::unique_ptr<Renderer> renderer = Renderer::Create(*window, &error);
  if (!renderer) {
    state.SkipWithError(("no renderer: " + error).c_str());
    return;
  }
  World world;
  BuildScene(world);
  Picture hud;
  hud.width = hud.height = 8;
  hud.rgba.assign(8 * 8 * 4, 200);
  // Three untimed frames let the scene's first-use work happen before the clock starts.
  for (int i = 0; i < 3; ++i) {
    world.Frame(1.0f / 60.0f);
    renderer->Draw(world);
  }

  for (auto _ : state) {
    world.Frame(1.0f / 60.0f);
    // The quads run in one row from x = 10 to 10 + 15 × 29 = 445, and being 12 wide they end at
    // 457, within the 480-pixel width.
    for (int q = 0; q < 30; ++q) {
      renderer->DrawQuad2D({10.0f + 15 * q, 20, 12, 12}, {0, 0, 1, 1}, Texture2D::Of(hud),
                           {1, 1, 1, 0.8f});
    }
    renderer->Draw(world);
    window->Present();
    // Waits until GL has carried out the frame's commands. Without it an iteration could end with
    // drawing still queued, and the time would be too short.
    glFinish();
  }
  state.SetItemsProcessed(state.iterations());
  // A rate counter is divided by the elapsed time: 300 iterations in 5 seconds give 60.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = renderer->Stats().drawCalls;
  state.counters["meshes_culled"] = renderer->Stats().meshesCulled;
  state.counters["triangles"] = renderer->Stats().triangles;
}
// Wall-clock time is used because waiting for the drawing or the swap need not cost this thread
// processor time.
BENCHMARK(BM_DrawRunnerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
