// Clearing obstacles and items around a point through the physics' sphere overlap, which
// sees the colliders' extents (a long train reaching into the sphere goes too).
#include "world/track_clearing.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "world/barrier_controller.h"
#include "world/item_information.h"

namespace tramvolta {

using platform::SceneObject;

namespace {

// The item a collider belongs to: on its own object or on one above it.
ItemInformation* ItemOf(SceneObject* object) {
  for (SceneObject* at = object; at != nullptr; at = at->Parent()) {
    if (auto* item = at->GetBehaviour<ItemInformation>()) return item;
  }
  return nullptr;
}

bool KeptByClearing(TypeItems kind) {
  return kind == TypeItems::nextGate || kind == TypeItems::startTunner ||
         kind == TypeItems::endTunner;
}

}  // namespace

int ClearTrackAround(platform::World& world, const platform::Vector3& centre, float radius) {
  auto* physics = world.Find<platform::PhysicsWorld>();
  if (physics == nullptr) return 0;
  physics->SyncTransforms();
  int gone = 0;
  for (platform::Collider* collider : physics->OverlapSphere(centre, radius)) {
    SceneObject& object = collider->Object();
    if (auto* info = object.GetBehaviour<BarrierInformation>()) {
      if (info->neverDestroy) continue;
      SceneObject* parent = info->parentBarrier.Get();
      if (parent == nullptr) parent = &object;
      BarrierController* barrier = parent->GetBehaviour<BarrierController>();
      if (barrier == nullptr) barrier = object.GetBehaviour<BarrierController>();
      if (barrier != nullptr) barrier->ResetBarrier();
      if (parent->ActiveSelf()) ++gone;
      parent->SetActive(false);
    } else if (ItemInformation* item = ItemOf(&object)) {
      if (KeptByClearing(item->typeItem)) continue;
      item->ResetItem();
      if (item->Object().ActiveSelf()) ++gone;
      item->Object().SetActive(false);
    }
  }
  return gone;
}

}  // namespace tramvolta
