// A world with physics for the physics tests: the game's layers, a hero body like the
// runner's (a box that keeps z = 0 and never turns), still boxes, and behaviours that log
// contact events and move objects like the track does.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace tramvolta::platform {

constexpr float kFrame = 1.0f / 60.0f;

// Every contact hook its object receives, in order.
class ContactLog final : public BehaviourOf<ContactLog> {
 public:
  struct Entry {
    std::string what;   // "begin", "end" or "enter"
    std::string other;  // the other collider's object, "(gone)" once destroyed
    std::vector<Vector3> points;
    bool otherColliderKnown = false;
  };

  void OnContactBegin(const Contact& contact) override {
    Note("begin", contact);
    if (onBegin) onBegin(contact);
  }
  void OnContactEnd(const Contact& contact) override { Note("end", contact); }
  void OnTriggerEnter(Collider& other) override {
    entries.push_back({"enter", other.Object().Name(), {}, true});
    if (onEnter) onEnter(other);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const Entry& e : entries)
      lines.push_back(e.what + " " + e.other);
    return lines;
  }
  const Entry* First(const std::string& what, const std::string& other) const {
    for (const Entry& e : entries) {
      if (e.what == what && e.other == other) return &e;
    }
    return nullptr;
  }

  std::vector<Entry> entries;
  std::function<void(const Contact&)> onBegin;
  std::function<void(Collider&)> onEnter;

 private:
  void Note(const std::string& what, const Contact& contact) {
    SceneObject* other = contact.other.Get();
    entries.push_back(
        {what, other ? other->Name() : "(gone)", contact.points, contact.otherCollider != nullptr});
  }
};

// Moves its object along the track each frame, after every frame hook, as the streamer does.
class TrackMover final : public BehaviourOf<TrackMover> {
 public:
  void OnAfterFrame() override {
    Vector3 p = Object().LocalPosition();
    p.z -= speed * GetWorld().GetTime().deltaTime;
    Object().SetLocalPosition(p);
  }
  float speed = 6;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    world.DefineLayer(8, "ZNV-Terrain");
    world.DefineLayer(9, "ZNV-Barrier");
    world.DefineLayer(10, "ZNV-Hero");
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      world.Frame(kFrame);
  }
  // Runs frames until the condition holds; false when it never did.
  bool FramesUntil(const std::function<bool()>& condition, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      world.Frame(kFrame);
    }
    return condition();
  }

  SceneObject& Box(const std::string& name, const Vector3& position, const Vector3& size,
                   const std::string& layer = "ZNV-Terrain") {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(world.NameToLayer(layer));
    o.SetLocalPosition(position);
    o.AddBehaviour<BoxCollider>().size = size;
    return o;
  }

  // The runner's hero: a 1 × 2 × 1 box body that keeps z = 0 and never turns.
  SceneObject& Hero(const Vector3& position, const std::string& name = "hero") {
    SceneObject& o = world.CreateObject(name);
    o.SetLayer(world.NameToLayer("ZNV-Hero"));
    o.SetLocalPosition(position);
    o.AddBehaviour<BoxCollider>().size = {1, 2, 1};
    Rigidbody& body = o.AddBehaviour<Rigidbody>();
    body.freezePositionZ = true;
    body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
    return o;
  }

  World world;
  PhysicsWorld physics{world};
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace tramvolta::platform
