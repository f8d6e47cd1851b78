// Channels handed out and taken back by generation-checked voice ids.
#include "platform/audio/voice_pool.h"

#include "platform/core/log.h"

namespace tramvolta::platform {

// The slot count is read from the member backEnd_, since the parameter has already been moved
// from; this needs backEnd_ declared before slots_ in the class. Slot i stands for channel i from
// then on.
VoicePool::VoicePool(std::unique_ptr<AudioBackEnd> backEnd)
    : backEnd_(std::move(backEnd)), slots_(static_cast<std::size_t>(backEnd_->ChannelCount())) {}

VoicePool::~VoicePool() = default;

// The range check must come before the indexing: a default VoiceId has channel -1, so the empty id
// Start returns on failure is turned away here and the public methods ignore it.
bool VoicePool::Owns(VoiceId voice) const {
  if (voice.channel < 0 || static_cast<std::size_t>(voice.channel) >= slots_.size()) return false;
  const Slot& slot = slots_[static_cast<std::size_t>(voice.channel)];
  return slot.claimed && slot.generation == voice.generation;
}

// Expects a channel within range. Raising the generation is what makes old ids stale: after voice
// {2, 1} is released, the next sound on channel 2 gets {2, 2}, and Owns({2, 1}) is false.
void VoicePool::Release(int channel) {
  Slot& slot = slots_[static_cast<std::size_t>(channel)];
  backEnd_->Stop(channel);
  slot.claimed = false;
  ++slot.generation;
}

VoiceId VoicePool::Start(const ResourceRef<AudioClip>& clip, const VoiceSettings& settings,
                         float offset) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].claimed) continue;
    int channel = static_cast<int>(i);
    std::string error;
    // A refusal ends the search instead of trying the next free channel. The slot is still
    // unclaimed and its generation unchanged, so the channel can be handed out again.
    if (!backEnd_->Start(channel, clip, settings, offset, &error)) {
      backEnd_->Stop(channel);
      std::string name = clip ? clip->name : std::string();
      if (warnedClips_.insert(name).second) {
        std::string message = "cannot play sound \"";
        message += name;
        message += "\": ";
        message += error;
        Log::Warning(message);
      }
      return {};
    }
    slots_[i].claimed = true;
    return {channel, slots_[i].generation};
  }
  // Cutting a playing sound could cut the music; a sound too many is the one left out.
  if (!warnedFull_) {
    warnedFull_ = true;
    Log::Warning("all " + std::to_string(slots_.size()) + " sound channels are busy; \"" +
                 (clip ? clip->name : std::string()) +
                 "\" and later sounds beyond them are left out");
  }
  return {};
}

void VoicePool::Stop(VoiceId voice) {
  if (Owns(voice)) Release(voice.channel);
}

bool VoicePool::IsPlaying(VoiceId voice) const {
  return Owns(voice) && backEnd_->IsPlaying(voice.channel);
}

void VoicePool::Apply(VoiceId voice, const VoiceSettings& settings) {
  if (Owns(voice)) backEnd_->Apply(voice.channel, settings);
}

float VoicePool::PlaybackTime(VoiceId voice) const {
  return Owns(voice) ? backEnd_->PlaybackTime(voice.channel) : 0.0f;
}

void VoicePool::SetPlaybackTime(VoiceId voice, float seconds) {
  if (Owns(voice)) backEnd_->SetPlaybackTime(voice.channel, seconds);
}

// Advancing first lets sounds that end within this step be collected in the same call. Until then
// an ended sound keeps its slot claimed, and Start passes over it.
void VoicePool::Update(float seconds) {
  backEnd_->Advance(seconds);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].claimed && !backEnd_->IsPlaying(static_cast<int>(i))) {
      Release(static_cast<int>(i));
    }
  }
}

std::size_t VoicePool::PlayingCount() const {
  std::size_t count = 0;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].claimed && backEnd_->IsPlaying(static_cast<int>(i))) ++count;
  }
  return count;
}

}  // namespace tramvolta::platform
