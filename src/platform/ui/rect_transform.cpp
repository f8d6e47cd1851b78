/*
 * Works out an element's place by recursing up to the root and composing one level at a time on
 * the way back down. The root supplies the canvas rectangle and scale, and each child adds its
 * rectangle, move and scale to its parent's map. Screen conversions divide by the canvas scale
 * first, then undo the map down to the local space asked for. No result is stored, so each query
 * sees the fields and scene positions as they stand, at a cost that grows with depth.
 */
#include "platform/ui/rect_transform.h"

#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/canvas.h"

namespace tramvolta::platform {

using namespace vector2_ops;

namespace {
float SafeInverse(float value, float offset, float scale) {
  return scale == 0 ? 0 : (value - offset) / scale;
}
}  // namespace

Vector2 LocalToCanvas::Apply(const Vector2& local) const {
  return local * scale + offset;
}

Rectangle LocalToCanvas::Apply(const Rectangle& local) const {
  return Rectangle::FromCorners(Apply(local.Min()), Apply(local.Max()));
}

Vector2 LocalToCanvas::Invert(const Vector2& canvas) const {
  return {SafeInverse(canvas.x, offset.x, scale.x), SafeInverse(canvas.y, offset.y, scale.y)};
}

Rectangle Placement::ScreenRect() const {
  Rectangle r = CanvasRect();
  return {r.x * canvasScale, r.y * canvasScale, r.width * canvasScale, r.height * canvasScale};
}

Vector2 Placement::ScreenToLocal(const Vector2& screen) const {
  if (canvasScale == 0) return {};
  return toCanvas.Invert(screen * (1 / canvasScale));
}

Vector2 Placement::ScreenToParentLocal(const Vector2& screen) const {
  if (canvasScale == 0) return {};
  return parentToCanvas.Invert(screen * (1 / canvasScale));
}

// Along x, a parent from 0 to 200 with anchors 0 and 1, size delta -20 and pivot 0.5 gives size
// 180 and reference 100, so the rectangle runs from 10 to 190.
Rectangle RectTransform::RectIn(const Rectangle& parent) const {
  Vector2 anchorLow = parent.Min() + parent.Size() * anchorMin;
  Vector2 anchorHigh = parent.Min() + parent.Size() * anchorMax;
  Vector2 size = anchorHigh - anchorLow + sizeDelta;
  Vector2 reference = anchorLow + (anchorHigh - anchorLow) * pivot;
  Vector2 pivotPoint = reference + anchoredPosition;
  Vector2 min = pivotPoint - size * pivot;
  return {min.x, min.y, size.x, size.y};
}

Placement RectTransform::GetPlacement() const {
  return PlacementOf(Object());
}

// The anchored position is left alone, so the pivot point stays put and the element grows or
// shrinks around it. Anchors 0 and 1 in a parent 300 wide need a size delta of -100 for a size of
// 200.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rectangle parent;
  if (SceneObject* p = Object().Parent()) parent = PlacementOf(*p).rect;
  float span = Along(parent.Size(), axis) * (Along(anchorMax, axis) - Along(anchorMin, axis));
  SetAlong(sizeDelta, axis, size - span);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  Axis axis =
      (edge == RectEdge::top || edge == RectEdge::bottom) ? Axis::vertical : Axis::horizontal;
  bool fromEnd = edge == RectEdge::top || edge == RectEdge::right;
  float anchor = fromEnd ? 1.0f : 0.0f;
  SetAlong(anchorMin, axis, anchor);
  SetAlong(anchorMax, axis, anchor);
  SetAlong(sizeDelta, axis, size);
  float p = Along(pivot, axis);
  // The anchored position places the pivot, so the part of the size between pivot and edge is
  // added to the inset. From the right with inset 10, size 100 and pivot 0.5 it is -60, which
  // leaves the right side 10 short of the edge.
  SetAlong(anchoredPosition, axis, fromEnd ? -inset - size * (1 - p) : inset + size * p);
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Placement RootPlacement(const SceneObject& root) {
  Placement placement;
  placement.canvas = FindBehaviour<Canvas>(root);
  Vector2 size = kReferenceResolution;
  if (placement.canvas != nullptr) {
    placement.canvasScale = placement.canvas->Scale();
    size = placement.canvas->Size();
  }
  placement.rect = {0, 0, size.x, size.y};
  return placement;
}

Placement ChildPlacement(const Placement& parent, const SceneObject& child) {
  Placement placement;
  placement.canvas = parent.canvas;
  placement.canvasScale = parent.canvasScale;
  Vector2 pivot{0.5f, 0.5f};
  if (const RectTransform* rt = FindBehaviour<RectTransform>(child)) {
    placement.rect = rt->RectIn(parent.rect);
    pivot = rt->pivot;
  } else {
    placement.rect = parent.rect;
  }
  // The object's own move and scale, about the pivot: local q goes to
  // pivotPoint + move + (q − pivotPoint) × scale in the parent's space.
  Vector2 pivotPoint = placement.rect.Min() + placement.rect.Size() * pivot;
  Vector2 move{child.LocalPosition().x, child.LocalPosition().y};
  Vector2 scale{child.LocalScale().x, child.LocalScale().y};
  // Chosen so that the pivot point itself only moves: with pivot point 50, scale 2 and no move the
  // offset is -50, so 50 stays at 50 and 60 goes to 70.
  Vector2 offset = pivotPoint + move - pivotPoint * scale;
  placement.parentToCanvas = parent.toCanvas;
  placement.toCanvas.scale = parent.toCanvas.scale * scale;
  // The offset is in the parent's space, so it takes the parent's scale as well as its offset.
  placement.toCanvas.offset = parent.toCanvas.Apply(offset);
  return placement;
}

// Down from the root, one level a call: asked every physics step for HUD panels, so it keeps
// no list of the chain.
Placement PlacementOf(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  return parent == nullptr ? RootPlacement(object) : ChildPlacement(PlacementOf(*parent), object);
}

}  // namespace tramvolta::platform
