// A 2D rigid body on a user-interface element (an object with a RectTransform): the element
// falls, slides and is pushed in canvas units, y up, and rests on the boxes below it.
//
// Each physics step the body starts from its element: if code moved the element since the
// last step (its anchoredPosition, its object's local position, or a parent), the body is
// teleported there, keeping its velocity, and woken. After the step the body's position is
// written back to the element's anchoredPosition. The body stands for the element's pivot;
// its boxes are the BoxCollider2D on its object and below it.
//
// Rotation is simulated only when freezeRotation is off, and never written back: interface
// elements are not drawn turned. Settings are read again at every step.
//
// A body takes part while its object is active and the behaviour enabled; a body that takes
// no part keeps its place and its velocity, and a push on it is dropped. A copy made by
// Instantiate starts at rest with a body of its own.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/physics2d/physics2d_link.h"

namespace tramvolta::platform {

enum class RigidbodyType2D {
  // Moved by gravity, forces and contacts.
  dynamicBody,
  // Moved only by its velocity and by code; pushes dynamic bodies, is never pushed.
  kinematicBody,
  // Never moves by itself; code may still move its element.
  staticBody,
};

enum class ForceMode2D {
  // Acts through the next physics step: the velocity changes by force × step ÷ mass.
  force,
  // Acts at once: the velocity changes by impulse ÷ mass.
  impulse,
};

class Rigidbody2D final : public BehaviourOf<Rigidbody2D> {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType = RigidbodyType2D::dynamicBody;
  float mass = 1;        // kept at 0.0001 or more
  float linearDrag = 0;  // slows the velocity by this share per second
  float angularDrag = 0.05f;
  float gravityScale = 1;  // times the 2D world's gravity
  bool freezeRotation = true;
  // Off: the body and its boxes stay where they are and nothing meets them.
  bool simulated = true;

  static void DeclareFields(FieldsOf<Rigidbody2D>& f) {
    f.Add("bodyType", &Rigidbody2D::bodyType,
          {{"dynamicBody", RigidbodyType2D::dynamicBody},
           {"kinematicBody", RigidbodyType2D::kinematicBody},
           {"staticBody", RigidbodyType2D::staticBody}});
    f.Add("mass", &Rigidbody2D::mass).Add("linearDrag", &Rigidbody2D::linearDrag);
    f.Add("angularDrag", &Rigidbody2D::angularDrag);
    f.Add("gravityScale", &Rigidbody2D::gravityScale);
    f.Add("freezeRotation", &Rigidbody2D::freezeRotation);
    f.Add("simulated", &Rigidbody2D::simulated);
  }

  // In mass × canvas units per second squared (a force) or per second (an impulse). Dynamic
  // bodies only, as a kinematic or static body has no mass to push.
  void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::force);
  // Canvas units per second.
  Vector2 Velocity() const;
  void SetVelocity(const Vector2& velocity);
  // A body at rest for half a second sleeps until something touches, pushes or moves it.
  bool IsSleeping() const;
  void WakeUp();
  // Whether a 2D physics simulates it now.
  bool TakesPart() const { return link_.value.physics != nullptr; }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class PhysicsWorld2D;

  FreshOnCopy<Physics2DLink> link_;
  FreshOnCopy<Motion2D> motion_;
};

}  // namespace tramvolta::platform
