/*
 * Keeps a list of boxes and the cache of overlapping pairs that Bullet's collision step works
 * from. Creating or moving a proxy touches only the list; new pairs appear in
 * calculateOverlappingPairs, which first drops stale pairs and then tests each mover against the
 * whole list. Ray and box queries scan the list directly, so they see a moved box at once.
 */
#include "platform/physics/mover_broadphase.h"

#include <LinearMath/btAabbUtil2.h>

namespace tramvolta::platform {

namespace {

bool Overlap(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
  return TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
}

bool IsMover(const btBroadphaseProxy* proxy) {
  return (proxy->m_collisionFilterGroup & MoverBroadphase::kMoverGroup) != 0;
}

// Marks the pairs to drop: boxes apart, or the filter now says no.
struct StalePairs : btOverlapCallback {
  explicit StalePairs(const btHashedOverlappingPairCache& pairs) : pairs(pairs) {}
  bool processOverlap(btBroadphasePair& pair) override {
    // Returning true makes the cache remove the pair. addOverlappingPair refuses a filtered pair
    // but does not remove one already cached, so the filter is asked again here.
    return !Overlap(pair.m_pProxy0, pair.m_pProxy1) ||
           !pairs.needsBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
  }
  const btHashedOverlappingPairCache& pairs;
};

}  // namespace

MoverBroadphase::MoverBroadphase() = default;
MoverBroadphase::~MoverBroadphase() = default;

btBroadphaseProxy* MoverBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int /*shapeType*/, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* /*dispatcher*/) {
  auto proxy = std::make_unique<Proxy>();
  proxy->m_clientObject = userPtr;
  proxy->m_collisionFilterGroup = collisionFilterGroup;
  proxy->m_collisionFilterMask = collisionFilterMask;
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
  // Pairs are hashed and ordered by this id, so it must not depend on addresses.
  proxy->m_uniqueId = nextId_++;
  proxy->index = proxies_.size();
  proxies_.push_back(std::move(proxy));
  // Each proxy is its own heap allocation, so this pointer survives proxies_ growing or being
  // reordered.
  return proxies_.back().get();
}

void MoverBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Cached pairs point at the proxy, so they must go before it is freed.
  pairs_.removeOverlappingPairsContainingProxy(proxy, dispatcher);
  std::size_t index = static_cast<Proxy*>(proxy)->index;
  // The last proxy fills the gap: with A, B, C at 0, 1, 2, destroying A moves C to 0. Its index
  // must follow, or its own removal would hit the wrong slot.
  if (index + 1 != proxies_.size()) {
    proxies_[index] = std::move(proxies_.back());
    proxies_[index]->index = index;
  }
  proxies_.pop_back();
}

void MoverBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
  proxy->m_aabbMin = aabbMin;
  proxy->m_aabbMax = aabbMax;
}

void MoverBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void MoverBroadphase::rayTest(const btVector3& rayFrom, const btVector3& /*rayTo*/,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  // Bullet's own sweeps (continuous collision) come through here with the swept shape's box.
  for (const auto& proxy : proxies_) {
    // Growing the box by the swept extents turns the sweep into a ray test: on one axis, a box
    // from 4 to 6 and extents from -1 to 1 give 3 to 7.
    btVector3 bounds[2] = {proxy->m_aabbMin - aabbMax, proxy->m_aabbMax - aabbMin};
    btScalar entry = 1;
    if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, entry,
                   0, rayCallback.m_lambda_max)) {
      rayCallback.process(proxy.get());
    }
  }
}

void MoverBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  for (const auto& proxy : proxies_) {
    if (TestAabbAgainstAabb2(aabbMin, aabbMax, proxy->m_aabbMin, proxy->m_aabbMax)) {
      callback.process(proxy.get());
    }
  }
}

void MoverBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  StalePairs stale(pairs_);
  pairs_.processAllOverlappingPairs(&stale, dispatcher);

  for (const auto& mover : proxies_) {
    if (!IsMover(mover.get())) continue;
    for (const auto& other : proxies_) {
      if (other == mover) continue;
      // Two movers meet once, from the side of the older one.
      if (IsMover(other.get()) && other->m_uniqueId < mover->m_uniqueId) continue;
      // For movers with ids 3 and 5, only the pass for 3 gets here. Adding a pair already cached
      // returns the existing entry, so lasting pairs are not duplicated.
      if (Overlap(mover.get(), other.get())) pairs_.addOverlappingPair(mover.get(), other.get());
    }
  }
}

void MoverBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  if (proxies_.empty()) {
    aabbMin = aabbMax = btVector3(0, 0, 0);
    return;
  }
  aabbMin = proxies_.front()->m_aabbMin;
  aabbMax = proxies_.front()->m_aabbMax;
  for (const auto& proxy : proxies_) {
    aabbMin.setMin(proxy->m_aabbMin);
    aabbMax.setMax(proxy->m_aabbMax);
  }
}

}  // namespace tramvolta::platform
