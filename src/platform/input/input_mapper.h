// Turns the window's events (SDL) into the user interface's one model of input, so that the
// game reads touches in one place whatever the player holds:
//
//   mouse          the left button pressed, dragged and released is pointer 0
//   touch screen   each finger is a pointer of its own (1, 2, …), in the order they land
//   keyboard       arrows and W A S D swipe, space double-taps, Enter taps (at the middle of
//                  the screen), Escape is the back key; while a text field has the focus,
//                  typed text, Backspace and Enter edit it instead
//   gamepad        the d-pad or the left stick swipes, A taps, B (or Back) is the back key
//
// Keys and buttons play short synthetic touches over the next frames (a swipe presses near the
// middle, moves in two steps well past any swipe threshold, and lifts; a tap presses and
// lifts at the middle), so that the pages' own gesture recognisers are the only code that
// reads gestures. Each Update() plays one step: the same events in the same frames give the
// same touches.
//
// Screen positions are the user interface's: pixels from the bottom-left corner, y up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/input_field.h"

union SDL_Event;
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL's own name for it

namespace tramvolta::platform {

class UserInterface;

enum class Gesture { swipeLeft, swipeRight, swipeUp, swipeDown, tap, doubleTap };

// One input as it reaches the game through the mapper, for a recorder: a gesture queued (by a
// key, a pad or Play), the back key, an edit key or typed text for the focused field, or a
// press, move or release of a real pointer (the synthetic touches replay from their gesture).
struct MappedInput {
  enum class Kind { gesture, back, editKey, text, press, move, release } kind;
  Gesture gesture = Gesture::tap;
  EditKey editKey = EditKey::backspace;
  std::string_view text{};
  int pointer = 0;
  Vector2 at{};  // screen pixels
};

class InputMapper {
 public:
  static constexpr int kMousePointer = 0;
  static constexpr int kFirstFingerPointer = 1;
  // Synthetic touches have a pointer of their own, so that they never end a real press.
  static constexpr int kSyntheticPointer = 99;
  // How far a synthetic swipe moves, in pixels of the 480 × 800 reference screen (scaled to
  // the real one along each axis): past a touch page's swipe threshold at any sensitivity
  // (40 to 60) already at its first step, which moves half of it.
  static constexpr float kSwipeReferenceDistance = 160;
  // Swipes start this far above and below the middle in turn (reference pixels): a touch page
  // takes a press close to the one before it, soon after, for a double tap, and two quick
  // swipes from the keyboard are not one.
  static constexpr float kSwipeStartOffset = 20;
  // Gestures waiting behind the one playing; more keys than this in a burst are dropped.
  static constexpr std::size_t kMaxQueuedGestures = 4;
  // A stick swipes once pushed past this share of its travel, and is ready for the next swipe
  // once it is back within kStickRearm along both axes.
  static constexpr float kStickPress = 0.6f;
  static constexpr float kStickRearm = 0.3f;

  explicit InputMapper(UserInterface& ui);
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Starts SDL's gamepad support, so that pads plugged in now or later are opened. False, with
  // `error` set, when SDL cannot; the other inputs work without it.
  bool EnableGamepads(std::string* error);
  // The window's size in the units of its mouse events, when they differ from the pixels of
  // the drawing surface (screens that scale). Until set, both are taken to be the same.
  void SetWindowSize(const Vector2& size);

  void HandleEvent(const SDL_Event& event);
  // Once a frame, in the input step after the events: plays the next step of the synthetic
  // touches.
  void Update();

  // Queues a synthetic gesture, as its key would.
  void Play(Gesture gesture);
  // A synthetic gesture is playing or waiting.
  bool Busy() const { return nextStep_ < stepCount_ || queueCount_ > 0; }
  // Told of every input as it passes (see MappedInput); none by default.
  void SetObserver(std::function<void(const MappedInput&)> observer) {
    observer_ = std::move(observer);
  }

 private:
  struct PointerAction {
    enum class Kind { press, move, release } kind;
    Vector2 offset;  // from the middle of the screen, in screen pixels
  };
  // A gesture is at most this many frames, one pointer action a frame.
  static constexpr std::size_t kMaxGestureSteps = 4;
  struct StickState {
    float x = 0;
    float y = 0;
    bool armed = true;
  };

  void HandleKey(const SDL_Event& event);
  void HandleMouse(const SDL_Event& event);
  void HandleFinger(const SDL_Event& event);
  void HandleControllerButton(const SDL_Event& event);
  void HandleControllerAxis(const SDL_Event& event);
  void Observe(const MappedInput& input) const {
    if (observer_) observer_(input);
  }
  void OpenController(int deviceIndex);
  void CloseController(std::int32_t instance);

  Vector2 MouseToScreen(int x, int y) const;
  Vector2 FingerToScreen(float x, float y) const;
  // Writes the gesture's frames over steps_.
  void LoadSteps(Gesture gesture);

  UserInterface& ui_;
  Vector2 windowSize_;                   // zero until set: the drawing surface's size
  std::map<std::int64_t, int> fingers_;  // SDL finger id → pointer id
  bool mouseHeld_ = false;

  // Fixed rings, not lists: a gesture a second would otherwise allocate as it is played.
  std::array<Gesture, kMaxQueuedGestures> queue_{};
  std::size_t queueHead_ = 0;
  std::size_t queueCount_ = 0;
  std::array<PointerAction, kMaxGestureSteps> steps_{};
  std::size_t stepCount_ = 0;
  std::size_t nextStep_ = 0;
  Vector2 gestureCentre_;
  bool swipeFromAbove_ = true;

  bool gamepadsEnabled_ = false;
  std::map<std::int32_t, _SDL_GameController*> controllers_;  // by joystick instance id
  std::map<std::int32_t, StickState> sticks_;
  std::function<void(const MappedInput&)> observer_;
};

}  // namespace tramvolta::platform
