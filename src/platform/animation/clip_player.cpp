/*
 * Plays one clip out of a named set by moving its state's time each frame, posing the object and
 * sending the events crossed. Play, Stop and changes to the set only alter states_ and current_;
 * the pose itself is applied in Sample, through PlayStep. An event sent there may call back into
 * the player, so those changes move serial_ on and SetTime moves the state's revision_, either of
 * which ends the running step.
 */
#include "platform/animation/clip_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/scene_object.h"

namespace tramvolta::platform {

// ---------------------------------------------------------------- clip state

ClipState::ClipState(std::string name, ResourceRef<AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)), wrapMode_(clip_->wrapMode) {}

float ClipState::EffectiveLength() const {
  // At speed 0 a cycle never completes. The sign only gives the direction: a 3-second clip at -1.5
  // takes 2 seconds.
  if (speed_ == 0) return std::numeric_limits<float>::infinity();
  return clip_->length / std::fabs(speed_);
}

void ClipState::SetTime(float time) {
  time_ = time;
  fresh_ = true;
  ++revision_;
}

float ClipState::NormalizedTime() const {
  return clip_->length > 0 ? static_cast<float>(time_ / clip_->length) : 1.0f;
}

// ---------------------------------------------------------------- player

ClipPlayer::ClipPlayer(const ClipPlayer& other)
    : BehaviourOf<ClipPlayer>(other),
      AnimatedBehaviour(other),
      updateMode(other.updateMode),
      playOnEnable(other.playOnEnable) {
  for (const auto& state : other.states_) {
    ClipState* copy = AddClip(state->clip_, state->name_);
    copy->speed_ = state->speed_;
    copy->wrapMode_ = state->wrapMode_;
  }
}

ClipState* ClipPlayer::AddClip(ResourceRef<AnimationClip> clip) {
  if (!clip) return nullptr;
  std::string name = clip->name;
  return AddClip(std::move(clip), std::move(name));
}

ClipState* ClipPlayer::AddClip(ResourceRef<AnimationClip> clip, std::string name) {
  if (!clip) return nullptr;
  // Names stay unique because the old state goes first. Pointers to it are invalid from here on,
  // and if it was playing, playback ends.
  RemoveClip(name);
  ++serial_;
  states_.push_back(std::unique_ptr<ClipState>(new ClipState(std::move(name), std::move(clip))));
  return states_.back().get();
}

bool ClipPlayer::RemoveClip(std::string_view name) {
  for (auto at = states_.begin(); at != states_.end(); ++at) {
    if ((*at)->name_ != name) continue;
    if (current_ == at->get()) current_ = nullptr;
    ++serial_;
    states_.erase(at);
    return true;
  }
  return false;
}

ClipState* ClipPlayer::State(std::string_view name) {
  for (const auto& state : states_) {
    if (state->name_ == name) return state.get();
  }
  return nullptr;
}

const ClipState* ClipPlayer::State(std::string_view name) const {
  return const_cast<ClipPlayer*>(this)->State(name);
}

bool ClipPlayer::Play(std::string_view name) {
  ClipState* state = State(name);
  if (state == nullptr) return false;
  if (current_ == state) return true;
  // Only the outgoing state is rewound. The new one keeps its time, so a SetTime made before Play
  // decides where it starts.
  if (current_ != nullptr) Halt(*current_);
  current_ = state;
  ++serial_;
  return true;
}

void ClipPlayer::Stop() {
  if (current_ != nullptr) Halt(*current_);
  current_ = nullptr;
  // Moves on even when nothing is current: in a finishing step current_ is already null, and a
  // Stop from one of its events must still drop the rest.
  ++serial_;
}

void ClipPlayer::Stop(std::string_view name) {
  if (current_ != nullptr && current_->name_ == name) Stop();
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  return current_ != nullptr && current_->name_ == name;
}

float ClipPlayer::ClipLength(std::string_view name) const {
  const ClipState* state = State(name);
  return state != nullptr ? state->Length() : 0.0f;
}

void ClipPlayer::Halt(ClipState& state) {
  state.time_ = 0;
  state.fresh_ = true;
}

void ClipPlayer::DeclareRoutines(RoutinesOf<ClipPlayer>& routines) {
  routines.Add("Play", &ClipPlayer::PlayByName).Add("Stop", &ClipPlayer::StopAll);
}

void ClipPlayer::OnEnabled() {
  JoinAnimation(*this);
  // Disabling does not rewind, so if this clip was current it goes on from its old time; any other
  // current clip is replaced.
  if (!playOnEnable.empty()) Play(playOnEnable);
}

void ClipPlayer::OnDisabled() {
  LeaveAnimation();
}

void ClipPlayer::Sample(float deltaTime) {
  // An object destroyed this frame neither moves nor calls its events any more.
  if (current_ == nullptr || Object().IsDestroyPending()) return;
  ClipState& state = *current_;
  const AnimationClip& clip = *state.clip_;
  const double from = state.time_;
  double to = from + static_cast<double>(deltaTime) * state.speed_;
  const bool fresh = state.fresh_;
  const WrapMode wrap = state.wrapMode_;
  bool finished = false;
  if (wrap == WrapMode::once) {
    const double length = std::max(0.0, static_cast<double>(clip.length));
    // With length 1, a step from 0.9 by 0.2 ends at 1.0 rather than 1.1 and finishes. Backward
    // play finishes at 0, and speed 0 never does.
    to = std::clamp(to, 0.0, length);
    finished = state.speed_ > 0 ? to >= length : state.speed_ < 0 && to <= 0;
  }

  // The bookkeeping comes before the events: one of them may stop or replace this clip,
  // or switch the player off, and must find it already in its new state.
  state.fresh_ = false;
  if (finished) {
    // Rewinds the state only; `to` still holds the end time, so the step below shows the last
    // pose.
    Halt(state);
    current_ = nullptr;
  } else {
    state.time_ = to;
  }
  const std::uint64_t serial = serial_;
  const std::uint64_t revision = state.revision_;
  ClipState* const playing = &state;
  PlayStep(Object(), state.binding_, state.clip_, wrap, from, to, fresh, [&] {
    // The serial first: while it stands, the state has not been removed.
    return serial_ == serial && playing->revision_ == revision && IsActiveAndEnabled();
  });
}

}  // namespace tramvolta::platform
