#include "app/tramvolta_main.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/autopilot.h"
#include "app/check_assets_command.h"
#include "app/command_line.h"
#include "app/gallery.h"
#include "app/game_input.h"
#include "app/input_record.h"
#include "app/input_script.h"
#include "app/prefs_command.h"
#include "app/registry_dump.h"
#include "app/session.h"
#include "app/window_play.h"
#include "content/game_content.h"
#include "content/sound_clips.h"
#include "localisation/all_languages.h"
#include "localisation/language_resources.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/main_loop.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/device/device_facilities.h"
#include "platform/input/input_mapper.h"
#include "platform/physics/physics_world.h"
#include "platform/physics2d/physics_world_2d.h"
#include "platform/store/sqlite_preference_store.h"
#include "platform/ui/user_interface.h"
#include "platform/web/web_client.h"
#include "state/load_controller.h"

namespace tramvolta::app {

namespace {
constexpr const char* kStoreFileName = "prefs.sqlite3";
constexpr const char* kLogFileName = "tramvolta.log";
constexpr std::string_view kFirstScene = "Splash";
constexpr std::string_view kMainScene = "MainGame";
constexpr std::string_view kLoadingScene = "LoadingGame";
constexpr std::string_view kShowroomScene = "Showroom";
}  // namespace

// Sends the debug log to a file in the data folder, and warnings and errors to standard
// error as well, for as long as it lives.
class LogToFile {
 public:
  explicit LogToFile(const std::filesystem::path& file)
      : file_(file, std::ios::app), started_(std::chrono::steady_clock::now()) {
    platform::Log::SetSink([this](platform::LogLevel level, std::string_view message) {
      static constexpr const char* kLevels[] = {"debug", "warning", "error"};
      const char* name = kLevels[static_cast<int>(level)];
      if (level != platform::LogLevel::debug) {
        std::fprintf(stderr, "tramvolta: %s: %.*s\n", name, static_cast<int>(message.size()),
                     message.data());
      }
      if (file_) {
        double at =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        file_ << '[' << at << "s] " << name << ": " << message << std::endl;
      }
    });
  }
  ~LogToFile() { platform::Log::SetSink({}); }
  LogToFile(const LogToFile&) = delete;
  LogToFile& operator=(const LogToFile&) = delete;

 private:
  std::ofstream file_;
  std::chrono::steady_clock::time_point started_;
};

namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::uint64_t NewSeed() {
  std::random_device source;
  return (std::uint64_t{source()} << 32u) | source();
}

bool WriteDump(const std::string& target, const platform::World& world,
               const platform::BehaviourFactory& factory, const RunFigures& figures) {
  if (target == "-") {
    WriteRegistryDump(std::cout, &world, &factory, &figures);
    std::cout.flush();
    return static_cast<bool>(std::cout);
  }
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  if (file) WriteRegistryDump(file, &world, &factory, &figures);
  if (!file) {
    platform::Log::Error("cannot write the dump to " + target);
    return false;
  }
  return true;
}

}  // namespace

Session::Session() = default;
Session::~Session() = default;

std::unique_ptr<Session> OpenSession(const Options& options, bool withSound) {
  auto session = std::make_unique<Session>();
  session->dataDir = options.dataDir ? *options.dataDir : platform::DefaultDataDir();
  std::string error;
  if (!platform::CreateDataDir(session->dataDir, &error)) {
    platform::Log::Warning(error + "; progress will not be kept");
  } else {
    session->log = std::make_unique<LogToFile>(session->dataDir / kLogFileName);
  }
  session->store = platform::SqlitePreferenceStore::Open(session->dataDir / kStoreFileName);

  std::string id = options.deviceId
                       ? *options.deviceId
                       : platform::LoadOrCreateDeviceId(session->dataDir, platform::kMachineIdFile);
  platform::SystemLanguage language =
      options.language ? *options.language : platform::LanguageFromEnvironment();
  std::unique_ptr<platform::Clock> clock;
  if (options.now) {
    const platform::World* world = &session->world;
    clock = std::make_unique<platform::PinnedClock>(
        *options.now, [world] { return world->GetTime().unscaledTime; });
  }
  session->device =
      std::make_unique<platform::DeviceFacilities>(std::move(id), language, std::move(clock));

  std::uint64_t seed = options.seed ? *options.seed : NewSeed();
  session->seed = seed;
  session->random.Seed(seed);
  // A stream of its own, derived from the run's seed: the same seed lays the same track.
  session->trackRandom.Seed(seed ^ 0x9e3779b97f4a7c15ULL);
  // With the seed in the log, any run can be played again.
  platform::Log::Debug("start: seed " + std::to_string(seed) + ", data folder " +
                       session->dataDir.string());
  // The layers are the data files' as well, so they are defined where those are read.
  content::DefineGameLayers(session->world);
  platform::World& world = session->world;
  // Each service provides itself to the world and names its own phase; the order they are
  // made in does not matter.
  session->physics = &world.Own(std::make_unique<platform::PhysicsWorld>(world));
  // The HUD's panels and buttons that fall and stack find it through their world.
  world.Own(std::make_unique<platform::PhysicsWorld2D>(world));
  session->animation = &world.Own(std::make_unique<platform::AnimationSystem>(world));
  session->ui = &world.Own(std::make_unique<platform::UserInterface>(world));
  // Headless, sound only keeps its clocks, moved by the fixed frame time: the same run every time.
  session->audio = &world.Own(std::make_unique<platform::AudioSystem>(platform::AudioSettings{
      withSound ? platform::AudioOutput::device : platform::AudioOutput::silent}));
  session->audio->AttachTo(world);
  session->web = &world.Own(std::make_unique<platform::WebClient>());
  // Replies that came in since the last frame are there before the routines look for them.
  session->webLink = world.Provide(*session->web);
  session->webLink.AddTurn(platform::Phase::input, "web replies",
                           [web = session->web] { web->Pump(); });
  // The game's code (the registry, the save records) finds the process's services here; the
  // engine's behaviours find theirs through their world.
  session->services = std::make_unique<platform::ScopedServices>(platform::ServiceSet{
      .world = &world,
      .random = &session->random,
      .store = session->store.get(),
      .device = session->device.get(),
      .physics = session->physics,
      .animation = session->animation,
      .audio = session->audio,
      .ui = session->ui,
      .web = session->web,
      .trackRandom = &session->trackRandom,
  });
  return session;
}

namespace {

// Why the play command runs without a window; empty when it may open one.
std::string WhyHeadless(const Options& options) {
  if (options.headless) return "--headless";
  if (!HasDisplay()) return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return {};
}

// A data folder of its own for a replay that brings its starting store, gone at the end.
class ReplayFolder {
 public:
  ReplayFolder() = default;
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  ~ReplayFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // False when no folder could be made.
  bool Make() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tramvolta-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return false;
    path_ = pattern;
    return true;
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

int Play(Options options, const volatile std::sig_atomic_t* interrupted) {
  // A script is read whole before anything starts: a bad line stops the game before it plays.
  std::optional<InputScript> script;
  ReplayFolder replayFolder;
  if (options.input) {
    auto loaded = LoadInputScript(*options.input);
    if (const auto* error = std::get_if<std::string>(&loaded)) {
      std::fprintf(stderr, "tramvolta: --input %s\n", error->c_str());
      return 2;
    }
    script = std::get<InputScript>(std::move(loaded));
    ReplaySetUp setUp = MergeScriptHeader(script->header, options);
    for (const std::string& warning : setUp.warnings)
      std::fprintf(stderr, "tramvolta: warning: %s\n", warning.c_str());
    if (setUp.needsFreshDataDir) {
      if (!replayFolder.Make()) {
        std::fprintf(stderr, "tramvolta: --input: cannot make a data folder for the replay\n");
        return 1;
      }
      options.dataDir = replayFolder.Path();
    }
  }
  // A recorded game runs on a pinned clock, so that its replay reads the same times.
  if (options.record && !options.now) options.now = platform::RealClock().Now();

  // The window comes first: whether it opens decides whether the sound device is opened.
  std::string whyHeadless = WhyHeadless(options);
  std::unique_ptr<GameWindow> window;
  if (whyHeadless.empty()) {
    std::string error;
    window = GameWindow::Open(&error);
    if (window == nullptr) whyHeadless = "cannot open the window: " + error;
  }
  std::unique_ptr<Session> session = OpenSession(options, window != nullptr);
  // With the seed on the screen, any run can be played again.
  std::fprintf(stderr, "tramvolta: seed %llu\n", static_cast<unsigned long long>(session->seed));
  if (script) {
    if (auto warning = ApplyStartingStore(script->header, *session->store)) {
      std::fprintf(stderr, "tramvolta: warning: %s\n", warning->c_str());
    }
  }
  std::unique_ptr<InputRecorder> recorder;
  if (options.record) {
    RecordHeader header;
    header.seed = session->seed;
    header.now = *options.now;
    header.deviceId = session->device->UniqueIdentifier();
    header.language = session->device->Language();
    // A window's frames vary, and each is written; headless they are all alike.
    if (window == nullptr) header.frameDeltaTime = options.frameDeltaTime;
    header.store = session->store->Entries();
    std::string error;
    recorder = InputRecorder::Open(*options.record, header, &error);
    if (recorder == nullptr) {
      std::fprintf(stderr, "tramvolta: %s\n", error.c_str());
      return 2;
    }
  }
  if (window == nullptr && !options.headless) {
    platform::Log::Warning(whyHeadless + "; running headless");
    for (const Screenshot& shot : options.screenshots) {
      platform::Log::Warning("no screenshot \"" + shot.file.string() +
                             "\": nothing is drawn headless");
    }
  }

  // The shipped data: resources now, scenes as they are opened. A broken file stops the game
  // with its message rather than letting it play half a scene.
  content::GameContent gameContent(session->world, content::DefaultAssetsDir());
  if (std::vector<std::string> problems = gameContent.LoadResources(); !problems.empty()) {
    for (const std::string& line : problems)
      std::fprintf(stderr, "tramvolta: %s\n", line.c_str());
    return 1;
  }
  // The registry's sound clips are the synthesised clips of their names.
  content::BindRegistryClips(gameContent.Resources());

  // Every label's text comes from the language tables: a broken language file stops the game
  // before anything shows, rather than letting it play with half a table.
  if (std::string problems = AllLanguages::Load(gameContent.AssetsDir() / "languages");
      !problems.empty()) {
    std::istringstream lines(problems);
    for (std::string line; std::getline(lines, line);)
      std::fprintf(stderr, "tramvolta: %s\n", line.c_str());
    return 1;
  }

  platform::MainLoop loop(session->world);
  // The quit panel's "yes" ends the game after the frame it was pressed in.
  session->device->SetQuitHandler([&loop] { loop.RequestStop(); });
  std::string dataFault;
  // The developer's gallery is drawn over the main scene as soon as that opens.
  platform::BehaviourRef<GalleryController> gallery;
  const bool withGallery = options.gallery && window != nullptr;
  const bool withShowroom = options.showroom;
  auto buildScene = [&loop, &dataFault, &gallery, &gameContent, &window, withGallery, withShowroom,
                     build = platform::SceneFileBuilder(gameContent.Loader(),
                                                        gameContent.AssetsDir() / "scenes")](
                        platform::World& world, std::string_view name, std::string* error) {
    if (!build(world, name, error)) {
      dataFault = error != nullptr ? *error : "the scene \"" + std::string(name) + "\" is broken";
      loop.RequestStop();
      return false;
    }
    // The start-up's measure reads when each scene opened, on the game clock and the log's.
    platform::Log::Debug("scene " + std::string(name) + " opened at game time " +
                         std::to_string(world.GetTime().unscaledTime) + " s");
    if (withShowroom && name == kLoadingScene) {
      // The loading goes on as always; only the scene it opens at its end changes.
      for (const platform::ObjectHandle& root : world.Roots()) {
        const platform::SceneObject* object = root.Get();
        auto* controller =
            object != nullptr ? object->GetBehaviourInChildren<LoadController>(true) : nullptr;
        if (controller != nullptr) controller->nameSceneLoad = std::string(kShowroomScene);
      }
    }
    if (withGallery && name == kMainScene) {
      std::string galleryFault;
      GalleryController* built = BuildGallery(world, gameContent, window->Text(), &galleryFault);
      if (built != nullptr) {
        gallery = platform::BehaviourRef<GalleryController>(*built);
      } else {
        dataFault = galleryFault;
        loop.RequestStop();
      }
    }
    return true;
  };
  session->world.SetSceneBuilder(buildScene);

  platform::LoopSettings settings;
  settings.runFor = options.runFor;
  platform::ServiceLink fontsLink;
  if (window != nullptr) {
    window->Connect(*session->ui);
    // The loading scene finds the installed faces here for each language's labels.
    fontsLink = session->world.Provide(window->Fonts());
    session->device->SetDisplayApplier(
        [&window](const platform::DisplayRequests& requests) { window->ApplyDisplay(requests); });
    window->SetKeyListener([&gallery](char key) {
      GalleryController* shown = gallery.Get();
      return shown != nullptr && shown->KeyTyped(key);
    });
    window->ScheduleScreenshots(options.screenshots);
    loop.SetDraw([&window, world = &session->world] { window->Draw(*world); });
    settings.realTime = true;
  } else {
    settings.frameDeltaTime = options.frameDeltaTime;
    // Without an end, a headless game keeps a real player's pace instead of spinning a core.
    settings.paceToRealTime = !options.runFor.has_value();
  }

  // Every input of the play enters in one turn of the input phase, beside the web replies:
  // the window's events, the script's lines, the autopilot's gestures, then the synthetic
  // touches' next step.
  std::unique_ptr<platform::InputMapper> headlessMapper;
  platform::InputMapper* mapper = window != nullptr ? window->Mapper() : nullptr;
  if (mapper == nullptr) {
    // Headless the same input model plays the gestures, with no window behind it.
    headlessMapper = std::make_unique<platform::InputMapper>(*session->ui);
    mapper = headlessMapper.get();
  }
  const bool frameLines = window != nullptr || (script && !script->frames.empty());
  GameInput input(session->world, *session->ui, *mapper, recorder.get(), frameLines);
  if (script) input.SetScript(std::move(script->events));
  std::unique_ptr<Autopilot> autopilot;
  if (options.autoplay) {
    Autopilot::Settings pilot;
    pilot.seed = session->seed ^ 0x5deece66dULL;  // its own stream, apart from the game's
    autopilot = std::make_unique<Autopilot>(pilot);
    input.SetAutopilot(autopilot.get());
  }
  if (window != nullptr) {
    window->SetFocusLostListener([&input] { input.FocusLost(); });
    loop.AddInputSource("player input",
                        [&input, &loop, &window] { input.Frame([&] { window->Input(loop); }); });
  } else {
    loop.AddInputSource("player input", [&input] { input.Frame({}); });
  }
  // A window record's frames are followed one by one headless, then the fixed frame time.
  std::size_t nextFrame = 0;
  if (script && !script->frames.empty()) {
    if (window != nullptr) {
      platform::Log::Warning("--input: the window runs in real time, not at the script's frames");
    } else if (options.frameDeltaTimeGiven) {
      std::fprintf(stderr,
                   "tramvolta: warning: --frame-dt overrides the script's frame times; the "
                   "replay may differ from the recorded game\n");
    } else {
      settings.nextFrameDeltaTime = [&script, &nextFrame, fixed = options.frameDeltaTime] {
        return nextFrame < script->frames.size() ? script->frames[nextFrame++] : fixed;
      };
    }
  }

  // The first scene is there before the first frame, so that even a run of no time at all has
  // it; the splash then opens the loading scene, and that the main one.
  std::string splashFault;
  if (!buildScene(session->world, kFirstScene, &splashFault)) {
    std::fprintf(stderr, "tramvolta: %s\n", dataFault.c_str());
    return 1;
  }
  const long frames = loop.Run(settings, interrupted);
  const double clock = session->world.GetTime().unscaledTime;
  bool recorded = true;
  if (recorder != nullptr && !recorder->Close(clock)) {
    platform::Log::Error("cannot write the record " + recorder->File().string());
    recorded = false;
  }
  if (window != nullptr) {
    const double seconds = session->world.GetTime().unscaledTime;
    platform::Log::Debug("drawn: " + std::to_string(frames) + " frames in " +
                         std::to_string(seconds) + " s");
    window->ReportMissedScreenshots(session->world.GetTime().time);
    session->device->SetDisplayApplier({});
    fontsLink = {};
    window->Close();  // the window closes as the game ends; the state is written after
  }

  session->world.SetSceneBuilder({});
  if (!dataFault.empty()) {
    std::fprintf(stderr, "tramvolta: %s\n", dataFault.c_str());
    return 1;
  }
  RunFigures figures;
  figures.seed = session->seed;
  figures.frames = frames;
  figures.clock = clock;
  figures.gameTime = session->world.GetTime().time;
  figures.scriptLinesPlayed = input.ScriptLinesPlayed();
  figures.runsStarted = input.RunsStarted();
  figures.crashes = input.Crashes();
  figures.lastRunSeconds = input.LastRunSeconds();
  if (autopilot != nullptr) figures.autopilot = &autopilot->Figures();
  bool dumped =
      !options.dump || WriteDump(*options.dump, session->world, gameContent.Factory(), figures);
  session->store->Flush();
  return dumped && recorded ? 0 : 1;
}

}  // namespace

int RunTramvolta(const std::vector<std::string>& args,
                 const volatile std::sig_atomic_t* interrupted) {
  // A command of its own words, apart from the game's options.
  if (!args.empty() && args[0] == "check-assets") {
    return RunCheckAssets({args.begin() + 1, args.end()}, std::cout, std::cerr);
  }
  auto parsed = ParseCommandLine(args);
  if (const auto* error = std::get_if<CommandLineError>(&parsed)) {
    std::fprintf(stderr, "tramvolta: %s\n", error->message.c_str());
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  switch (options.command) {
    case Command::help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case Command::play:
      return Play(options, interrupted);
    default: {
      std::unique_ptr<Session> session = OpenSession(options);
      return RunPrefsCommand(options, std::cout, std::cerr);
    }
  }
}

}  // namespace tramvolta::app
