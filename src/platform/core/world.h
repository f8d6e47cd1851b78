// The world owns every scene object and runs the frame, phase by phase in the order of
// kFramePhases (frame_phases.h): input, fixed steps, delayed calls, routines, frame hooks,
// animation, layout, audio, after-frame hooks, destruction and scene change, drawing.
//
// Behaviours not yet started get OnStart at the beginning of the frame and again just
// before the frame hooks, so that one created during the fixed steps starts before its
// first OnFrame.
//
// Services. The world has one typed slot per service type (PhysicsWorld, AnimationSystem,
// AudioSystem, UserInterface, ...). A service provides itself with Provide<T>(*this) and
// keeps the ServiceLink it gets; through the link it adds its turns in the frame's phases.
// Engine behaviours find their service with GetWorld().Find<T>(), never through a
// process-wide locator, so two worlds never share a physics or a sound pool by accident.
// Who keeps a service alive:
//   - the world itself, for the services handed to Own(): it ends them in the reverse
//     order they were handed over, first thing when it ends, while every object is still
//     there (the game's session does this);
//   - anyone else (a test fixture): the service leaves its slot and its turns when its
//     link ends. World and service may then end in either order: a link whose world has
//     gone is empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/frame_phases.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace tramvolta::platform {

class World;

// A service's place in a world: its typed slot and its turns in the frame. Ending the link
// (or calling Leave) takes both away. Moves, never copies.
class ServiceLink {
 public:
  ServiceLink() = default;
  ~ServiceLink() { Leave(); }
  ServiceLink(ServiceLink&& other) noexcept;
  ServiceLink& operator=(ServiceLink&& other) noexcept;
  ServiceLink(const ServiceLink&) = delete;
  ServiceLink& operator=(const ServiceLink&) = delete;

  // The linked world; null for an empty link, and once the world has ended.
  World* GetWorld() const;
  // A turn in every frame, in the phase named, after the world's own work of that phase
  // and after the turns added to it before. In the fixed-steps phase it runs once per step.
  void AddTurn(Phase phase, std::string name, std::function<void()> turn);
  void Leave();

 private:
  friend class World;
  std::weak_ptr<World*> world_;
  std::type_index slot_ = typeid(void);  // void: the link holds turns only
  std::vector<std::uint64_t> turns_;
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
  // For an object pool: an inactive object, taken out of the pool, starts again as a copy
  // made now would. Every behaviour on it and below it gets OnStart again once it is live,
  // and its hooks take their turns after those of the behaviours already there. Their
  // fields are as they were left: what the pool's user reads must be set again.
  void Restart(SceneObject& object);
  // Destroys every object that is not persistent (nor under a persistent root): a scene change.
  void DestroyScene();
  const std::vector<ObjectHandle>& Roots() const { return roots_; }
  std::size_t ObjectCount() const { return liveObjects_; }

  // Named layers; "Default" is layer 0.
  static constexpr int kLayerCount = 32;
  void DefineLayer(int layer, std::string name);
  int NameToLayer(std::string_view name) const;  // -1 when no layer has that name
  std::string_view LayerToName(int layer) const;

  // Services (see the top of this file). Provide fills the slot of type T; a slot that is
  // taken stays with its first service, and the second gets an empty link and a warning.
  template <class T>
  [[nodiscard]] ServiceLink Provide(T& service) {
    return ProvideSlot(typeid(T), &service);
  }
  template <class T>
  T* Find() const {
    return static_cast<T*>(FindSlot(typeid(T)));
  }
  // Keeps a service (not null; it provides itself, or not) until the world ends.
  template <class T>
  T& Own(std::unique_ptr<T> service) {
    T* kept = service.get();
    owned_.emplace_back(std::move(service));
    // The service now lives in owned_; cppcheck takes the moved-from pointer for a local.
    // cppcheck-suppress returnReference
    return *kept;
  }
  // A link for turns only, for a caller that is not a service (the main loop, a script).
  [[nodiscard]] ServiceLink AddTurn(Phase phase, std::string name, std::function<void()> turn);
  // Told before each turn runs, with its phase and name: to see who ran when.
  void SetTurnObserver(std::function<void(Phase, std::string_view)> observer) {
    turnObserver_ = std::move(observer);
  }

  // The frame.
  const Time& GetTime() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  // Told each time a behaviour becomes live (active in the hierarchy and enabled) or stops
  // being live, just before its OnEnabled or OnDisabled: for a service that keeps the live
  // behaviours of a kind at hand instead of searching the world for them.
  using LiveObserver = std::function<void(Behaviour&, bool live)>;
  std::uint64_t AddLiveObserver(LiveObserver observer);
  void RemoveLiveObserver(std::uint64_t id);
  // Runs one frame that lasted realDeltaTime seconds.
  void Frame(float realDeltaTime);

  // Scene changes. LoadScene asks for the named scene; at the end of this frame (in the
  // destruction phase) every object that is not persistent, nor under a persistent root, is
  // destroyed, then the scene builder builds the new scene. The last request of a frame
  // wins. Without a builder, or when it fails, the error is logged and the world keeps the
  // persistent objects only.
  using SceneBuilder = std::function<bool(World&, std::string_view name, std::string* error)>;
  void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
  void LoadScene(std::string name) { requestedScene_ = std::move(name); }
  bool IsSceneChangePending() const { return requestedScene_.has_value(); }
  // The scene built last; empty before the first and after a failed build.
  const std::string& SceneName() const { return sceneName_; }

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
    std::uint32_t index;  // the target's place among its object's behaviours
    // The target's object by slot and generation: a call whose object has gone is left in
    // the heap (taking it out would cost a search) and dropped when it comes up.
    std::uint32_t objectSlot;
    std::uint32_t objectGeneration;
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
  void NotifyLive(Behaviour& behaviour, bool live);
  void BehaviourAttached(Behaviour& behaviour);
  void RunPendingStarts();
  void RunPhase(Phase phase);
  void RunTurns(Phase phase);
  void RemoveTurn(std::uint64_t id);
  void ChangeScene();
  ServiceLink ProvideSlot(std::type_index type, void* service);
  void* FindSlot(std::type_index type) const;
  void RunFixedSteps();
  void RunDelayedCalls();
  void RunRoutines();
  template <class Hook>
  void RunHookList(HookList& list, Hook hook);
  HookList& ListOf(HookKind kind);
  // The hook places of a behaviour, found on its object by its index there.
  static SceneObject::HookSlots& SlotsOf(const Behaviour& behaviour, std::uint32_t index);
  static std::uint32_t IndexOnObject(const Behaviour& behaviour);
  void AddToList(HookList& list, Behaviour& behaviour, std::uint32_t index);
  void TakeOutOfLists(SceneObject& object);
  void CompactLists();
  bool CallAlive(const DelayedCall& call) const;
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

  struct Turn {
    std::uint64_t id;
    std::string name;
    // Empty once removed; compacted when no turn runs. Shared, so that a running turn holds
    // itself alive without a copy of its function each frame when it removes itself.
    std::shared_ptr<const std::function<void()>> run;
  };
  friend class ServiceLink;
  // Links hold it weakly, to know whether the world is still there.
  std::shared_ptr<World*> lifeline_;
  std::unordered_map<std::type_index, void*> serviceSlots_;
  std::vector<std::shared_ptr<void>> owned_;
  std::array<std::vector<Turn>, kPhaseCount> turns_;
  std::uint64_t nextTurnId_ = 1;
  int turnsRunning_ = 0;
  std::function<void(Phase, std::string_view)> turnObserver_;
  std::vector<std::pair<std::uint64_t, LiveObserver>> liveObservers_;
  std::uint64_t nextLiveObserverId_ = 1;

  SceneBuilder sceneBuilder_;
  std::optional<std::string> requestedScene_;
  std::string sceneName_;

  HookList fixedHooks_{HookKind::fixedStep};
  HookList frameHooks_{HookKind::frame};
  HookList afterFrameHooks_{HookKind::afterFrame};
  HookList pendingStarts_{HookKind::start};

  std::vector<DelayedCall> calls_;         // a min-heap on (due, order)
  std::vector<DelayedCall> runningCalls_;  // the call being run (a stack, for nesting)
  std::uint64_t nextCallOrder_ = 0;
  std::size_t deadCalls_ = 0;  // calls in the heap whose object has gone
  std::vector<RunningRoutine> routines_;
  int routinesRunning_ = 0;  // how many routines are running now (they can nest)

  std::vector<SceneObject*> destroyQueue_;
  // The children RefreshActive walks, one run per level of its recursion: a stack that keeps
  // its memory, since pooled objects are switched on and off every frame.
  std::vector<ObjectHandle> activeWalk_;
  // Set while Instantiate copies behaviours: original handle → copy (see ObjectHandle).
  const std::unordered_map<std::uint64_t, ObjectHandle>* remap_ = nullptr;
};

}  // namespace tramvolta::platform
