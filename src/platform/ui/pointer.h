// Pointer and back-key events and the interfaces of the behaviours that take them.
//
// A press goes to the topmost element that is a raycast target (an image or a text), and from
// there to the nearest object at or above it that carries a live pointer handler; every live
// handler on that object receives the press and the events that follow it, whichever element
// the pointer moves over. Nothing beneath the topmost element receives it: an image above a
// button blocks the button.
//
// Screen positions are in pixels with the origin at the bottom-left corner and y pointing up;
// the window layer turns its own coordinates into these.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/behaviour_lookup.h"

namespace tramvolta::platform {

struct PointerEvent {
  int pointerId = 0;
  Vector2 position;       // now
  Vector2 delta;          // since this pointer's previous event
  Vector2 pressPosition;  // where it went down
};

// A behaviour that takes presses also derives from this.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  // The pointer moved while it was held down on this handler.
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  // Released, or taken over by a drag handler above this one.
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  // Released over this same handler's object after a press on it, and not taken over.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}

  // Whether a drag that starts on something inside this handler's object takes the pointer
  // over once it passes the drag threshold: scroll views and sliders do, so that a list of
  // buttons still scrolls and a drag across a button does not click it.
  virtual bool TakesOverDrags() const { return false; }
};

// A behaviour that answers the device's back key also derives from this. Handlers are asked
// in turn, topmost first: those under canvases from the top of the draw order down, then those
// elsewhere in the scene from the last in hierarchy order to the first. The first that uses
// the key ends the turn.
class BackKeyHandler {
 public:
  virtual ~BackKeyHandler() = default;
  // True when the handler used the key.
  virtual bool OnBackKey() = 0;
};

}  // namespace tramvolta::platform
