// The tutorial's arrow: the run turns it about z to point the way of the next swipe, but the
// interface draws no rotation, so the arrow shows the glyph that points where its turn says.
#pragma once

#include <string_view>

#include "platform/core/behaviour.h"

namespace tramvolta {

class GuideArrow final : public platform::BehaviourOf<GuideArrow> {
 public:
  // The glyph for a turn about z, in degrees counter-clockwise from pointing left.
  static std::string_view GlyphFor(float degrees);

  void OnFrame() override;
};

}  // namespace tramvolta
