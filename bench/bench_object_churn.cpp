// Cost of a frame in a full world (10 000 live objects with per-frame and per-step
// behaviours, and delayed calls) while a few objects with behaviours are made and destroyed
// every frame, as effects and spawned pieces come and go.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/world.h"
#include "world_fixture.h"

namespace {

using namespace tramvolta::platform;
using namespace tramvolta::bench;

// The commonest work of a live behaviour: move its object a little each frame and step.
class Mover final : public BehaviourOf<Mover> {
 public:
  void OnFrame() override { DriftAlongTrack(Object(), GetWorld().GetTime().deltaTime); }
  void OnFixedStep() override { ++steps; }
  void OnAfterFrame() override { ++frames; }
  static void DeclareRoutines(RoutinesOf<Mover>& r) { r.Add("Tick", &Mover::Tick); }
  void Tick() { ++ticks; }

  int steps = 0;
  int frames = 0;
  int ticks = 0;
};

void BM_FrameWithChurn(benchmark::State& state) {
  const int objects = 10000;
  const int churn = static_cast<int>(state.range(0));
  World world;
  std::vector<Mover*> movers = AddSegments<Mover>(world, objects);
  for (std::size_t i = 0; i < 1000; ++i) {
    movers[i % movers.size()]->InvokeRepeating("Tick", 0.5f, 1.0f + static_cast<float>(i % 7));
  }
  world.Frame(1.0f / 60.0f);

  // A ring of short-lived objects: each frame the oldest go and as many new ones come.
  std::vector<ObjectHandle> spawned;
  std::size_t oldest = 0;
  auto spawn = [&] {
    SceneObject& effect = world.CreateObject("effect");
    Mover& m = effect.AddBehaviour<Mover>();
    m.Invoke("Tick", 5.0f);
    world.CreateObject("spark", &effect).AddBehaviour<Mover>();
    return effect.Handle();
  };
  spawned.reserve(static_cast<std::size_t>(churn) * 8);
  for (int i = 0; i < churn * 8; ++i)
    spawned.push_back(spawn());
  world.Frame(1.0f / 60.0f);

  for (auto _ : state) {
    for (int i = 0; i < churn; ++i) {
      if (SceneObject* old = spawned[oldest].Get()) world.Destroy(*old);
      spawned[oldest] = spawn();
      oldest = (oldest + 1) % spawned.size();
    }
    world.Frame(1.0f / 60.0f);
  }
  ReportWorldSize(state, world);
}
BENCHMARK(BM_FrameWithChurn)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
