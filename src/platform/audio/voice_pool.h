// The object pool of the audio system's channels: a sound that starts claims a free channel
// and gets a voice id for it; once the sound ends or is stopped the channel goes back to the
// pool and the id goes stale (its generation moved on), so a source holding an old id reads
// "not playing" instead of steering somebody else's sound.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_back_end.h"

namespace tramvolta::platform {

struct VoiceId {
  int channel = -1;
  std::uint32_t generation = 0;
};

class VoicePool {
 public:
  explicit VoicePool(std::unique_ptr<AudioBackEnd> backEnd);
  ~VoicePool();
  VoicePool(const VoicePool&) = delete;
  VoicePool& operator=(const VoicePool&) = delete;

  const AudioBackEnd& BackEnd() const { return *backEnd_; }

  // A new voice playing `clip`; an empty id when every channel is busy or the output cannot
  // play the clip (each with one warning, not one per try).
  VoiceId Start(const ResourceRef<AudioClip>& clip, const VoiceSettings& settings, float offset);
  void Stop(VoiceId voice);
  bool IsPlaying(VoiceId voice) const;
  void Apply(VoiceId voice, const VoiceSettings& settings);
  float PlaybackTime(VoiceId voice) const;
  void SetPlaybackTime(VoiceId voice, float seconds);

  // Moves playback on by `seconds` of real game time and takes back the channels of sounds
  // that have ended.
  void Update(float seconds);
  std::size_t PlayingCount() const;

 private:
  struct Slot {
    std::uint32_t generation = 1;
    bool claimed = false;
  };

  bool Owns(VoiceId voice) const;
  void Release(int channel);

  std::unique_ptr<AudioBackEnd> backEnd_;
  std::vector<Slot> slots_;
  bool warnedFull_ = false;
  std::set<std::string> warnedClips_;
};

}  // namespace tramvolta::platform
