// The clip player: a behaviour holding a set of named clips, each with its own state (speed,
// time, wrap mode), of which one plays at a time. Playing a clip replaces the one before;
// a clip played once stops at its end, holding its last pose; a loop goes on. Events fire
// once per cycle, however large the frame.
//
//   ClipState* run = player.State("RunNormal");
//   run->SetSpeed(1.75f);
//   run->SetTime(0);
//   run->SetWrapMode(WrapMode::loop);
//   player.Play("RunNormal");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/clip_playback.h"
#include "platform/core/behaviour.h"

namespace tramvolta::platform {

class ClipState {
 public:
  const std::string& Name() const { return name_; }
  const ResourceRef<AnimationClip>& Clip() const { return clip_; }
  // The clip's own length, and the seconds one cycle takes at this state's speed.
  float Length() const { return clip_->length; }
  float EffectiveLength() const;

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  WrapMode GetWrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode wrapMode) { wrapMode_ = wrapMode; }
  // Seconds into the clip; a loop counts on past its length (1.5 lengths is half-way
  // through its second cycle). A stopped or finished state is back at 0. Setting the time
  // makes the next step start there, events at that very time included.
  float Time() const { return static_cast<float>(time_); }
  void SetTime(float time);
  float NormalizedTime() const;  // time ÷ length

 private:
  friend class ClipPlayer;
  ClipState(std::string name, ResourceRef<AnimationClip> clip);

  std::string name_;
  ResourceRef<AnimationClip> clip_;
  float speed_ = 1;
  WrapMode wrapMode_;
  double time_ = 0;
  bool fresh_ = true;           // the next step starts a playback: events at its start count
  std::uint64_t revision_ = 0;  // moves on when the time is set from outside a step
  PoseBinding binding_;
};

class ClipPlayer final : public BehaviourOf<ClipPlayer>, public AnimatedBehaviour {
 public:
  // Set in the scene.
  AnimationUpdateMode updateMode = AnimationUpdateMode::scaled;
  std::string playOnEnable;  // a clip played each time the player becomes live; empty: none

  ClipPlayer() = default;
  // A copy has the same clips and settings and plays nothing yet.
  ClipPlayer(const ClipPlayer& other);

  // Adds a clip under its own name or the one given, replacing a clip of that name; null
  // for a null clip. The state starts with the clip's wrap mode at speed 1.
  ClipState* AddClip(ResourceRef<AnimationClip> clip);
  ClipState* AddClip(ResourceRef<AnimationClip> clip, std::string name);
  bool RemoveClip(std::string_view name);
  // The state of a clip, or null. It stays valid until that clip is removed or replaced.
  ClipState* State(std::string_view name);
  const ClipState* State(std::string_view name) const;
  std::size_t ClipCount() const { return states_.size(); }

  // Plays the clip and stops any other; a clip already playing goes on from where it is.
  // False (and nothing changes) when there is no clip of that name.
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying() const { return current_ != nullptr; }
  bool IsPlaying(std::string_view name) const;
  // The clip's own length in seconds; 0 when there is no clip of that name.
  float ClipLength(std::string_view name) const;
  const ClipState* Current() const { return current_; }

  static void DeclareRoutines(RoutinesOf<ClipPlayer>& routines);
  // "clips" lists clips by name; each becomes a state under its own name.
  static void DeclareFields(FieldsOf<ClipPlayer>& f) {
    f.Add("updateMode", &ClipPlayer::updateMode, UpdateModeNames());
    f.Add("playOnEnable", &ClipPlayer::playOnEnable);
    f.AddCustom(
        "clips",
        [](ClipPlayer& player, const JsonValue& v, FieldContext& c) {
          std::vector<ResourceRef<AnimationClip>> clips;
          FieldCodec<std::vector<ResourceRef<AnimationClip>>>::Read(clips, v, c);
          for (const auto& clip : clips) {
            if (clip != nullptr) player.AddClip(clip);
          }
        },
        [](const ClipPlayer& player, JsonWriter& w) {
          w.BeginArray();
          for (const auto& state : player.states_)
            w.String(state->Name());
          w.EndArray();
        });
  }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void Sample(float deltaTime) override;
  AnimationUpdateMode UpdateMode() const override { return updateMode; }
  void PlayByName(const std::string& name) { Play(name); }
  void StopAll() { Stop(); }
  void Halt(ClipState& state);

  std::vector<std::unique_ptr<ClipState>> states_;
  ClipState* current_ = nullptr;
  // Moves on with every change of what plays or of the set of clips; a step that sees it
  // move under an event stops there.
  std::uint64_t serial_ = 0;
};

}  // namespace tramvolta::platform
