// The world owns every scene object and runs the frame. One frame, in this order:
//
//   input (the caller) → fixed steps (fixed hooks, then each frame service's physics
//   step) → delayed calls that are due → timed routines → frame hooks → animation
//   sampling (frame services) → after-frame hooks → deferred destruction → drawing
//   (the caller).
//
// Behaviours not yet started get OnStart at the beginning of the frame and again just
// before the frame hooks, so that one created during the fixed steps starts before its
// first OnFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace tramvolta::platform {

// A service that wants its turn in the frame (physics, animation).
class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
  virtual void SampleAnimation(float /*deltaTime*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects. A new object is active and a root unless a parent is given.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A template: kept out of the world (never active in the hierarchy, no hooks run),
  // to be copied with Instantiate.
  SceneObject& CreateTemplate(std::string name);
  // Deep copy of an object and everything below it, behaviours included; handles inside
  // the copied tree that point into the tree point into the copy. Creation hooks run on
  // the copy when it is active. The copy keeps the original's local placement under its
  // new parent.
  SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Destroys the object and everything below it at the end of the frame.
  void Destroy(SceneObject& object);
  // Destroys every object that is not persistent (nor under a persistent root): a scene change.
  void DestroyScene();
  const std::vector<ObjectHandle>& Roots() const { return roots_; }
  std::size_t ObjectCount() const { return liveObjects_; }

  // Named layers; "Default" is layer 0.
  static constexpr int kLayerCount = 32;
  void DefineLayer(int layer, std::string name);
  int NameToLayer(std::string_view name) const;  // -1 when no layer has that name
  std::string_view LayerToName(int layer) const;

  // The frame.
  const Time& GetTime() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  void AddFrameService(FrameService& service) { frameServices_.push_back(&service); }
  void RemoveFrameService(const FrameService& service) { std::erase(frameServices_, &service); }
  // Runs one frame that lasted realDeltaTime seconds.
  void Frame(float realDeltaTime);

  // Delayed calls and timed routines of behaviours (see Behaviour for the public face).
  void Schedule(Behaviour& target, std::string_view routine, float delay, float interval);
  void Cancel(const Behaviour& target, std::string_view routine);  // empty name: all
  bool IsScheduled(const Behaviour& target, std::string_view routine) const;
  std::size_t PendingCallCount() const;
  void StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutines(const SceneObject& object);
  void StopRoutines(const Behaviour& owner);
  std::size_t RunningRoutineCount() const;

 private:
  friend class ObjectHandle;
  friend class SceneObject;
  friend class Behaviour;

  struct Slot {
    std::unique_ptr<SceneObject> object;
    std::uint32_t generation = 1;
  };
  struct DelayedCall {
    double due;
    std::uint64_t order;  // calls due at the same time run in the order they were made
    Behaviour* target;
    std::string routine;
    float interval;  // negative for a call that runs once
    bool cancelled = false;
  };
  struct RunningRoutine {
    Routine::Handle handle;
    SceneObject* object;
    Behaviour* owner;
    bool stopped = false;
  };

  SceneObject& NewObject(std::string name);
  // Links a new object under its parent, or makes it a root when there is none.
  void Adopt(SceneObject& child, SceneObject* parent);
  void AddRoot(SceneObject& object);
  void RemoveRoot(SceneObject& object);
  void RefreshActive(SceneObject& object);
  void Announce(Behaviour& behaviour);
  void BehaviourAttached(Behaviour& behaviour);
  void RunPendingStarts();
  void RunFixedSteps();
  void RunDelayedCalls();
  void RunRoutines();
  template <class Hook>
  void RunHookList(std::vector<Behaviour*>& list, Hook hook);
  void DestroyPending();
  void DestroyTree(SceneObject& object);
  void CollectTree(SceneObject& object, std::vector<SceneObject*>& out);
  bool Resume(std::size_t index);
  void ReapRoutines();
  SceneObject* Resolve(std::uint32_t index, std::uint32_t generation) const;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveObjects_ = 0;
  std::vector<ObjectHandle> roots_;
  std::vector<std::string> layerNames_;

  Time time_;
  double fixedAccumulator_ = 0;
  std::vector<FrameService*> frameServices_;

  std::vector<Behaviour*> fixedHooks_;
  std::vector<Behaviour*> frameHooks_;
  std::vector<Behaviour*> afterFrameHooks_;
  std::vector<Behaviour*> pendingStarts_;

  std::vector<DelayedCall> calls_;         // a min-heap on (due, order)
  std::vector<DelayedCall> runningCalls_;  // the call being run (a stack, for nesting)
  std::uint64_t nextCallOrder_ = 0;
  std::vector<RunningRoutine> routines_;
  int routinesRunning_ = 0;  // how many routines are running now (they can nest)

  std::vector<SceneObject*> destroyQueue_;
  // Set while Instantiate copies behaviours: original handle → copy (see ObjectHandle).
  const std::unordered_map<std::uint64_t, ObjectHandle>* remap_ = nullptr;
};

}  // namespace tramvolta::platform
