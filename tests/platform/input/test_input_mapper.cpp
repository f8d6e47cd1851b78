// The window's input as the game sees it: the mouse and fingers as pointers, keys and gamepad
// buttons as synthetic touches played over frames, the back key, and text for a focused field.
// The SDL events are made by hand: no window is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"

namespace tramvolta::platform {
namespace {

// A fixed step makes time countable in frames: the 0.25 s of a double tap are 15 of them.
constexpr float kFrame = 1.0f / 60.0f;

// One pointer event as it arrived. The frame number lets the tests check how a synthetic gesture
// is spread over time, not just its order.
struct Touch {
  std::string what;  // down, drag, up, click
  int pointer = 0;
  Vector2 at;
  std::uint64_t frame = 0;
};

// A full-screen touch area that writes down what reaches it.
class TouchLog final : public BehaviourOf<TouchLog>, public PointerHandler {
 public:
  void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
  void OnDrag(const PointerEvent& e) override { Note("drag", e); }
  void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("click", e); }

  void Note(const char* what, const PointerEvent& e) {
    touches.push_back({what, e.pointerId, e.position, GetWorld().GetTime().frameCount});
  }
  // Drops positions and frames, so a whole sequence can be compared in one expectation.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const Touch& t : touches)
      out.push_back(t.what);
    return out;
  }

  std::vector<Touch> touches;
};

// The gestures a touch page recognises: the first drag past 50 reference pixels along the
// stronger axis (vertical when both are equal), one per press; and a press within 10
// reference pixels of the press before it, within 0.25 s, as a double tap.
class SwipeLog final : public BehaviourOf<SwipeLog>, public PointerHandler {
 public:
  // A press that completes a double tap clears the stored time, so a third press starts a new pair
  // instead of making a second double tap. In both branches the press also arms the swipe, so the
  // second press of a double tap may still turn into one.
  void OnPointerDown(const PointerEvent& e) override {
    const double now = GetWorld().GetTime().time;
    const float apart = std::hypot(e.position.x - lastPress.x, e.position.y - lastPress.y);
    // With -1 as the stored time no press can match, because the world's time is at least 0 and
    // the difference at least 1 s. The distance grows with the screen's width: 10 pixels at 480
    // are 22.5 at 1080.
    if (now - lastPressTime <= 0.25 && apart <= 10 * GetScreen().x / 480) {
      swipes.push_back("double tap");
      lastPressTime = -1;
    } else {
      lastPress = e.position;
      lastPressTime = now;
    }
    start = e.position;
    armed = true;
  }
  // Measures from where the press began, not from the last drag, so several small moves add up.
  // Below the limit it returns still armed, and a later drag can pass it. From (240, 420) to (320,
  // 420) on a 480 × 800 screen dx is 80, over the 50 needed, which gives "right".
  void OnDrag(const PointerEvent& e) override {
    if (!armed) return;
    const Vector2 screen = GetScreen();
    const float dx = e.position.x - start.x, dy = e.position.y - start.y;
    const float limitX = 50 * screen.x / 480, limitY = 50 * screen.y / 800;
    if (std::abs(dx) <= std::abs(dy)) {
      if (std::abs(dy) <= limitY) return;
      // Positions count y from the bottom, so a growing y is a swipe up.
      swipes.push_back(dy > 0 ? "up" : "down");
    } else {
      if (std::abs(dx) <= limitX) return;
      swipes.push_back(dx > 0 ? "right" : "left");
    }
    // Reached only after a swipe was written down; the remaining drags of the same press are then
    // ignored.
    armed = false;
  }
  void OnPointerUp(const PointerEvent&) override { armed = false; }

  // Needs the object to sit directly under the one with the Canvas, as the fixture builds it.
  Vector2 GetScreen() const { return Object().Parent()->GetBehaviour<Canvas>()->ScreenSize(); }

  Vector2 start;
  bool armed = false;
  Vector2 lastPress;
  double lastPressTime = -1;
  std::vector<std::string> swipes;
};

class BackLog final : public BehaviourOf<BackLog>, public BackKeyHandler {
 public:
  bool OnBackKey() override {
    ++presses;
    return true;
  }
  int presses = 0;
};

// The event is zeroed first, so the fields not set here have known values. Just the scancode is
// filled in, not the key symbol, which ties the mapper to the key's place on the keyboard and not
// to the layout.
SDL_Event Key(SDL_Scancode key, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Coordinates are in window units from the top left, as SDL delivers them. A which of 0 stands for
// a real mouse; SDL_TOUCH_MOUSEID marks an event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

// SDL gives finger positions as shares of the window from 0 to 1, not in pixels. The default
// device number is arbitrary; it just has to differ from SDL_MOUSE_TOUCHID, which marks a mouse
// posing as a touch.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event PadButton(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

// Takes the deflection as a share from -1 to 1. Scaling by 32767 keeps both ends within Sint16: -1
// becomes -32767.
SDL_Event PadAxis(Uint8 axis, float share) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = static_cast<Sint16>(std::lround(share * 32767));
  return e;
}

SDL_Event TextInput(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event holds a fixed array; snprintf cuts longer text to fit and still ends it with a zero.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

class InputMapperTest : public ::testing::Test {
 protected:
  // Builds one canvas with a touch area stretched over all of it. Both logs sit on that area and
  // see the same events, so a test can check the raw touches and the gesture recognised from them.
  // The canvas is created first, which makes it the first root; the text field test relies on
  // that. The image is fully transparent, yet the area is expected to receive touches.
  InputMapperTest() : ui(world, Screen()), input(ui) {
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddBehaviour<Canvas>();
    canvas.AddBehaviour<RectTransform>();
    SceneObject& area = world.CreateObject("TouchArea", &canvas);
    area.AddBehaviour<RectTransform>().Stretch();
    area.AddBehaviour<Image>().colour = {0, 0, 0, 0};
    touches = &area.AddBehaviour<TouchLog>();
    swipes = &area.AddBehaviour<SwipeLog>();
    back = &world.CreateObject("Page").AddBehaviour<BackLog>();
  }

  static Vector2 Screen() { return {480, 800}; }

  // The input step and the world's frame, as the main loop runs them.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The input goes first, so a step of a gesture played now is stamped with the frame that
      // follows at once. The other way round, the touches would carry later frame numbers.
      input.Update();
      world.Frame(kFrame);
    }
  }
  // Real mouse and finger events reach the logs within this call; the tests check them without
  // running a frame. Synthetic gestures are queued and need Frames.
  void Send(const SDL_Event& event) { input.HandleEvent(event); }

  // The order matters: the interface is built from the world and the mapper from the interface,
  // and they are destroyed in reverse.
  World world;
  UserInterface ui;
  InputMapper input;
  // These three point at behaviours on the world's objects, so they are good as long as the world
  // is.
  TouchLog* touches = nullptr;
  SwipeLog* swipes = nullptr;
  BackLog* back = nullptr;
};

using Kinds = std::vector<std::string>;

// Compares with a small tolerance, because scaling to the surface is done in floating point.
void ExpectAt(const Touch& touch, const Vector2& at) {
  EXPECT_NEAR(touch.at.x, at.x, 1e-3f) << touch.what;
  EXPECT_NEAR(touch.at.y, at.y, 1e-3f) << touch.what;
}

// SDL counts y from the top, the game from the bottom, and half a pixel is added to reach the
// middle: window y 700 becomes 800 - 700.5 = 99.5.
TEST_F(InputMapperTest, TheLeftMouseButtonIsPointerZeroCountedFromTheBottom) {
  Send(MouseMotion(10, 10));  // not held: nothing
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 700));
  Send(MouseMotion(160, 650));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 160, 650));
  ASSERT_EQ(touches->Kinds(), (Kinds{"down", "drag", "up", "click"}));
  EXPECT_EQ(touches->touches[0].pointer, InputMapper::kMousePointer);
  ExpectAt(touches->touches[0], {100.5f, 99.5f});  // the middle of the pixel
  ExpectAt(touches->touches[1], {160.5f, 149.5f});

  // Other buttons and the mouse events SDL makes up from touches press nothing.
  touches->touches.clear();
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  Send(MouseMotion(200, 200));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(touches->touches.empty());
}

// Each window unit covers two pixels here, and the half is added before scaling: x is 50.5 × 2 =
// 101 and y is 800 - 100.5 × 2 = 599.
TEST_F(InputMapperTest, MouseUnitsAreScaledToTheDrawingSurface) {
  // A window of 240 × 400 points drawn at 480 × 800 pixels.
  input.SetWindowSize({240, 400});
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 100));
  ASSERT_EQ(touches->touches.size(), 1u);
  ExpectAt(touches->touches[0], {101, 599});
}

// SDL's finger numbers can be anything, so they are mapped to the lowest free pointer id from 1
// up; 0 is the mouse. Lifting 501 frees id 1 for 503, while 502 keeps id 2 throughout. No half
// pixel is added for fingers: a share of 0.25 from the top is 0.75 × 800 = 600 from the bottom.
TEST_F(InputMapperTest, EachFingerIsAPointerOfItsOwn) {
  Send(Finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f));
  Send(Finger(SDL_FINGERDOWN, 502, 0.75f, 0.5f));
  Send(Finger(SDL_FINGERMOTION, 501, 0.25f, 0.5f));
  Send(Finger(SDL_FINGERUP, 501, 0.25f, 0.5f));
  Send(Finger(SDL_FINGERDOWN, 503, 0.5f, 1.0f));    // takes the freed id
  Send(Finger(SDL_FINGERMOTION, 999, 0.5f, 0.5f));  // a finger never seen going down
  Send(Finger(SDL_FINGERDOWN, 504, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // the mouse as a touch

  const auto& t = touches->touches;
  ASSERT_EQ(touches->Kinds(), (Kinds{"down", "down", "drag", "up", "click", "down"}));
  EXPECT_EQ(t[0].pointer, 1);
  ExpectAt(t[0], {120, 600});
  EXPECT_EQ(t[1].pointer, 2);
  ExpectAt(t[1], {360, 400});
  EXPECT_EQ(t[2].pointer, 1);
  ExpectAt(t[2], {120, 400});
  EXPECT_EQ(t[5].pointer, 1);
  ExpectAt(t[5], {240, 0});
  // Finger 502 was never lifted, so the changes to the other pointers must not have released it.
  EXPECT_TRUE(ui.IsPointerHeld(2));
}

TEST_F(InputMapperTest, ASwipeKeyPressesMovesPastTheThresholdAndLiftsOverFourFrames) {
  Send(Key(SDL_SCANCODE_RIGHT));
  // Two frames more than the gesture needs, to show that nothing follows it.
  Frames(6);
  const auto& t = touches->touches;
  // Lifted over the area it was pressed on, as a finger's swipe would be: a click too.
  ASSERT_EQ(touches->Kinds(), (Kinds{"down", "drag", "drag", "up", "click"}));
  // Covers down, both drags and up. The click is left out because it comes in the same frame as
  // the up.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t[i].pointer, InputMapper::kSyntheticPointer);
    EXPECT_EQ(t[i].frame, i) << "one step a frame, the first in the frame of the key";
  }
  ExpectAt(t[0], {240, 420});  // a little above the middle, the next a little below
  ExpectAt(t[1], {320, 420});
  ExpectAt(t[3], {400, 420});
  EXPECT_EQ(swipes->swipes, (Kinds{"right"}));
  EXPECT_FALSE(input.Busy());
  EXPECT_FALSE(ui.IsAnyPointerHeld());
}

// The swipe's length has to follow the current screen size, since the fixture changes it while the
// mapper lives on. Two drags are played per swipe, but a single entry may result. The presses also
// come just four frames apart, so an extra "double tap" would show up in the list as well.
TEST_F(InputMapperTest, EveryKeyAndPadSwipeIsRecognisedOnceOnAnyScreen) {
  const std::pair<SDL_Event, std::string> cases[] = {
      {Key(SDL_SCANCODE_LEFT), "left"},
      {Key(SDL_SCANCODE_A), "left"},
      {Key(SDL_SCANCODE_RIGHT), "right"},
      {Key(SDL_SCANCODE_D), "right"},
      {Key(SDL_SCANCODE_UP), "up"},
      {Key(SDL_SCANCODE_W), "up"},
      {Key(SDL_SCANCODE_DOWN), "down"},
      {Key(SDL_SCANCODE_S), "down"},
      {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "left"},
      {PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), "right"},
      {PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP), "up"},
      {PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN), "down"},
  };
  // The phone-sized screen needs 112.5 pixels across and 120 down; the small one 25 and 25.
  for (Vector2 screen : {Vector2{480, 800}, Vector2{1080, 1920}, Vector2{240, 400}}) {
    ui.SetScreenSize(screen);
    for (const auto& [event, expected] : cases) {
      SCOPED_TRACE(expected + " on " + std::to_string(static_cast<int>(screen.x)));
      swipes->swipes.clear();
      Send(event);
      Frames(4);
      EXPECT_EQ(swipes->swipes, Kinds{expected});
    }
  }
}

// A held key sends repeats, which must not queue further swipes: after eight frames there is one
// "left" and one "up". Gestures wait their turn, so the mapper stays busy until the second has
// been played.
TEST_F(InputMapperTest, SwipesInABurstPlayOneAfterTheOtherAndRepeatsAreIgnored) {
  Send(Key(SDL_SCANCODE_LEFT));
  Send(Key(SDL_SCANCODE_LEFT, true));  // the key held down
  Send(Key(SDL_SCANCODE_UP));
  Frames(4);
  EXPECT_EQ(swipes->swipes, Kinds{"left"});
  EXPECT_TRUE(input.Busy());
  Frames(4);
  EXPECT_EQ(swipes->swipes, (Kinds{"left", "up"}));
  EXPECT_FALSE(input.Busy());

  // A burst longer than the queue loses its tail rather than lagging behind the player.
  for (std::size_t i = 0; i < InputMapper::kMaxQueuedGestures + 3; ++i)
    Send(Key(SDL_SCANCODE_RIGHT));
  // Enough frames for every key sent, so the missing swipes were dropped and are not just still
  // waiting. The 2 below are the swipes from the first half of the test.
  Frames(4 * static_cast<int>(InputMapper::kMaxQueuedGestures + 3));
  EXPECT_EQ(swipes->swipes.size(), 2 + InputMapper::kMaxQueuedGestures);
}

// Presses this close together fall within the 0.25 s, so distance alone keeps them apart. On the
// 480-wide screen a tap at the middle (y 400) is 20 pixels from a swipe starting at 420, over the
// 10 allowed. On the larger screen the limit is 22.5 pixels, so the offset has to grow with it.
TEST_F(InputMapperTest, QuickSwipesAndTapsInARowAreNeverADoubleTap) {
  for (Vector2 screen : {Vector2{480, 800}, Vector2{1080, 1920}}) {
    ui.SetScreenSize(screen);
    swipes->swipes.clear();
    for (SDL_Scancode key :
         {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT}) {
      Send(Key(key));
    }
    Frames(20);
    EXPECT_EQ(swipes->swipes, (Kinds{"right", "right", "left"}));
    Send(Key(SDL_SCANCODE_SPACE));
    Frames(4);
    EXPECT_EQ(swipes->swipes.back(), "double tap");
    // Lets a second pass, so the last press on this screen cannot pair up with the first on the
    // next.
    Frames(60);
  }
}

TEST_F(InputMapperTest, SpaceIsADoubleTapAndEnterOrPadATapAtTheMiddle) {
  Send(Key(SDL_SCANCODE_SPACE));
  Frames(4);
  // A reference to the live log, so after each clear below t shows the touches of the next event.
  const auto& t = touches->touches;
  ASSERT_EQ(touches->Kinds(), (Kinds{"down", "up", "click", "down", "up", "click"}));
  ExpectAt(t[0], {240, 400});
  ExpectAt(t[3], {240, 400});
  // The second press comes two frames after the first, 1/30 s, well within the time for a double
  // tap, and at the same spot.
  EXPECT_EQ(t[3].frame - t[0].frame, 2u);
  EXPECT_EQ(swipes->swipes, Kinds{"double tap"});

  for (const SDL_Event& event :
       {Key(SDL_SCANCODE_RETURN), Key(SDL_SCANCODE_KP_ENTER), PadButton(SDL_CONTROLLER_BUTTON_A)}) {
    touches->touches.clear();
    Send(event);
    Frames(2);
    ASSERT_EQ(touches->Kinds(), (Kinds{"down", "up", "click"}));
    EXPECT_EQ(t[1].frame - t[0].frame, 1u) << "held for a frame";
    ExpectAt(t[0], {240, 400});
  }
}

// The count is checked right after Send: back goes to the handler at once, without a frame and
// without any touch. The repeat of a held Escape is ignored, so one press from Escape and three
// from the other sources make four.
TEST_F(InputMapperTest, EscapeAndPadBAreTheBackKey) {
  Send(Key(SDL_SCANCODE_ESCAPE));
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  EXPECT_EQ(back->presses, 1);
  Send(PadButton(SDL_CONTROLLER_BUTTON_B));
  Send(PadButton(SDL_CONTROLLER_BUTTON_BACK));
  Send(Key(SDL_SCANCODE_AC_BACK));
  EXPECT_EQ(back->presses, 4);
  world.Frame(kFrame);
  EXPECT_TRUE(ui.BackKeyDown());
  EXPECT_TRUE(touches->touches.empty());
}

// Each row lists all swipes so far, so an unchanged list means that the step added none. The stick
// has two limits: 0.65 is enough to swipe, but it must come back below 0.4 before it can swipe
// again. Between them a stick trembling around one value cannot fire repeatedly.
TEST_F(InputMapperTest, TheStickSwipesPastItsDeadZoneAndOnceUntilItComesBack) {
  const std::pair<SDL_Event, std::vector<std::string>> steps[] = {
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.5f), {}},  // inside the dead zone
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.7f), {"right"}},
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f), {"right"}},  // still pushed
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.4f), {"right"}},  // not back far enough
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.7f), {"right"}},
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f), {"right"}},  // ready again
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.8f), {"right", "left"}},
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0), {"right", "left"}},
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.9f), {"right", "left", "down"}},  // y grows down
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0), {"right", "left", "down"}},
      {PadAxis(SDL_CONTROLLER_AXIS_RIGHTY, -1), {"right", "left", "down"}},  // other stick
      {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -0.65f), {"right", "left", "down", "up"}},
  };
  int step = 0;
  for (const auto& [event, expected] : steps) {
    SCOPED_TRACE("step " + std::to_string(step++));
    Send(event);
    // Four frames play a whole swipe, so each step is finished before the next event arrives.
    Frames(4);
    EXPECT_EQ(swipes->swipes, expected);
  }
}

TEST_F(InputMapperTest, AFocusedFieldTakesTextAndEditKeysInsteadOfGestures) {
  // The first root is the canvas from the fixture, which puts the field on the same canvas as the
  // touch area.
  SceneObject& object = world.CreateObject("Name", world.Roots()[0].Get());
  RectTransform& rect = object.AddBehaviour<RectTransform>();
  // Measured from the middle of the screen, this puts the field around (240, 700) from the bottom;
  // the click at window y 100 lands at 699.5, inside its height of 60.
  rect.anchoredPosition = {0, 300};
  rect.sizeDelta = {300, 60};
  object.AddBehaviour<Image>();
  InputField& field = object.AddBehaviour<InputField>();
  // A click on the field gives it the focus.
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 240, 100));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 240, 100));
  ASSERT_EQ(ui.FocusedField(), &field);

  Send(TextInput("Zoë"));
  Send(TextInput(" W"));
  // While a field has the focus, letters and spaces come from the text events alone. These key
  // events must neither add characters nor play a swipe or double tap.
  for (SDL_Scancode key : {SDL_SCANCODE_W, SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT})
    Send(Key(key));
  Send(Key(SDL_SCANCODE_BACKSPACE));
  Send(Key(SDL_SCANCODE_BACKSPACE, true));  // held: it goes on deleting
  Send(Key(SDL_SCANCODE_BACKSPACE));
  EXPECT_FALSE(input.Busy()) << "keys that edit play no gesture";
  // "Zoë W" loses three characters, one to each Backspace including the repeat: W, the space and
  // ë. The ë takes two bytes in UTF-8, so deleting has to go by characters; by bytes, half of it
  // would remain.
  EXPECT_EQ(field.Value(), "Zo");
  // Enter ends the editing here instead of playing a tap.
  Send(Key(SDL_SCANCODE_RETURN));
  EXPECT_EQ(ui.FocusedField(), nullptr);

  // Unfocused, the same keys are gestures again and typed text goes nowhere.
  Send(TextInput("x"));
  Send(Key(SDL_SCANCODE_LEFT));
  EXPECT_TRUE(input.Busy());
  EXPECT_EQ(field.Value(), "Zo");
}

}  // namespace
}  // namespace tramvolta::platform
