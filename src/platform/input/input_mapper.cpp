#include "platform/input/input_mapper.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/user_interface.h"

namespace tramvolta::platform {

namespace {

constexpr float kStickRange = 32767.0f;

bool IsSwipeOrTapKey(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return true;
    default:
      return false;
  }
}

// Keys are read by their place on the keyboard, so that W A S D sit under the same fingers on
// every layout.
bool GestureOfKey(SDL_Scancode key, Gesture* gesture) {
  switch (key) {
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A:
      *gesture = Gesture::swipeLeft;
      return true;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D:
      *gesture = Gesture::swipeRight;
      return true;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W:
      *gesture = Gesture::swipeUp;
      return true;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S:
      *gesture = Gesture::swipeDown;
      return true;
    case SDL_SCANCODE_SPACE:
      *gesture = Gesture::doubleTap;
      return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      *gesture = Gesture::tap;
      return true;
    default:
      return false;
  }
}

bool IsEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

}  // namespace

InputMapper::InputMapper(UserInterface& ui) : ui_(ui) {}

InputMapper::~InputMapper() {
  for (auto& [instance, controller] : controllers_)
    SDL_GameControllerClose(controller);
  controllers_.clear();
  if (gamepadsEnabled_) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The last user of SDL lets go of what it keeps beside its subsystems, as the window does.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

bool InputMapper::EnableGamepads(std::string* error) {
  if (gamepadsEnabled_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error != nullptr) *error = std::string("cannot start gamepad support: ") + SDL_GetError();
    return false;
  }
  gamepadsEnabled_ = true;
  // Pads already plugged in announce themselves with a device-added event as well.
  return true;
}

void InputMapper::SetWindowSize(const Vector2& size) {
  if (size.x > 0 && size.y > 0) windowSize_ = size;
}

// ---------------------------------------------------------------- events

void InputMapper::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      HandleKey(event);
      break;
    case SDL_TEXTINPUT:
      // Only a focused field takes it; the user interface drops it otherwise.
      Observe({.kind = MappedInput::Kind::text, .text = event.text.text});
      ui_.TypeText(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      HandleMouse(event);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(event);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      HandleControllerButton(event);
      break;
    case SDL_CONTROLLERAXISMOTION:
      HandleControllerAxis(event);
      break;
    default:
      break;
  }
}

void InputMapper::HandleKey(const SDL_Event& event) {
  const SDL_Scancode key = event.key.keysym.scancode;
  if (key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK) {
    if (event.key.repeat == 0) {
      Observe({.kind = MappedInput::Kind::back});
      ui_.PressBackKey();
    }
    return;
  }
  if (ui_.FocusedField() != nullptr) {
    // The field takes the keys; the characters themselves come as text input.
    if (key == SDL_SCANCODE_BACKSPACE) {
      Observe({.kind = MappedInput::Kind::editKey, .editKey = EditKey::backspace});
      ui_.PressEditKey(EditKey::backspace);
    }
    if (IsEnter(key) && event.key.repeat == 0) {
      Observe({.kind = MappedInput::Kind::editKey, .editKey = EditKey::submit});
      ui_.PressEditKey(EditKey::submit);
    }
    return;
  }
  // A held key repeats; a player swiping means one swipe per press.
  if (event.key.repeat != 0 || !IsSwipeOrTapKey(key)) return;
  Gesture gesture;
  if (GestureOfKey(key, &gesture)) Play(gesture);
}

void InputMapper::HandleMouse(const SDL_Event& event) {
  // Touches are read as fingers; the mouse events SDL makes up from them would press twice.
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return;
    const Vector2 to = MouseToScreen(event.motion.x, event.motion.y);
    Observe({.kind = MappedInput::Kind::move, .pointer = kMousePointer, .at = to});
    ui_.MovePointer(kMousePointer, to);
    return;
  }
  if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
  const Vector2 at = MouseToScreen(event.button.x, event.button.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    mouseHeld_ = true;
    Observe({.kind = MappedInput::Kind::press, .pointer = kMousePointer, .at = at});
    ui_.PressPointer(kMousePointer, at);
  } else if (mouseHeld_) {
    mouseHeld_ = false;
    Observe({.kind = MappedInput::Kind::release, .pointer = kMousePointer, .at = at});
    ui_.ReleasePointer(kMousePointer, at);
  }
}

void InputMapper::HandleFinger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& finger = event.tfinger;
  // The touches SDL makes up from the mouse are the mouse already.
  if (finger.touchId == SDL_MOUSE_TOUCHID) return;
  const Vector2 at = FingerToScreen(finger.x, finger.y);
  auto it = fingers_.find(finger.fingerId);
  if (event.type == SDL_FINGERDOWN) {
    int id = kFirstFingerPointer;
    if (it != fingers_.end()) {
      id = it->second;  // a lost lift: the user interface ends the old press itself
    } else {
      // The lowest free id, so that ids stay small however many touches come and go.
      auto taken = [this](int candidate) {
        return std::any_of(fingers_.begin(), fingers_.end(),
                           [candidate](const auto& entry) { return entry.second == candidate; });
      };
      while (taken(id))
        ++id;
      fingers_[finger.fingerId] = id;
    }
    Observe({.kind = MappedInput::Kind::press, .pointer = id, .at = at});
    ui_.PressPointer(id, at);
    return;
  }
  if (it == fingers_.end()) return;  // a finger that was down before the window had it
  if (event.type == SDL_FINGERMOTION) {
    Observe({.kind = MappedInput::Kind::move, .pointer = it->second, .at = at});
    ui_.MovePointer(it->second, at);
  } else {
    const int id = it->second;
    fingers_.erase(it);
    Observe({.kind = MappedInput::Kind::release, .pointer = id, .at = at});
    ui_.ReleasePointer(id, at);
  }
}

void InputMapper::HandleControllerButton(const SDL_Event& event) {
  switch (event.cbutton.button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      Play(Gesture::swipeLeft);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      Play(Gesture::swipeRight);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      Play(Gesture::swipeUp);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      Play(Gesture::swipeDown);
      break;
    case SDL_CONTROLLER_BUTTON_A:
      Play(Gesture::tap);
      break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      Observe({.kind = MappedInput::Kind::back});
      ui_.PressBackKey();
      break;
    default:
      break;
  }
}

void InputMapper::HandleControllerAxis(const SDL_Event& event) {
  const auto axis = static_cast<SDL_GameControllerAxis>(event.caxis.axis);
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  StickState& stick = sticks_[event.caxis.which];
  const float value = std::clamp(static_cast<float>(event.caxis.value) / kStickRange, -1.0f, 1.0f);
  (axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y) = value;
  if (!stick.armed) {
    // Back near the middle: the next push is a new swipe. The gap between the two thresholds
    // keeps a stick held at the edge of the press zone from swiping again and again.
    if (std::abs(stick.x) < kStickRearm && std::abs(stick.y) < kStickRearm) stick.armed = true;
    return;
  }
  if (std::max(std::abs(stick.x), std::abs(stick.y)) < kStickPress) return;
  stick.armed = false;
  // The stronger axis decides; SDL's stick y grows downwards.
  if (std::abs(stick.x) > std::abs(stick.y)) {
    Play(stick.x < 0 ? Gesture::swipeLeft : Gesture::swipeRight);
  } else {
    Play(stick.y < 0 ? Gesture::swipeUp : Gesture::swipeDown);
  }
}

void InputMapper::OpenController(int deviceIndex) {
  if (!gamepadsEnabled_) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    Log::Warning(std::string("cannot open a gamepad: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (controllers_.contains(instance)) {
    SDL_GameControllerClose(controller);  // opened already: SDL counts opens
    return;
  }
  controllers_[instance] = controller;
  const char* name = SDL_GameControllerName(controller);
  Log::Debug(std::string("gamepad connected: ") + (name != nullptr ? name : "unnamed"));
}

void InputMapper::CloseController(std::int32_t instance) {
  sticks_.erase(instance);
  auto it = controllers_.find(instance);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
}

// ---------------------------------------------------------------- synthetic touches

void InputMapper::Play(Gesture gesture) {
  // Seen before the queue's limit, so that a replay drops the same gestures.
  Observe({.kind = MappedInput::Kind::gesture, .gesture = gesture});
  if (queueCount_ >= kMaxQueuedGestures) return;
  queue_[(queueHead_ + queueCount_) % kMaxQueuedGestures] = gesture;
  ++queueCount_;
}

void InputMapper::Update() {
  if (nextStep_ >= stepCount_) {
    if (queueCount_ == 0) return;
    // The middle of the screen as it is when the gesture begins; a resize during it does not
    // move the touch.
    const Vector2& screen = ui_.ScreenSize();
    gestureCentre_ = {screen.x / 2, screen.y / 2};
    LoadSteps(queue_[queueHead_]);
    queueHead_ = (queueHead_ + 1) % kMaxQueuedGestures;
    --queueCount_;
    nextStep_ = 0;
  }
  const PointerAction& action = steps_[nextStep_];
  const Vector2 at{gestureCentre_.x + action.offset.x, gestureCentre_.y + action.offset.y};
  switch (action.kind) {
    case PointerAction::Kind::press:
      ui_.PressPointer(kSyntheticPointer, at);
      break;
    case PointerAction::Kind::move:
      ui_.MovePointer(kSyntheticPointer, at);
      break;
    case PointerAction::Kind::release:
      ui_.ReleasePointer(kSyntheticPointer, at);
      break;
  }
  ++nextStep_;
}

void InputMapper::LoadSteps(Gesture gesture) {
  using Kind = PointerAction::Kind;
  auto load = [this](std::initializer_list<PointerAction> actions) {
    std::copy(actions.begin(), actions.end(), steps_.begin());
    stepCount_ = actions.size();
  };
  const Vector2& screen = ui_.ScreenSize();
  Vector2 direction;
  switch (gesture) {
    case Gesture::swipeLeft:
      direction = {-1, 0};
      break;
    case Gesture::swipeRight:
      direction = {1, 0};
      break;
    case Gesture::swipeUp:
      direction = {0, 1};
      break;
    case Gesture::swipeDown:
      direction = {0, -1};
      break;
    case Gesture::tap:
      // Held for a frame, as a finger is, so that code that looks once a frame sees it.
      return load({{Kind::press, {}}, {Kind::release, {}}});
    case Gesture::doubleTap:
      return load({{Kind::press, {}}, {Kind::release, {}}, {Kind::press, {}}, {Kind::release, {}}});
  }
  // The lengths scale with the screen along their axis, as the thresholds do.
  const Vector2 scale{screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y};
  const Vector2 start{0, (swipeFromAbove_ ? kSwipeStartOffset : -kSwipeStartOffset) * scale.y};
  swipeFromAbove_ = !swipeFromAbove_;
  const Vector2 way{direction.x * kSwipeReferenceDistance * scale.x,
                    direction.y * kSwipeReferenceDistance * scale.y};
  const Vector2 half{start.x + way.x / 2, start.y + way.y / 2};
  const Vector2 end{start.x + way.x, start.y + way.y};
  load({{Kind::press, start}, {Kind::move, half}, {Kind::move, end}, {Kind::release, end}});
}

// ---------------------------------------------------------------- coordinates

Vector2 InputMapper::MouseToScreen(int x, int y) const {
  const Vector2& screen = ui_.ScreenSize();
  const float sx = windowSize_.x > 0 ? screen.x / windowSize_.x : 1;
  const float sy = windowSize_.y > 0 ? screen.y / windowSize_.y : 1;
  // The middle of the pixel the mouse is on, counted up from the bottom.
  return {(static_cast<float>(x) + 0.5f) * sx, screen.y - (static_cast<float>(y) + 0.5f) * sy};
}

Vector2 InputMapper::FingerToScreen(float x, float y) const {
  const Vector2& screen = ui_.ScreenSize();
  return {std::clamp(x, 0.0f, 1.0f) * screen.x, (1 - std::clamp(y, 0.0f, 1.0f)) * screen.y};
}

}  // namespace tramvolta::platform
