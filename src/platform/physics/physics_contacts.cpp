// Which pairs Bullet may test, the contacts of a step, and their delivery as events.
#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"

namespace tramvolta::platform {

namespace {

bool PointBefore(const Vector3& a, const Vector3& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

}  // namespace

// ---------------------------------------------------------------- the pair filter

PairSide PhysicsWorld::Impl::FilterSideOf(const btCollisionObject* object) const {
  PairSide side;
  auto slot = static_cast<std::size_t>(object->getUserIndex());
  if (object->getUserIndex2() == kColliderKind && slot < colliders.size()) {
    const ColliderRecord& r = colliders[slot];
    side = {r.collider != nullptr, r.body, r.trigger, false, LayerBit(r.layer)};
  } else if (object->getUserIndex2() == kBodyKind && slot < bodies.size()) {
    const BodyRecord& b = bodies[slot];
    side = {b.rigidbody != nullptr && !b.members.empty(), static_cast<int>(slot), false,
            !b.kinematic, b.layers};
  }
  return side;
}

bool PhysicsWorld::Impl::Meet(const btBroadphaseProxy* a, const btBroadphaseProxy* b) const {
  PairSide sa = FilterSideOf(static_cast<const btCollisionObject*>(a->m_clientObject));
  PairSide sb = FilterSideOf(static_cast<const btCollisionObject*>(b->m_clientObject));
  if (!sa.valid || !sb.valid) return false;
  if (sa.body >= 0 && sa.body == sb.body) return false;  // parts of one body
  if (sa.body < 0 && sb.body < 0) return false;          // two still colliders
  // Solid shapes meet only when something can be pushed; triggers meet any body.
  if (!sa.trigger && !sb.trigger && !sa.dynamic && !sb.dynamic) return false;
  return MasksMeet(sa.layers, sb.layers);
}

bool PhysicsWorld::Impl::MasksMeet(LayerMask a, LayerMask b) const {
  for (int layer = 0; layer < World::kLayerCount; ++layer) {
    if (InMask(a, layer) && (meets[static_cast<std::size_t>(layer)] & b) != 0) {
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- contacts of a step

int PhysicsWorld::Impl::ColliderAt(const btCollisionObject* object, int childIndex) const {
  auto slot = static_cast<std::size_t>(object->getUserIndex());
  if (object->getUserIndex2() == kColliderKind) {
    if (slot >= colliders.size() || colliders[slot].own.get() != object) return -1;
    return static_cast<int>(slot);
  }
  if (object->getUserIndex2() != kBodyKind || slot >= bodies.size()) return -1;
  const std::vector<int>& members = bodies[slot].members;
  if (members.empty()) return -1;
  // Bullet names the child shape of a compound that touched; a lone child needs no name.
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= members.size()) {
    return members.front();
  }
  return members[static_cast<std::size_t>(childIndex)];
}

EventSide PhysicsWorld::Impl::EventSideOf(int slot) const {
  const ColliderRecord& r = colliders[static_cast<std::size_t>(slot)];
  EventSide side;
  side.slot = slot;
  side.serial = r.serial;
  side.collider = {r.object, r.behaviourIndex};
  side.object = r.object;
  if (r.body >= 0) {
    const BodyRecord& b = bodies[static_cast<std::size_t>(r.body)];
    if (b.objectPtr != r.object.Get()) side.bodyObject = b.object;
  }
  return side;
}

bool PhysicsWorld::Impl::TakesPart(const EventSide& side) const {
  auto slot = static_cast<std::size_t>(side.slot);
  // An object destroyed earlier in this frame takes no further part, as with its hooks.
  return slot < colliders.size() && colliders[slot].collider != nullptr &&
         colliders[slot].serial == side.serial && colliders[slot].collider->IsActiveAndEnabled() &&
         !colliders[slot].collider->Object().IsDestroyPending();
}

PairState* PhysicsWorld::Impl::FindTouching(const PairKey& key) {
  auto at = std::lower_bound(touching.begin(), touching.end(), key,
                             [](const auto& entry, const PairKey& k) { return entry.first < k; });
  return at != touching.end() && at->first == key ? &at->second : nullptr;
}

void PhysicsWorld::Impl::CollectContacts() {
  touchPoints.clear();
  for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* body0 = manifold->getBody0();
    const btCollisionObject* body1 = manifold->getBody1();
    // Bullet found these points before the bodies moved; read them where the bodies are now.
    manifold->refreshContactPoints(body0->getWorldTransform(), body1->getWorldTransform());
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      // A point Bullet keeps from an earlier step, on a shape that has been teleported
      // since, no longer marks a touch: the ground under it has slid away.
      btVector3 drift = point.getPositionWorldOnA() - point.getPositionWorldOnB() -
                        point.m_normalWorldOnB * point.getDistance();
      if (drift.length2() > kKeepDistance * kKeepDistance) continue;
      int a = ColliderAt(body0, point.m_index0);
      int b = ColliderAt(body1, point.m_index1);
      if (a < 0 || b < 0 || a == b) continue;
      if (colliders[static_cast<std::size_t>(a)].serial >
          colliders[static_cast<std::size_t>(b)].serial) {
        std::swap(a, b);
      }
      Vector3 at = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      touchPoints.push_back({{colliders[static_cast<std::size_t>(a)].serial,
                              colliders[static_cast<std::size_t>(b)].serial},
                             a,
                             b,
                             at,
                             point.getDistance(),
                             static_cast<std::uint32_t>(touchPoints.size())});
    }
  }
  // The points of one pair side by side, pairs in key order, each pair's points as found.
  std::sort(touchPoints.begin(), touchPoints.end(), [](const TouchPoint& x, const TouchPoint& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });

  nextTouching.clear();
  ends.clear();
  begins.clear();
  entries.clear();
  for (std::size_t first = 0; first < touchPoints.size();) {
    std::size_t last = first;
    float nearest = INFINITY;
    while (last < touchPoints.size() && touchPoints[last].key == touchPoints[first].key) {
      nearest = std::min(nearest, touchPoints[last].distance);
      ++last;
    }
    const TouchPoint& touch = touchPoints[first];
    const PairKey key = touch.key;
    std::size_t from = first;
    first = last;

    bool trigger = colliders[static_cast<std::size_t>(touch.lowSlot)].trigger ||
                   colliders[static_cast<std::size_t>(touch.highSlot)].trigger;
    const PairState* old = FindTouching(key);
    bool was = old != nullptr && old->trigger == trigger;
    // A trigger is entered when the shapes overlap; a contact begins when they touch.
    float limit = was ? kKeepDistance : trigger ? 0.0f : kTouchDistance;
    if (nearest > limit) continue;
    nextTouching.emplace_back(
        key, PairState{touch.lowSlot, touch.highSlot, trigger, was && old->announced});
    if (was) continue;

    PhysicsEvent event;
    event.kind = trigger ? PhysicsEvent::Kind::enter : PhysicsEvent::Kind::begin;
    event.key = key;
    event.a = EventSideOf(touch.lowSlot);
    event.b = EventSideOf(touch.highSlot);
    if (!trigger) {
      if (!spareLists.empty()) {
        event.points = std::move(spareLists.back());
        spareLists.pop_back();
      }
      for (std::size_t p = from; p < last; ++p) {
        if (touchPoints[p].distance <= kTouchDistance) event.points.push_back(touchPoints[p].at);
      }
      std::sort(event.points.begin(), event.points.end(), PointBefore);
    }
    (trigger ? entries : begins).push_back(std::move(event));
  }
  auto inNext = [&](const PairKey& key) -> const PairState* {
    auto at = std::lower_bound(nextTouching.begin(), nextTouching.end(), key,
                               [](const auto& entry, const PairKey& k) { return entry.first < k; });
    return at != nextTouching.end() && at->first == key ? &at->second : nullptr;
  };
  for (const auto& [key, state] : touching) {
    const PairState* still = inNext(key);
    if (still != nullptr && still->trigger == state.trigger) continue;
    if (state.trigger || !state.announced) continue;
    PhysicsEvent event;
    event.kind = PhysicsEvent::Kind::end;
    event.key = key;
    event.a = EventSideOf(state.lowSlot);
    event.b = EventSideOf(state.highSlot);
    ends.push_back(std::move(event));
  }
  touching.swap(nextTouching);
  for (std::vector<PhysicsEvent>* list : {&ends, &begins, &entries}) {
    for (PhysicsEvent& event : *list)
      queue.push_back(std::move(event));
    list->clear();
  }
}

void PhysicsWorld::Impl::EndPairsOf(int slot, bool tell) {
  for (const auto& [key, state] : touching) {
    if (state.lowSlot != slot && state.highSlot != slot) continue;
    if (tell && !state.trigger && state.announced) {
      PhysicsEvent event;
      event.kind = PhysicsEvent::Kind::end;
      event.key = key;
      event.a = EventSideOf(state.lowSlot);
      event.b = EventSideOf(state.highSlot);
      (state.lowSlot == slot ? event.a : event.b).silent = true;
      queue.push_back(std::move(event));
    }
  }
  std::erase_if(touching, [slot](const auto& entry) {
    return entry.second.lowSlot == slot || entry.second.highSlot == slot;
  });
}

// ---------------------------------------------------------------- delivery

void PhysicsWorld::Impl::DeliverQueue() {
  // Hooks may end further contacts (by switching colliders off); those join the queue. The
  // event is taken out before its delivery, so that a growing queue cannot move it.
  while (queueHead < queue.size()) {
    PhysicsEvent event = std::move(queue[queueHead++]);
    Deliver(event);
    if (event.points.capacity() > 0) {
      event.points.clear();
      spareLists.push_back(std::move(event.points));
    }
  }
  queue.clear();
  queueHead = 0;
}

void PhysicsWorld::Impl::Deliver(PhysicsEvent& event) {
  using Kind = PhysicsEvent::Kind;
  if (event.kind != Kind::end) {
    // A collider that left before its turn takes no part in what began.
    if (!TakesPart(event.a) || !TakesPart(event.b)) return;
    if (PairState* state = FindTouching(event.key)) state->announced = true;
  }
  Collider* colliderA = event.a.collider.Get();
  Collider* colliderB = event.b.collider.Get();

  // One contact for both sides: the points are lent to it for the delivery, not copied.
  Contact contact;
  contact.points = std::move(event.points);
  auto tell = [&](const EventSide& side, Collider* self, Collider* other,
                  const EventSide& otherSide) {
    if (side.silent) return;
    if (event.kind == Kind::enter && other == nullptr) return;
    contact.thisCollider = self;
    contact.otherCollider = other;
    contact.other = otherSide.object;
    for (const ObjectHandle* receiver : {&side.object, &side.bodyObject}) {
      SceneObject* object = receiver->Get();
      if (object == nullptr || !object->ActiveInHierarchy() || object->IsDestroyPending()) {
        continue;
      }
      // By index: a hook may add behaviours to the object.
      for (std::size_t i = 0; i < object->Behaviours().size(); ++i) {
        Behaviour& behaviour = *object->Behaviours()[i];
        if (!behaviour.IsActiveAndEnabled()) continue;
        switch (event.kind) {
          case Kind::begin:
            behaviour.OnContactBegin(contact);
            break;
          case Kind::end:
            behaviour.OnContactEnd(contact);
            break;
          case Kind::enter:
            behaviour.OnTriggerEnter(*other);
            break;
        }
      }
    }
  };

  tell(event.a, colliderA, colliderB, event.b);
  // The first side's hooks may have switched the second side's collider off: then that
  // side has left and hears nothing (the first side gets the end with the next events).
  if (event.kind == Kind::end || TakesPart(event.b)) tell(event.b, colliderB, colliderA, event.a);
  event.points = std::move(contact.points);
}

}  // namespace tramvolta::platform
