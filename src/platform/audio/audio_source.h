// A behaviour that plays one clip at a time: the game's sound emitters (the one-shot pool, the
// music holder). Its settings stay with it whether it plays or not; while it plays it holds a
// voice of the audio system. It stops when its object is deactivated or destroyed, or when it
// is disabled, and a copy made by instantiation takes the settings, never the playback.
#pragma once

#include <memory>

#include "platform/audio/voice_pool.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {

class AudioSource final : public BehaviourOf<AudioSource> {
 public:
  // Pitch is kept within this range: nothing plays backwards or stands still.
  static constexpr float kMinimumPitch = 0.01f;
  static constexpr float kMaximumPitch = 8.0f;

  AudioSource() = default;
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const ResourceRef<AudioClip>& Clip() const { return clip_; }
  // A different clip stops what is playing.
  void SetClip(ResourceRef<AudioClip> clip);
  // Speed and pitch together, as a record player's: 2 is an octave up and ends the clip in
  // half its length, 0.5 an octave down and twice as long.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  // A muted source goes on playing, unheard.
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // Seconds into the clip (clip time, whatever the pitch). Set while stopped, it is where the
  // next Play starts; Play and Stop put it back to 0 for the time after.
  float PlaybackTime() const;
  void SetPlaybackTime(float seconds);

  bool IsPlaying() const;
  // Plays the clip from the start (or from the time set while stopped), cutting off what this
  // source was playing. Nothing happens without a clip; a source that is not active and
  // enabled refuses with a warning.
  void Play();
  void Stop();

  static void DeclareRoutines(RoutinesOf<AudioSource>& routines);
  static void DeclareFields(FieldsOf<AudioSource>& f) {
    f.Add("clip", &AudioSource::Clip, &AudioSource::SetClip);
    f.Add("pitch", &AudioSource::Pitch, &AudioSource::SetPitch);
    f.Add("volume", &AudioSource::Volume, &AudioSource::SetVolume);
    f.Add("loop", &AudioSource::Loop, &AudioSource::SetLoop);
    f.Add("mute", &AudioSource::Mute, &AudioSource::SetMute);
  }
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  VoiceSettings Settings() const;
  void StopVoice();
  // The pool of the voice this source holds, when it holds one and the system still exists.
  std::shared_ptr<VoicePool> LivePool() const;
  void ApplySettings();

  ResourceRef<AudioClip> clip_;
  float pitch_ = 1;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  float startTime_ = 0;

  std::weak_ptr<VoicePool> pool_;
  VoiceId voice_;
};

}  // namespace tramvolta::platform
