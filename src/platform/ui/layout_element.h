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

  static void DeclareFields(FieldsOf<LayoutElement>& f) {
    f.Add("ignoreLayout", &LayoutElement::ignoreLayout);
    f.Add("minWidth", &LayoutElement::minWidth).Add("minHeight", &LayoutElement::minHeight);
    f.Add("preferredWidth", &LayoutElement::preferredWidth);
    f.Add("preferredHeight", &LayoutElement::preferredHeight);
    f.Add("flexibleWidth", &LayoutElement::flexibleWidth);
    f.Add("flexibleHeight", &LayoutElement::flexibleHeight);
  }
};

enum class FitMode { unconstrained, minSize, preferredSize };

class ContentSizeFitter final : public BehaviourOf<ContentSizeFitter> {
 public:
  FitMode horizontalFit = FitMode::unconstrained;
  FitMode verticalFit = FitMode::unconstrained;

  static void DeclareFields(FieldsOf<ContentSizeFitter>& f) {
    const EnumNames<FitMode> modes{{"unconstrained", FitMode::unconstrained},
                                   {"minSize", FitMode::minSize},
                                   {"preferredSize", FitMode::preferredSize}};
    f.Add("horizontalFit", &ContentSizeFitter::horizontalFit, modes);
    f.Add("verticalFit", &ContentSizeFitter::verticalFit, modes);
  }
};

}  // namespace tramvolta::platform
