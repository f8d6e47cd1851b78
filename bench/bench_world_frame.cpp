// Cost of one frame of the engine's core loop with a full world: 10 000 live objects with
// per-frame and per-step behaviours, and 1 000 pending delayed calls, some due every frame.
#include <benchmark/benchmark.h>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "world_fixture.h"

namespace {

using namespace tramvolta::platform;
using namespace tramvolta::bench;

// Moves its object along the track each frame, the commonest work a behaviour does.
class Drifter final : public BehaviourOf<Drifter> {
 public:
  void OnFrame() override { DriftAlongTrack(Object(), GetWorld().GetTime().deltaTime); }
  void OnFixedStep() override { ++steps; }
  static void DeclareRoutines(RoutinesOf<Drifter>& r) { r.Add("Tick", &Drifter::Tick); }
  void Tick() { ++ticks; }

  int steps = 0;
  int ticks = 0;
};

void BM_FrameWithFullWorld(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int calls = static_cast<int>(state.range(1));
  World world;
  Random random(1);
  // Segments of ten objects each, like rows of coins under a track piece.
  std::vector<Drifter*> drifters = AddSegments<Drifter>(world, objects);
  for (int i = 0; i < calls; ++i) {
    Drifter* d = drifters[static_cast<std::size_t>(i) % drifters.size()];
    d->InvokeRepeating("Tick", random.Range(0.0f, 2.0f), random.Range(0.5f, 2.0f));
  }
  world.Frame(1.0f / 60.0f);  // every behaviour started

  for (auto _ : state) {
    world.Frame(1.0f / 60.0f);
  }
  ReportWorldSize(state, world);
}
BENCHMARK(BM_FrameWithFullWorld)->Args({10000, 1000})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
