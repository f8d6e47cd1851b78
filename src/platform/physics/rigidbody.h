// A rigid body: the object it sits on moves under gravity and contacts, and carries the
// non-trigger colliders on it and below it (down to the next Rigidbody) as one shape.
//
// Each physics step the body starts from its object's transform: if the game moved the
// object since the last step, the body is teleported there (keeping its velocity, and
// woken). After the step the body's pose is written back to the object. A kinematic body
// is moved only by its transform and pushes dynamic bodies without being pushed; it meets
// triggers and dynamic bodies, not still colliders. Frozen axes keep their position or
// rotation through the simulation; the game may still move them by the transform.
// Settings (mass, gravity, kinematic, freezes) are read at every step.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics/physics_link.h"

namespace tramvolta::platform {

class Rigidbody final : public BehaviourOf<Rigidbody> {
 public:
  ~Rigidbody() override;

  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;
  // Drawing smooths the drawn pose between physics steps when set; the simulation ignores it.
  bool interpolation = false;
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;

  static void DeclareFields(FieldsOf<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass).Add("useGravity", &Rigidbody::useGravity);
    f.Add("isKinematic", &Rigidbody::isKinematic).Add("interpolation", &Rigidbody::interpolation);
    f.Add("freezePositionX", &Rigidbody::freezePositionX);
    f.Add("freezePositionY", &Rigidbody::freezePositionY);
    f.Add("freezePositionZ", &Rigidbody::freezePositionZ);
    f.Add("freezeRotationX", &Rigidbody::freezeRotationX);
    f.Add("freezeRotationY", &Rigidbody::freezeRotationY);
    f.Add("freezeRotationZ", &Rigidbody::freezeRotationZ);
  }

  // World units per second; angular velocity in radians per second about each world axis.
  Vector3 Velocity() const;
  void SetVelocity(const Vector3& velocity);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& velocity);
  // An instantaneous change of velocity, whatever the mass; wakes the body.
  void AddVelocityChange(const Vector3& change);
  // A sleeping body stays put until it is woken: by WakeUp, a velocity change, a teleport,
  // a touch of an awake body or a move of a collider it rests on.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld;

  // The motion while no Bullet body exists (before the first step, or while inactive).
  struct Motion {
    Vector3 velocity;
    Vector3 angularVelocity;
    bool sleeping = false;
  };

  FreshOnCopy<PhysicsLink> link_;
  FreshOnCopy<Motion> motion_;
};

}  // namespace tramvolta::platform
