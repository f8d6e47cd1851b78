// The animation state machine: a behaviour that plays a controller's layers, one state each,
// and moves between states on triggers and at a state's exit time. Code asks which state a
// layer is in by name ("is the box fully open yet?").
//
//   animator.SetTrigger("TriOpen");
//   if (animator.IsInState(0, "BoxShown")) ...
//
// Switching the machine off (disabling it or deactivating its object) keeps its states and
// triggers; switched on again it goes on from there. ResetToDefault starts it over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/clip_playback.h"
#include "platform/core/behaviour.h"

namespace tramvolta::platform {

class Animator final : public BehaviourOf<Animator>, public AnimatedBehaviour {
 public:
  // Set in the scene. A new controller starts every layer over in its default state.
  ResourceRef<AnimatorController> controller;
  AnimationUpdateMode updateMode = AnimationUpdateMode::scaled;
  float speed = 1;  // multiplies the speed of every state

  Animator() = default;
  // A copy has the same controller and settings and starts in the default states.
  Animator(const Animator& other);

  // A trigger stays set until a transition takes it or it is reset. An unknown name is
  // refused with a warning.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(std::string_view name) const;

  int LayerCount() const;
  // The name of the layer's current state; empty without a controller or such a layer.
  std::string_view CurrentStateName(int layer) const;
  bool IsInState(int layer, std::string_view stateName) const;
  // Time in the current state ÷ its clip's length (loops count on past 1).
  float NormalizedTime(int layer) const;

  // Jumps straight to a state, from its start; false when the layer has no such state.
  bool Play(std::string_view stateName, int layer = 0);
  // Every layer back to its default state, every trigger cleared.
  void ResetToDefault();

  static void DeclareRoutines(RoutinesOf<Animator>& routines);
  static void DeclareFields(FieldsOf<Animator>& f) {
    f.Add("controller", &Animator::controller).Add("speed", &Animator::speed);
    f.Add("updateMode", &Animator::updateMode, UpdateModeNames());
  }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  struct LayerPlayback {
    int state = 0;
    double time = 0;    // seconds of clip time in the state, loops counted on
    bool fresh = true;  // the next step starts the state: events at its start count
    PoseBinding binding;
  };

  // Makes the playback match the controller; false without one.
  bool Bind();
  // False when an event switched the machine off or changed it: the frame ends there.
  bool SampleLayer(const AnimatorController& definition, std::size_t index, double budget);
  const AnimatorTransition* ReadyTransition(const AnimatorController& definition,
                                            const AnimatorLayer& layer,
                                            const LayerPlayback& playback) const;
  bool TriggerHolds(const AnimatorController& definition, const AnimatorTransition& t) const;
  void Take(const AnimatorController& definition, const AnimatorTransition& t,
            LayerPlayback& playback);
  int CurrentStateIndex(int layer) const;

  void Sample(float deltaTime) override;
  AnimationUpdateMode UpdateMode() const override { return updateMode; }

  ResourceRef<AnimatorController> bound_;  // the controller the playback below belongs to
  std::vector<bool> triggers_;             // by the controller's trigger index
  std::vector<LayerPlayback> layers_;
  // Moves on with every change from outside the frame's steps (a jump, a reset, a new
  // controller); a step that sees it move under an event stops there.
  std::uint64_t revision_ = 0;
};

}  // namespace tramvolta::platform
