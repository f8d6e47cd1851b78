// A picture on the user interface: a sprite tinted by a colour, whole or partly filled (a
// progress bar, a cooldown ring). The drawing service draws the geometry computed here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"
#include "platform/ui/placement.h"

namespace tramvolta::platform {

enum class FillMethod { none, horizontal, vertical, radial360 };

// Where the fill starts. Horizontal fills start at the left or right, vertical ones at the
// bottom or top, radial ones at any side's middle. An origin that does not suit the method
// means the method's first: left for horizontal, bottom for vertical and radial.
enum class FillOrigin { bottom, right, top, left };

struct UiVertex {
  Vector2 position;  // screen pixels, origin bottom-left
  // In the sprite's picture, 0..1 with v down from the top row as pictures are stored; without
  // a sprite, the same over the element's rectangle.
  Vector2 uv;
  Colour colour;
};

// Triangles to draw, three indices each, all counter-clockwise on screen.
struct FillGeometry {
  std::vector<UiVertex> vertices;
  std::vector<std::uint16_t> indices;

  bool Empty() const { return indices.empty(); }
};

struct FillSettings {
  FillMethod method = FillMethod::none;
  FillOrigin origin = FillOrigin::bottom;
  float amount = 1;  // clamped to 0..1
  bool clockwise = true;
};

// The geometry of a (partly) filled rectangle of the given sprite (none for a plain colour).
FillGeometry BuildFillGeometry(const Rectangle& screenRect, const FillSettings& requested,
                               const Sprite* sprite, const Colour& colour);

class Image final : public BehaviourOf<Image> {
 public:
  ResourceRef<Sprite> sprite;
  Colour colour{1, 1, 1, 1};
  // Takes presses and blocks them from what lies beneath.
  bool raycastTarget = true;
  FillMethod fillMethod = FillMethod::none;
  FillOrigin fillOrigin = FillOrigin::bottom;
  float fillAmount = 1;
  // Radial fills: clockwise on screen from the origin, or the other way.
  bool fillClockwise = true;

  static void DeclareFields(FieldsOf<Image>& f) {
    f.Add("sprite", &Image::sprite).Add("colour", &Image::colour);
    f.Add("raycastTarget", &Image::raycastTarget);
    f.Add("fillMethod", &Image::fillMethod,
          {{"none", FillMethod::none},
           {"horizontal", FillMethod::horizontal},
           {"vertical", FillMethod::vertical},
           {"radial360", FillMethod::radial360}});
    f.Add("fillOrigin", &Image::fillOrigin,
          {{"bottom", FillOrigin::bottom},
           {"right", FillOrigin::right},
           {"top", FillOrigin::top},
           {"left", FillOrigin::left}});
    f.Add("fillAmount", &Image::fillAmount).Add("fillClockwise", &Image::fillClockwise);
  }

  FillSettings Fill() const { return {fillMethod, fillOrigin, fillAmount, fillClockwise}; }
  // The geometry at a given screen rectangle, and at the element's own.
  FillGeometry Geometry(const Rectangle& screenRect) const;
  FillGeometry Geometry() const;
  // The sprite's size in pixels; zero without a sprite. Layouts use it as the preferred size.
  Vector2 NativeSize() const;
};

}  // namespace tramvolta::platform
