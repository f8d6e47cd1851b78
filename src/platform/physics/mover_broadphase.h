// Bullet's broad phase for a scene of many still colliders and few bodies. A streamed world
// moves every still collider every step; a tree or a sweep would be rebuilt for nothing, since
// still colliders never meet each other. Here a moved box is only stored, and each step
// every mover (a body, or a trigger riding on one) is tested against every box.
// Pairs that stop overlapping or stop passing the filter are dropped every step, so a
// change of layers or of a body's kind takes effect at the next step without re-adding.
#pragma once

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace tramvolta::platform {

class MoverBroadphase : public btBroadphaseInterface {
 public:
  // Proxies whose filter group has this bit look for partners.
  static constexpr int kMoverGroup = 1 << 6;

  MoverBroadphase();
  ~MoverBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
               btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
               const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Proxy : btBroadphaseProxy {
    std::size_t index = 0;  // in proxies_
  };

  btHashedOverlappingPairCache pairs_;
  std::vector<std::unique_ptr<Proxy>> proxies_;
  int nextId_ = 1;
};

}  // namespace tramvolta::platform
