/*
 * Sizes and arranges a tree of interface elements from the root down. ApplyLayout fits an element
 * to its content, lets its group place the children, then goes into each child. Fitters and groups
 * that control child sizes both ask MeasureElement, which can descend through nested groups, while
 * LayoutChildren decides who takes part.
 */
#include "platform/ui/layout_pass.h"

#include <algorithm>

#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::platform {

namespace {
// The three kinds of group, by their concrete types: every element of every canvas is asked
// each frame, and a cast to the interface would cost several times more.
LayoutGroup* LiveLayoutGroup(const SceneObject& object) {
  // The first live group in behaviour order wins; later ones are ignored.
  for (const auto& b : object.Behaviours()) {
    if (!b->IsActiveAndEnabled()) continue;
    if (auto* g = As<VerticalLayoutGroup>(b.get())) return g;
    if (auto* g = As<HorizontalLayoutGroup>(b.get())) return g;
    if (auto* g = As<GridLayoutGroup>(b.get())) return g;
  }
  return nullptr;
}
}  // namespace

LayoutSizes MeasureElement(const SceneObject& object, Axis axis) {
  LayoutSizes sizes;
  if (const LayoutGroup* group = LiveLayoutGroup(object)) {
    sizes = group->Measure(axis);
  } else if (const Image* image = LiveBehaviour<Image>(object)) {
    sizes.preferred = Along(image->NativeSize(), axis);
  }
  // Each set value replaces just its own measure, and zero counts as set. Raising the preferred
  // size afterwards keeps it from falling below the minimum: 50 and 30 become 50 and 50.
  if (const LayoutElement* e = LiveBehaviour<LayoutElement>(object)) {
    bool across = axis == Axis::horizontal;
    float min = across ? e->minWidth : e->minHeight;
    float preferred = across ? e->preferredWidth : e->preferredHeight;
    float flexible = across ? e->flexibleWidth : e->flexibleHeight;
    if (min >= 0) sizes.min = min;
    if (preferred >= 0) sizes.preferred = preferred;
    if (flexible >= 0) sizes.flexible = flexible;
  }
  sizes.preferred = std::max(sizes.min, sizes.preferred);
  return sizes;
}

std::vector<SceneObject*> LayoutChildren(const SceneObject& group) {
  std::vector<SceneObject*> children;
  for (const ObjectHandle& handle : group.Children()) {
    SceneObject* child = handle.Get();
    if (child == nullptr || !child->ActiveInHierarchy()) continue;
    if (FindBehaviour<RectTransform>(*child) == nullptr) continue;
    // A disabled LayoutElement cannot exclude its child. An excluded child isn't placed by the
    // group, but ApplyLayout still visits it.
    const LayoutElement* e = LiveBehaviour<LayoutElement>(*child);
    if (e != nullptr && e->ignoreLayout) continue;
    children.push_back(child);
  }
  return children;
}

namespace {
void Fit(SceneObject& object, const ContentSizeFitter& fitter) {
  auto* rt = FindBehaviour<RectTransform>(object);
  if (rt == nullptr) return;
  // The width is applied first, since a grid's height may be measured from it.
  for (Axis axis : {Axis::horizontal, Axis::vertical}) {
    FitMode mode = axis == Axis::horizontal ? fitter.horizontalFit : fitter.verticalFit;
    if (mode == FitMode::unconstrained) continue;
    LayoutSizes sizes = MeasureElement(object, axis);
    rt->SetSizeWithCurrentAnchors(axis, mode == FitMode::minSize ? sizes.min : sizes.preferred);
  }
}
}  // namespace

void ApplyLayout(SceneObject& root) {
  if (!root.ActiveInHierarchy()) return;
  // Fitting precedes arranging because the group places children within its current rectangle.
  // Children come last, as their own groups need the sizes set here; an inactive element ends the
  // descent for its whole subtree.
  if (const ContentSizeFitter* fitter = LiveBehaviour<ContentSizeFitter>(root)) Fit(root, *fitter);
  if (LayoutGroup* group = LiveLayoutGroup(root)) group->Arrange();
  for (const ObjectHandle& handle : root.Children()) {
    if (SceneObject* child = handle.Get()) ApplyLayout(*child);
  }
}

}  // namespace tramvolta::platform
