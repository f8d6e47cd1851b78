// The 2D physics service: the records that tie bodies and boxes to Box2D, and the step that
// reads the elements, steps Box2D and writes the elements back.
#include "platform/physics2d/physics_world_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/ui/behaviour_lookup.h"
#include "platform/ui/rect_transform.h"

namespace tramvolta::platform {

namespace {

constexpr float kMetresPerUnit = 1 / PhysicsWorld2D::kUnitsPerMetre;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinimumMass = 0.0001f;
// Box2D keeps polygons a skin apart (b2_polygonRadius each) and lets resting contacts sink one
// to three slops into the two skins. A box built the skin less one slop smaller on each side
// than its rectangle rests with the rectangles within one slop (half a unit) of touching.
constexpr float kSkinInset = b2_polygonRadius - b2_linearSlop;
// A box never gets thinner than this, so that a panel animated from zero scale still has a
// shape Box2D can handle.
constexpr float kMinimumHalfExtent = b2_linearSlop;
// Changes of a box's geometry below this (metres) keep the built box: the placement's rounding
// must not rebuild a resting box, which would drop its contacts and wake it.
constexpr float kGeometryTolerance = 1e-5f;

b2Vec2 ToMetres(const Vector2& v) {
  return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}

Vector2 ToUnits(const b2Vec2& v) {
  return {v.x * PhysicsWorld2D::kUnitsPerMetre, v.y * PhysicsWorld2D::kUnitsPerMetre};
}

b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::kinematicBody:
      return b2_kinematicBody;
    case RigidbodyType2D::staticBody:
      return b2_staticBody;
    case RigidbodyType2D::dynamicBody:
      break;
  }
  return b2_dynamicBody;
}

// Where an element is: its placement and its pivot in canvas units.
struct ElementPlace {
  Placement placement;
  Vector2 pivot;
};

ElementPlace PlaceOf(const SceneObject& object) {
  ElementPlace place{PlacementOf(object), {}};
  Vector2 share{0.5f, 0.5f};
  if (const RectTransform* rt = FindBehaviour<RectTransform>(object)) share = rt->pivot;
  const Rectangle& r = place.placement.rect;
  place.pivot =
      place.placement.toCanvas.Apply(Vector2{r.x + r.width * share.x, r.y + r.height * share.y});
  return place;
}

// Elements of different roots live in different canvases: they never meet.
std::uintptr_t RootKey(const SceneObject& object) {
  const SceneObject* o = &object;
  while (o->Parent() != nullptr)
    o = o->Parent();
  return reinterpret_cast<std::uintptr_t>(o);
}

class SameRootFilter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (a->GetBody()->GetUserData().pointer != b->GetBody()->GetUserData().pointer) return false;
    return b2ContactFilter::ShouldCollide(a, b);
  }
};

// Wakes the dynamic bodies whose boxes overlap the boxes queried.
class WakeOverlapping final : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    b2Body* body = fixture->GetBody();
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    return true;
  }
};

// A box in its body's frame, in metres, with its surface.
struct BoxShape {
  b2Vec2 centre{0, 0};
  b2Vec2 half{0, 0};
  float friction = 0;
  float restitution = 0;

  bool Near(const BoxShape& other) const {
    auto close = [](float a, float b) { return std::fabs(a - b) <= kGeometryTolerance; };
    return close(centre.x, other.centre.x) && close(centre.y, other.centre.y) &&
           close(half.x, other.half.x) && close(half.y, other.half.y) &&
           friction == other.friction && restitution == other.restitution;
  }
};

}  // namespace

struct PhysicsWorld2D::Impl {
  struct BodyRecord {
    Rigidbody2D* rigidbody = nullptr;  // null: a free slot
    b2Body* body = nullptr;            // made at the body's first step
    Vector2 lastPivot;                 // the element's pivot as last read or written
    b2Vec2 lastPosition{0, 0};         // the Box2D position as last read or written
    b2Vec2 pendingForce{0, 0};         // pushes given before the Box2D body was made
    b2Vec2 pendingImpulse{0, 0};
    float appliedMass = 0;
    bool massDirty = true;
    bool warned = false;
  };
  struct ColliderRecord {
    BoxCollider2D* collider = nullptr;  // null: a free slot
    int host = -1;                      // the body record carrying the box; -1 when still
    b2Body* stillBody = nullptr;        // a still box's own static body
    b2Fixture* fixture = nullptr;
    BoxShape shape;
    Vector2 lastPivot;
  };

  explicit Impl(World& w) : world(w), solver(ToMetres(kDefaultGravity)) {
    solver.SetContactFilter(&filter);
  }

  World& world;
  SameRootFilter filter;
  b2World solver;
  Vector2 gravity = kDefaultGravity;
  std::vector<BodyRecord> bodies;
  std::vector<ColliderRecord> colliders;
  std::vector<int> freeBodies;
  std::vector<int> freeColliders;
  std::size_t bodyCount = 0;
  std::size_t colliderCount = 0;

  BodyRecord& Body(int slot) { return bodies[static_cast<std::size_t>(slot)]; }
  const BodyRecord& Body(int slot) const { return bodies[static_cast<std::size_t>(slot)]; }

  void ReadBody(BodyRecord& r);
  void MakeBody(BodyRecord& r, const Vector2& pivot, std::uintptr_t root);
  void ApplySettings(BodyRecord& r, std::uintptr_t root);
  void ReadCollider(ColliderRecord& c, PhysicsWorld2D& self);
  void RemoveShape(ColliderRecord& c);
  void ApplyMass(BodyRecord& r);
  void WakeAround(b2Body& still);
  void WriteBack(BodyRecord& r);
  void DropBody(BodyRecord& r);
};

// ---------------------------------------------------------------- reading the elements

void PhysicsWorld2D::Impl::ReadBody(BodyRecord& r) {
  SceneObject& object = r.rigidbody->Object();
  if (object.IsDestroyPending()) {
    if (r.body != nullptr) r.body->SetEnabled(false);
    return;
  }
  if (FindBehaviour<RectTransform>(object) == nullptr) {
    if (!r.warned) {
      Log::Warning("2D physics: \"" + object.Name() +
                   "\" has a Rigidbody2D but no RectTransform; it takes no part");
      r.warned = true;
    }
    if (r.body != nullptr) r.body->SetEnabled(false);
    return;
  }
  Vector2 pivot = PlaceOf(object).pivot;
  std::uintptr_t root = RootKey(object);
  if (r.body == nullptr) {
    MakeBody(r, pivot, root);
  } else if (!(pivot == r.lastPivot)) {
    // Code moved the element: the body follows at once, as a teleport.
    r.body->SetTransform(ToMetres(pivot), r.body->GetAngle());
    r.body->SetAwake(true);
    r.lastPosition = r.body->GetPosition();
  }
  r.lastPivot = pivot;
  ApplySettings(r, root);
}

void PhysicsWorld2D::Impl::MakeBody(BodyRecord& r, const Vector2& pivot, std::uintptr_t root) {
  const Rigidbody2D& rb = *r.rigidbody;
  const Motion2D& motion = rb.motion_.value;
  b2BodyDef def;
  def.type = ToBox2D(rb.bodyType);
  def.position = ToMetres(pivot);
  def.linearVelocity = ToMetres(motion.velocity);
  def.angularVelocity = motion.angularVelocity;
  def.fixedRotation = rb.freezeRotation;
  def.awake = !motion.sleeping;
  def.enabled = rb.simulated;
  def.userData.pointer = root;
  r.body = solver.CreateBody(&def);
  r.lastPosition = r.body->GetPosition();
  r.massDirty = true;
  if (r.pendingForce.x != 0 || r.pendingForce.y != 0) {
    r.body->ApplyForceToCenter(r.pendingForce, true);
    r.pendingForce.SetZero();
  }
}

void PhysicsWorld2D::Impl::ApplySettings(BodyRecord& r, std::uintptr_t root) {
  const Rigidbody2D& rb = *r.rigidbody;
  b2Body& body = *r.body;
  b2BodyType type = ToBox2D(rb.bodyType);
  // Box2D works the mass out again from the shapes on each of these changes.
  if (body.GetType() != type) {
    body.SetType(type);
    r.massDirty = true;
  }
  if (body.IsFixedRotation() != rb.freezeRotation) {
    body.SetFixedRotation(rb.freezeRotation);
    r.massDirty = true;
  }
  if (r.appliedMass != rb.mass) r.massDirty = true;
  body.SetLinearDamping(std::max(rb.linearDrag, 0.0f));
  body.SetAngularDamping(std::max(rb.angularDrag, 0.0f));
  body.SetGravityScale(rb.gravityScale);
  if (body.IsEnabled() != rb.simulated) body.SetEnabled(rb.simulated);
  if (body.GetUserData().pointer != root) {
    // Moved to another canvas: its boxes must be filtered against their new neighbours.
    body.GetUserData().pointer = root;
    for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext())
      f->Refilter();
  }
}

void PhysicsWorld2D::Impl::ReadCollider(ColliderRecord& c, PhysicsWorld2D& self) {
  const BoxCollider2D& col = *c.collider;
  const SceneObject& object = col.Object();
  if (object.IsDestroyPending()) {
    RemoveShape(c);
    return;
  }
  // The nearest body on the object or above it carries the box, when it takes part.
  int host = -1;
  bool bodyFound = false;
  for (const SceneObject* o = &object; o != nullptr && !bodyFound; o = o->Parent()) {
    if (const Rigidbody2D* rb = FindBehaviour<Rigidbody2D>(*o)) {
      bodyFound = true;
      if (rb->link_.value.physics == &self) host = rb->link_.value.slot;
    }
  }
  if (host >= 0 && Body(host).body == nullptr) {
    // Its body takes no part this step (no RectTransform): neither does the box.
    RemoveShape(c);
    return;
  }

  ElementPlace place = PlaceOf(object);
  const LocalToCanvas& toCanvas = place.placement.toCanvas;
  Vector2 localCentre = place.placement.rect.Center();
  localCentre = {localCentre.x + col.offset.x, localCentre.y + col.offset.y};
  Vector2 centre = toCanvas.Apply(localCentre);
  Vector2 localSize = col.useElementSize ? place.placement.rect.Size() : col.size;
  Vector2 size{std::fabs(localSize.x * toCanvas.scale.x),
               std::fabs(localSize.y * toCanvas.scale.y)};

  b2Body* target = nullptr;
  Vector2 origin;
  if (host >= 0) {
    if (c.stillBody != nullptr || (c.fixture != nullptr && c.host != host)) RemoveShape(c);
    target = Body(host).body;
    origin = Body(host).lastPivot;
  } else {
    if (c.host >= 0) RemoveShape(c);
    std::uintptr_t root = RootKey(object);
    if (c.stillBody == nullptr) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = ToMetres(place.pivot);
      def.userData.pointer = root;
      c.stillBody = solver.CreateBody(&def);
    } else if (!(place.pivot == c.lastPivot)) {
      c.stillBody->SetTransform(ToMetres(place.pivot), 0);
      WakeAround(*c.stillBody);
    }
    if (c.stillBody->GetUserData().pointer != root) {
      c.stillBody->GetUserData().pointer = root;
      if (c.fixture != nullptr) c.fixture->Refilter();
    }
    c.lastPivot = place.pivot;
    target = c.stillBody;
    origin = place.pivot;
  }

  BoxShape shape;
  shape.centre = ToMetres({centre.x - origin.x, centre.y - origin.y});
  b2Vec2 half = ToMetres({size.x / 2, size.y / 2});
  shape.half = {std::max(half.x - kSkinInset, kMinimumHalfExtent),
                std::max(half.y - kSkinInset, kMinimumHalfExtent)};
  shape.friction = std::max(col.friction, 0.0f);
  shape.restitution = std::clamp(col.bounciness, 0.0f, 1.0f);
  if (c.fixture != nullptr && c.shape.Near(shape)) return;

  if (c.fixture != nullptr) target->DestroyFixture(c.fixture);
  b2PolygonShape box;
  box.SetAsBox(shape.half.x, shape.half.y, shape.centre, 0);
  b2FixtureDef def;
  def.shape = &box;
  def.density = 0;  // the body's mass is the game's number, spread over its boxes
  def.friction = shape.friction;
  def.restitution = shape.restitution;
  c.fixture = target->CreateFixture(&def);
  c.shape = shape;
  c.host = host;
  if (host >= 0) {
    Body(host).massDirty = true;
    target->SetAwake(true);
  } else {
    WakeAround(*target);
  }
}

// Box2D leaves a sleeping body asleep when a still box moves or grows into it, or away from
// under it: the bodies it touched and those it now overlaps are woken.
void PhysicsWorld2D::Impl::WakeAround(b2Body& still) {
  for (b2ContactEdge* edge = still.GetContactList(); edge != nullptr; edge = edge->next)
    edge->other->SetAwake(true);
  WakeOverlapping wake;
  for (b2Fixture* f = still.GetFixtureList(); f != nullptr; f = f->GetNext())
    solver.QueryAABB(&wake, f->GetAABB(0));
}

void PhysicsWorld2D::Impl::RemoveShape(ColliderRecord& c) {
  if (c.stillBody != nullptr) {
    solver.DestroyBody(c.stillBody);  // takes its box along
    c.stillBody = nullptr;
  } else if (c.fixture != nullptr) {
    BodyRecord& host = Body(c.host);
    host.body->DestroyFixture(c.fixture);
    host.massDirty = true;
  }
  c.fixture = nullptr;
  c.host = -1;
}

void PhysicsWorld2D::Impl::ApplyMass(BodyRecord& r) {
  if (r.body == nullptr || !r.massDirty) return;
  b2Body& body = *r.body;
  float mass = std::max(r.rigidbody->mass, kMinimumMass);
  // The boxes share the mass by area: its centre and its turning inertia come from them.
  b2MassData total{0, {0, 0}, 0};
  for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    b2MassData part;
    f->GetShape()->ComputeMass(&part, 1);
    total.mass += part.mass;
    total.center += part.mass * part.center;
    total.I += part.I;
  }
  b2MassData data{mass, {0, 0}, 0};
  if (total.mass > 0) {
    data.center = (1 / total.mass) * total.center;
    data.I = total.I * (mass / total.mass);
  }
  body.SetMassData(&data);
  r.appliedMass = r.rigidbody->mass;
  r.massDirty = false;
  if (r.pendingImpulse.x != 0 || r.pendingImpulse.y != 0) {
    body.ApplyLinearImpulseToCenter(r.pendingImpulse, true);
    r.pendingImpulse.SetZero();
  }
}

// ---------------------------------------------------------------- writing them back

void PhysicsWorld2D::Impl::WriteBack(BodyRecord& r) {
  if (r.body == nullptr || !r.body->IsEnabled() || r.body->GetType() == b2_staticBody) return;
  b2Vec2 position = r.body->GetPosition();
  if (position == r.lastPosition) return;
  SceneObject& object = r.rigidbody->Object();
  auto* rt = FindBehaviour<RectTransform>(object);
  if (rt == nullptr || object.IsDestroyPending()) return;
  ElementPlace place = PlaceOf(object);
  // The body's move in canvas units, taken back into the parent's units the anchored
  // position is given in.
  Vector2 target = ToUnits(position);
  const Vector2& scale = place.placement.parentToCanvas.scale;
  // An axis the body did not move along is left alone, so that rounding does not creep in.
  if (scale.x != 0 && position.x != r.lastPosition.x)
    rt->anchoredPosition.x += (target.x - place.pivot.x) / scale.x;
  if (scale.y != 0 && position.y != r.lastPosition.y)
    rt->anchoredPosition.y += (target.y - place.pivot.y) / scale.y;
  r.lastPosition = position;
  r.lastPivot = PlaceOf(object).pivot;
}

void PhysicsWorld2D::Impl::DropBody(BodyRecord& r) {
  // Boxes riding the body go with it; they are built again on whatever carries them next.
  for (ColliderRecord& c : colliders) {
    if (c.collider != nullptr && c.host >= 0 && &Body(c.host) == &r) {
      c.fixture = nullptr;
      c.host = -1;
    }
  }
  if (r.body != nullptr) solver.DestroyBody(r.body);
  r.body = nullptr;
}

// ---------------------------------------------------------------- the service

PhysicsWorld2D::PhysicsWorld2D(World& world)
    : impl_(std::make_unique<Impl>(world)), link_(world.Provide(*this)) {
  link_.AddTurn(Phase::fixedSteps, "physics 2D",
                [this] { PhysicsStep(impl_->world.GetTime().fixedDeltaTime); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // The behaviours outlive the service: they keep their motion and take no further part.
  for (Impl::BodyRecord& r : impl_->bodies) {
    if (r.rigidbody != nullptr) Detach(*r.rigidbody);
  }
  for (Impl::ColliderRecord& c : impl_->colliders) {
    if (c.collider != nullptr) Detach(*c.collider);
  }
}

Vector2 PhysicsWorld2D::Gravity() const {
  return impl_->gravity;
}

void PhysicsWorld2D::SetGravity(const Vector2& gravity) {
  impl_->gravity = gravity;
  impl_->solver.SetGravity(ToMetres(gravity));
}

void PhysicsWorld2D::PhysicsStep(float fixedDeltaTime) {
  Impl& m = *impl_;
  for (Impl::BodyRecord& r : m.bodies) {
    if (r.rigidbody != nullptr) m.ReadBody(r);
  }
  for (Impl::ColliderRecord& c : m.colliders) {
    if (c.collider != nullptr) m.ReadCollider(c, *this);
  }
  for (Impl::BodyRecord& r : m.bodies) {
    if (r.rigidbody != nullptr) m.ApplyMass(r);
  }
  if (fixedDeltaTime > 0) m.solver.Step(fixedDeltaTime, kVelocityIterations, kPositionIterations);
  for (Impl::BodyRecord& r : m.bodies) {
    if (r.rigidbody != nullptr) m.WriteBack(r);
  }
}

std::size_t PhysicsWorld2D::BodyCount() const {
  return impl_->bodyCount;
}

std::size_t PhysicsWorld2D::ColliderCount() const {
  return impl_->colliderCount;
}

std::size_t PhysicsWorld2D::SolverBodyCount() const {
  return static_cast<std::size_t>(impl_->solver.GetBodyCount());
}

// ---------------------------------------------------------------- joining and leaving

void PhysicsWorld2D::Attach(Rigidbody2D& body) {
  if (body.link_.value.physics != nullptr) return;
  Impl& m = *impl_;
  int slot;
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = static_cast<int>(m.bodies.size());
    m.bodies.emplace_back();
  }
  m.Body(slot) = Impl::BodyRecord{};
  m.Body(slot).rigidbody = &body;
  body.link_.value = {this, slot};
  ++m.bodyCount;
}

void PhysicsWorld2D::Detach(Rigidbody2D& body) {
  Physics2DLink& link = body.link_.value;
  if (link.physics != this) return;
  Impl& m = *impl_;
  Impl::BodyRecord& r = m.Body(link.slot);
  if (r.body != nullptr) {
    body.motion_.value = {ToUnits(r.body->GetLinearVelocity()), r.body->GetAngularVelocity(),
                          !r.body->IsAwake()};
  }
  m.DropBody(r);
  r = Impl::BodyRecord{};
  m.freeBodies.push_back(link.slot);
  --m.bodyCount;
  link = {};
}

void PhysicsWorld2D::Attach(BoxCollider2D& collider) {
  if (collider.link_.value.physics != nullptr) return;
  Impl& m = *impl_;
  int slot;
  if (!m.freeColliders.empty()) {
    slot = m.freeColliders.back();
    m.freeColliders.pop_back();
  } else {
    slot = static_cast<int>(m.colliders.size());
    m.colliders.emplace_back();
  }
  m.colliders[static_cast<std::size_t>(slot)] = Impl::ColliderRecord{};
  m.colliders[static_cast<std::size_t>(slot)].collider = &collider;
  collider.link_.value = {this, slot};
  ++m.colliderCount;
}

void PhysicsWorld2D::Detach(BoxCollider2D& collider) {
  Physics2DLink& link = collider.link_.value;
  if (link.physics != this) return;
  Impl& m = *impl_;
  Impl::ColliderRecord& c = m.colliders[static_cast<std::size_t>(link.slot)];
  m.RemoveShape(c);
  c = Impl::ColliderRecord{};
  m.freeColliders.push_back(link.slot);
  --m.colliderCount;
  link = {};
}

// ---------------------------------------------------------------- a body's motion

Vector2 PhysicsWorld2D::BodyVelocity(int slot) const {
  const Impl::BodyRecord& r = impl_->Body(slot);
  return r.body != nullptr ? ToUnits(r.body->GetLinearVelocity())
                           : r.rigidbody->motion_.value.velocity;
}

void PhysicsWorld2D::SetBodyVelocity(int slot, const Vector2& velocity) {
  Impl::BodyRecord& r = impl_->Body(slot);
  if (r.body != nullptr) {
    r.body->SetLinearVelocity(ToMetres(velocity));
    if (velocity.x != 0 || velocity.y != 0) r.body->SetAwake(true);
  } else {
    r.rigidbody->motion_.value.velocity = velocity;
  }
}

void PhysicsWorld2D::AddBodyForce(int slot, const Vector2& force, ForceMode2D mode) {
  Impl::BodyRecord& r = impl_->Body(slot);
  b2Vec2 push = ToMetres(force);
  if (r.body == nullptr) {
    // Kept until the body's first step makes it; a body that is not dynamic then drops it.
    (mode == ForceMode2D::force ? r.pendingForce : r.pendingImpulse) += push;
    return;
  }
  if (mode == ForceMode2D::force) {
    r.body->ApplyForceToCenter(push, true);
  } else {
    r.body->ApplyLinearImpulseToCenter(push, true);
  }
}

bool PhysicsWorld2D::BodySleeping(int slot) const {
  const Impl::BodyRecord& r = impl_->Body(slot);
  return r.body != nullptr ? !r.body->IsAwake() : r.rigidbody->motion_.value.sleeping;
}

void PhysicsWorld2D::WakeBody(int slot) {
  Impl::BodyRecord& r = impl_->Body(slot);
  if (r.body != nullptr) {
    r.body->SetAwake(true);
  } else {
    r.rigidbody->motion_.value.sleeping = false;
  }
}

}  // namespace tramvolta::platform
