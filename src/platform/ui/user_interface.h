// The user-interface service: it knows the screen and the canvases, runs the layout, advances
// the scroll views, and routes pointer presses, the back key and typed text to the behaviours
// that take them. It draws nothing: the drawing service reads DrawList().
//
// Its turn in the frame: it registers with the world as a frame service and uses the animation
// sampling turn (after the frame hooks, before the after-frame hooks) to lay the canvases out
// and advance the scroll views by the unscaled frame time, so that the pages keep working while
// the game clock stands still. The world must outlive it; it leaves the world's frame when it
// goes.
//
// Input comes from the window or a script before the world's frame, as the main loop's input
// step; each event is delivered at once.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/placement.h"
#include "platform/ui/pointer.h"

namespace tramvolta::platform {

class Image;
class Text;

// One graphic to draw, in the order to draw them.
struct DrawItem {
  const Canvas* canvas = nullptr;
  const SceneObject* object = nullptr;
  const Image* image = nullptr;  // one of image and text is set
  const Text* text = nullptr;
  Rectangle screenRect;
  std::optional<Rectangle> clip;  // screen pixels outside this are not drawn (RectMask)
};

class UserInterface : public FrameService {
 public:
  // The pointer of PressButton, apart from every real pointer.
  static constexpr int kScriptedPointer = -1;
  // A press must move this far, in canvas units at the reference scale, before it is a drag.
  static constexpr float kDragThresholdReference = 10;

  explicit UserInterface(World& world, Vector2 screenSize = kReferenceResolution);
  ~UserInterface() override;
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;

  // The screen in pixels. A size that is not positive is refused with a warning.
  const Vector2& ScreenSize() const { return screenSize_; }
  void SetScreenSize(const Vector2& pixels);
  float DragThreshold() const;

  // The frame turn (see the top of this file).
  void SampleAnimation(float deltaTime) override;
  void Update(float unscaledDeltaTime);
  // Gives every canvas the screen size and runs the layout; the other calls here do it first.
  void Refresh();

  // Live canvases (on root objects) in draw order.
  std::vector<Canvas*> Canvases() const;
  // Every live image and text under the live canvases, in draw order: canvases by sort order,
  // then depth first in hierarchy order, so that children lie over their parents and later
  // siblings over earlier ones.
  std::vector<DrawItem> DrawList();
  // The topmost raycast target at a screen point, or null.
  SceneObject* Raycast(const Vector2& screen);

  // Pointers: a finger or the mouse, by id.
  void PressPointer(int pointerId, const Vector2& screen);
  void MovePointer(int pointerId, const Vector2& screen);
  void ReleasePointer(int pointerId, const Vector2& screen);
  // Where the latest pointer event happened, whether the pointer was held or not.
  const Vector2& PointerPosition() const { return pointerPosition_; }
  bool IsPointerHeld(int pointerId) const { return pointers_.contains(pointerId); }
  bool IsAnyPointerHeld() const { return !pointers_.empty(); }

  // The back key: offered to the BackKeyHandlers at once (see BackKeyHandler), and readable
  // as "went down this frame" during the world frame that follows.
  void PressBackKey();
  bool BackKeyDown() const;

  // Typed text and edit keys go to the input field that has the focus.
  void TypeText(std::string_view utf8);
  void PressEditKey(EditKey key);
  InputField* FocusedField() const;
  // Gives the focus to a field (none ends the editing of the focused one).
  void Focus(InputField* field);

  // Clicks the button of that object name as a player's tap would: a press and a release at
  // its centre, delivered to the button's object whatever lies over it. Only active, enabled,
  // interactable buttons under live canvases count; among several of the same name the topmost
  // in draw order wins. False when there is none.
  bool PressButton(std::string_view objectName);

 private:
  struct PointerState {
    ObjectHandle target;  // the object whose handlers take this press
    Vector2 pressPosition;
    Vector2 lastPosition;
    bool clickable = true;  // cleared when a drag handler takes the press over
    bool pastThreshold = false;
  };
  std::vector<DrawItem> CollectDrawList() const;
  SceneObject* RaycastNow(const Vector2& screen) const;

  void BeginPress(int pointerId, const Vector2& screen, SceneObject* target);
  void EndPress(int pointerId, const Vector2& screen, SceneObject* releasedOver);
  void UpdateFocus(SceneObject* pressed);

  World& world_;
  Vector2 screenSize_;
  Vector2 pointerPosition_;
  std::map<int, PointerState> pointers_;
  ObjectHandle focused_;
  std::uint64_t backKeyFrame_ = 0;
};

}  // namespace tramvolta::platform
