// The game's logic per frame in a run: the whole game headless, as `tramvolta --headless
// --autoplay` plays it (the shipped scenes, every service but drawing), timed frame by frame
// once the autopilot is in a run, with the allocations each frame makes counted.
//
//   bench_frame_logic [SECONDS] [SEED]
//
// SECONDS of the loop's clock (default 300) at 1/60 s a frame. Prints the median, the 99.9th
// percentile and the worst frame time of the frames in play, and the allocations per frame in
// play (median, mean, worst) after the first ten seconds of the run, when the pools are full.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_input.h"
#include "app/session.h"
#include "content/game_content.h"
#include "content/sound_clips.h"
#include "localisation/all_languages.h"
#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "state/modules.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

// Every allocation of the process passes here, so that a frame's can be counted.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace tramvolta;

template <class T>
T At(std::vector<T> values, double share) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[index];
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 300;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // as the game sets it

  char folder[] = "/tmp/tramvolta-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  app::Options options;
  options.headless = true;
  options.dataDir = folder;
  options.seed = seed;
  options.deviceId = "Bench1";
  options.now = platform::LocalDateTime{2026, 12, 22, 10, 0, 0};
  auto session = app::OpenSession(options);
  // A returning player: the tutorial is done, so the autopilot plays real runs.
  Modules::gameGuide = "NO";
  {
    content::GameContent content(session->world, content::DefaultAssetsDir());
    if (!content.LoadResources().empty()) return 1;
    content::BindRegistryClips(content.Resources());
    if (!AllLanguages::Load(content.AssetsDir() / "languages").empty()) return 1;
    session->world.SetSceneBuilder(
        platform::SceneFileBuilder(content.Loader(), content.AssetsDir() / "scenes"));
    std::string error;
    if (!platform::SceneFileBuilder(content.Loader(), content.AssetsDir() / "scenes")(
            session->world, "Splash", &error)) {
      std::fprintf(stderr, "bench_frame_logic: %s\n", error.c_str());
      return 1;
    }

    platform::InputMapper mapper(*session->ui);
    app::GameInput input(session->world, *session->ui, mapper, nullptr, false);
    app::Autopilot autopilot(app::Autopilot::Settings{.seed = seed});
    input.SetAutopilot(&autopilot);
    platform::ServiceLink turn = session->world.AddTurn(platform::Phase::input, "player input",
                                                        [&input] { input.Frame({}); });

    std::vector<double> times;          // microseconds of each frame in play
    std::vector<std::uint64_t> counts;  // allocations of each frame in play, past the warm-up
    double runStart = -1;
    const float frame = 1.0f / 60.0f;
    while (session->world.GetTime().unscaledTime < seconds) {
      // The tutorial flag is read from the store as the loading scene opens; a returning
      // player has it cleared.
      if (Modules::gameGuide == "YES") Modules::gameGuide = "NO";
      const std::uint64_t before = allocations.load(std::memory_order_relaxed);
      const auto start = std::chrono::steady_clock::now();
      session->world.Frame(frame);
      const auto end = std::chrono::steady_clock::now();
      const std::uint64_t made = allocations.load(std::memory_order_relaxed) - before;
      if (Modules::statusGame != StatusGame::play) {
        runStart = -1;
        continue;
      }
      const double clock = session->world.GetTime().unscaledTime;
      if (runStart < 0) runStart = clock;
      times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      if (clock - runStart > 10) counts.push_back(made);
    }
    double mean = 0;
    for (std::uint64_t c : counts)
      mean += static_cast<double>(c);
    if (!counts.empty()) mean /= static_cast<double>(counts.size());
    std::printf("frames in play: %zu of %.0f s; runs %d, crashes %zu\n", times.size(), seconds,
                autopilot.Figures().runs, autopilot.Figures().survival.size());
    std::printf("logic per frame: median %.1f us, 99.9th percentile %.1f us, worst %.1f us\n",
                At(times, 0.5), At(times, 0.999), At(times, 1.0));
    std::printf("allocations per frame in play (steady): median %llu, mean %.2f, worst %llu\n",
                static_cast<unsigned long long>(At(counts, 0.5)), mean,
                static_cast<unsigned long long>(At(counts, 1.0)));
    session->world.SetSceneBuilder({});
  }
  session.reset();
  std::string command = std::string("rm -rf ") + folder;
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
