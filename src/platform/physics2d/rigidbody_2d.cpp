// The 2D rigid body's calls, handed to the 2D physics it takes part in, or kept in its motion
// while it takes none.
#include "platform/physics2d/rigidbody_2d.h"

#include "platform/core/world.h"
#include "platform/physics2d/physics_world_2d.h"

namespace tramvolta::platform {

// Detaching here too covers a body destroyed while still linked, so the physics is not left
// holding a dead body.
Rigidbody2D::~Rigidbody2D() {
  if (link_.value.physics != nullptr) link_.value.physics->Detach(*this);
}

void Rigidbody2D::OnEnabled() {
  // Looked up at each enabling; in a world without the service the link stays null and the calls
  // below fall back to motion_.
  if (PhysicsWorld2D* physics = GetWorld().Find<PhysicsWorld2D>()) physics->Attach(*this);
}

void Rigidbody2D::OnDisabled() {
  if (link_.value.physics != nullptr) link_.value.physics->Detach(*this);
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
  const Physics2DLink& link = link_.value;
  // With no physics linked the push is lost, whereas a velocity set at such a time is kept.
  if (link.physics != nullptr) link.physics->AddBodyForce(link.slot, force, mode);
}

Vector2 Rigidbody2D::Velocity() const {
  const Physics2DLink& link = link_.value;
  // The link decides which side holds the current velocity, so SetVelocity has to choose by the
  // same test.
  return link.physics != nullptr ? link.physics->BodyVelocity(link.slot) : motion_.value.velocity;
}

void Rigidbody2D::SetVelocity(const Vector2& velocity) {
  const Physics2DLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->SetBodyVelocity(link.slot, velocity);
  } else {
    motion_.value.velocity = velocity;
  }
}

bool Rigidbody2D::IsSleeping() const {
  const Physics2DLink& link = link_.value;
  return link.physics != nullptr ? link.physics->BodySleeping(link.slot) : motion_.value.sleeping;
}

void Rigidbody2D::WakeUp() {
  const Physics2DLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->WakeBody(link.slot);
  } else {
    motion_.value.sleeping = false;
  }
}

}  // namespace tramvolta::platform
