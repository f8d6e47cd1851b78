// Service locator: where game code (the registry, the save records) finds the platform's
// services of this process. The session fills it from the services its world owns at
// start-up; a test provides its own and restores the old set after. The engine's own
// behaviours never look here: they find their service through their world (World::Find).
#pragma once

namespace tramvolta::platform {

class World;
class Random;
class PreferenceStore;
class Device;
class PhysicsWorld;
class AnimationSystem;
class AudioSystem;
class UserInterface;
class WebClient;

struct ServiceSet {
  World* world = nullptr;
  Random* random = nullptr;
  PreferenceStore* store = nullptr;
  Device* device = nullptr;
  PhysicsWorld* physics = nullptr;
  AnimationSystem* animation = nullptr;
  AudioSystem* audio = nullptr;
  UserInterface* ui = nullptr;
  WebClient* web = nullptr;
  // The track's own draws (segments, item and obstacle chances), apart from every other draw,
  // so that one seed lays the same track whatever the player does. Falls back to `random`.
  Random* trackRandom = nullptr;
};

class Services {
 public:
  static const ServiceSet& Current();
  static void Provide(const ServiceSet& services);

  // Each aborts with a message naming the service when none was provided: that is a
  // start-up fault of the program, never something a player can cause.
  static World& GetWorld();
  static Random& GetRandom();
  static Random& GetTrackRandom();
  static PreferenceStore& Store();
  static Device& GetDevice();
  static PhysicsWorld& GetPhysics();
  static AnimationSystem& GetAnimation();
  static AudioSystem& GetAudio();
  static UserInterface& GetUserInterface();
  static WebClient& GetWeb();
};

// Provides a set of services for a scope and puts the previous set back at its end.
class ScopedServices {
 public:
  explicit ScopedServices(const ServiceSet& services) : previous_(Services::Current()) {
    Services::Provide(services);
  }
  ~ScopedServices() { Services::Provide(previous_); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  ServiceSet previous_;
};

}  // namespace tramvolta::platform
