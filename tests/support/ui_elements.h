// Building blocks of user-interface scenes for tests: a canvas root and an element placed
// from the bottom-left corner of its parent, as the interface and 2D physics tests lay out.
#pragma once

#include <string>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::test_support {

inline platform::SceneObject& AddCanvas(platform::World& world, const std::string& name,
                                        int sortOrder = 0) {
  platform::SceneObject& root = world.CreateObject(name);
  root.AddBehaviour<platform::Canvas>().sortOrder = sortOrder;
  root.AddBehaviour<platform::RectTransform>();
  return root;
}

// An element whose `pivot` sits at `x`, `y` from its parent's bottom-left corner, of the
// given size.
inline platform::SceneObject& AddElement(platform::World& world, const std::string& name,
                                         platform::SceneObject& parent,
                                         const platform::Vector2& pivot, float x, float y,
                                         float width, float height) {
  platform::SceneObject& element = world.CreateObject(name, &parent);
  platform::RectTransform& rt = element.AddBehaviour<platform::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = pivot;
  rt.anchoredPosition = {x, y};
  rt.sizeDelta = {width, height};
  return element;
}

}  // namespace tramvolta::test_support
