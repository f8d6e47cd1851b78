// Cost of reading world placements in a row of track: 8 segments, each a tree six levels
// deep (segment, blocks, groups, rows, props, items; about 2 000 objects in all). Each frame
// the streamer moves every segment, then every object's world position and rotation is read,
// as the physics sync and the drawing do. A second case reads a row that stands still.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/world.h"

namespace {

using namespace tramvolta::platform;

constexpr int kSegments = 8;
constexpr float kSegmentLength = 40;
constexpr int kBranching = 2;      // children of each inner level
constexpr int kItemsPerProp = 14;  // the sixth level: coins and small pieces

struct TrackRow {
  TrackRow() {
    for (int s = 0; s < kSegments; ++s) {
      SceneObject& segment = world.CreateObject("segment");
      segment.SetLocalPosition({0, 0, static_cast<float>(s) * kSegmentLength});
      segments.push_back(&segment);
      Grow(segment, 2);
    }
    Collect();
  }

  void Grow(SceneObject& parent, int level) {
    if (level > 6) return;
    int count = level == 6 ? kItemsPerProp : kBranching;
    for (int i = 0; i < count; ++i) {
      SceneObject& o = world.CreateObject("piece", &parent);
      o.SetLocalPosition({static_cast<float>(i % 3 - 1) * 5, 0.5f, static_cast<float>(i) * 1.5f});
      // Props turn now and then (a barrier across the lane), and are scaled to size.
      if (level == 5 && i % 2 == 1) o.SetLocalEulerAngles({0, 90, 0});
      if (level == 4) o.SetLocalScale({1, 1.5f, 1});
      Grow(o, level + 1);
    }
  }

  void Collect() {
    std::vector<SceneObject*> stack(segments.begin(), segments.end());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      everything.push_back(o);
      for (const ObjectHandle& child : o->Children())
        stack.push_back(child.Get());
    }
  }

  void MoveSegments(float dt) {
    for (SceneObject* segment : segments) {
      Vector3 p = segment->LocalPosition();
      p.z -= 20.0f * dt;
      if (p.z < -kSegmentLength) p.z += kSegments * kSegmentLength;
      segment->SetLocalPosition(p);
    }
  }

  float ReadAll() const {
    float sum = 0;
    for (const SceneObject* o : everything) {
      Vector3 p = o->Position();
      Quaternion q = o->Rotation();
      sum += p.z + q.y;
    }
    return sum;
  }

  World world;
  std::vector<SceneObject*> segments;
  std::vector<SceneObject*> everything;
};

void BM_TrackRowMovedAndRead(benchmark::State& state) {
  TrackRow row;
  for (auto _ : state) {
    row.MoveSegments(1.0f / 60.0f);
    benchmark::DoNotOptimize(row.ReadAll());
  }
  state.counters["objects"] = static_cast<double>(row.everything.size());
}
BENCHMARK(BM_TrackRowMovedAndRead)->Unit(benchmark::kMicrosecond);

void BM_TrackRowStillAndRead(benchmark::State& state) {
  TrackRow row;
  for (auto _ : state) {
    benchmark::DoNotOptimize(row.ReadAll());
  }
  state.counters["objects"] = static_cast<double>(row.everything.size());
}
BENCHMARK(BM_TrackRowStillAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
