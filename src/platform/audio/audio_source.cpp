// Playing, steering and stopping one clip through a voice of the audio system.
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"

namespace tramvolta::platform {

// The voice and the pending start time are not copied, so two sources never steer the same voice.
AudioSource::AudioSource(const AudioSource& other)
    : BehaviourOf<AudioSource>(other),
      clip_(other.clip_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      loop_(other.loop_),
      mute_(other.mute_) {}

AudioSource::~AudioSource() {
  Stop();
}

void AudioSource::DeclareRoutines(RoutinesOf<AudioSource>& routines) {
  routines.Add("Play", &AudioSource::Play).Add("Stop", &AudioSource::Stop);
}

void AudioSource::SetClip(ResourceRef<AudioClip> clip) {
  // Setting the same clip again leaves it playing. A different one stops the voice and clears the
  // pending start time, so SetPlaybackTime has to come after SetClip.
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetPitch(float pitch) {
  // Not-a-number fails both comparisons and lands on the low end.
  pitch_ = pitch >= kMinimumPitch ? std::min(pitch, kMaximumPitch) : kMinimumPitch;
  ApplySettings();
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
  ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  ApplySettings();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplySettings();
}

float AudioSource::PlaybackTime() const {
  // While a voice plays, the pool's clock is the position; otherwise it is the time the next Play
  // will start from.
  if (auto pool = LivePool(); pool && pool->IsPlaying(voice_)) return pool->PlaybackTime(voice_);
  return startTime_;
}

void AudioSource::SetPlaybackTime(float seconds) {
  float at = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  if (auto pool = LivePool(); pool && pool->IsPlaying(voice_)) {
    pool->SetPlaybackTime(voice_, at);
  } else {
    startTime_ = at;
  }
}

bool AudioSource::IsPlaying() const {
  auto pool = LivePool();
  return pool && pool->IsPlaying(voice_);
}

void AudioSource::Play() {
  if (!clip_) {
    StopVoice();
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("cannot play \"" + clip_->name + "\" on \"" + Object().Name() +
                 "\": its audio source is not active");
    return;
  }
  // Taken once: after SetPlaybackTime(2) on a stopped source, Play starts at 2 seconds and a
  // further Play starts at 0. The refusals above return before this, so they keep the time.
  float offset = std::exchange(startTime_, 0.0f);
  StopVoice();
  AudioSystem* audio = GetWorld().Find<AudioSystem>();
  if (audio == nullptr) {
    Log::Warning("cannot play \"" + clip_->name + "\" on \"" + Object().Name() +
                 "\": its world has no audio system");
    return;
  }
  std::shared_ptr<VoicePool> pool = audio->pool_;
  voice_ = pool->Start(clip_, Settings(), offset);
  pool_ = pool;
}

void AudioSource::Stop() {
  StopVoice();
  startTime_ = 0;
}

void AudioSource::StopVoice() {
  if (auto pool = LivePool()) pool->Stop(voice_);
  // Without a pool every later call finds no voice to steer, until Play gets a new one.
  pool_.reset();
  voice_ = {};
}

void AudioSource::OnDisabled() {
  Stop();
}

void AudioSource::OnDestroyed() {
  Stop();
}

VoiceSettings AudioSource::Settings() const {
  // Muting leaves volume_ untouched, so unmuting brings back the old gain, including a volume set
  // while muted.
  return {pitch_, mute_ ? 0.0f : volume_, loop_};
}

std::shared_ptr<VoicePool> AudioSource::LivePool() const {
  // Null once the pool is gone or no voice was started. The source does not keep the pool alive,
  // so callers check the result and hold it while they use it.
  return pool_.lock();
}

void AudioSource::ApplySettings() {
  if (auto pool = LivePool()) pool->Apply(voice_, Settings());
}

}  // namespace tramvolta::platform
