/*
 * Runs a controller's state machine for one object: each frame a layer advances its current
 * state's clip, hands over when a transition is ready and passes the time left on to the next
 * state. Bind ties the playback data (triggers_, layers_) to the controller in use and rebuilds it
 * when another is set, so it runs before that data is changed. Events fired during a step may call
 * back into the animator; revision_ grows on each rebind, Play or reset and tells a running
 * SampleLayer to stop.
 */
#include "platform/animation/animator.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

namespace {

// States whose exit times have all passed (or that have no length) could hand over to each
// other without end; one layer takes at most this many transitions in a frame.
constexpr int kMaxTransitionsPerSample = 16;

double LengthOf(const AnimatorState& state) {
  return state.clip ? std::max(0.0, static_cast<double>(state.clip->length)) : 0.0;
}

bool ValidTarget(const AnimatorLayer& layer, const AnimatorTransition& t) {
  return t.target >= 0 && static_cast<std::size_t>(t.target) < layer.states.size();
}

}  // namespace

// Copies the settings only; the copy begins unbound, with no triggers set, and builds its own
// playback on its first Bind.
Animator::Animator(const Animator& other)
    : BehaviourOf<Animator>(other),
      AnimatedBehaviour(other),
      controller(other.controller),
      updateMode(other.updateMode),
      speed(other.speed) {}

// Returns whether there is a controller to play. Binding the same controller again keeps triggers
// and times; another one discards both and puts each layer in its default state. revision_ moves
// only when something changed.
bool Animator::Bind() {
  if (!controller) {
    if (bound_) {
      bound_.reset();
      triggers_.clear();
      layers_.clear();
      ++revision_;
    }
    return false;
  }
  if (bound_ == controller) return true;
  bound_ = controller;
  triggers_.assign(bound_->triggers.size(), false);
  layers_.clear();
  layers_.resize(bound_->layers.size());
  for (std::size_t i = 0; i < layers_.size(); ++i)
    layers_[i].state = bound_->layers[i].defaultState;
  ++revision_;
  return true;
}

// ---------------------------------------------------------------- triggers

void Animator::SetTrigger(const std::string& name) {
  int index = Bind() ? bound_->FindTrigger(name) : -1;
  if (index < 0) {
    Log::Warning("\"" + Object().Name() + "\" has no animation trigger \"" + name + "\"");
    return;
  }
  triggers_[static_cast<std::size_t>(index)] = true;
}

void Animator::ResetTrigger(const std::string& name) {
  int index = Bind() ? bound_->FindTrigger(name) : -1;
  if (index < 0) {
    Log::Warning("\"" + Object().Name() + "\" has no animation trigger \"" + name + "\"");
    return;
  }
  triggers_[static_cast<std::size_t>(index)] = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  // Being const, this cannot bind. Flags of a previous controller do not match the new one's
  // indices, so they read as unset.
  if (!bound_ || bound_ != controller) return false;
  int index = bound_->FindTrigger(name);
  return index >= 0 && triggers_[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------- states

int Animator::LayerCount() const {
  return controller ? static_cast<int>(controller->layers.size()) : 0;
}

int Animator::CurrentStateIndex(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return -1;
  const AnimatorLayer& definition = controller->layers[static_cast<std::size_t>(layer)];
  // Before the first frame (or right after a new controller) a layer is in its default state.
  int state = bound_ == controller ? layers_[static_cast<std::size_t>(layer)].state
                                   : definition.defaultState;
  return state >= 0 && static_cast<std::size_t>(state) < definition.states.size() ? state : -1;
}

std::string_view Animator::CurrentStateName(int layer) const {
  int state = CurrentStateIndex(layer);
  if (state < 0) return {};
  return controller->layers[static_cast<std::size_t>(layer)]
      .states[static_cast<std::size_t>(state)]
      .name;
}

bool Animator::IsInState(int layer, std::string_view stateName) const {
  return CurrentStateIndex(layer) >= 0 && CurrentStateName(layer) == stateName;
}

float Animator::NormalizedTime(int layer) const {
  int state = CurrentStateIndex(layer);
  if (state < 0 || bound_ != controller) return 0;
  double length = LengthOf(
      controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)]);
  double time = layers_[static_cast<std::size_t>(layer)].time;
  // The time is not wrapped, so a looping 2-second clip at 5 seconds gives 2.5.
  return length > 0 ? static_cast<float>(time / length) : 1.0f;
}

bool Animator::Play(std::string_view stateName, int layer) {
  if (!Bind() || layer < 0 || layer >= LayerCount()) return false;
  int state = bound_->layers[static_cast<std::size_t>(layer)].FindState(stateName);
  if (state < 0) return false;
  LayerPlayback& playback = layers_[static_cast<std::size_t>(layer)];
  playback.state = state;
  playback.time = 0;
  playback.fresh = true;
  ++revision_;
  return true;
}

void Animator::ResetToDefault() {
  bound_.reset();
  Bind();
  // With no controller, Bind finds bound_ already null and leaves revision_ alone, so it is raised
  // here to stop a running SampleLayer.
  ++revision_;
}

void Animator::DeclareRoutines(RoutinesOf<Animator>& routines) {
  routines.Add("SetTrigger", &Animator::SetTrigger).Add("ResetTrigger", &Animator::ResetTrigger);
}

void Animator::OnEnabled() {
  JoinAnimation(*this);
}

void Animator::OnDisabled() {
  LeaveAnimation();
}

// ---------------------------------------------------------------- sampling

bool Animator::TriggerHolds(const AnimatorController& definition,
                            const AnimatorTransition& t) const {
  if (t.trigger.empty()) return true;
  int index = definition.FindTrigger(t.trigger);
  return index >= 0 && triggers_[static_cast<std::size_t>(index)];
}

// playback.state must be a valid index. Any-state transitions win over the state's own, and within
// each list the first that is ready wins.
const AnimatorTransition* Animator::ReadyTransition(const AnimatorController& definition,
                                                    const AnimatorLayer& layer,
                                                    const LayerPlayback& playback) const {
  const AnimatorState& state = layer.states[static_cast<std::size_t>(playback.state)];
  auto exitReached = [&](const AnimatorTransition& t) {
    // Exit times count in clip lengths: 0.75 of a 2-second clip is met from 1.5 seconds on.
    // Without a clip the length is 0, so they are met at once.
    return !t.exitTime || playback.time >= static_cast<double>(*t.exitTime) * LengthOf(state);
  };
  // Without a trigger an any-state transition would restart its target every frame.
  for (const AnimatorTransition& t : layer.anyState) {
    if (ValidTarget(layer, t) && !t.trigger.empty() && TriggerHolds(definition, t) &&
        exitReached(t))
      return &t;
  }
  for (const AnimatorTransition& t : state.transitions) {
    if (ValidTarget(layer, t) && TriggerHolds(definition, t) && exitReached(t)) return &t;
  }
  return nullptr;
}

// Uses up the trigger. Flags are shared by all layers, so one taken by layer 0 is no longer set
// for layer 1 unless something sets it again.
void Animator::Take(const AnimatorController& definition, const AnimatorTransition& t,
                    LayerPlayback& playback) {
  if (!t.trigger.empty()) {
    int index = definition.FindTrigger(t.trigger);
    if (index >= 0) triggers_[static_cast<std::size_t>(index)] = false;
  }
  playback.state = t.target;
  playback.time = 0;
  playback.fresh = true;
}

void Animator::Sample(float deltaTime) {
  // An object destroyed this frame neither moves nor calls its events any more.
  if (Object().IsDestroyPending() || !Bind()) return;
  // Held here: an event may hand the machine another controller.
  ResourceRef<AnimatorController> definition = bound_;
  for (std::size_t i = 0; i < definition->layers.size(); ++i) {
    if (!SampleLayer(*definition, i, static_cast<double>(deltaTime) * speed)) return;
  }
}

// Returns false when an event changed or stopped the machine, which makes Sample skip the layers
// after it. Example: a state at 0.9 of a clip of length 1, speed 1, has exitTime 1 and no trigger,
// and budget is 0.3. It steps to 1.0, leaving 0.2; the next round takes the transition, and the
// one after steps the new state by 0.2.
bool Animator::SampleLayer(const AnimatorController& definition, std::size_t index, double budget) {
  const AnimatorLayer& layer = definition.layers[index];
  if (layer.states.empty()) return true;
  const std::uint64_t revision = revision_;
  auto stillRunning = [&] { return revision_ == revision && IsActiveAndEnabled(); };
  bool stepped = false;  // the current state has had its step of this frame
  for (int round = 0; round < kMaxTransitionsPerSample; ++round) {
    LayerPlayback& playback = layers_[index];
    if (playback.state < 0 || static_cast<std::size_t>(playback.state) >= layer.states.size())
      return true;
    if (const AnimatorTransition* t = ReadyTransition(definition, layer, playback)) {
      Take(definition, *t, playback);
      stepped = false;
      continue;
    }
    // Tested after the transitions, and only ends the loop once the state has stepped, so a state
    // entered with no time left still gets a step of length zero.
    if (stepped && budget <= 0) break;

    // Step the state by what is left of the frame, but stop at the first exit time ahead
    // that could be taken, so that the rest of the frame goes to the next state.
    const AnimatorState& state = layer.states[static_cast<std::size_t>(playback.state)];
    const double rate = state.speed;
    const double from = playback.time;
    double to = from + budget * rate;
    bool stopsAtExit = false;
    for (const AnimatorTransition& t : state.transitions) {
      if (!t.exitTime || !ValidTarget(layer, t) || !TriggerHolds(definition, t)) continue;
      double point = static_cast<double>(*t.exitTime) * LengthOf(state);
      if (point > from && point < to) {
        // The exit point comes from the same product that ReadyTransition computes, so its
        // comparison holds in the next round without rounding error.
        to = point;
        stopsAtExit = true;
      }
    }
    const bool fresh = playback.fresh;
    // Stored before PlayStep: an event may call Play, and writing the time afterwards would
    // overwrite the new state's start.
    playback.time = to;
    playback.fresh = false;
    stepped = true;
    // Turns clip time back into frame time: at speed 2, covering 0.1 of the clip costs 0.05. rate
    // is not 0 here, since stopping at an exit needs to above from.
    budget = stopsAtExit ? std::max(0.0, budget - (to - from) / rate) : 0.0;
    if (state.clip && !PlayStep(Object(), playback.binding, state.clip, state.wrapMode, from, to,
                                fresh, stillRunning))
      return false;
  }
  return stillRunning();
}

}  // namespace tramvolta::platform
