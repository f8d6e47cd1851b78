// A scroll view: a content rectangle that the player drags inside a viewport. Released past
// its bounds it springs back (elastic) or never leaves them (clamped); released while moving
// it glides on and slows down (inertia). The user interface advances it once a frame on the
// unscaled clock, so that lists scroll while the game is paused.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/placement.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::platform {

enum class MovementType { unrestricted, elastic, clamped };

class ScrollRect final : public BehaviourOf<ScrollRect>, public PointerHandler {
 public:
  BehaviourRef<RectTransform> content;
  ObjectHandle viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::elastic;
  // Seconds the content takes, roughly, to spring back into bounds; 0 snaps it back at once.
  float elasticity = 0.1f;
  bool inertia = true;
  // The share of its speed a gliding content keeps after one second; 0 stops it at once.
  float decelerationRate = 0.135f;
  // Content speed in its parent's units per second.
  Vector2 velocity;

  static void DeclareFields(FieldsOf<ScrollRect>& f) {
    f.Add("content", &ScrollRect::content).Add("viewport", &ScrollRect::viewport);
    f.Add("horizontal", &ScrollRect::horizontal).Add("vertical", &ScrollRect::vertical);
    f.Add("movementType", &ScrollRect::movementType,
          {{"unrestricted", MovementType::unrestricted},
           {"elastic", MovementType::elastic},
           {"clamped", MovementType::clamped}});
    f.Add("elasticity", &ScrollRect::elasticity).Add("inertia", &ScrollRect::inertia);
    f.Add("decelerationRate", &ScrollRect::decelerationRate);
  }

  // 0 at the left or bottom end, 1 at the right or top end; content no larger than the
  // viewport reads 0 or 1 by which side it stands out of.
  float NormalizedPosition(Axis axis) const;
  void SetNormalizedPosition(Axis axis, float value);
  void StopMovement() { velocity = {}; }
  bool IsDragging() const { return dragging_; }

  // One frame of springing back and gliding, `dt` seconds of unscaled time.
  void Advance(float dt);

  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent&) override { dragging_ = false; }
  void OnDisabled() override { dragging_ = false; }
  bool TakesOverDrags() const override { return true; }

 private:
  // Both rectangles in the content's parent's local space, where its anchored position lives.
  struct Bounds {
    Rectangle view;
    Rectangle content;  // grown to the view's size, by the pivot, when smaller
  };
  bool ComputeBounds(Bounds* bounds) const;
  // How far the content must move to be back in bounds after moving by `delta`.
  Vector2 Offset(const Bounds& bounds, const Vector2& delta) const;
  void SetContentPosition(RectTransform& rt, const Vector2& position);
  Vector2 PointerInContentParent(const Vector2& screen) const;

  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
};

// Moves `current` towards `target` as a critically damped spring that takes about `smoothTime`
// seconds, updating `speed`; never overshoots.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime);

}  // namespace tramvolta::platform
