// Where a user-interface element sits: the usual anchor model, relative to its parent's
// rectangle, and the chain of placements from the canvas down to it.
//
// An element's rectangle comes from its anchors (corners given as fractions of the parent's
// rectangle), its size delta (what the rectangle adds to the span between the anchors) and its
// anchored position (where its pivot sits from the pivot-weighted point between the anchors).
// The scene object's local position (x, y, in canvas units) and local scale (x, y) then move
// and scale the element about its pivot, so that animations and code that move scene objects
// move interface elements too. Rotation is not applied to interface elements.
//
// An object under a canvas without a RectTransform fills its parent's rectangle.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/placement.h"

namespace tramvolta::platform {

class Canvas;

// A map from an element's local space into canvas units: canvas = local × scale + offset.
struct LocalToCanvas {
  Vector2 scale{1, 1};
  Vector2 offset{0, 0};

  Vector2 Apply(const Vector2& local) const;
  Rectangle Apply(const Rectangle& local) const;
  // The local point of a canvas point; a zero scale axis maps everything to its offset.
  Vector2 Invert(const Vector2& canvas) const;
};

// One element's place, worked out from the canvas down.
struct Placement {
  const Canvas* canvas = nullptr;  // none when the element's root carries no canvas
  float canvasScale = 1;           // screen pixels per canvas unit
  // The element's rectangle in its parent's local space; its children's rectangles are
  // placed inside these same numbers in the element's own local space.
  Rectangle rect;
  LocalToCanvas parentToCanvas;
  LocalToCanvas toCanvas;  // the element's own local space to canvas units

  Rectangle CanvasRect() const { return toCanvas.Apply(rect); }
  Rectangle ScreenRect() const;
  // A screen point in the element's own local space.
  Vector2 ScreenToLocal(const Vector2& screen) const;
  // A screen point in the element's parent's local space (where its anchored position lives).
  Vector2 ScreenToParentLocal(const Vector2& screen) const;
};

enum class RectEdge { left, right, top, bottom };

class RectTransform final : public BehaviourOf<RectTransform> {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};

  static void DeclareFields(FieldsOf<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin).Add("anchorMax", &RectTransform::anchorMax);
    f.Add("pivot", &RectTransform::pivot).Add("sizeDelta", &RectTransform::sizeDelta);
    f.Add("anchoredPosition", &RectTransform::anchoredPosition);
  }

  // This element's rectangle inside a parent rectangle, both in the parent's local space.
  Rectangle RectIn(const Rectangle& parent) const;

  Placement GetPlacement() const;
  Vector2 Size() const { return GetPlacement().rect.Size(); }
  Rectangle CanvasRect() const { return GetPlacement().CanvasRect(); }
  Rectangle ScreenRect() const { return GetPlacement().ScreenRect(); }

  // Sets the size along an axis whatever the anchors span, as a layout or a resize would.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins the element to one edge of its parent: `inset` from that edge, `size` along the axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  // Anchors on the parent's corners with no size delta and no offset: fills the parent.
  void Stretch();
};

// The placement of an object in its canvas; the root of the object's hierarchy is the canvas.
Placement PlacementOf(const SceneObject& object);
// The placement of a child from its parent's.
Placement ChildPlacement(const Placement& parent, const SceneObject& child);
// The placement of a canvas root object.
Placement RootPlacement(const SceneObject& root);

}  // namespace tramvolta::platform
