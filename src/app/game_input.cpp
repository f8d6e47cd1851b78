// The input step of a play: window, script and autopilot into the one input model, recorded.
#include "app/game_input.h"

#include <SDL.h>

#include "app/autopilot.h"
#include "app/input_record.h"
#include "pages/page_main_game.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/ui/user_interface.h"
#include "state/modules.h"

namespace tramvolta::app {

namespace {

// A tap leaves the switch to share the return at the end, so a value outside the listed gestures
// is also recorded as a tap.
ScriptAction ActionOf(platform::Gesture gesture) {
  switch (gesture) {
    case platform::Gesture::swipeLeft:
      return ScriptAction::swipeLeft;
    case platform::Gesture::swipeRight:
      return ScriptAction::swipeRight;
    case platform::Gesture::swipeUp:
      return ScriptAction::swipeUp;
    case platform::Gesture::swipeDown:
      return ScriptAction::swipeDown;
    case platform::Gesture::doubleTap:
      return ScriptAction::doubleTap;
    case platform::Gesture::tap:
      break;
  }
  return ScriptAction::tap;
}

// The reverse of ActionOf. PlayEvent calls it only for the six gesture actions, so there the
// default stands for a tap.
platform::Gesture GestureOf(ScriptAction action) {
  switch (action) {
    case ScriptAction::swipeLeft:
      return platform::Gesture::swipeLeft;
    case ScriptAction::swipeRight:
      return platform::Gesture::swipeRight;
    case ScriptAction::swipeUp:
      return platform::Gesture::swipeUp;
    case ScriptAction::swipeDown:
      return platform::Gesture::swipeDown;
    case ScriptAction::doubleTap:
      return platform::Gesture::doubleTap;
    default:
      return platform::Gesture::tap;
  }
}

}  // namespace

// The observer holds `this`, so the object must stay at one address while it is set. The mapper
// must outlive the object, since the destructor calls it to take the observer off.
GameInput::GameInput(platform::World& world, platform::UserInterface& ui,
                     platform::InputMapper& mapper, InputRecorder* recorder, bool recordFrames)
    : world_(world), ui_(ui), mapper_(mapper), recorder_(recorder), recordFrames_(recordFrames) {
  if (recorder_ != nullptr) {
    mapper_.SetObserver([this](const platform::MappedInput& input) { Observed(input); });
  }
}

GameInput::~GameInput() {
  mapper_.SetObserver({});
}

void GameInput::SetScript(std::vector<ScriptEvent> events) {
  script_ = std::make_unique<ScriptPlayer>(std::move(events));
}

// The clock is read first because whatever is recorded in this frame carries it. WatchRun comes
// before the input, so a change of status that the input below causes is counted at the next call.
void GameInput::Frame(const std::function<void()>& windowEvents) {
  const platform::Time& time = world_.GetTime();
  clock_ = time.unscaledTime;
  WatchRun();
  // Written straight to the recorder: Record could put a screen event ahead of the frame it
  // belongs to.
  if (recorder_ != nullptr && recordFrames_) {
    ScriptEvent frame;
    frame.time = clock_;
    frame.action = ScriptAction::frame;
    frame.frameTime = time.unscaledDeltaTime;
    recorder_->Write(frame);
  }
  if (windowEvents) windowEvents();
  if (script_) script_->Update(clock_, *this);
  if (autopilot_ != nullptr) autopilot_->Update(clock_, *this);
  // A resize without any input after it is still part of the game the record holds.
  RecordScreen();
  mapper_.Update();
}

// Recorded before the checks, even when no pause follows. A replay comes back here through
// PlayEvent and makes the same checks, so the pause click needs no event of its own.
void GameInput::FocusLost() {
  ScriptEvent event;
  event.time = clock_;
  event.action = ScriptAction::focusLost;
  Record(event);
  // Only a run in play pauses; a box already open (the pause itself, the save-me) stays.
  if (Modules::statusGame != StatusGame::play) return;
  PageMainGame* page = FindPageMainGame();
  if (page == nullptr) return;
  const platform::SceneObject* box = page->mesPauseGame.Get();
  if (box != nullptr && box->ActiveInHierarchy()) return;
  page->ButtonPauseGameClick();
}

// Each input must reach the record once. Gestures and keys go through the mapper, whose observer
// records them; the actions sent straight to the interface are recorded here, before they take
// effect.
void GameInput::PlayEvent(const ScriptEvent& event) {
  switch (event.action) {
    case ScriptAction::tap:
    case ScriptAction::swipeLeft:
    case ScriptAction::swipeRight:
    case ScriptAction::swipeUp:
    case ScriptAction::swipeDown:
    case ScriptAction::doubleTap:
      // The mapper tells the record itself.
      mapper_.Play(GestureOf(event.action));
      return;
    // The name is an SDL scancode name, and the key symbol follows from the current layout. Only a
    // key-down is made. The record gets what the mapper reports for it, not this event.
    case ScriptAction::key: {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.state = SDL_PRESSED;
      key.key.keysym.scancode = SDL_GetScancodeFromName(event.name.c_str());
      key.key.keysym.sym = SDL_GetKeyFromScancode(key.key.keysym.scancode);
      mapper_.HandleEvent(key);
      return;
    }
    case ScriptAction::back:
      Record(event);
      ui_.PressBackKey();
      return;
    case ScriptAction::button:
      // Recorded even when no such button is found, so a replay makes the same attempt.
      Record(event);
      if (!ui_.PressButton(event.name)) {
        platform::Log::Warning("input at " + FormatNumber(event.time) + " s: no button \"" +
                               event.name + "\" to press");
      }
      return;
    case ScriptAction::text:
      Record(event);
      ui_.TypeText(event.name);
      return;
    case ScriptAction::press:
      Record(event);
      ui_.PressPointer(event.pointer, event.at);
      return;
    case ScriptAction::move:
      Record(event);
      ui_.MovePointer(event.pointer, event.at);
      return;
    case ScriptAction::release:
      Record(event);
      ui_.ReleasePointer(event.pointer, event.at);
      return;
    // The size is set first because RecordScreen reads it back from the interface; an unchanged
    // size writes nothing.
    case ScriptAction::screen:
      ui_.SetScreenSize(event.at);
      RecordScreen();
      return;
    case ScriptAction::focusLost:
      FocusLost();
      return;
    case ScriptAction::frame:
      return;  // the loop takes the frames before the frame begins
  }
}

// Compares the status with that of the last call, so a status that came and went in between is
// missed. Only a change from menu or start to play begins a run; a return from a pause or a
// save-me keeps the same one.
void GameInput::WatchRun() {
  const auto status = static_cast<int>(Modules::statusGame);
  if (status == lastStatus_) return;
  const auto was = static_cast<StatusGame>(lastStatus_);
  lastStatus_ = status;
  if (Modules::statusGame == StatusGame::play &&
      (was == StatusGame::menu || was == StatusGame::start)) {
    ++runsStarted_;
    runStart_ = clock_;
    runEnd_ = -1;
    platform::Log::Debug("run " + std::to_string(runsStarted_) + " starts at " +
                         FormatNumber(clock_) + " s");
  } else if (Modules::statusGame == StatusGame::over && runsStarted_ > 0) {
    // Every crash counts, a save-me's second life too; the run's time is to its first.
    ++crashes_;
    // A negative end means no crash yet. With a start at 10 s and crashes at 25 s and 40 s, the
    // end stays 25 and LastRunSeconds gives 15, while two crashes are counted.
    if (runEnd_ < 0) runEnd_ = clock_;
  }
}

// Zero before the first run; until the first crash the time still grows with the world's clock.
double GameInput::LastRunSeconds() const {
  if (runsStarted_ == 0) return 0;
  return (runEnd_ < 0 ? world_.GetTime().unscaledTime : runEnd_) - runStart_;
}

// Turns what the mapper reports into the event that PlayEvent would need to repeat it.
void GameInput::Observed(const platform::MappedInput& input) {
  using Kind = platform::MappedInput::Kind;
  ScriptEvent event;
  event.time = clock_;
  switch (input.kind) {
    case Kind::gesture:
      event.action = ActionOf(input.gesture);
      break;
    case Kind::back:
      event.action = ScriptAction::back;
      break;
    case Kind::editKey:
      event.action = ScriptAction::key;
      // These must be names SDL knows, since PlayEvent looks the scancode up by them.
      event.name = input.editKey == platform::EditKey::backspace ? "Backspace" : "Return";
      break;
    case Kind::text:
      event.action = ScriptAction::text;
      event.name = std::string(input.text);
      break;
    case Kind::press:
    case Kind::move:
    case Kind::release:
      event.action = input.kind == Kind::press  ? ScriptAction::press
                     : input.kind == Kind::move ? ScriptAction::move
                                                : ScriptAction::release;
      event.pointer = input.pointer;
      event.at = input.at;
      break;
  }
  Record(std::move(event));
}

// Takes a copy, so the new time does not touch the script's own event. An event due at 2.00 s and
// played in the frame at 2.01 s is recorded at 2.01.
void GameInput::Record(ScriptEvent event) {
  if (recorder_ == nullptr) return;
  // Positions mean something only on the screen they were made on.
  RecordScreen();
  // The frame's clock, not the script's time: a replay plays it in this very frame.
  event.time = clock_;
  recorder_->Write(event);
}

// Writes only when the size differs from the last one recorded. After a resize, the next press is
// thus preceded by one screen event, and later presses by none.
void GameInput::RecordScreen() {
  if (recorder_ == nullptr) return;
  const platform::Vector2& screen = ui_.ScreenSize();
  if (screen == recordedScreen_) return;
  recordedScreen_ = screen;
  ScriptEvent event;
  event.time = clock_;
  event.action = ScriptAction::screen;
  event.at = screen;
  recorder_->Write(event);
}

}  // namespace tramvolta::app
