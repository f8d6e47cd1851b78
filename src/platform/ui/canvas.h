// The root of a user interface: a canvas on a root object is drawn over the 3D scene, scaled
// from the reference resolution the pages are designed at to the real screen.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace tramvolta::platform {

// The pages are designed in portrait at this size, in canvas units.
inline constexpr Vector2 kReferenceResolution{480, 800};

enum class CanvasScaling {
  // The whole reference area stays on screen: the scale that fits it in both directions. A
  // taller or wider screen gives the canvas more room along that side, which stretched anchors
  // take up.
  expand,
  // Follows the width (match 0), the height (match 1) or a blend of the two on a logarithmic
  // scale, so that halfway between a doubling of width and of height scales by their mean.
  matchWidthOrHeight,
  // One canvas unit is one screen pixel.
  constantPixelSize,
};

// Screen pixels per canvas unit for a screen of `screen` pixels.
float CanvasScaleFor(const Vector2& screen, const Vector2& reference, CanvasScaling scaling,
                     float matchWidthOrHeight);

// Only a canvas on a root object counts; one further down is ignored, its objects being part of
// the canvas above.
class Canvas final : public BehaviourOf<Canvas> {
 public:
  // Canvases with a higher order are drawn later, over those with a lower one; equal orders
  // keep the order of their root objects.
  int sortOrder = 0;
  CanvasScaling scaling = CanvasScaling::expand;
  float matchWidthOrHeight = 0;
  Vector2 referenceResolution = kReferenceResolution;

  static void DeclareFields(FieldsOf<Canvas>& f) {
    f.Add("sortOrder", &Canvas::sortOrder);
    f.Add("scaling", &Canvas::scaling,
          {{"expand", CanvasScaling::expand},
           {"matchWidthOrHeight", CanvasScaling::matchWidthOrHeight},
           {"constantPixelSize", CanvasScaling::constantPixelSize}});
    f.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    f.Add("referenceResolution", &Canvas::referenceResolution);
  }

  // Screen pixels per canvas unit.
  float Scale() const;
  // The canvas in canvas units: the screen divided by the scale.
  Vector2 Size() const;
  const Vector2& ScreenSize() const { return screenSize_; }
  // The user interface keeps this current; until it first does, the screen is the reference.
  void SetScreenSize(const Vector2& pixels) { screenSize_ = pixels; }

 private:
  Vector2 screenSize_ = kReferenceResolution;
};

}  // namespace tramvolta::platform
