// A 2D box on a user-interface element: what a Rigidbody2D's element bumps into and rests on.
//
// The box follows the element's rectangle, scaled with its object (so a panel that an
// animation grows from nothing grows its box too), or, with useElementSize off, an explicit
// size in the element's own units; either is centred on the rectangle's centre plus offset.
// A box moves with the nearest Rigidbody2D on its object or above it; without one (or when
// that body's behaviour is disabled) it is still: a floor or a wall of a column, teleported
// when code moves its element. Only boxes under the same root object (the same canvas) meet.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics2d/physics2d_link.h"

namespace tramvolta::platform {

class BoxCollider2D final : public BehaviourOf<BoxCollider2D> {
 public:
  ~BoxCollider2D() override;

  bool useElementSize = true;
  Vector2 size{100, 100};  // the element's own units; used when useElementSize is off
  Vector2 offset{0, 0};
  float friction = 0.4f;
  float bounciness = 0;  // 0 keeps no speed on a hit, 1 keeps all of it

  static void DeclareFields(FieldsOf<BoxCollider2D>& f) {
    f.Add("useElementSize", &BoxCollider2D::useElementSize).Add("size", &BoxCollider2D::size);
    f.Add("offset", &BoxCollider2D::offset).Add("friction", &BoxCollider2D::friction);
    f.Add("bounciness", &BoxCollider2D::bounciness);
  }

  // Whether a 2D physics simulates it now.
  bool TakesPart() const { return link_.value.physics != nullptr; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld2D;

  FreshOnCopy<Physics2DLink> link_;
};

}  // namespace tramvolta::platform
