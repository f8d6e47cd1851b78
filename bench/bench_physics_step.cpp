// Cost of one physics step in a run: a row of track of 2 000 colliders (ground boxes, rails,
// obstacles, coins as trigger spheres) under segment objects that the track moves towards
// the hero every step by their transforms, and one dynamic hero resting on the ground.
// Also the hero's ground search (six downward casts) against the same row.
#include <benchmark/benchmark.h>

#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using namespace tramvolta::platform;

constexpr float kSegmentLength = 40;
constexpr int kCollidersPerSegment = 40;

SceneObject& AddBox(World& world, SceneObject& segment, const Vector3& position,
                    const Vector3& size, int layer) {
  SceneObject& o = world.CreateObject("box", &segment);
  o.SetLayer(layer);
  o.SetLocalPosition(position);
  o.AddBehaviour<BoxCollider>().size = size;
  return o;
}

// One segment: 3 lanes of ground, 4 rails, 8 obstacles and 25 coins (40 colliders).
void BuildSegment(World& world, SceneObject& segment, int terrain, int barrier) {
  for (int lane = -1; lane <= 1; ++lane) {
    AddBox(world, segment, {lane * 5.0f, 0, 0}, {5, 1, kSegmentLength}, terrain);
  }
  for (int rail = 0; rail < 4; ++rail) {
    AddBox(world, segment, {-7.5f + rail * 5.0f, 0.6f, 0}, {0.2f, 0.2f, kSegmentLength}, terrain);
  }
  // Obstacles in the side lanes: the hero's lane stays clear, as when the player dodges them.
  for (int i = 0; i < 8; ++i) {
    float lane = i % 2 == 0 ? -1.0f : 1.0f;
    AddBox(world, segment, {lane * 5, 1.5f, -16.0f + i * 4.5f}, {3, 2, 1}, barrier);
  }
  for (int i = 0; i < 25; ++i) {
    SceneObject& coin = world.CreateObject("coin", &segment);
    coin.SetLocalPosition({static_cast<float>(i % 3 - 1) * 5, 1.5f, -18.0f + i * 1.5f});
    coin.AddBehaviour<SphereCollider>().isTrigger = true;
  }
}

struct TrackRow {
  explicit TrackRow(int colliders) {
    world.DefineLayer(8, "ZNV-Terrain");
    world.DefineLayer(9, "ZNV-Barrier");
    world.DefineLayer(10, "ZNV-Hero");
    int segments = colliders / kCollidersPerSegment;
    for (int s = 0; s < segments; ++s) {
      SceneObject& segment = world.CreateObject("segment");
      segment.SetLocalPosition({0, 0, -kSegmentLength + s * kSegmentLength});
      BuildSegment(world, segment, 8, 9);
      this->segments.push_back(&segment);
    }
    SceneObject& hero = world.CreateObject("hero");
    this->hero = &hero;
    hero.SetLayer(10);
    hero.SetLocalPosition({0, 1.5f, 0});
    hero.AddBehaviour<BoxCollider>().size = {1, 2, 1};
    Rigidbody& body = hero.AddBehaviour<Rigidbody>();
    body.freezePositionZ = true;
    body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    for (int i = 0; i < 10; ++i)
      Step();
  }

  // What the track streamer does every frame, then the step.
  void Step() {
    for (SceneObject* segment : segments) {
      Vector3 p = segment->LocalPosition();
      p.z -= 20.0f * Time::kFixedDeltaTime;
      if (p.z < -2 * kSegmentLength) p.z += static_cast<float>(segments.size()) * kSegmentLength;
      segment->SetLocalPosition(p);
    }
    physics.PhysicsStep(Time::kFixedDeltaTime);
  }

  World world;
  PhysicsWorld physics{world};
  ScopedServices services{ServiceSet{.world = &world, .physics = &physics}};
  std::vector<SceneObject*> segments;
  SceneObject* hero = nullptr;
};

void BM_PhysicsStepWithTrackRow(benchmark::State& state) {
  TrackRow row(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    row.Step();
  }
  state.counters["colliders"] = static_cast<double>(row.physics.ColliderCount());
  state.counters["bodies"] = static_cast<double>(row.physics.BodyCount());
  // Still standing on the ground at the end (1.5), not thrown off by the moving track.
  state.counters["hero_y"] = row.hero->Position().y;
}
BENCHMARK(BM_PhysicsStepWithTrackRow)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_GroundSearchOfSixCasts(benchmark::State& state) {
  TrackRow row(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Vector3 from{0, 5, 0};
    for (int i = 0; i < 6; ++i) {
      auto hit = row.physics.Raycast(from, {0, -1, 0});
      if (!hit) break;
      from = hit->point - Vector3{0, 0.1f, 0};
    }
    benchmark::DoNotOptimize(from);
  }
}
BENCHMARK(BM_GroundSearchOfSixCasts)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
