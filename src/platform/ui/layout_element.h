// What an element asks of the layout group it sits in, and a fitter that sizes an element to
// what its own content asks for (a scroll list's content growing with its rows).
#pragma once

#include "platform/core/behaviour.h"

namespace tramvolta::platform {

// Sizes in canvas units; a negative value leaves that size to the element's own content.
class LayoutElement final : public BehaviourOf<LayoutElement> {
 public:
  static constexpr float kUnset = -1;

  // Left out of its group's layout altogether.
  bool ignoreLayout = false;
  float minWidth = kUnset;
  float minHeight = kUnset;
  float preferredWidth = kUnset;
  float preferredHeight = kUnset;
  // Shares of the room left over once every element has its preferred size.
  float flexibleWidth = kUnset;
  float flexibleHeight = kUnset;
};

enum class FitMode { unconstrained, minSize, preferredSize };

class ContentSizeFitter final : public BehaviourOf<ContentSizeFitter> {
 public:
  FitMode horizontalFit = FitMode::unconstrained;
  FitMode verticalFit = FitMode::unconstrained;
};

}  // namespace tramvolta::platform
