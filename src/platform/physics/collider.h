// Collider behaviours: a box, sphere or capsule on a scene object. The shape is given in the
// object's local space and follows the object's world position, rotation and lossy scale
// at every physics step.
//
// A collider moves with the nearest Rigidbody on its object or above it. Without one it is
// still: the physics world places it where its object is before each step, as a teleport,
// so a body resting on it is neither dragged nor thrown when the object is moved.
// A trigger reports entries (OnTriggerEnter) and pushes nothing. The collider's layer is
// its object's layer. A collider takes part while it is active and enabled: it is added to
// the physics world in OnEnabled and removed in OnDisabled, and never before the world is
// provided through Services.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics/physics_link.h"
#include "platform/physics/shape_geometry.h"

namespace tramvolta::platform {

class Rigidbody;

// The family base of the collider shapes; each shape is BehaviourOf<Shape, Collider>.
class Collider : public BehaviourOf<Collider> {
 public:
  ~Collider() override;

  bool isTrigger = false;

  static void DeclareFields(FieldsOf<Collider>& f) { f.Add("isTrigger", &Collider::isTrigger); }

  // The shape in the object's local space.
  virtual LocalShape Shape() const = 0;
  // The body this collider moves with, null for a still collider or one taking no part.
  Rigidbody* AttachedRigidbody() const;

  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;

 private:
  friend class PhysicsWorld;
  FreshOnCopy<PhysicsLink> link_;
};

class BoxCollider final : public BehaviourOf<BoxCollider, Collider> {
 public:
  Vector3 centre;
  Vector3 size{1, 1, 1};

  static void DeclareFields(FieldsOf<BoxCollider>& f) {
    f.Add("centre", &BoxCollider::centre).Add("size", &BoxCollider::size);
  }

  LocalShape Shape() const override;
};

class SphereCollider final : public BehaviourOf<SphereCollider, Collider> {
 public:
  Vector3 centre;
  float radius = 0.5f;

  static void DeclareFields(FieldsOf<SphereCollider>& f) {
    f.Add("centre", &SphereCollider::centre).Add("radius", &SphereCollider::radius);
  }

  LocalShape Shape() const override;
};

// Axis of a capsule, in its object's local space.
enum class CapsuleDirection : int { x = 0, y = 1, z = 2 };

class CapsuleCollider final : public BehaviourOf<CapsuleCollider, Collider> {
 public:
  Vector3 centre;
  float radius = 0.5f;
  float height = 2;  // end to end, caps included
  CapsuleDirection direction = CapsuleDirection::y;

  static void DeclareFields(FieldsOf<CapsuleCollider>& f) {
    f.Add("centre", &CapsuleCollider::centre).Add("radius", &CapsuleCollider::radius);
    f.Add("height", &CapsuleCollider::height);
    f.Add("direction", &CapsuleCollider::direction,
          {{"x", CapsuleDirection::x}, {"y", CapsuleDirection::y}, {"z", CapsuleDirection::z}});
  }

  LocalShape Shape() const override;
};

}  // namespace tramvolta::platform
