// Where every input of a play enters the game, once a frame in the input step: the window's
// events (through the input model), the scripted lines due, the autopilot's gestures, a lost
// window focus (which pauses a run, as a phone does when the game goes to the background);
// then the next step of the synthetic touches. Whatever enters is written to the record, if
// there is one, at the loop's clock of its frame, so that a replay plays it in the same frame
// and the same order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/input_script.h"

namespace tramvolta::platform {
class InputMapper;
struct MappedInput;
class UserInterface;
class World;
}  // namespace tramvolta::platform

namespace tramvolta::app {

class Autopilot;
class InputRecorder;

class GameInput final : public ScriptTarget {
 public:
  // `mapper` is the window's, or one of its own headless; `recorder` may be null.
  GameInput(platform::World& world, platform::UserInterface& ui, platform::InputMapper& mapper,
            InputRecorder* recorder, bool recordFrames);
  ~GameInput() override;
  GameInput(const GameInput&) = delete;
  GameInput& operator=(const GameInput&) = delete;

  void SetScript(std::vector<ScriptEvent> events);
  void SetAutopilot(Autopilot* autopilot) { autopilot_ = autopilot; }

  // The frame's input step. `windowEvents` (may be empty) takes the window's events first.
  void Frame(const std::function<void()>& windowEvents);
  // The window lost its focus or was minimised.
  void FocusLost();

  void PlayEvent(const ScriptEvent& event) override;
  std::size_t ScriptLinesPlayed() const { return script_ ? script_->Played() : 0; }
  // The runs seen so far: started from the menu, ended in a crash, and the latest one's length
  // on the loop's clock (to its first crash, or to now while it goes on).
  int RunsStarted() const { return runsStarted_; }
  int Crashes() const { return crashes_; }
  double LastRunSeconds() const;
  bool ScriptDone() const { return !script_ || script_->Done(); }

 private:
  void Observed(const platform::MappedInput& input);
  void Record(ScriptEvent event);
  void RecordScreen();
  void WatchRun();

  platform::World& world_;
  platform::UserInterface& ui_;
  platform::InputMapper& mapper_;
  InputRecorder* recorder_;
  bool recordFrames_;
  std::unique_ptr<ScriptPlayer> script_;
  Autopilot* autopilot_ = nullptr;
  double clock_ = 0;
  platform::Vector2 recordedScreen_;  // the screen size the record last said
  int lastStatus_ = 0;
  int runsStarted_ = 0;
  int crashes_ = 0;
  double runStart_ = 0;
  double runEnd_ = -1;  // below 0 while the run goes on
};

}  // namespace tramvolta::app
