// The whole game in the test's own process: the session, the shipped data and scenes as the
// executable opens them, driven frame by frame with a fixed frame time, with the player's
// gestures played through the one input model. A story can then look at the hero, the track
// and the registry between frames, or place an obstacle where it wants one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/session.h"
#include "content/game_content.h"
#include "platform/input/input_mapper.h"

namespace tramvolta {

class HeroController;
class PageMainGame;
class TerrainController;

namespace test_support {

class GameHarness {
 public:
  struct Settings {
    std::filesystem::path dataDir;
    std::uint64_t seed = 11;
    float frameDeltaTime = 1.0f / 60.0f;
    // Store entries written before the game starts: key, value, protected.
    std::vector<std::tuple<std::string, std::string, bool>> store;
  };

  explicit GameHarness(Settings settings);
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Opens the first scene; false with `error` set when the shipped data is broken.
  bool Open(std::string* error);

  // Runs frames for that many seconds of the loop's clock.
  void Run(double seconds);
  // Runs frames until `done` holds (true) or `maxSeconds` have passed (false).
  bool RunUntil(const std::function<bool()>& done, double maxSeconds);
  // Runs until the main page's menu is there (the loading scene has finished).
  bool RunToMenu(double maxSeconds = 10);

  // A gesture as a finger plays it, through the input model; frames run until it is played.
  void Play(platform::Gesture gesture);
  bool PressButton(const std::string& name);
  void PressBack();

  // Clears the track around the hero of every obstacle and item, so a story decides what
  // comes; then places a copy of a template at (x, 0, z) ahead, travelling with the track.
  void ClearTrack();
  platform::SceneObject* Place(std::string_view templateName, float x, float z);

  platform::World& World() { return session_->world; }
  app::Session& Session() { return *session_; }
  HeroController* Hero() const;
  PageMainGame* Page() const;
  TerrainController* Track() const;
  double Clock() const;

 private:
  void Frame();

  Settings settings_;
  std::unique_ptr<app::Session> session_;
  std::unique_ptr<content::GameContent> content_;
  std::unique_ptr<platform::InputMapper> input_;
  std::string fault_;
};

}  // namespace test_support
}  // namespace tramvolta
