// A fixture for the track's contents: the effects fixture's world, registry and seeded
// generator, in play with the tutorial done, the hero at the origin, and builders for
// coins, items and obstacles as the segment files make them.
#pragma once

#include <string>

#include "platform/core/scene_object.h"
#include "world/barrier_controller.h"
#include "world/effects/effects_test.h"
#include "world/item_information.h"

namespace tramvolta::test_support {

class TrackTest : public EffectsTest {
 protected:
  TrackTest() {
    world.DefineLayer(8, "ZNV-Terrain");
    world.DefineLayer(9, "ZNV-Barrier");
    world.DefineLayer(10, "ZNV-Hero");
    hero.SetLayer(world.NameToLayer("ZNV-Hero"));
    Modules::mainCharacter = hero.Handle();
    Modules::gameGuide = "NO";
    Modules::statusGame = StatusGame::play;
  }

  // An item with a visible part (its first child) at z, on the ground or high up.
  ItemInformation& Item(TypeItems kind, float z, platform::SceneObject* parent = nullptr,
                        bool high = false) {
    platform::SceneObject& o = world.CreateObject("Item", parent);
    o.SetLocalPosition({0, high ? 27.0f : 1.2f, z});
    world.CreateObject("Mesh", &o);
    ItemInformation& item = o.AddBehaviour<ItemInformation>();
    item.typeItem = kind;
    item.heightItem = high;
    return item;
  }

  BarrierController& Barrier(float length, float z, platform::SceneObject* parent = nullptr) {
    platform::SceneObject& o = world.CreateObject("Barrier", parent);
    o.SetLocalPosition({0, 0, z});
    BarrierController& barrier = o.AddBehaviour<BarrierController>();
    barrier.lengthBarrier = length;
    return barrier;
  }

  static bool Shown(const platform::SceneObject& o) { return o.ActiveSelf(); }
  static bool PartsShown(const platform::SceneObject& o) { return o.Child(0)->ActiveSelf(); }

  platform::SceneObject& hero = world.CreateObject("Hero");
};

}  // namespace tramvolta::test_support
