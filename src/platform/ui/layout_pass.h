// The layout pass: groups and fitters from each canvas down, and the size measures they use.
#pragma once

#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/placement.h"

namespace tramvolta::platform {

// What an element asks for along an axis as a child of a group: its LayoutElement's sizes where
// set, else its own group's needs, else its image's native size as the preferred size.
LayoutSizes MeasureElement(const SceneObject& object, Axis axis);

// The active children of a group that take part in its layout, in order.
std::vector<SceneObject*> LayoutChildren(const SceneObject& group);

// Runs the fitters and groups of `root` and everything below it, parents before children.
void ApplyLayout(SceneObject& root);

}  // namespace tramvolta::platform
