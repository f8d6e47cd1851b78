// The inside of PhysicsWorld, shared by its source files: one record per collider and per
// body taking part, the Bullet world they live in, the contacts of the latest step and the
// queue of events waiting for delivery.
//
// A still collider is in Bullet's world only while it is near a body: the rest of the scene
// is of no interest to Bullet, and queries read the records, never Bullet.
//
// Bullet objects and the scene meet only through records: a Bullet object names its record
// by slot (user index) and kind (user index 2), never by pointer, so that a record can move
// in its vector and a stale object is caught rather than followed.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/mover_broadphase.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shape_geometry.h"

namespace tramvolta::platform {

inline constexpr int kColliderKind = 1;  // a Bullet object of a collider of its own
inline constexpr int kBodyKind = 2;      // a Bullet rigid body

// A contact begins when two shapes come this close (or closer) and lasts while they stay
// within twice that, so that a body resting on the ground does not flicker in and out.
inline constexpr float kTouchDistance = 0.01f;
inline constexpr float kKeepDistance = 0.02f;
// Bullet multiplies the frictions of the two surfaces: this gives 0.6 between two of ours.
inline constexpr float kSurfaceFriction = 0.7745967f;

struct ColliderRecord {
  Collider* collider = nullptr;  // null: a free slot
  std::uint64_t serial = 0;      // when it joined: the order of events and query results
  ObjectHandle object;
  std::size_t behaviourIndex = 0;  // its place among its object's behaviours

  bool present = false;  // has its Bullet part (a compound child or an object of its own)
  int body = -1;         // the body it moves with
  bool member = false;   // a child shape of that body's compound (else an object of its own)
  bool trigger = false;
  int layer = 0;
  PlacedShape world;     // in the world, for queries
  PlacedShape relative;  // members: in the body's own frame
  Aabb bounds;
  bool moved = false;     // its own object was moved since the latest step
  bool inBullet = false;  // its own object is in Bullet's world (riders always, still ones
                          // only while near a body)
  bool stale = false;     // its own object is not where the record says yet
  bool warned = false;

  int childIndex = -1;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> own;
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;  // null: a free slot
  std::uint64_t serial = 0;
  ObjectHandle object;
  const SceneObject* objectPtr = nullptr;  // for the lookup of bodies above a collider

  std::unique_ptr<btSphereShape> placeholder;  // the shape while it has no collider
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // until the compound is rebuilt
  std::unique_ptr<btRigidBody> body;
  std::vector<int> members;  // collider slots, in the order they joined
  std::vector<int> riders;   // triggers riding on it, objects of their own
  LayerMask layers = 0;      // of its members

  bool kinematic = false;
  float mass = 1;
  bool rebuild = true;     // members or kind changed: a new compound, re-added to Bullet
  bool dropPairs = false;  // a member's layer changed: Bullet's pairs must be made afresh
  bool warned = false;
  WorldPose written;  // its object's placement after the latest write-back
  btTransform before = btTransform::getIdentity();  // its pose as the step began
};

struct PairKey {
  std::uint64_t low = 0;  // serials of the two colliders, the older first
  std::uint64_t high = 0;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct PairState {
  int lowSlot = -1;
  int highSlot = -1;
  bool trigger = false;
  bool announced = false;  // its beginning has been delivered
};

// Pairs in key order, in a vector that every step refills without giving its memory back.
using PairList = std::vector<std::pair<PairKey, PairState>>;

// A point of contact between two colliders, as a step's manifolds report it.
struct TouchPoint {
  PairKey key;
  int lowSlot = -1;
  int highSlot = -1;
  Vector3 at;
  float distance = 0;
  std::uint32_t order = 0;  // among the step's points, so that sorting keeps Bullet's order
};

// A weak reference to a collider: behaviours are never taken off an object, so its object
// and its index there name it for as long as the object lives.
struct ColliderRef {
  ObjectHandle object;
  std::size_t index = 0;
  Collider* Get() const;
};

struct EventSide {
  int slot = -1;  // its record, while that still holds the same serial
  std::uint64_t serial = 0;
  ColliderRef collider;
  ObjectHandle object;
  ObjectHandle bodyObject;  // when its body sits on another object
  bool silent = false;      // the side that left: it hears nothing
};

struct PhysicsEvent {
  enum class Kind { begin, end, enter };
  Kind kind = Kind::begin;
  PairKey key;
  EventSide a;
  EventSide b;
  std::vector<Vector3> points;
};

// What a Bullet object is to the pair filter.
struct PairSide {
  bool valid = false;
  int body = -1;
  bool trigger = false;
  bool dynamic = false;
  LayerMask layers = 0;
};

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  // Records.
  int NewColliderSlot();
  int NewBodySlot();
  int FindBody(const SceneObject* object) const;
  // Where an object is, the nearest body on it or above it and its place in that body.
  struct Lineage {
    WorldPose world;
    int body = -1;
    WorldPose inBody;
  };
  Lineage Trace(const SceneObject& object);
  WorldPose WorldPlacement(const SceneObject& object);

  // Scene → Bullet (physics_sync.cpp).
  void EnsureSynced();
  void Sync();
  void Refresh(int slot);
  void SyncBody(int slot);
  void Rebuild(int slot);
  void WakeSleepersOnMovedColliders();
  void PlaceStillCollidersNearBodies(float stepTime);
  void JoinBullet(ColliderRecord& record);
  void LeaveBullet(ColliderRecord& record);
  void WriteBack();
  void AddPresence(int slot);
  void RemovePresence(int slot);
  std::unique_ptr<btCollisionShape> MakeShape(const PlacedShape& shape, int slot);
  void PlaceOwnObject(ColliderRecord& record);

  // Contacts and events (physics_contacts.cpp).
  void CollectContacts();
  void EndPairsOf(int slot, bool tell);
  void DeliverQueue();
  void Deliver(PhysicsEvent& event);
  EventSide EventSideOf(int slot) const;
  bool TakesPart(const EventSide& side) const;
  int ColliderAt(const btCollisionObject* object, int childIndex) const;

  // The pair filter.
  PairSide FilterSideOf(const btCollisionObject* object) const;
  bool Meet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) const;
  bool MasksMeet(LayerMask a, LayerMask b) const;
  bool LayersMeet(int a, int b) const { return (meets[Layer(a)] >> Layer(b)) & 1u; }
  // The child shapes of a body's compound have layers of their own (the objects they sit
  // on); Bullet asks here before it tests one of them against another shape.
  static bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b);
  static int Layer(int layer) { return layer >= 0 && layer < World::kLayerCount ? layer : 0; }

  struct Filter : btOverlapFilterCallback {
    explicit Filter(const Impl& impl) : impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      return impl.Meet(a, b);
    }
    const Impl& impl;
  };

  PhysicsWorld& owner;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<MoverBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  Filter filter{*this};

  Vector3 gravity = kDefaultGravity;
  std::array<LayerMask, World::kLayerCount> meets;  // bit b of meets[a]: a and b collide

  std::vector<ColliderRecord> colliders;
  std::vector<int> freeColliders;
  std::vector<BodyRecord> bodies;
  std::vector<int> freeBodies;
  std::vector<std::pair<const SceneObject*, int>> bodyObjects;  // live bodies by object
  std::uint64_t nextSerial = 1;
  std::size_t colliderCount = 0;
  std::size_t bodyCount = 0;

  PairList touching;  // contacts and trigger overlaps of the latest step
  PairState* FindTouching(const PairKey& key);
  // Scratch of CollectContacts, kept between steps for its memory.
  std::vector<TouchPoint> touchPoints;
  PairList nextTouching;
  std::vector<PhysicsEvent> ends, begins, entries;
  // Events waiting for delivery, from queueHead on: a list that keeps its memory, where a
  // hook may add events while the earlier ones are delivered.
  std::vector<PhysicsEvent> queue;
  std::size_t queueHead = 0;
  // Emptied point lists of delivered events, handed to new ones for their memory.
  std::vector<std::vector<Vector3>> spareLists;
  std::vector<const ColliderRecord*> overlapRecords;  // scratch for OverlapSphere

  std::uint64_t steps = 0;
  std::uint64_t syncedFrame = ~std::uint64_t{0};
  std::uint64_t syncedSteps = ~std::uint64_t{0};
  std::vector<const SceneObject*> chain;  // scratch for Trace
  std::vector<Aabb> nearBoxes;            // scratch for PlaceStillCollidersNearBodies
  std::vector<Aabb> wideBoxes;
  std::vector<int> contactSlots;
};

}  // namespace tramvolta::platform
