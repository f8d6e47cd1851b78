// The 2D physics service, on Box2D: rigid bodies and boxes on user-interface elements, for
// the pieces of the HUD that fall, stack and get pushed (timer panels settling into their
// column, in-run buy buttons dropping away).
//
// Units. Everything the game gives and reads is in canvas units (reference pixels of the
// 480 × 800 canvas) with y pointing up, as canvas space has it, so a push of (1, −7000) is
// down and a hair to the right: positions and sizes in units, velocities in units per second,
// gravity in units per second squared, forces in mass × units per second squared. Box2D is
// tuned for bodies of 0.1 to 10 metres, so it is handed 100 units to the metre: a 200 × 60
// panel is a 2 × 0.6 m box to it, and the default gravity of 981 units per second squared is
// one g.
//
// Set-up: construct it with the World before the elements' bodies go live. It takes the
// world's PhysicsWorld2D slot and a turn in the fixed-steps phase (PhysicsStep in every fixed
// step, after the fixed hooks and the turns added before it); bodies and boxes join the 2D
// physics of their own world (World::Find) when they are enabled. World and service may end
// in either order.
//
// One step: bodies and boxes are read from the elements (a body whose element code moved is
// teleported, a box whose rectangle changed is rebuilt, settings are applied), Box2D steps,
// and every body that moved writes its position back to its element's anchoredPosition. A
// body or box whose object is being destroyed takes no part from that moment.
//
// Boxes are built a little smaller than their rectangles, by the skin Box2D keeps between
// resting shapes, so that elements resting on each other touch as drawn (to half a unit).
// Moving or growing a still box wakes the bodies it touched or now overlaps.
//
// The same calls in the same order give the same results on every run.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/physics2d/rigidbody_2d.h"

namespace tramvolta::platform {

class BoxCollider2D;

class PhysicsWorld2D {
 public:
  static constexpr Vector2 kDefaultGravity{0, -981};
  // Box2D's metre in canvas units.
  static constexpr float kUnitsPerMetre = 100;

  explicit PhysicsWorld2D(World& world);
  ~PhysicsWorld2D();
  PhysicsWorld2D(const PhysicsWorld2D&) = delete;
  PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

  // Canvas units per second squared.
  Vector2 Gravity() const;
  void SetGravity(const Vector2& gravity);

  void PhysicsStep(float fixedDeltaTime);

  // How many bodies and boxes take part now.
  std::size_t BodyCount() const;
  std::size_t ColliderCount() const;
  // How many Box2D bodies exist: one per body that has been stepped, one per still box.
  std::size_t SolverBodyCount() const;

 private:
  friend class Rigidbody2D;
  friend class BoxCollider2D;
  struct Impl;

  void Attach(Rigidbody2D& body);
  void Detach(Rigidbody2D& body);
  void Attach(BoxCollider2D& collider);
  void Detach(BoxCollider2D& collider);

  // The Box2D side of Rigidbody2D's calls; slot is the body's record.
  Vector2 BodyVelocity(int slot) const;
  void SetBodyVelocity(int slot, const Vector2& velocity);
  void AddBodyForce(int slot, const Vector2& force, ForceMode2D mode);
  bool BodySleeping(int slot) const;
  void WakeBody(int slot);

  std::unique_ptr<Impl> impl_;
  ServiceLink link_;
};

}  // namespace tramvolta::platform
