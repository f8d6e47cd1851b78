// The 2D box joins the 2D physics of its world while it is active and enabled.
#include "platform/physics2d/box_collider_2d.h"

#include "platform/core/world.h"
#include "platform/physics2d/physics_world_2d.h"

namespace tramvolta::platform {

BoxCollider2D::~BoxCollider2D() {
  if (link_.value.physics != nullptr) link_.value.physics->Detach(*this);
}

void BoxCollider2D::OnEnabled() {
  if (PhysicsWorld2D* physics = GetWorld().Find<PhysicsWorld2D>()) physics->Attach(*this);
}

void BoxCollider2D::OnDisabled() {
  if (link_.value.physics != nullptr) link_.value.physics->Detach(*this);
}

}  // namespace tramvolta::platform
