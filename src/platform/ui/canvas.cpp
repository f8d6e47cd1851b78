/*
 * Derives one scale for both axes afresh on each call, so changed fields take effect at once.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace tramvolta::platform {

float CanvasScaleFor(const Vector2& screen, const Vector2& reference, CanvasScaling scaling,
                     float matchWidthOrHeight) {
  if (scaling == CanvasScaling::constantPixelSize) return 1;
  // Negated so that NaN sizes fall back to 1 too.
  if (!(reference.x > 0 && reference.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
  float byWidth = screen.x / reference.x;
  float byHeight = screen.y / reference.y;
  if (scaling == CanvasScaling::expand) return std::min(byWidth, byHeight);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Width doubled, height unchanged, match 0.5: the exponent is 0.5, a scale of about 1.41.
  float exponent = (1 - match) * std::log2(byWidth) + match * std::log2(byHeight);
  return std::exp2(exponent);
}

float Canvas::Scale() const {
  return CanvasScaleFor(screenSize_, referenceResolution, scaling, matchWidthOrHeight);
}

// With expand, 960x2000 over a 480x800 reference scales by min(2, 2.5) = 2, giving 480x1000.
Vector2 Canvas::Size() const {
  float scale = Scale();
  return {screenSize_.x / scale, screenSize_.y / scale};
}

}  // namespace tramvolta::platform
