/*
 * Forwards each motion call to whichever side holds the body's state. While link_ names a physics
 * world, reads and writes go to that world under the slot number; otherwise they use motion_, so
 * callers may set velocity or sleep without knowing whether the body is attached. OnEnabled
 * attaches the body, while OnDisabled and the destructor detach it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_world.h"

namespace tramvolta::platform {

// Gives a different leaving reason from OnDisabled, so the physics can tell destruction from a
// plain disable.
Rigidbody::~Rigidbody() {
  if (link_.value.physics != nullptr)
    link_.value.physics->Detach(*this, PhysicsWorld::Leaving::teardown);
}

void Rigidbody::OnEnabled() {
  // In a world without a PhysicsWorld nothing is attached here, and an unattached body goes on
  // using motion_.
  if (PhysicsWorld* physics = GetWorld().Find<PhysicsWorld>()) physics->Attach(*this);
}

void Rigidbody::OnDisabled() {
  if (link_.value.physics != nullptr)
    link_.value.physics->Detach(*this, PhysicsWorld::Leaving::hooks);
}

Vector3 Rigidbody::Velocity() const {
  const PhysicsLink& link = link_.value;
  return link.physics != nullptr ? link.physics->BodyVelocity(link.slot) : motion_.value.velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  const PhysicsLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->SetBodyVelocity(link.slot, velocity);
  } else {
    motion_.value.velocity = velocity;
  }
}

Vector3 Rigidbody::AngularVelocity() const {
  const PhysicsLink& link = link_.value;
  return link.physics != nullptr ? link.physics->BodyAngularVelocity(link.slot)
                                 : motion_.value.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  const PhysicsLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->SetBodyAngularVelocity(link.slot, velocity);
  } else {
    motion_.value.angularVelocity = velocity;
  }
}

void Rigidbody::AddVelocityChange(const Vector3& change) {
  const PhysicsLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->AddBodyVelocityChange(link.slot, change);
  } else {
    // The change adds to the stored velocity: (1, 0, 0) changed by (0, 2, 0) becomes (1, 2, 0).
    // Even a zero change clears the sleeping flag here.
    motion_.value.velocity += change;
    motion_.value.sleeping = false;
  }
}

void Rigidbody::Sleep() {
  const PhysicsLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->SetBodySleeping(link.slot, true);
  } else {
    motion_.value.sleeping = true;
  }
}

void Rigidbody::WakeUp() {
  const PhysicsLink& link = link_.value;
  if (link.physics != nullptr) {
    link.physics->SetBodySleeping(link.slot, false);
  } else {
    motion_.value.sleeping = false;
  }
}

bool Rigidbody::IsSleeping() const {
  const PhysicsLink& link = link_.value;
  return link.physics != nullptr ? link.physics->BodySleeping(link.slot) : motion_.value.sleeping;
}

}  // namespace tramvolta::platform
