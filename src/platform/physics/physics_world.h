// The physics service, on Bullet: bodies and colliders of the scene, the layer matrix,
// ray and sphere queries, and the contact and trigger events.
//
// Set-up: construct it with the World before the scene's colliders go live. It takes the
// world's PhysicsWorld slot and its turn in the fixed-steps phase (PhysicsStep in every
// fixed step, after the fixed hooks); colliders and bodies join the physics of their own
// world (World::Find) when they are enabled. World and physics may end in either order.
//
// One physics step: the scene's transforms are read into Bullet (still colliders are
// teleported, moved bodies too), Bullet steps, bodies write their poses back, and the
// contacts of the step are compared with those of the step before. The events then go to
// the behaviours, all after the step, so a hook may deactivate or destroy objects safely:
//   - ends first, then beginnings, then trigger entries; within each, in the order the
//     colliders joined the world;
//   - each to every active and enabled behaviour of the collider's object and, when the
//     collider moves with a body on another object, of the body's object; first the side
//     that joined the world first;
//   - a trigger fires once on entry; leaving it is silent.
// A collider that leaves during a contact (disabled, or its object deactivated or
// destroyed) ends that contact: the other side gets OnContactEnd with the events of the
// next step (or at once, if it left in a hook of this step); the side that left gets
// nothing. A trigger entry just ends.
//
// Two still colliders never meet; a kinematic body meets dynamic bodies and triggers only.
//
// Queries see the scene as of the latest physics step, or as of the first query of the
// current frame if that came later; SyncTransforms() brings them up to date at once.
// Raycast leaves triggers out unless asked (a search for the ground wants solid shapes),
// and OverlapSphere takes them in unless asked (clearing an area must find triggers too). A ray
// does not hit a shape it starts inside.
//
// The same calls in the same order give the same results on every run: no clock is read,
// and nothing depends on the order of memory addresses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/physics/contact.h"

namespace tramvolta::platform {

class Collider;
class Rigidbody;

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

enum class QueryTriggers { ignore, include };

class PhysicsWorld {
 public:
  static constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  World& GetWorld() const { return world_; }

  Vector3 Gravity() const;
  void SetGravity(const Vector3& gravity);

  // Which layers meet; every pair does at first. Takes effect at the next step.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;
  // The mask of the named layers (the world's names); an unknown name adds nothing.
  LayerMask MaskOf(std::initializer_list<std::string_view> layerNames) const;

  // The closest shape that the ray enters within maxDistance (kUnbounded for no limit).
  std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                    float maxDistance = kUnbounded, LayerMask layers = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::ignore);
  // Every collider that touches the sphere, in the order they joined the world.
  std::vector<Collider*> OverlapSphere(const Vector3& centre, float radius,
                                       LayerMask layers = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::include);
  // The same into `found`, which is emptied first and keeps its capacity, so that a query
  // made every step allocates nothing once the list has grown. The list is the caller's own:
  // the physics keeps no pointer into it, and a query made while the caller still walks an
  // earlier answer (from a contact hook, say) must go into another list.
  void OverlapSphere(const Vector3& centre, float radius, std::vector<Collider*>& found,
                     LayerMask layers = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::include);
  // Reads every collider's and body's transform now, for queries.
  void SyncTransforms();

  void PhysicsStep(float fixedDeltaTime);

  // How many colliders and bodies take part now.
  std::size_t ColliderCount() const;
  std::size_t BodyCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  // How a behaviour leaves: through its hooks (its partners are told), or through its
  // destructor when the whole scene is being torn down (nobody is told, nothing is read).
  enum class Leaving { hooks, teardown };

  void Attach(Collider& collider);
  void Detach(Collider& collider, Leaving how);
  void Attach(Rigidbody& body);
  void Detach(Rigidbody& body, Leaving how);

  // The Bullet side of Rigidbody's calls; slot is the body's record.
  Vector3 BodyVelocity(int slot) const;
  void SetBodyVelocity(int slot, const Vector3& velocity);
  Vector3 BodyAngularVelocity(int slot) const;
  void SetBodyAngularVelocity(int slot, const Vector3& velocity);
  void AddBodyVelocityChange(int slot, const Vector3& change);
  void SetBodySleeping(int slot, bool sleeping);
  bool BodySleeping(int slot) const;
  Rigidbody* BodyOf(int colliderSlot) const;

  World& world_;
  std::unique_ptr<Impl> impl_;
  ServiceLink link_;
};

}  // namespace tramvolta::platform
