#include "platform/core/world.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/core/log.h"

namespace tramvolta::platform {

namespace {
// Heap order for delayed calls: the earliest due first, then the earliest made.
struct LaterCall {
  template <class Call>
  bool operator()(const Call& a, const Call& b) const {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
  }
};

// A repeating call must leave time between its runs, or it would never let the frame end.
constexpr float kMinimumInterval = 1e-5f;
// Round-off in the accumulator must not drop a physics step that is due.
constexpr double kStepTolerance = 1e-9;
// Weight of the newest frame in the smoothed frame time.
constexpr float kSmoothing = 0.2f;
}  // namespace

World::World() : layerNames_(kLayerCount), lifeline_(std::make_shared<World*>(this)) {
  layerNames_[0] = "Default";
}

World::~World() {
  // The services the world keeps go first, newest first, while every object is still there
  // for them to let go of.
  while (!owned_.empty())
    owned_.pop_back();
  // From here on the links of services that outlive the world are empty.
  lifeline_.reset();
  for (RunningRoutine& r : routines_)
    r.handle.destroy();
  routines_.clear();
}

// ---------------------------------------------------------------- services and turns

ServiceLink::ServiceLink(ServiceLink&& other) noexcept
    : world_(std::move(other.world_)),
      slot_(std::exchange(other.slot_, typeid(void))),
      turns_(std::move(other.turns_)) {
  other.world_.reset();
  other.turns_.clear();
}

ServiceLink& ServiceLink::operator=(ServiceLink&& other) noexcept {
  if (this != &other) {
    Leave();
    world_ = std::move(other.world_);
    slot_ = std::exchange(other.slot_, typeid(void));
    turns_ = std::move(other.turns_);
    other.world_.reset();
    other.turns_.clear();
  }
  return *this;
}

World* ServiceLink::GetWorld() const {
  std::shared_ptr<World*> world = world_.lock();
  return world ? *world : nullptr;
}

void ServiceLink::AddTurn(Phase phase, std::string name, std::function<void()> turn) {
  World* world = GetWorld();
  if (world == nullptr || !turn) return;
  std::uint64_t id = world->nextTurnId_++;
  world->turns_[static_cast<std::size_t>(phase)].push_back(
      {id, std::move(name), std::make_shared<const std::function<void()>>(std::move(turn))});
  turns_.push_back(id);
}

void ServiceLink::Leave() {
  if (World* world = GetWorld()) {
    for (std::uint64_t id : turns_)
      world->RemoveTurn(id);
    if (slot_ != typeid(void)) world->serviceSlots_.erase(slot_);
  }
  world_.reset();
  slot_ = typeid(void);
  turns_.clear();
}

ServiceLink World::ProvideSlot(std::type_index type, void* service) {
  ServiceLink link;
  auto [at, added] = serviceSlots_.try_emplace(type, service);
  if (!added && at->second != service) {
    Log::Warning(std::string("the world already has a service of type ") + type.name() +
                 "; a second one takes no part");
    return link;
  }
  link.world_ = lifeline_;
  link.slot_ = type;
  return link;
}

void* World::FindSlot(std::type_index type) const {
  auto at = serviceSlots_.find(type);
  return at != serviceSlots_.end() ? at->second : nullptr;
}

ServiceLink World::AddTurn(Phase phase, std::string name, std::function<void()> turn) {
  ServiceLink link;
  link.world_ = lifeline_;
  link.AddTurn(phase, std::move(name), std::move(turn));
  return link;
}

void World::RemoveTurn(std::uint64_t id) {
  for (std::vector<Turn>& phase : turns_) {
    for (Turn& turn : phase) {
      if (turn.id == id) turn.run = nullptr;
    }
    // While turns run the list stays put; it is compacted after the phase.
    if (turnsRunning_ == 0) std::erase_if(phase, [](const Turn& t) { return !t.run; });
  }
}

void World::RunTurns(Phase phase) {
  std::vector<Turn>& list = turns_[static_cast<std::size_t>(phase)];
  // A turn added while the phase runs waits for the next frame.
  std::size_t count = list.size();
  ++turnsRunning_;
  for (std::size_t i = 0; i < count; ++i) {
    if (!list[i].run) continue;
    if (turnObserver_) turnObserver_(phase, list[i].name);
    // Held: the turn may remove itself (or others) while it runs.
    const std::shared_ptr<const std::function<void()>> run = list[i].run;
    (*run)();
  }
  --turnsRunning_;
  if (turnsRunning_ == 0) std::erase_if(list, [](const Turn& t) { return !t.run; });
}

// ---------------------------------------------------------------- objects

SceneObject* World::Resolve(std::uint32_t index, std::uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[index];
  return slot.generation == generation ? slot.object.get() : nullptr;
}

SceneObject& World::NewObject(std::string name) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object.reset(
      new SceneObject(*this, ObjectHandle(this, index, slot.generation), std::move(name)));
  ++liveObjects_;
  return *slot.object;
}

void World::AddRoot(SceneObject& object) {
  if (!object.isTemplate_) roots_.push_back(object.handle_);
}

void World::RemoveRoot(SceneObject& object) {
  std::erase(roots_, object.handle_);
}

void World::Adopt(SceneObject& child, SceneObject* parent) {
  if (parent != nullptr) {
    child.parent_ = parent->handle_;
    parent->children_.push_back(child.handle_);
  } else {
    AddRoot(child);
  }
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  SceneObject& object = NewObject(std::move(name));
  Adopt(object, parent);
  RefreshActive(object);
  return object;
}

SceneObject& World::CreateTemplate(std::string name) {
  SceneObject& object = NewObject(std::move(name));
  object.isTemplate_ = true;
  return object;
}

SceneObject& World::Instantiate(const SceneObject& original, SceneObject* parent) {
  // First the objects, so that every handle into the original tree has its counterpart.
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  std::unordered_map<std::uint64_t, ObjectHandle> copies;
  auto copyTree = [&](auto& self, const SceneObject& from, SceneObject* under) -> SceneObject& {
    SceneObject& to = NewObject(from.name_);
    to.layer_ = from.layer_;
    to.tag_ = from.tag_;
    to.activeSelf_ = from.activeSelf_;
    to.localPosition_ = from.localPosition_;
    to.localRotation_ = from.localRotation_;
    to.localScale_ = from.localScale_;
    if (under != nullptr) Adopt(to, under);
    pairs.emplace_back(&from, &to);
    copies.emplace(from.handle_.Key(), to.handle_);
    for (const ObjectHandle& child : from.children_) {
      if (const SceneObject* c = child.Get()) self(self, *c, &to);
    }
    return to;
  };
  SceneObject& root = copyTree(copyTree, original, nullptr);

  // Then the behaviours, each copying its own fields, with handles redirected to the copy.
  remap_ = &copies;
  for (auto& [from, to] : pairs) {
    for (const auto& behaviour : from->behaviours_) {
      std::unique_ptr<Behaviour> copy = behaviour->Clone();
      copy->owner_ = to;
      to->behaviours_.push_back(std::move(copy));
    }
    to->hookSlots_.resize(to->behaviours_.size());
  }
  remap_ = nullptr;

  Adopt(root, parent);
  RefreshActive(root);
  return root;
}

void World::Restart(SceneObject& object) {
  for (std::uint32_t i = 0; i < object.behaviours_.size(); ++i) {
    Behaviour& b = *object.behaviours_[i];
    b.started_ = false;
    if (b.live_ && !b.startPending_) {
      b.startPending_ = true;
      AddToList(pendingStarts_, b, i);
    }
    if (!b.created_) continue;  // it joins the lists when it is first created
    SceneObject::HookSlots& slots = SlotsOf(b, i);
    for (HookKind kind : {HookKind::fixedStep, HookKind::frame, HookKind::afterFrame}) {
      std::uint32_t& at = slots.at[static_cast<std::size_t>(kind)];
      if (at == kNoHookSlot) continue;
      ListOf(kind).Remove(at);
      at = kNoHookSlot;
    }
    BehaviourAttached(b);
  }
  for (const ObjectHandle& child : object.children_) {
    if (SceneObject* c = child.Get()) Restart(*c);
  }
}

void World::Destroy(SceneObject& object) {
  if (object.destroyPending_) return;
  std::vector<SceneObject*> tree;
  CollectTree(object, tree);
  for (SceneObject* o : tree)
    o->destroyPending_ = true;
  destroyQueue_.push_back(&object);
}

void World::DestroyScene() {
  std::vector<ObjectHandle> roots = roots_;
  for (const ObjectHandle& root : roots) {
    if (SceneObject* o = root.Get(); o != nullptr && !o->persistent_) Destroy(*o);
  }
}

void World::CollectTree(SceneObject& object, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (const ObjectHandle& child : object.children_) {
    if (SceneObject* c = child.Get()) CollectTree(*c, out);
  }
}

void World::DefineLayer(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Warning("layer " + std::to_string(layer) + " is out of range for \"" + name + "\"");
    return;
  }
  layerNames_[static_cast<std::size_t>(layer)] = std::move(name);
}

int World::NameToLayer(std::string_view name) const {
  for (std::size_t i = 0; i < layerNames_.size(); ++i) {
    if (!name.empty() && layerNames_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string_view World::LayerToName(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  return layerNames_[static_cast<std::size_t>(layer)];
}

// ---------------------------------------------------------------- life cycle

void World::RefreshActive(SceneObject& object) {
  const SceneObject* parent = object.Parent();
  bool active = object.activeSelf_ && !object.isTemplate_ && !object.destroyPending_ &&
                (parent == nullptr || parent->activeInHierarchy_);
  // A child's state follows its parent's alone: when this object's stays, so does its subtree's.
  if (active == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = active;
  if (!active) StopRoutines(object);
  // By index: a hook may attach further behaviours to this object.
  for (std::size_t i = 0; i < object.behaviours_.size(); ++i)
    Announce(*object.behaviours_[i]);
  // Hooks may re-parent children, so walk a snapshot of them. Deeper levels stack theirs
  // above this one's and take them off again; the list may move, so it is read by index.
  const std::size_t from = activeWalk_.size();
  activeWalk_.insert(activeWalk_.end(), object.children_.begin(), object.children_.end());
  const std::size_t to = activeWalk_.size();
  for (std::size_t i = from; i < to; ++i) {
    if (SceneObject* c = activeWalk_[i].Get()) RefreshActive(*c);
  }
  activeWalk_.resize(from);
}

void World::Announce(Behaviour& b) {
  SceneObject& object = *b.owner_;
  if (!b.created_ && object.activeInHierarchy_) {
    b.created_ = true;
    BehaviourAttached(b);
    b.OnCreated();
  }
  // OnCreated may have switched the object or the behaviour off again.
  bool live = b.created_ && b.enabled_ && object.activeInHierarchy_;
  if (live && !b.live_) {
    b.live_ = true;
    NotifyLive(b, true);
    b.OnEnabled();
    if (!b.started_ && !b.startPending_) {
      b.startPending_ = true;
      AddToList(pendingStarts_, b, IndexOnObject(b));
    }
  } else if (!live && b.live_) {
    b.live_ = false;
    NotifyLive(b, false);
    b.OnDisabled();
  }
}

std::uint64_t World::AddLiveObserver(LiveObserver observer) {
  liveObservers_.emplace_back(nextLiveObserverId_, std::move(observer));
  return nextLiveObserverId_++;
}

void World::RemoveLiveObserver(std::uint64_t id) {
  std::erase_if(liveObservers_, [id](const auto& entry) { return entry.first == id; });
}

// Observers are told before the hook, so that a hook that switches the behaviour off again
// reaches them after this news, in the order it happened.
void World::NotifyLive(Behaviour& b, bool live) {
  for (std::size_t i = 0; i < liveObservers_.size(); ++i)
    liveObservers_[i].second(b, live);
}

void World::BehaviourAttached(Behaviour& b) {
  Behaviour::Hooks hooks = b.OverriddenHooks();
  std::uint32_t index = IndexOnObject(b);
  if (hooks.fixedStep) AddToList(fixedHooks_, b, index);
  if (hooks.frame) AddToList(frameHooks_, b, index);
  if (hooks.afterFrame) AddToList(afterFrameHooks_, b, index);
}

void World::RunPendingStarts() {
  std::vector<HookList::Entry> starts;
  pendingStarts_.SwapEntries(starts);
  for (const HookList::Entry& entry : starts) {
    Behaviour* b = entry.behaviour;
    if (b == nullptr) continue;
    SlotsOf(*b, entry.index).at[static_cast<std::size_t>(HookKind::start)] = kNoHookSlot;
    b->startPending_ = false;
    // One switched off before its start gets it when it is next enabled; one destroyed
    // before it takes no further part, as with its other hooks.
    if (b->live_ && !b->started_ && !b->owner_->destroyPending_) {
      b->started_ = true;
      b->OnStart();
    }
  }
  // The list's memory serves the next starts, unless some came in meanwhile.
  starts.clear();
  if (pendingStarts_.Size() == 0) pendingStarts_.SwapEntries(starts);
}

template <class Hook>
void World::RunHookList(HookList& list, Hook hook) {
  // Behaviours added during the loop wait for their start, so the snapshot size is enough.
  // Holes appear only at the frame's end, never during a run.
  std::size_t count = list.Size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = list.At(i).behaviour;
    if (b != nullptr && b->live_ && b->started_ && !b->owner_->destroyPending_) hook(*b);
  }
}

HookList& World::ListOf(HookKind kind) {
  switch (kind) {
    case HookKind::fixedStep:
      return fixedHooks_;
    case HookKind::frame:
      return frameHooks_;
    case HookKind::afterFrame:
      return afterFrameHooks_;
    case HookKind::start:
      break;
  }
  return pendingStarts_;
}

std::uint32_t World::IndexOnObject(const Behaviour& b) {
  // Objects carry a handful of behaviours, so the search is short.
  const auto& list = b.owner_->behaviours_;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &b) return static_cast<std::uint32_t>(i);
  }
  return static_cast<std::uint32_t>(list.size());  // not reached: b is on its owner
}

SceneObject::HookSlots& World::SlotsOf(const Behaviour& b, std::uint32_t index) {
  std::vector<SceneObject::HookSlots>& slots = b.owner_->hookSlots_;
  if (slots.size() <= index) slots.resize(b.owner_->behaviours_.size());
  return slots[index];
}

void World::AddToList(HookList& list, Behaviour& b, std::uint32_t index) {
  std::uint32_t at = list.Add(b, index);
  SlotsOf(b, index).at[static_cast<std::size_t>(list.Kind())] = at;
}

void World::TakeOutOfLists(SceneObject& object) {
  for (SceneObject::HookSlots& slots : object.hookSlots_) {
    for (std::size_t kind = 0; kind < kHookKindCount; ++kind) {
      if (slots.at[kind] == kNoHookSlot) continue;
      ListOf(static_cast<HookKind>(kind)).Remove(slots.at[kind]);
      slots.at[kind] = kNoHookSlot;
    }
    deadCalls_ += slots.pendingCalls;
    slots.pendingCalls = 0;
  }
}

void World::CompactLists() {
  for (HookList* list : {&fixedHooks_, &frameHooks_, &afterFrameHooks_, &pendingStarts_}) {
    auto kind = static_cast<std::size_t>(list->Kind());
    list->Compact([&](const HookList::Entry& entry, std::uint32_t at) {
      SlotsOf(*entry.behaviour, entry.index).at[kind] = at;
    });
  }
  // Calls of objects that have gone are dropped as they come up; when they are the greater
  // part of the heap, all at once.
  if (deadCalls_ > 0 && deadCalls_ * 2 >= calls_.size()) {
    std::erase_if(calls_, [&](const DelayedCall& c) { return !CallAlive(c); });
    std::make_heap(calls_.begin(), calls_.end(), LaterCall{});
    deadCalls_ = 0;
  }
}

bool World::CallAlive(const DelayedCall& call) const {
  return slots_[call.objectSlot].generation == call.objectGeneration;
}

// ---------------------------------------------------------------- the frame

void World::Frame(float realDeltaTime) {
  // The clock moves first, so that the whole frame, its input included, sees its own time.
  float real = std::clamp(realDeltaTime, 0.0f, Time::kMaximumDeltaTime);
  ++time_.frameCount;
  time_.unscaledDeltaTime = real;
  time_.unscaledTime += real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.smoothDeltaTime =
      time_.frameCount == 1
          ? time_.deltaTime
          : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * kSmoothing;
  fixedAccumulator_ += time_.deltaTime;

  for (const PhaseInfo& phase : kFramePhases)
    RunPhase(phase.phase);
}

void World::RunPhase(Phase phase) {
  // The world's own work of the phase, then the services' turns (the fixed steps run theirs
  // inside each step).
  switch (phase) {
    case Phase::input:
      RunTurns(phase);
      // Behaviours made before the frame or by its input start before the physics.
      RunPendingStarts();
      return;
    case Phase::fixedSteps:
      RunFixedSteps();
      return;
    case Phase::delayedCalls:
      RunDelayedCalls();
      break;
    case Phase::routines:
      RunRoutines();
      break;
    case Phase::frameHooks:
      RunPendingStarts();
      RunHookList(frameHooks_, [](Behaviour& b) { b.OnFrame(); });
      break;
    case Phase::afterFrameHooks:
      RunHookList(afterFrameHooks_, [](Behaviour& b) { b.OnAfterFrame(); });
      break;
    case Phase::destruction:
      DestroyPending();
      ChangeScene();
      break;
    case Phase::animation:
    case Phase::layout:
    case Phase::audio:
    case Phase::drawing:
      break;
  }
  RunTurns(phase);
}

void World::ChangeScene() {
  if (!requestedScene_) return;
  std::string name = std::move(*requestedScene_);
  requestedScene_.reset();
  DestroyScene();
  DestroyPending();
  sceneName_.clear();
  std::string error;
  if (!sceneBuilder_) {
    error = "the world has no scene builder";
  } else if (sceneBuilder_(*this, name, &error)) {
    sceneName_ = name;
    return;
  } else if (error.empty()) {
    error = "the scene builder gave no reason";
  }
  Log::Error("cannot open the scene \"" + name + "\": " + error);
  // Whatever the failed build made is not a scene either.
  DestroyScene();
  DestroyPending();
}

void World::RunFixedSteps() {
  float frameDelta = time_.deltaTime;
  // Inside the fixed hooks a frame lasts one step, as behaviours written for either expect.
  time_.deltaTime = time_.fixedDeltaTime;
  while (fixedAccumulator_ + kStepTolerance >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    RunHookList(fixedHooks_, [](Behaviour& b) { b.OnFixedStep(); });
    RunTurns(Phase::fixedSteps);
  }
  time_.deltaTime = frameDelta;
}

// ---------------------------------------------------------------- delayed calls

void World::Schedule(Behaviour& target, std::string_view routine, float delay, float interval) {
  if (!target.Routines().Has(routine)) {
    Log::Warning("cannot call \"" + std::string(routine) + "\" later on \"" +
                 target.Object().Name() + "\": its behaviour exposes no routine of that name");
    return;
  }
  if (interval >= 0 && interval < kMinimumInterval) {
    Log::Warning("a repeating call of \"" + std::string(routine) +
                 "\" needs an interval above zero; it was not scheduled");
    return;
  }
  std::uint32_t index = IndexOnObject(target);
  const ObjectHandle& object = target.owner_->handle_;
  calls_.push_back({time_.time + std::max(delay, 0.0f), nextCallOrder_++, &target, index,
                    object.index_, object.generation_, std::string(routine), interval});
  std::push_heap(calls_.begin(), calls_.end(), LaterCall{});
  ++SlotsOf(target, index).pendingCalls;
}

void World::Cancel(const Behaviour& target, std::string_view routine) {
  // A call of an object that has gone may name a behaviour at the same address as this one.
  auto matches = [&](const DelayedCall& c) {
    return c.target == &target && (routine.empty() || c.routine == routine) && CallAlive(c);
  };
  if (std::size_t removed = std::erase_if(calls_, matches); removed > 0) {
    std::make_heap(calls_.begin(), calls_.end(), LaterCall{});
    SlotsOf(target, IndexOnObject(target)).pendingCalls -= static_cast<std::uint32_t>(removed);
  }
  for (DelayedCall& c : runningCalls_) {
    if (matches(c)) c.cancelled = true;
  }
}

bool World::IsScheduled(const Behaviour& target, std::string_view routine) const {
  auto matches = [&](const DelayedCall& c) {
    return c.target == &target && (routine.empty() || c.routine == routine) && !c.cancelled &&
           CallAlive(c);
  };
  return std::any_of(calls_.begin(), calls_.end(), matches) ||
         std::any_of(runningCalls_.begin(), runningCalls_.end(),
                     [&](const DelayedCall& c) { return matches(c) && c.interval >= 0; });
}

std::size_t World::PendingCallCount() const {
  return calls_.size() - deadCalls_;
}

void World::RunDelayedCalls() {
  const double now = time_.time;
  while (!calls_.empty() && calls_.front().due <= now) {
    std::pop_heap(calls_.begin(), calls_.end(), LaterCall{});
    // While it runs the call sits apart, so that it can cancel itself.
    runningCalls_.push_back(std::move(calls_.back()));
    calls_.pop_back();
    if (!CallAlive(runningCalls_.back())) {
      runningCalls_.pop_back();
      --deadCalls_;
      continue;
    }
    DelayedCall& call = runningCalls_.back();
    --SlotsOf(*call.target, call.index).pendingCalls;
    // Like its hooks, an object's calls end with the frame in which it is destroyed.
    if (!call.target->owner_->destroyPending_) call.target->CallRoutine(call.routine);
    DelayedCall done = std::move(runningCalls_.back());
    runningCalls_.pop_back();
    if (done.interval >= 0 && !done.cancelled && !done.target->owner_->destroyPending_) {
      // A repeating call keeps its rhythm; one that fell behind catches up within the frame.
      done.due += done.interval;
      done.order = nextCallOrder_++;
      ++SlotsOf(*done.target, done.index).pendingCalls;
      calls_.push_back(std::move(done));
      std::push_heap(calls_.begin(), calls_.end(), LaterCall{});
    }
  }
}

// ---------------------------------------------------------------- timed routines

void World::StartRoutine(Behaviour& owner, Routine routine) {
  if (!owner.owner_->activeInHierarchy_ || owner.owner_->destroyPending_) {
    Log::Warning("a routine cannot start on inactive \"" + owner.Object().Name() + "\"");
    return;
  }
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  handle.promise().world = this;
  // Listed before its first run, so that stopping its own object stops it.
  routines_.push_back({handle, owner.owner_, &owner});
  std::size_t index = routines_.size() - 1;
  if (Resume(index)) routines_[index].stopped = true;
  ReapRoutines();
}

bool World::Resume(std::size_t index) {
  // The list may grow while the routine runs (it can start others), so the entry may move;
  // entries are only removed once no routine is running, so the index stays good.
  Routine::Handle handle = routines_[index].handle;
  ++routinesRunning_;
  handle.resume();
  --routinesRunning_;
  return handle.done();
}

void World::StopRoutines(const SceneObject& object) {
  for (RunningRoutine& r : routines_) {
    if (r.object == &object) r.stopped = true;
  }
}

void World::StopRoutines(const Behaviour& owner) {
  for (RunningRoutine& r : routines_) {
    if (r.owner == &owner) r.stopped = true;
  }
}

std::size_t World::RunningRoutineCount() const {
  return static_cast<std::size_t>(std::count_if(
      routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return !r.stopped; }));
}

void World::RunRoutines() {
  ++routinesRunning_;
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A routine ends with the frame in which its object is destroyed, as the hooks do.
    if (routines_[i].object->destroyPending_) routines_[i].stopped = true;
    if (routines_[i].stopped) continue;
    const RoutineWait& wait = routines_[i].handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::nextFrame:
        ready = true;
        break;
      case RoutineWait::Kind::gameTime:
        ready = time_.time >= wait.until;
        break;
      case RoutineWait::Kind::realTime:
        ready = time_.unscaledTime >= wait.until;
        break;
      case RoutineWait::Kind::condition:
        ready = !wait.condition || wait.condition();
        break;
    }
    // The condition itself may have stopped the routine.
    if (ready && !routines_[i].stopped && Resume(i)) routines_[i].stopped = true;
  }
  --routinesRunning_;
  ReapRoutines();
}

void World::ReapRoutines() {
  if (routinesRunning_ > 0) return;  // the running loop reaps when it is done
  for (RunningRoutine& r : routines_) {
    if (r.stopped || r.handle.done()) {
      r.handle.destroy();
      r.handle = {};
    }
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

// ---------------------------------------------------------------- destruction

void World::DestroyPending() {
  if (destroyQueue_.empty()) return;
  // Disabled and destroyed hooks may destroy more objects; those go in the same pass.
  std::vector<SceneObject*> doomed;
  std::unordered_set<const SceneObject*> seen;  // a child can be queued along with its parent
  for (std::size_t q = 0; q < destroyQueue_.size(); ++q) {
    std::vector<SceneObject*> tree;
    CollectTree(*destroyQueue_[q], tree);
    std::erase_if(tree, [&](const SceneObject* o) { return !seen.insert(o).second; });
    for (SceneObject* o : tree) {
      if (o->activeInHierarchy_) {
        o->activeInHierarchy_ = false;
        StopRoutines(*o);
        for (std::size_t i = 0; i < o->behaviours_.size(); ++i)
          Announce(*o->behaviours_[i]);
      }
    }
    for (SceneObject* o : tree) {
      for (std::size_t i = 0; i < o->behaviours_.size(); ++i) {
        if (o->behaviours_[i]->created_) o->behaviours_[i]->OnDestroyed();
      }
    }
    doomed.insert(doomed.end(), tree.begin(), tree.end());
  }
  destroyQueue_.clear();

  // Each behaviour knows its places in the lists: taking the doomed out costs no search.
  for (SceneObject* o : doomed)
    TakeOutOfLists(*o);
  ReapRoutines();

  for (SceneObject* o : doomed) {
    // Only the top of a destroyed tree has a live parent to leave.
    SceneObject* parent = o->Parent();
    if (parent != nullptr && !parent->destroyPending_) std::erase(parent->children_, o->handle_);
  }
  // The destroyed roots leave the root list in one pass, however many there are.
  std::erase_if(roots_, [](const ObjectHandle& root) {
    const SceneObject* r = root.Get();
    return r != nullptr && r->destroyPending_;
  });
  for (SceneObject* o : doomed) {
    Slot& slot = slots_[o->handle_.index_];
    ++slot.generation;
    freeSlots_.push_back(o->handle_.index_);
    slot.object.reset();
    --liveObjects_;
  }
  CompactLists();
}

}  // namespace tramvolta::platform
