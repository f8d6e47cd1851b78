// The user-interface service: it knows the screen and the canvases, runs the layout, advances
// the scroll views, and routes pointer presses, the back key and typed text to the behaviours
// that take them. It draws nothing: the drawing service reads DrawList().
//
// Its turn in the frame: it takes the world's UserInterface slot and a turn in the layout phase
// (after the animation, before the after-frame hooks) to lay the canvases out and advance the
// scroll views by the unscaled frame time, so that the pages keep working while the game clock
// stands still. It leaves the world's frame when it goes.
//
// Input comes from the window or a script before the world's frame, as the main loop's input
// step; each event is delivered at once.
//
// Layout and the draw list are kept from call to call. Code writes element fields directly and
// animations move objects, so before any answer (the frame turn, a draw list, a raycast, a
// press) each canvas's placement inputs are read in one pass and compared with those it was
// last laid out with; only a canvas whose inputs differ is laid out and collected again. The
// live canvases and back-key handlers are kept as the world reports behaviours going live, so
// neither the roots nor the world's objects are searched for them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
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
class ScrollRect;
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

class UserInterface {
 public:
  // The pointer of PressButton, apart from every real pointer.
  static constexpr int kScriptedPointer = -1;
  // A press must move this far, in canvas units at the reference scale, before it is a drag.
  static constexpr float kDragThresholdReference = 10;

  explicit UserInterface(World& world, Vector2 screenSize = kReferenceResolution);
  ~UserInterface();
  UserInterface(const UserInterface&) = delete;
  UserInterface& operator=(const UserInterface&) = delete;

  // The screen in pixels. A size that is not positive is refused with a warning.
  const Vector2& ScreenSize() const { return screenSize_; }
  void SetScreenSize(const Vector2& pixels);
  float DragThreshold() const;

  // The frame turn (see the top of this file).
  void Update(float unscaledDeltaTime);
  // Gives every canvas the screen size and lays out those whose inputs changed since their
  // last layout; the other calls here do it first.
  void Refresh();
  // How many times a canvas has been laid out: for tests that check nothing is done twice.
  std::uint64_t LayoutPassCount() const { return layoutPasses_; }

  // Live canvases (on root objects) in draw order.
  std::vector<Canvas*> Canvases() const;
  // Every live image and text under the live canvases, in draw order: canvases by sort order,
  // then depth first in hierarchy order, so that children lie over their parents and later
  // siblings over earlier ones. The list stays valid until the next call on the interface.
  const std::vector<DrawItem>& DrawList();
  // The topmost raycast target at a screen point, or null.
  SceneObject* Raycast(const Vector2& screen);

  // Pointers: a finger or the mouse, by id.
  void PressPointer(int pointerId, const Vector2& screen);
  void MovePointer(int pointerId, const Vector2& screen);
  void ReleasePointer(int pointerId, const Vector2& screen);
  // Where the latest pointer event happened, whether the pointer was held or not.
  const Vector2& PointerPosition() const { return pointerPosition_; }
  bool IsPointerHeld(int pointerId) const { return FindPointer(pointerId) != nullptr; }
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
  // What one canvas was last laid out with and what it then showed.
  struct CanvasCache {
    Canvas* canvas = nullptr;
    ObjectHandle root;
    std::vector<std::uint32_t> inputs;  // the placement inputs after its last layout
    std::vector<DrawItem> items;
    // Every active object in draw order with its screen rectangle, for scripted presses.
    std::vector<std::pair<const SceneObject*, Rectangle>> objects;
    std::vector<ScrollRect*> scrolls;
  };
  void LiveChanged(Behaviour& behaviour, bool live);
  // Canvases() into a list of the caller's, which keeps its memory.
  void GatherCanvases(std::vector<Canvas*>& canvases) const;
  std::size_t RootIndex(const SceneObject& root);
  // Whether the draw list changed.
  bool RefreshCanvas(CanvasCache& cache);
  void Collect(CanvasCache& cache);
  SceneObject* RaycastNow(const Vector2& screen) const;

  PointerState* FindPointer(int pointerId);
  const PointerState* FindPointer(int pointerId) const;
  void BeginPress(int pointerId, const Vector2& screen, SceneObject* target);
  void EndPress(int pointerId, const Vector2& screen, SceneObject* releasedOver);
  void UpdateFocus(SceneObject* pressed);

  World& world_;
  Vector2 screenSize_;
  Vector2 pointerPosition_;
  // Held pointers by id: a few at most, in a list that keeps its memory as presses come and go.
  std::vector<std::pair<int, PointerState>> pointers_;
  ObjectHandle focused_;
  std::uint64_t backKeyFrame_ = 0;

  std::vector<Canvas*> liveCanvases_;  // on any object; Canvases() keeps those on roots
  std::vector<std::pair<Behaviour*, BackKeyHandler*>> backKeyHandlers_;
  // Behaviour types by whether they are canvases (1) or back-key handlers (2).
  std::unordered_map<const std::type_info*, unsigned> watchedTypes_;
  std::vector<CanvasCache> caches_;  // in draw order
  // Scratch of Refresh, asked every frame: kept for its memory.
  std::vector<Canvas*> canvasScratch_;
  mutable std::vector<std::pair<std::size_t, Canvas*>> keyedScratch_;
  std::vector<CanvasCache> keptScratch_;
  std::vector<DrawItem> drawList_;
  // Behaviour types met on canvases, by what their fields mean to the layout.
  std::vector<std::pair<const std::type_info*, int>> typeKinds_;
  std::vector<std::uint32_t> scratch_;  // this call's inputs, to compare
  std::unordered_map<const SceneObject*, std::size_t> rootIndices_;
  std::uint64_t layoutPasses_ = 0;
  // The world's observer holds this weakly: it does nothing once the interface has gone.
  std::shared_ptr<UserInterface*> alive_;
  std::uint64_t liveObserver_ = 0;
  ServiceLink link_;
};

}  // namespace tramvolta::platform
