// Scene → Bullet before a step, Bullet → scene after it.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace tramvolta::platform {

namespace {

// SyncBody raises smaller masses to this. Bullet takes a mass of zero to mean a static body, so a
// zero setting must not reach it as it stands.
constexpr float kMinimumMass = 1e-4f;
// Bullet misbehaves with shapes thinner than this (half sizes); queries keep the exact size.
constexpr float kThinnest = 5e-4f;
constexpr int kStillGroup = 1;
// Bodies and the riders on them carry the still bit as well as the mover bit. Everything is added
// with a mask of -1, which accepts any group bit, so layers are judged in Meet and not by these
// groups.
constexpr int kMoverGroup = MoverBroadphase::kMoverGroup | kStillGroup;

// Tests the numbers of all shape kinds together, so a bad value in a field that this shape's own
// kind does not use rejects it too.
bool Finite(const PlacedShape& s) {
  const float values[] = {s.centre.x,      s.centre.y,      s.centre.z,   s.halfExtents.x,
                          s.halfExtents.y, s.halfExtents.z, s.radius,     s.halfSegment,
                          s.rotation.x,    s.rotation.y,    s.rotation.z, s.rotation.w};
  bool finite = true;
  for (float v : values)
    finite &= std::isfinite(v);  // no early exit: the usual case checks them all anyway
  return finite;
}

// Leaves sizes out. Refresh asks SameSize first, because a new size needs a new Bullet shape while
// a new pose only needs a move.
bool SamePose(const PlacedShape& a, const PlacedShape& b) {
  return a.centre == b.centre && a.rotation == b.rotation;
}

}  // namespace

// The frame number and the step count together mark the last sync, so queries in one frame with no
// step between them can share a single pass over the records.
void PhysicsWorld::Impl::EnsureSynced() {
  if (syncedFrame != owner.world_.GetTime().frameCount || syncedSteps != steps) Sync();
}

// Colliders go first: Refresh changes member lists and shapes and only marks the body with rebuild
// or dropPairs, and SyncBody then acts on those marks once, however many colliders set them.
// Records whose behaviour pointer is null are skipped.
void PhysicsWorld::Impl::Sync() {
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    if (colliders[i].collider != nullptr) Refresh(static_cast<int>(i));
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i].rigidbody != nullptr) SyncBody(static_cast<int>(i));
  }
  syncedFrame = owner.world_.GetTime().frameCount;
  syncedSteps = steps;
}

// Compares the scene's present state with the record and does the least that brings Bullet in
// line: nothing but a warning for bad numbers, a full leave and rejoin when the collider changes
// body or membership, otherwise an update in place.
void PhysicsWorld::Impl::Refresh(int slot) {
  ColliderRecord& r = colliders[static_cast<std::size_t>(slot)];
  const Collider& collider = *r.collider;
  const SceneObject& object = collider.Object();
  Lineage line = Trace(object);
  LocalShape local = collider.Shape();
  PlacedShape world = PlaceShape(local, line.world);
  PlacedShape relative = line.body >= 0 ? PlaceShape(local, line.inBody) : PlacedShape{};
  // Returns before anything in the record is written, so the last good placement stays in use. A
  // collider that was never present stays absent. The warned flag keeps a lasting fault from
  // logging at every sync.
  if (!Finite(world) || (line.body >= 0 && !Finite(relative))) {
    if (!r.warned) {
      Log::Warning("physics: the collider of \"" + object.Name() +
                   "\" has a placement or size that is not a number; it stays where it was");
      r.warned = true;
    }
    return;
  }

  bool trigger = collider.isTrigger;
  int layer = Layer(object.Layer());
  int body = line.body;
  // Three roles follow from this. A solid collider under a body is a member, a child of the body's
  // compound. A trigger under a body is a rider with its own Bullet object. With no body (-1) it
  // is a still collider.
  bool member = body >= 0 && !trigger;
  if (!r.present || r.body != body || r.member != member) {
    // Must run before body and member are overwritten, since it uses the old values to find the
    // list that holds this slot. AddPresence in turn builds its shape from the new values, so they
    // are all set before it.
    RemovePresence(slot);
    r.body = body;
    r.member = member;
    r.trigger = trigger;
    r.layer = layer;
    r.world = world;
    r.relative = relative;
    AddPresence(slot);
    r.moved = true;
    return;
  }

  if (trigger != r.trigger) {
    // Only a collider of its own can change kind in place: a member that becomes a trigger
    // has left its body's shape above.
    r.trigger = trigger;
    int flags = r.own->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.own->setCollisionFlags(trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE : flags);
  }
  if (layer != r.layer) {
    r.layer = layer;
    // The body's cached pairs were let through under the old layers; SyncBody removes them.
    if (member) bodies[static_cast<std::size_t>(body)].dropPairs = true;
  }

  if (member) {
    BodyRecord& b = bodies[static_cast<std::size_t>(body)];
    if (!relative.SameSize(r.relative)) {
      // The compound still points at the old shape, so it is parked until Rebuild has replaced the
      // compound. The new shape takes effect there too.
      b.retired.push_back(std::move(r.shape));
      r.shape = MakeShape(relative, slot);
      b.rebuild = true;
    } else if (!SamePose(relative, r.relative) && !b.rebuild) {
      // childIndex and the compound match only while no rebuild is pending. With one pending this
      // is skipped, and Rebuild reads the new pose from r.relative.
      b.compound->updateChildTransform(r.childIndex, ToBullet(relative.centre, relative.rotation));
      dynamics->updateSingleAabb(b.body.get());
    }
    r.relative = relative;
    r.world = world;
  } else if (!world.SameSize(r.world)) {
    // Bullet keeps what it knows of a shape in its pairs: the object leaves while it changes.
    bool wasIn = r.inBullet;
    if (wasIn) LeaveBullet(r);
    // Held until the end of this branch, because the Bullet object points at the old shape until
    // setCollisionShape has run.
    std::unique_ptr<btCollisionShape> old = std::move(r.shape);
    r.shape = MakeShape(world, slot);
    r.own->setCollisionShape(r.shape.get());
    r.world = world;
    r.stale = true;
    if (wasIn) JoinBullet(r);
    r.moved = true;
  } else if (!SamePose(world, r.world)) {
    r.world = world;
    r.moved = true;
    // Stale means that Bullet's transform lags behind the record. JoinBullet and PlaceOwnObject
    // clear it; a still collider may stay stale for as long as no body is near.
    r.stale = true;
    // A rider moves with its body now; a still collider when it matters to one.
    if (r.body >= 0) PlaceOwnObject(r);
  }
  r.bounds = r.world.Bounds();
}

// Brings one Bullet body up to its settings, then checks whether its object was moved. Expects
// Refresh to have run for the colliders, as it reads their shapes and layers.
void PhysicsWorld::Impl::SyncBody(int slot) {
  BodyRecord& b = bodies[static_cast<std::size_t>(slot)];
  const Rigidbody& settings = *b.rigidbody;
  btRigidBody& body = *b.body;

  // A mass of 2.5 is kept, 0 or -3 becomes 0.0001, and infinity or NaN becomes 1.
  float mass = std::isfinite(settings.mass) ? std::max(settings.mass, kMinimumMass) : 1.0f;
  if (settings.isKinematic != b.kinematic || mass != b.mass) {
    b.kinematic = settings.isKinematic;
    b.mass = mass;
    b.rebuild = true;
  }
  if (b.rebuild) {
    // Taking the body out of the world and adding it again also discards its pairs, so dropPairs
    // needs handling only when there is no rebuild.
    Rebuild(slot);
  } else if (b.dropPairs) {
    broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(
        body.getBroadphaseHandle(), dispatcher.get());
  }
  b.dropPairs = false;
  // The union of the members' layers, which FilterSideOf hands to the pair filter for the whole
  // body.
  b.layers = 0;
  for (int m : b.members)
    b.layers |= LayerBit(colliders[static_cast<std::size_t>(m)].layer);

  auto free = [](bool frozen) { return frozen ? btScalar(0) : btScalar(1); };
  // Bullet multiplies motion by these factors: freezing only Y gives (1, 0, 1).
  body.setLinearFactor(btVector3(free(settings.freezePositionX), free(settings.freezePositionY),
                                 free(settings.freezePositionZ)));
  body.setAngularFactor(btVector3(free(settings.freezeRotationX), free(settings.freezeRotationY),
                                  free(settings.freezeRotationZ)));
  // Has to follow Rebuild: addRigidBody puts the world's own gravity on a dynamic body, and
  // setGravity works out the force from the mass set there.
  body.setGravity(settings.useGravity && !b.kinematic ? ToBullet(gravity) : btVector3(0, 0, 0));

  WorldPose p = WorldPlacement(*b.objectPtr);
  if (!p.IsFinite()) {
    if (!b.warned) {
      Log::Warning("physics: the body of \"" + b.objectPtr->Name() +
                   "\" has a placement that is not a number; it stays where it was");
      b.warned = true;
    }
    // Falling back to the last agreed placement makes the comparison below find no difference, so
    // the bad numbers never reach Bullet.
    p = b.written;
  }
  if (p != b.written) {
    // The game moved it: a teleport, which wakes it and keeps its velocity.
    btTransform t = ToBullet(p.position, p.rotation);
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.activate(true);
    dynamics->updateSingleAabb(&body);
    b.written = p;
  }
}

// Makes a new compound from the current members and sets everything that depends on it: mass,
// inertia, flags and the fast-motion limits. The body is out of the world meanwhile, since
// Bullet's pairs hold data made for the old shape. A body without a broadphase handle is not in
// the world yet.
void PhysicsWorld::Impl::Rebuild(int slot) {
  BodyRecord& b = bodies[static_cast<std::size_t>(slot)];
  btRigidBody& body = *b.body;
  if (body.getBroadphaseHandle() != nullptr) dynamics->removeRigidBody(&body);

  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.members.size()));
  for (std::size_t i = 0; i < b.members.size(); ++i) {
    ColliderRecord& r = colliders[static_cast<std::size_t>(b.members[i])];
    // The child's index must equal its place in b.members, because ColliderAt turns the index
    // Bullet reports back into a slot that way. With members {7, 3}, child 1 is slot 3.
    r.childIndex = static_cast<int>(i);
    compound->addChildShape(ToBullet(r.relative.centre, r.relative.rotation), r.shape.get());
  }
  // A body without solid members still needs a shape to be in the world. FilterSideOf calls such a
  // body invalid, so the placeholder meets nothing.
  btCollisionShape* shape =
      b.members.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : compound.get();
  body.setCollisionShape(shape);

  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks a massless body still; a kinematic one is moved and must stay listed as such.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    // Drops any velocity left over from when the body was dynamic.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(b.mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(b.mass, inertia);
    // The forced call is needed, since setActivationState does not leave DISABLE_DEACTIVATION.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  body.updateInertiaTensor();

  // A fast fall must not pass through thin ground between two steps.
  btScalar ccd = 0;
  if (!b.members.empty()) {
    btVector3 low, high;
    compound->getAabb(btTransform::getIdentity(), low, high);
    btVector3 size = high - low;
    // The thinnest side sets the limits: a compound of 2 by 0.5 by 1 gives 0.5, so a threshold of
    // 0.25 and a swept radius of 0.2. Without members it stays 0, which turns the sweep off.
    ccd = std::min({size.x(), size.y(), size.z()});
  }
  body.setCcdMotionThreshold(ccd * 0.5f);
  body.setCcdSweptSphereRadius(ccd * 0.4f);

  // The old compound goes first and the retired shapes after it, as it still pointed at them.
  b.compound = std::move(compound);
  b.retired.clear();
  dynamics->addRigidBody(&body, kMoverGroup, -1);
  b.rebuild = false;
  b.dropPairs = false;
}

// Works in two passes: touching pairs find bodies whose support has gone, even if it is now far
// away, and boxes find bodies that something has been put into. Relies on the moved flags from
// Refresh, so it must run before PlaceStillCollidersNearBodies clears them.
void PhysicsWorld::Impl::WakeSleepersOnMovedColliders() {
  // Bullet does not wake a body when what it rests on is teleported away from under it, or
  // when something is teleported into it.
  bool anyMoved = std::any_of(colliders.begin(), colliders.end(), [](const ColliderRecord& r) {
    // Members are left out because SyncBody already wakes a body that is teleported.
    return r.present && !r.member && r.moved;
  });
  if (!anyMoved) return;
  auto sleeping = [&](int bodySlot) {
    if (bodySlot < 0) return false;
    const BodyRecord& b = bodies[static_cast<std::size_t>(bodySlot)];
    return !b.kinematic && b.body->getActivationState() == ISLAND_SLEEPING;
  };
  auto moved = [&](int slot) {
    const ColliderRecord& r = colliders[static_cast<std::size_t>(slot)];
    return r.present && !r.member && r.moved;
  };
  for (const auto& [key, pair] : touching) {
    int low = colliders[static_cast<std::size_t>(pair.lowSlot)].body;
    int high = colliders[static_cast<std::size_t>(pair.highSlot)].body;
    // Differing bodies are required so that a rider does not wake the body it rides on. A side
    // without a body is -1, which sleeping answers with false.
    if (moved(pair.lowSlot) && high != low && sleeping(high)) {
      bodies[static_cast<std::size_t>(high)].body->activate(true);
    }
    if (moved(pair.highSlot) && low != high && sleeping(low)) {
      bodies[static_cast<std::size_t>(low)].body->activate(true);
    }
  }
  for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
    BodyRecord& b = bodies[slot];
    if (b.rigidbody == nullptr || b.members.empty() || !sleeping(static_cast<int>(slot))) {
      continue;
    }
    // Starts from a real member's box, so the union needs no artificial extremes; the empty case
    // was skipped above.
    Aabb box = colliders[static_cast<std::size_t>(b.members.front())].bounds;
    for (int m : b.members) {
      const Aabb& part = colliders[static_cast<std::size_t>(m)].bounds;
      box.min = {std::min(box.min.x, part.min.x), std::min(box.min.y, part.min.y),
                 std::min(box.min.z, part.min.z)};
      box.max = {std::max(box.max.x, part.max.x), std::max(box.max.y, part.max.y),
                 std::max(box.max.z, part.max.z)};
    }
    Vector3 margin{kKeepDistance, kKeepDistance, kKeepDistance};
    box = {box.min - margin, box.max + margin};
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      const ColliderRecord& r = colliders[i];
      // The body's own riders move along with it and are no reason to wake it.
      if (moved(static_cast<int>(i)) && r.body != static_cast<int>(slot) &&
          box.Overlaps(r.bounds)) {
        b.body->activate(true);
        break;
      }
    }
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (BodyRecord& b : bodies) {
    // Kinematic bodies are driven by the scene, so nothing is written back for them.
    if (b.rigidbody == nullptr || b.kinematic) continue;
    const Rigidbody& settings = *b.rigidbody;
    btRigidBody& body = *b.body;
    btTransform t = body.getWorldTransform();

    // Frozen axes keep what they had; Bullet's factors already stop most of the drift.
    btVector3 origin = t.getOrigin();
    const btVector3& was = b.before.getOrigin();
    btVector3 velocity = body.getLinearVelocity();
    bool frozen = false;
    // With Y frozen, a body that went from (2, 5, 1) to (3, 4.98, 1) ends at (3, 5, 1), with its Y
    // velocity cleared.
    auto hold = [&](bool freeze, int axis) {
      if (!freeze) return;
      origin[axis] = was[axis];
      velocity[axis] = 0;
      frozen = true;
    };
    hold(settings.freezePositionX, 0);
    hold(settings.freezePositionY, 1);
    hold(settings.freezePositionZ, 2);
    t.setOrigin(origin);
    // The old rotation is restored only when all three axes are frozen; with one or two, the
    // angular factor alone does the holding.
    if (settings.freezeRotationX && settings.freezeRotationY && settings.freezeRotationZ) {
      t.setBasis(b.before.getBasis());
      body.setAngularVelocity(btVector3(0, 0, 0));
      frozen = true;
    }
    if (frozen) {
      // The corrected pose goes back into Bullet, or the next step would start from the drifted
      // one.
      body.setWorldTransform(t);
      body.setInterpolationWorldTransform(t);
      body.setLinearVelocity(velocity);
    }

    bool moved = !(origin == was);
    bool turned = !(t.getBasis() == b.before.getBasis());
    // A body that did not change leaves its scene object untouched.
    if (!moved && !turned) continue;
    SceneObject& object = const_cast<SceneObject&>(*b.objectPtr);
    if (moved) object.SetPosition(FromBullet(origin));
    if (turned) object.SetRotation(FromBullet(t.getRotation()));
    // Read back from the object instead of storing Bullet's pose: passing through the object may
    // round the numbers, and SyncBody would take any difference from written for a teleport by the
    // game.
    b.written = WorldPlacement(object);
    Vector3 position = FromBullet(origin);
    Quaternion rotation = FromBullet(t.getRotation());
    // Members keep their pose within the body, so their world shapes follow from the new body pose
    // without a Refresh. Queries read these shapes and boxes.
    for (int m : b.members) {
      ColliderRecord& r = colliders[static_cast<std::size_t>(m)];
      r.world = Transformed(r.relative, position, rotation);
      r.bounds = r.world.Bounds();
    }
  }
  // Triggers riding on bodies follow them at once, for the queries of this frame.
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    const ColliderRecord& r = colliders[i];
    if (r.present && !r.member && r.body >= 0) Refresh(static_cast<int>(i));
  }
}

// Expects body, member, trigger, world and relative to be filled in already. A member waits for
// Rebuild to enter Bullet, a rider joins at once, and a still collider waits until
// PlaceStillCollidersNearBodies finds a body near it.
void PhysicsWorld::Impl::AddPresence(int slot) {
  ColliderRecord& r = colliders[static_cast<std::size_t>(slot)];
  r.present = true;
  r.childIndex = -1;
  r.bounds = r.world.Bounds();
  if (r.member) {
    r.shape = MakeShape(r.relative, slot);
    BodyRecord& b = bodies[static_cast<std::size_t>(r.body)];
    // Keeps members in serial order, whatever slots they hold: a collider with serial 6 goes
    // between serials 4 and 9.
    auto at = std::find_if(b.members.begin(), b.members.end(), [&](int m) {
      return colliders[static_cast<std::size_t>(m)].serial > r.serial;
    });
    b.members.insert(at, slot);
    b.rebuild = true;
    return;
  }
  r.shape = MakeShape(r.world, slot);
  r.stale = true;
  r.own = std::make_unique<btCollisionObject>();
  r.own->setCollisionShape(r.shape.get());
  // These two indices are how FilterSideOf and ColliderAt get from a Bullet object back to its
  // record.
  r.own->setUserIndex(slot);
  r.own->setUserIndex2(kColliderKind);
  r.own->setFriction(kSurfaceFriction);
  r.own->setRestitution(0);
  r.own->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                           (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // A still collider sleeps (Bullet then leaves its box alone); one riding a body is awake,
  // so that it meets sleeping triggers too.
  r.own->forceActivationState(r.body >= 0 ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (r.body >= 0) {
    bodies[static_cast<std::size_t>(r.body)].riders.push_back(slot);
    JoinBullet(r);
  }
}

void PhysicsWorld::Impl::RemovePresence(int slot) {
  ColliderRecord& r = colliders[static_cast<std::size_t>(slot)];
  if (!r.present) return;
  if (r.member) {
    BodyRecord& b = bodies[static_cast<std::size_t>(r.body)];
    std::erase(b.members, slot);
    // The compound still holds the shape until it is rebuilt.
    b.retired.push_back(std::move(r.shape));
    b.rebuild = true;
  } else {
    // The order follows who points at whom: the world at the object, the object at the shape. Each
    // must be let go before what it points at is destroyed.
    if (r.inBullet) LeaveBullet(r);
    if (r.body >= 0) std::erase(bodies[static_cast<std::size_t>(r.body)].riders, slot);
    r.own.reset();
    r.shape.reset();
  }
  r.present = false;
  r.childIndex = -1;
}

// Uses only kind, sizes and axis; the pose is given separately, through the child transform or the
// object's own transform.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const PlacedShape& s, int slot) {
  std::unique_ptr<btCollisionShape> shape;
  switch (s.kind) {
    case ShapeKind::box: {
      // Half sizes of (1, 0, 1) become (1, 0.0005, 1).
      btVector3 half(std::max(s.halfExtents.x, kThinnest), std::max(s.halfExtents.y, kThinnest),
                     std::max(s.halfExtents.z, kThinnest));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; it must not be thicker than the box.
      box->setMargin(std::min(box->getMargin(), half[half.minAxis()] * 0.5f));
      shape = std::move(box);
      break;
    }
    case ShapeKind::sphere:
      shape = std::make_unique<btSphereShape>(std::max(s.radius, kThinnest));
      break;
    case ShapeKind::capsule: {
      btScalar radius = std::max(s.radius, kThinnest);
      // Bullet's capsule length leaves out the round ends: a half segment of 0.5 with radius 0.3
      // gives length 1 and a total height of 1.6.
      btScalar length = 2 * s.halfSegment;
      if (s.axis == 0) {
        shape = std::make_unique<btCapsuleShapeX>(radius, length);
      } else if (s.axis == 2) {
        shape = std::make_unique<btCapsuleShapeZ>(radius, length);
      } else {
        shape = std::make_unique<btCapsuleShape>(radius, length);
      }
      break;
    }
  }
  shape->setUserPointer(this);
  shape->setUserIndex(slot);
  return shape;
}

// Keeps in Bullet only those still colliders that a body could reach, by testing their boxes
// against a widened box around each body's members and riders. Bodies with neither add no box.
void PhysicsWorld::Impl::PlaceStillCollidersNearBodies(float stepTime) {
  // Near enough to be met this step, with room to spare for the body's own motion.
  constexpr float kNear = 1.0f;
  nearBoxes.clear();
  wideBoxes.clear();
  float fall = std::sqrt(Dot(gravity, gravity)) * stepTime * stepTime;
  for (const BodyRecord& b : bodies) {
    if (b.rigidbody == nullptr || (b.members.empty() && b.riders.empty())) continue;
    Aabb box = colliders[static_cast<std::size_t>(b.members.empty() ? b.riders.front()
                                                                    : b.members.front())]
                   .bounds;
    for (const std::vector<int>* parts : {&b.members, &b.riders}) {
      for (int m : *parts) {
        const Aabb& part = colliders[static_cast<std::size_t>(m)].bounds;
        box.min = {std::min(box.min.x, part.min.x), std::min(box.min.y, part.min.y),
                   std::min(box.min.z, part.min.z)};
        box.max = {std::max(box.max.x, part.max.x), std::max(box.max.y, part.max.y),
                   std::max(box.max.z, part.max.z)};
      }
    }
    // At speed 5, gravity 10 and a step of 0.02 this is 1 + 0.1 + 0.004 = 1.104.
    float reach = kNear + b.body->getLinearVelocity().length() * stepTime + fall;
    Vector3 r{reach, reach, reach};
    nearBoxes.push_back({box.min - r, box.max + r});
    // Leaving takes one unit more than joining, 2.104 against 1.104 in that case, so a collider at
    // the edge does not go in and out at every step.
    Vector3 wide{reach + kNear, reach + kNear, reach + kNear};
    wideBoxes.push_back({box.min - wide, box.max + wide});
  }
  contactSlots.clear();
  for (const auto& [key, pair] : touching) {
    contactSlots.push_back(pair.lowSlot);
    contactSlots.push_back(pair.highSlot);
  }
  auto meets = [](const std::vector<Aabb>& boxes, const Aabb& bounds) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const Aabb& box) { return box.Overlaps(bounds); });
  };

  for (std::size_t i = 0; i < colliders.size(); ++i) {
    ColliderRecord& r = colliders[i];
    r.moved = false;  // used up by the wake-up before this
    if (!r.present || r.member || r.body >= 0) continue;
    if (!r.inBullet) {
      if (meets(nearBoxes, r.bounds)) JoinBullet(r);
      continue;
    }
    // It leaves only well away, and never in the middle of a contact.
    bool touchingOne = std::find(contactSlots.begin(), contactSlots.end(), static_cast<int>(i)) !=
                       contactSlots.end();
    if (!touchingOne && !meets(wideBoxes, r.bounds)) {
      LeaveBullet(r);
    } else if (r.stale) {
      // Only a collider that Bullet holds is placed here; one outside stays stale until JoinBullet
      // gives it its transform.
      PlaceOwnObject(r);
    }
  }
}

void PhysicsWorld::Impl::JoinBullet(ColliderRecord& r) {
  btTransform t = ToBullet(r.world.centre, r.world.rotation);
  // The transform comes before the add, because Bullet works out the object's first broadphase box
  // from it.
  r.own->setWorldTransform(t);
  r.own->setInterpolationWorldTransform(t);
  dynamics->addCollisionObject(r.own.get(), r.body >= 0 ? kMoverGroup : kStillGroup, -1);
  r.inBullet = true;
  r.stale = false;
}

// The object and its shape stay with the record, so the collider can join again without making
// them anew.
void PhysicsWorld::Impl::LeaveBullet(ColliderRecord& r) {
  dynamics->removeCollisionObject(r.own.get());
  r.inBullet = false;
}

// The object must be in Bullet, since setAabb needs its broadphase handle. Riders join as soon as
// they are present, and still colliders come here only when inBullet is set.
void PhysicsWorld::Impl::PlaceOwnObject(ColliderRecord& r) {
  // A teleport: no velocity is made up from the jump, so nothing resting on it is carried.
  btTransform t = ToBullet(r.world.centre, r.world.rotation);
  r.own->setWorldTransform(t);
  r.own->setInterpolationWorldTransform(t);
  // The exact box, widened as Bullet widens its own, without Bullet working it out again.
  r.bounds = r.world.Bounds();
  r.stale = false;
  btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  broadphase->setAabb(r.own->getBroadphaseHandle(), ToBullet(r.bounds.min) - pad,
                      ToBullet(r.bounds.max) + pad, dispatcher.get());
}

}  // namespace tramvolta::platform
