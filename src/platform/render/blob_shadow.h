// A soft dark disc under an object, in place of a real shadow. With projectToGround it lies
// at groundHeight below the object and fades as the object rises above the ground; without,
// it lies at the object's own height (for a shadow the game places on a surface it found).
#pragma once

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_component.h"

namespace tramvolta::platform {

class BlobShadow final : public BehaviourOf<BlobShadow>, public RenderComponent {
 public:
  BlobShadow() : RenderComponent(Kind::shadow) {}

  float size = 1.5f;      // across, in world units
  float strength = 0.6f;  // opacity at its centre
  Colour colour{0, 0, 0, 1};
  bool projectToGround = true;
  float groundHeight = 0;
  float fadeHeight = 10;  // height above the ground at which it has faded out
  float lift = 0.02f;     // above the surface, so that the two do not flicker into each other

  static void DeclareFields(FieldsOf<BlobShadow>& f) {
    f.Add("size", &BlobShadow::size).Add("strength", &BlobShadow::strength);
    f.Add("colour", &BlobShadow::colour).Add("projectToGround", &BlobShadow::projectToGround);
    f.Add("groundHeight", &BlobShadow::groundHeight).Add("fadeHeight", &BlobShadow::fadeHeight);
    f.Add("lift", &BlobShadow::lift);
  }

  // Where its centre lies and how opaque it is for an object at `position`.
  Vector3 Centre(const Vector3& position) const {
    return {position.x, (projectToGround ? groundHeight : position.y) + lift, position.z};
  }
  float Opacity(const Vector3& position) const {
    if (!projectToGround || fadeHeight <= 0) return strength;
    float above = position.y - groundHeight;
    float keep = 1.0f - above / fadeHeight;
    return strength * (keep < 0 ? 0 : keep > 1 ? 1 : keep);
  }
};

}  // namespace tramvolta::platform
