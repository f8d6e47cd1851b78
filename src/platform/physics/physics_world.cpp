#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace tramvolta::platform {

namespace {

std::size_t IndexOf(const SceneObject& object, const Behaviour& behaviour) {
  const auto& list = object.Behaviours();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &behaviour) return i;
  }
  return list.size();
}

}  // namespace

// ---------------------------------------------------------------- the inside

bool PhysicsWorld::Impl::ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* impl = static_cast<const Impl*>(a->getUserPointer());
  if (impl == nullptr || impl != b->getUserPointer()) return true;
  int slotA = a->getUserIndex();
  int slotB = b->getUserIndex();
  if (slotA < 0 || slotB < 0) return true;
  return impl->LayersMeet(impl->colliders[static_cast<std::size_t>(slotA)].layer,
                          impl->colliders[static_cast<std::size_t>(slotB)].layer);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : owner(owner) {
  meets.fill(kAllLayers);
  // Bullet's pools start filled (4 MB at its default of 4096 contacts); a scene here has a few
  // hundred touching pairs at most, and past the pool Bullet allocates one by one.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 512;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  configuration = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  broadphase = std::make_unique<MoverBroadphase>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                       solver.get(), configuration.get());
  // Still colliders sleep as far as Bullet knows; the sync updates the boxes of those it moves.
  dynamics->setForceUpdateAllAabbs(false);
  // Bullet's hooks are process-wide; the function finds its world through the shapes.
  gCompoundChildShapePairCallback = &ChildShapesMeet;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world reads its objects when it goes, so they leave it first.
  for (ColliderRecord& r : colliders) {
    if (r.inBullet) dynamics->removeCollisionObject(r.own.get());
  }
  for (BodyRecord& b : bodies) {
    if (b.body && b.body->getBroadphaseHandle() != nullptr) dynamics->removeRigidBody(b.body.get());
  }
  colliders.clear();
  bodies.clear();
  dynamics.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  configuration.reset();
}

int PhysicsWorld::Impl::NewColliderSlot() {
  ++colliderCount;
  if (!freeColliders.empty()) {
    int slot = freeColliders.back();
    freeColliders.pop_back();
    return slot;
  }
  colliders.emplace_back();
  return static_cast<int>(colliders.size() - 1);
}

int PhysicsWorld::Impl::NewBodySlot() {
  ++bodyCount;
  if (!freeBodies.empty()) {
    int slot = freeBodies.back();
    freeBodies.pop_back();
    return slot;
  }
  bodies.emplace_back();
  return static_cast<int>(bodies.size() - 1);
}

int PhysicsWorld::Impl::FindBody(const SceneObject* object) const {
  for (const auto& [bodyObject, slot] : bodyObjects) {
    if (bodyObject == object) return slot;
  }
  return -1;
}

PhysicsWorld::Impl::Lineage PhysicsWorld::Impl::Trace(const SceneObject& object) {
  Lineage line;
  line.world = WorldPlacement(object);
  if (bodyObjects.empty()) return line;
  // The nearest body on the object or above it, and the objects from there down.
  chain.clear();
  for (const SceneObject* o = &object; o != nullptr && line.body < 0; o = o->Parent()) {
    chain.push_back(o);
    line.body = FindBody(o);
  }
  if (line.body >= 0) {
    // The body's frame has its position and rotation but not its scale, which its shapes take.
    WorldPose inBody{{}, Quaternion::Identity(), chain.back()->LossyScale()};
    for (std::size_t i = chain.size() - 1; i-- > 0;)
      inBody = PlaceChild(inBody, *chain[i]);
    line.inBody = inBody;
  }
  return line;
}

WorldPose PhysicsWorld::Impl::WorldPlacement(const SceneObject& object) {
  // The object keeps its world values until it or something above it moves.
  return {object.Position(), object.Rotation(), object.LossyScale()};
}

Collider* ColliderRef::Get() const {
  SceneObject* o = object.Get();
  if (o == nullptr || index >= o->Behaviours().size()) return nullptr;
  return dynamic_cast<Collider*>(o->Behaviours()[index].get());
}

// ---------------------------------------------------------------- the service

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<Impl>(*this)), link_(world.Provide(*this)) {
  link_.AddTurn(Phase::fixedSteps, "physics",
                [this] { PhysicsStep(world_.GetTime().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
  // Behaviours that outlive this world keep their settings and take no further part.
  for (ColliderRecord& r : impl_->colliders) {
    if (r.collider != nullptr) r.collider->link_.value = {};
  }
  for (BodyRecord& b : impl_->bodies) {
    if (b.rigidbody == nullptr) continue;
    b.rigidbody->motion_.value = {FromBullet(b.body->getLinearVelocity()),
                                  FromBullet(b.body->getAngularVelocity()),
                                  b.body->getActivationState() == ISLAND_SLEEPING};
    b.rigidbody->link_.value = {};
  }
}

Vector3 PhysicsWorld::Gravity() const {
  return impl_->gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  impl_->gravity = gravity;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
  auto valid = [](int l) { return l >= 0 && l < World::kLayerCount; };
  if (!valid(layerA) || !valid(layerB)) {
    Log::Warning("physics: no layer pair " + std::to_string(layerA) + ", " +
                 std::to_string(layerB) + " (layers are 0 to 31)");
    return;
  }
  auto set = [&](int a, int b) {
    LayerMask bit = LayerBit(b);
    impl_->meets[static_cast<std::size_t>(a)] =
        collide ? impl_->meets[static_cast<std::size_t>(a)] | bit
                : impl_->meets[static_cast<std::size_t>(a)] & ~bit;
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Pairs of whole objects are filtered again every step; those inside a body are not.
  for (BodyRecord& b : impl_->bodies) {
    if (b.rigidbody != nullptr) b.dropPairs = true;
  }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= World::kLayerCount || layerB < 0 || layerB >= World::kLayerCount) {
    return false;
  }
  return impl_->LayersMeet(layerA, layerB);
}

LayerMask PhysicsWorld::MaskOf(std::initializer_list<std::string_view> layerNames) const {
  LayerMask mask = 0;
  for (std::string_view name : layerNames) {
    int layer = world_.NameToLayer(name);
    if (layer < 0) {
      Log::Warning("physics: no layer is named \"" + std::string(name) + "\"");
      continue;
    }
    mask |= LayerBit(layer);
  }
  return mask;
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}

std::size_t PhysicsWorld::ColliderCount() const {
  return impl_->colliderCount;
}

std::size_t PhysicsWorld::BodyCount() const {
  return impl_->bodyCount;
}

void PhysicsWorld::PhysicsStep(float fixedDeltaTime) {
  Impl& m = *impl_;
  m.Sync();
  m.WakeSleepersOnMovedColliders();
  m.PlaceStillCollidersNearBodies(fixedDeltaTime);
  for (BodyRecord& b : m.bodies) {
    if (b.rigidbody != nullptr) b.before = b.body->getWorldTransform();
  }
  if (fixedDeltaTime > 0) {
    m.dynamics->stepSimulation(fixedDeltaTime, 0, fixedDeltaTime);
    // Bullet finds contacts before it moves the bodies; a body that then slides along a face
    // (a hero falling past a wall it was pushed into) loses its points to the move, and the
    // touch would never be seen. Looking again where the bodies are now keeps it.
    m.dynamics->performDiscreteCollisionDetection();
  }
  m.WriteBack();
  ++m.steps;
  m.syncedSteps = m.steps;
  m.syncedFrame = world_.GetTime().frameCount;
  m.CollectContacts();
  m.DeliverQueue();
}

// ---------------------------------------------------------------- joining and leaving

void PhysicsWorld::Attach(Collider& collider) {
  if (collider.link_.value.physics != nullptr) return;
  Impl& m = *impl_;
  int slot = m.NewColliderSlot();
  ColliderRecord& r = m.colliders[static_cast<std::size_t>(slot)];
  r.collider = &collider;
  r.serial = m.nextSerial++;
  r.object = collider.Object().Handle();
  r.behaviourIndex = IndexOf(collider.Object(), collider);
  collider.link_.value = {this, slot};
  m.Refresh(slot);
}

void PhysicsWorld::Detach(Collider& collider, Leaving how) {
  PhysicsLink& link = collider.link_.value;
  if (link.physics != this) return;
  Impl& m = *impl_;
  int slot = link.slot;
  m.EndPairsOf(slot, how == Leaving::hooks);
  m.RemovePresence(slot);
  m.colliders[static_cast<std::size_t>(slot)] = ColliderRecord{};
  m.freeColliders.push_back(slot);
  --m.colliderCount;
  link = {};
}

void PhysicsWorld::Attach(Rigidbody& rigidbody) {
  if (rigidbody.link_.value.physics != nullptr) return;
  Impl& m = *impl_;
  int slot = m.NewBodySlot();
  BodyRecord& b = m.bodies[static_cast<std::size_t>(slot)];
  b.rigidbody = &rigidbody;
  b.serial = m.nextSerial++;
  b.object = rigidbody.Object().Handle();
  b.objectPtr = &rigidbody.Object();
  b.kinematic = rigidbody.isKinematic;
  b.mass = rigidbody.mass;

  b.placeholder = std::make_unique<btSphereShape>(btScalar(0.01));
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.placeholder.get(),
                                                btVector3(1, 1, 1));
  info.m_friction = kSurfaceFriction;
  info.m_restitution = 0;
  info.m_angularDamping = 0.05f;
  // Still speeds this low for two seconds put a body to sleep.
  info.m_linearSleepingThreshold = 0.1f;
  info.m_angularSleepingThreshold = 0.1f;
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(slot);
  b.body->setUserIndex2(kBodyKind);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);

  WorldPose p = m.WorldPlacement(rigidbody.Object());
  if (!p.IsFinite()) p = WorldPose{};
  btTransform t = ToBullet(p.position, p.rotation);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.written = p;
  b.before = t;
  m.bodyObjects.emplace_back(b.objectPtr, slot);
  rigidbody.link_.value = {this, slot};
  m.SyncBody(slot);

  const Rigidbody::Motion& motion = rigidbody.motion_.value;
  if (!b.kinematic) {
    b.body->setLinearVelocity(ToBullet(motion.velocity));
    b.body->setAngularVelocity(ToBullet(motion.angularVelocity));
  }
  if (motion.sleeping) b.body->setActivationState(ISLAND_SLEEPING);
  // Its colliders join it at the next sync, which finds the body above them.
  m.syncedFrame = ~std::uint64_t{0};
}

void PhysicsWorld::Detach(Rigidbody& rigidbody, Leaving how) {
  PhysicsLink& link = rigidbody.link_.value;
  if (link.physics != this) return;
  Impl& m = *impl_;
  int slot = link.slot;
  BodyRecord& b = m.bodies[static_cast<std::size_t>(slot)];
  std::erase_if(m.bodyObjects, [&](const auto& entry) { return entry.second == slot; });
  if (b.body->getBroadphaseHandle() != nullptr) m.dynamics->removeRigidBody(b.body.get());
  rigidbody.motion_.value = {FromBullet(b.body->getLinearVelocity()),
                             FromBullet(b.body->getAngularVelocity()),
                             b.body->getActivationState() == ISLAND_SLEEPING};

  // Its colliders stay; they become still, or move with a body further up.
  for (std::size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderRecord& r = m.colliders[i];
    if (r.collider == nullptr || r.body != slot) continue;
    int colliderSlot = static_cast<int>(i);
    m.RemovePresence(colliderSlot);
    r.body = -1;
    r.member = false;
    // In a teardown the scene may be half gone: the collider waits for its own removal.
    if (how == Leaving::hooks) m.Refresh(colliderSlot);
  }
  m.bodies[static_cast<std::size_t>(slot)] = BodyRecord{};
  m.freeBodies.push_back(slot);
  --m.bodyCount;
  link = {};
}

// ---------------------------------------------------------------- what Rigidbody asks

Vector3 PhysicsWorld::BodyVelocity(int slot) const {
  return FromBullet(impl_->bodies[static_cast<std::size_t>(slot)].body->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(int slot, const Vector3& velocity) {
  btRigidBody& body = *impl_->bodies[static_cast<std::size_t>(slot)].body;
  if (body.isKinematicObject()) return;  // its motion comes from its transform
  body.setLinearVelocity(ToBullet(velocity));
  body.activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(int slot) const {
  return FromBullet(impl_->bodies[static_cast<std::size_t>(slot)].body->getAngularVelocity());
}

void PhysicsWorld::SetBodyAngularVelocity(int slot, const Vector3& velocity) {
  btRigidBody& body = *impl_->bodies[static_cast<std::size_t>(slot)].body;
  if (body.isKinematicObject()) return;
  body.setAngularVelocity(ToBullet(velocity));
  body.activate(true);
}

void PhysicsWorld::AddBodyVelocityChange(int slot, const Vector3& change) {
  const BodyRecord& b = impl_->bodies[static_cast<std::size_t>(slot)];
  btRigidBody& body = *b.body;
  if (body.isKinematicObject()) return;
  // A frozen axis takes no share of the change.
  const Rigidbody& settings = *b.rigidbody;
  Vector3 share{settings.freezePositionX ? 0 : change.x, settings.freezePositionY ? 0 : change.y,
                settings.freezePositionZ ? 0 : change.z};
  body.setLinearVelocity(body.getLinearVelocity() + ToBullet(share));
  body.activate(true);
}

void PhysicsWorld::SetBodySleeping(int slot, bool sleeping) {
  btRigidBody& body = *impl_->bodies[static_cast<std::size_t>(slot)].body;
  if (sleeping) {
    body.setActivationState(ISLAND_SLEEPING);  // a kinematic body never sleeps
  } else {
    body.activate(true);
  }
}

bool PhysicsWorld::BodySleeping(int slot) const {
  return impl_->bodies[static_cast<std::size_t>(slot)].body->getActivationState() ==
         ISLAND_SLEEPING;
}

Rigidbody* PhysicsWorld::BodyOf(int colliderSlot) const {
  int body = impl_->colliders[static_cast<std::size_t>(colliderSlot)].body;
  return body >= 0 ? impl_->bodies[static_cast<std::size_t>(body)].rigidbody : nullptr;
}

}  // namespace tramvolta::platform
