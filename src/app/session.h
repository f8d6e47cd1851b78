// One start of the game: the store, the device, the world and the services it owns, the
// log file and the services the game code finds through the locator. The play command and
// the prefs commands open one; a test of the whole game opens the same one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/command_line.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"

namespace tramvolta::app {

class LogToFile;

// Everything one start of the game needs, torn down in the right order: the world ends its
// services (newest first) and then its objects, before the store and the device go.
struct Session {
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::filesystem::path dataDir;
  std::unique_ptr<LogToFile> log;
  std::unique_ptr<platform::PreferenceStore> store;
  std::unique_ptr<platform::Device> device;
  platform::World world;
  std::uint64_t seed = 0;  // the run's seed, given or drawn
  platform::Random random;
  platform::Random trackRandom;  // the track's draws, seeded from the same seed
  // The engine services, owned by the world; each takes its own phase of the frame
  // (frame_phases.h): physics in the fixed steps, then animation, the user interface's
  // layout and audio; the web replies come in with the input.
  platform::PhysicsWorld* physics = nullptr;
  platform::AnimationSystem* animation = nullptr;
  platform::UserInterface* ui = nullptr;
  platform::AudioSystem* audio = nullptr;
  platform::WebClient* web = nullptr;
  platform::ServiceLink webLink;
  std::unique_ptr<platform::ScopedServices> services;
};

// Opens the data folder, the store and the device and builds the world with its services.
// withSound opens the sound device; without it sound only keeps its clocks.
std::unique_ptr<Session> OpenSession(const Options& options, bool withSound = false);

}  // namespace tramvolta::app
