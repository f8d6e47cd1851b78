/*
 * Ties colliders to the physics world and describes their shapes. Enabling attaches the collider
 * to the PhysicsWorld found through its own world; disabling or destruction detaches it through
 * link_, where a null physics pointer means there is nothing to detach. Each Shape() copies the
 * current fields into a new LocalShape.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"

namespace tramvolta::platform {

Collider::~Collider() {
  if (link_.value.physics != nullptr)
    link_.value.physics->Detach(*this, PhysicsWorld::Leaving::teardown);
}

Rigidbody* Collider::AttachedRigidbody() const {
  const PhysicsLink& link = link_.value;
  return link.physics != nullptr ? link.physics->BodyOf(link.slot) : nullptr;
}

void Collider::OnEnabled() {
  if (PhysicsWorld* physics = GetWorld().Find<PhysicsWorld>()) physics->Attach(*this);
}

void Collider::OnDisabled() {
  if (link_.value.physics != nullptr)
    link_.value.physics->Detach(*this, PhysicsWorld::Leaving::hooks);
}

LocalShape BoxCollider::Shape() const {
  LocalShape shape;
  shape.kind = ShapeKind::box;
  shape.centre = centre;
  shape.size = size;
  return shape;
}

LocalShape SphereCollider::Shape() const {
  LocalShape shape;
  shape.kind = ShapeKind::sphere;
  shape.centre = centre;
  shape.radius = radius;
  return shape;
}

LocalShape CapsuleCollider::Shape() const {
  LocalShape shape;
  shape.kind = ShapeKind::capsule;
  shape.centre = centre;
  shape.radius = radius;
  shape.height = height;
  // The enumerators double as axis indices, so the default direction y gives axis 1.
  shape.axis = static_cast<int>(direction);
  return shape;
}

}  // namespace tramvolta::platform
