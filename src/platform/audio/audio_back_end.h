// What the audio system needs of an output: a fixed set of channels, each playing one clip
// at a time. Two back ends exist: OpenAL Soft (a sound device, or its loopback mixer) and a
// silent one that only keeps the playback clocks, for headless runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/resources.h"

namespace tramvolta::platform {

// How one channel plays: already within the ranges the sources allow.
struct VoiceSettings {
  float pitch = 1;  // 2 plays twice as fast and an octave higher
  float gain = 1;   // 0..1; a muted source plays at gain 0
  bool loop = false;
};

class AudioBackEnd {
 public:
  virtual ~AudioBackEnd() = default;

  virtual std::string_view Name() const = 0;
  virtual bool IsSilent() const = 0;
  virtual int ChannelCount() const = 0;

  // Starts `clip` on `channel`, `offset` seconds into it, replacing what played there. False,
  // with `error` set, when this output cannot play the clip.
  virtual bool Start(int channel, const ResourceRef<AudioClip>& clip, const VoiceSettings& settings,
                     float offset, std::string* error) = 0;
  virtual void Apply(int channel, const VoiceSettings& settings) = 0;
  // Stops the channel and lets go of its clip.
  virtual void Stop(int channel) = 0;
  virtual bool IsPlaying(int channel) const = 0;
  // Seconds into the clip (clip time: a pitch of 2 moves it two seconds a second).
  virtual float PlaybackTime(int channel) const = 0;
  virtual void SetPlaybackTime(int channel, float seconds) = 0;

  // `seconds` of real time have passed in the game since the previous call.
  virtual void Advance(float seconds) = 0;
};

// The silent back end: no mixing, playback clocks moved by Advance alone.
std::unique_ptr<AudioBackEnd> MakeSilentBackEnd(int channelCount);

// OpenAL Soft on the default sound device, or on its loopback device when `loopback` is set:
// the loopback device mixes into memory only as far as Advance moves it, so a run on it is
// as reproducible as a silent one. Null, with `error` set, when no device opens.
std::unique_ptr<AudioBackEnd> OpenOpenAlBackEnd(bool loopback, int channelCount,
                                                std::string* error);

}  // namespace tramvolta::platform
