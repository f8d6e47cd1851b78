// The game's logic per frame in a run: the whole game headless, as `tramvolta --headless
// --autoplay` plays it (the shipped scenes, every service but drawing), timed frame by frame
// once the autopilot is in a run, with the allocations each frame makes counted.
//
//   bench_frame_logic [SECONDS] [SEED] [--sites | --phases]
//
// SECONDS of the loop's clock (default 300) at 1/60 s a frame. Prints the median, the 99.9th
// percentile and the worst frame time of the frames in play, and the allocations per frame in
// play (median, mean, worst) after the first ten seconds of the run, when the pools are full.
// The autopilot's own thinking (it stands in for the player) is timed and counted apart: the
// figures are the game's, and a second line gives the frame times with the autopilot in.
// A third line gives the game's processor time per frame (this thread's own clock): on a busy
// machine the wall-clock figures include the time the thread waited for a processor, this one
// does not, so it tells the game's slow frames from the machine's.
// With --sites it also prints where those steady allocations come from: their call stacks,
// grouped and counted, symbolised by addr2line (the timings are then not meaningful). With
// --phases it prints the slowest frames in play, each with the time of every phase of the
// frame (the autopilot's share taken out of the input), to show what makes them slow.
#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_input.h"
#include "app/session.h"
#include "content/game_content.h"
#include "content/sound_clips.h"
#include "localisation/all_languages.h"
#include "platform/core/frame_phases.h"
#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/preference_store.h"
#include "state/modules.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

// The call stacks of recorded allocations, kept in a fixed table so that recording one does
// not allocate.
constexpr int kStackDepth = 14;
constexpr std::size_t kSites = 4096;
struct Site {
  void* frames[kStackDepth];
  int depth = 0;
  std::uint64_t count = 0;
};
Site sites[kSites];
bool recording = false;
thread_local bool inRecord = false;

[[gnu::noinline]] void RecordSite() {
  if (inRecord) return;
  inRecord = true;
  void* frames[kStackDepth + 2];
  const int depth = backtrace(frames, kStackDepth + 2) - 2;  // without this and operator new
  std::size_t hash = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i)
    hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[i + 2])) * 1099511628211ull;
  for (std::size_t probe = 0; probe < kSites; ++probe) {
    Site& site = sites[(hash + probe) % kSites];
    if (site.count == 0) {
      site.depth = depth;
      std::copy(frames + 2, frames + 2 + depth, site.frames);
    } else if (site.depth != depth || !std::equal(frames + 2, frames + 2 + depth, site.frames)) {
      continue;
    }
    ++site.count;
    break;
  }
  inRecord = false;
}

// One line a frame: function and file:line of the address, through addr2line.
std::string Symbolise(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "?";
  // Return addresses point after the call; one byte back lands inside it.
  const auto offset = reinterpret_cast<std::uintptr_t>(address) -
                      reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
  char command[1024];
  std::snprintf(command, sizeof command, "addr2line -C -f -i -e '%s' 0x%zx 2>/dev/null",
                info.dli_fname, static_cast<std::size_t>(offset));
  std::string text;
  if (FILE* pipe = popen(command, "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::string part(line);
      if (!part.empty() && part.back() == '\n') part.pop_back();
      if (!text.empty()) text += "  ";
      text += part;
    }
    pclose(pipe);
  }
  return text.empty() ? "?" : text;
}

void PrintSites(std::size_t frames) {
  std::vector<const Site*> used;
  for (const Site& site : sites)
    if (site.count > 0) used.push_back(&site);
  std::sort(used.begin(), used.end(),
            [](const Site* a, const Site* b) { return a->count > b->count; });
  for (const Site* site : used) {
    std::printf("\n%llu allocations (%.3f a frame):\n",
                static_cast<unsigned long long>(site->count),
                static_cast<double>(site->count) / static_cast<double>(frames));
    for (int i = 0; i < site->depth; ++i)
      std::printf("    %s\n", Symbolise(site->frames[i]).c_str());
  }
}
}  // namespace

// Every allocation of the process passes here, so that a frame's can be counted.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (recording) RecordSite();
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

// A slow frame and where its time went.
struct SlowFrame {
  double micros = 0;
  double clock = 0;
  std::uint64_t allocations = 0;
  std::array<double, platform::kPhaseCount> phases{};
};

void PrintSlowFrames(std::vector<SlowFrame> slow) {
  std::sort(slow.begin(), slow.end(),
            [](const SlowFrame& a, const SlowFrame& b) { return a.micros > b.micros; });
  std::printf("\nslowest frames in play (us by phase):\n");
  for (const SlowFrame& frame : slow) {
    std::printf("  %8.1f us at %7.2f s, %3llu allocations:", frame.micros, frame.clock,
                static_cast<unsigned long long>(frame.allocations));
    for (std::size_t i = 0; i < platform::kPhaseCount; ++i) {
      if (frame.phases[i] >= 1.0) {
        std::printf(" %.*s %.0f", static_cast<int>(platform::kFramePhases[i].name.size()),
                    platform::kFramePhases[i].name.data(), frame.phases[i]);
      }
    }
    std::printf("\n");
  }
}

// Microseconds of processor time this thread has used.
double ThreadMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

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
  const bool recordSites = argc > 3 && std::string(argv[3]) == "--sites";
  const bool timePhases = argc > 3 && std::string(argv[3]) == "--phases";
  if (recordSites) {
    // The unwinder loads itself on its first use; let it do so before anything is recorded.
    void* warm[4];
    backtrace(warm, 4);
  }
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
    // The autopilot stands in for the player: its thinking is timed apart and left out of the
    // game's logic. It runs where the game input would run it, right after the window's
    // events (of which a headless game has none).
    double autopilotMicros = 0;
    double autopilotCpuMicros = 0;
    std::uint64_t autopilotAllocations = 0;
    const std::function<void()> steer = [&] {
      const bool wasRecording = recording;
      recording = false;
      const std::uint64_t before = allocations.load(std::memory_order_relaxed);
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadMicros();
      autopilot.Update(session->world.GetTime().unscaledTime, input);
      autopilotCpuMicros += ThreadMicros() - cpuStart;
      autopilotMicros +=
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
              .count();
      autopilotAllocations += allocations.load(std::memory_order_relaxed) - before;
      recording = wasRecording;
    };
    platform::ServiceLink turn =
        session->world.AddTurn(platform::Phase::input, "player input", [&] { input.Frame(steer); });
    // With --phases, a clock read as the last turn of every phase.
    auto frameStart = std::chrono::steady_clock::now();
    std::array<double, platform::kPhaseCount> phaseEnds{};
    std::vector<platform::ServiceLink> phaseClocks;
    if (timePhases) {
      for (std::size_t i = 0; i < platform::kPhaseCount; ++i) {
        phaseClocks.push_back(
            session->world.AddTurn(platform::kFramePhases[i].phase, "phase clock", [&, i] {
              phaseEnds[i] = std::chrono::duration<double, std::micro>(
                                 std::chrono::steady_clock::now() - frameStart)
                                 .count();
            }));
      }
    }
    constexpr std::size_t kSlowFrames = 15;
    std::vector<SlowFrame> slowest;  // the kSlowFrames slowest so far, in no order

    std::vector<double> times;          // microseconds of each frame in play, the game's own
    std::vector<double> withAutopilot;  // the same with the autopilot's share
    std::vector<double> cpuTimes;       // the game's processor time of each frame in play
    std::vector<std::uint64_t> counts;  // allocations of each frame in play, past the warm-up
    double runStart = -1;
    const float frame = 1.0f / 60.0f;
    while (session->world.GetTime().unscaledTime < seconds) {
      // The tutorial flag is read from the store as the loading scene opens; a returning
      // player has it cleared.
      if (Modules::gameGuide == "YES") Modules::gameGuide = "NO";
      // Only frames that will count as steady are recorded: the run has gone ten seconds.
      recording = recordSites && Modules::statusGame == StatusGame::play && runStart >= 0 &&
                  session->world.GetTime().unscaledTime - runStart > 10;
      autopilotMicros = 0;
      autopilotCpuMicros = 0;
      autopilotAllocations = 0;
      const std::uint64_t before = allocations.load(std::memory_order_relaxed);
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadMicros();
      frameStart = start;
      phaseEnds.fill(0);
      session->world.Frame(frame);
      const double cpuMicros = ThreadMicros() - cpuStart;
      const auto end = std::chrono::steady_clock::now();
      const std::uint64_t made =
          allocations.load(std::memory_order_relaxed) - before - autopilotAllocations;
      recording = false;
      if (Modules::statusGame != StatusGame::play) {
        runStart = -1;
        continue;
      }
      const double clock = session->world.GetTime().unscaledTime;
      if (runStart < 0) runStart = clock;
      const double micros = std::chrono::duration<double, std::micro>(end - start).count();
      times.push_back(micros - autopilotMicros);
      withAutopilot.push_back(micros);
      cpuTimes.push_back(cpuMicros - autopilotCpuMicros);
      if (clock - runStart > 10) counts.push_back(made);
      if (timePhases) {
        SlowFrame slow{micros - autopilotMicros, clock, made, {}};
        // A phase's time runs from the end of the one before; a phase without a fixed step
        // still reads its clock, so every end is set.
        double from = 0;
        for (std::size_t i = 0; i < platform::kPhaseCount; ++i) {
          slow.phases[i] = phaseEnds[i] - from;
          from = phaseEnds[i];
        }
        slow.phases[0] -= autopilotMicros;
        if (slowest.size() < kSlowFrames) {
          slowest.push_back(slow);
        } else {
          auto least = std::min_element(
              slowest.begin(), slowest.end(),
              [](const SlowFrame& a, const SlowFrame& b) { return a.micros < b.micros; });
          if (least->micros < slow.micros) *least = slow;
        }
      }
    }
    double mean = 0;
    for (std::uint64_t c : counts)
      mean += static_cast<double>(c);
    if (!counts.empty()) mean /= static_cast<double>(counts.size());
    std::printf("frames in play: %zu of %.0f s; runs %d, crashes %zu\n", times.size(), seconds,
                autopilot.Figures().runs, autopilot.Figures().survival.size());
    std::printf("logic per frame: median %.1f us, 99.9th percentile %.1f us, worst %.1f us\n",
                At(times, 0.5), At(times, 0.999), At(times, 1.0));
    std::printf("with the autopilot: median %.1f us, 99.9th percentile %.1f us, worst %.1f us\n",
                At(withAutopilot, 0.5), At(withAutopilot, 0.999), At(withAutopilot, 1.0));
    std::printf("processor time: median %.1f us, 99.9th percentile %.1f us, worst %.1f us\n",
                At(cpuTimes, 0.5), At(cpuTimes, 0.999), At(cpuTimes, 1.0));
    std::printf("allocations per frame in play (steady): median %llu, mean %.2f, worst %llu\n",
                static_cast<unsigned long long>(At(counts, 0.5)), mean,
                static_cast<unsigned long long>(At(counts, 1.0)));
    if (recordSites) PrintSites(counts.size());
    if (timePhases) PrintSlowFrames(slowest);
    session->world.SetSceneBuilder({});
  }
  session.reset();
  std::string command = std::string("rm -rf ") + folder;
  return std::system(command.c_str()) == 0 ? 0 : 1;
}
