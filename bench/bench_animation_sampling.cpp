// Cost of the animation turn of one frame: heroes, chasers and boxes, each a clip player with
// a looping clip over a skeleton of bones, sampled by the world's frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/animation/animation_system.h"
#include "platform/animation/clip_player.h"
#include "platform/core/services.h"
#include "platform/core/world.h"

namespace {

using namespace tramvolta::platform;

constexpr float kFrame = 1.0f / 60.0f;

// A run cycle: every bone swings and bobs with three keys a curve.
std::shared_ptr<AnimationClip> RunCycle(int bones) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "RunNormal";
  clip->length = 0.8f;
  clip->wrapMode = WrapMode::loop;
  for (int b = 0; b < bones; ++b) {
    BoneCurves curves;
    curves.path = "bone" + std::to_string(b);
    const float swing = 10.0f + static_cast<float>(b);
    curves.euler = {{0, {swing, 0, 0}}, {0.4f, {-swing, 0, 0}}, {0.8f, {swing, 0, 0}}};
    curves.position = {{0, {0, 0.1f, 0}}, {0.4f, {0, 0.2f, 0}}, {0.8f, {0, 0.1f, 0}}};
    curves.scale = {{0, {1, 1, 1}}, {0.4f, {1, 1.05f, 1}}, {0.8f, {1, 1, 1}}};
    clip->bones.push_back(std::move(curves));
  }
  return clip;
}

void BM_AnimationTurn(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  const int bones = static_cast<int>(state.range(1));
  World world;
  AnimationSystem animation(world);
  ScopedServices services(ServiceSet{.world = &world, .animation = &animation});
  std::shared_ptr<AnimationClip> clip = RunCycle(bones);
  for (int p = 0; p < players; ++p) {
    SceneObject& model = world.CreateObject("model");
    for (int b = 0; b < bones; ++b)
      world.CreateObject("bone" + std::to_string(b), &model);
    ClipPlayer& player = model.AddBehaviour<ClipPlayer>();
    player.AddClip(clip);
    player.Play("RunNormal");
  }
  world.Frame(kFrame);
  for (auto _ : state) {
    world.Frame(kFrame);
  }
  state.counters["players"] = players;
  state.counters["bones"] = bones;
}
BENCHMARK(BM_AnimationTurn)->Args({50, 20})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
