// The OpenAL Soft back end: one OpenAL source per channel, one buffer per clip that is in use.
// Sounds are played flat (relative to the listener, no distance fall-off): the game's sounds
// are interface and music sounds, not placed in the world.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_back_end.h"

namespace tramvolta::platform {

class OpenAlBackEnd : public AudioBackEnd {
 public:
  // Null, with `error` set, when no device or context can be had.
  static std::unique_ptr<OpenAlBackEnd> Open(bool loopback, int channelCount, std::string* error);
  ~OpenAlBackEnd() override;
  OpenAlBackEnd(const OpenAlBackEnd&) = delete;
  OpenAlBackEnd& operator=(const OpenAlBackEnd&) = delete;

  std::string_view Name() const override {
    return loopback_ ? "OpenAL Soft loopback" : "OpenAL Soft";
  }
  bool IsSilent() const override { return false; }
  int ChannelCount() const override { return static_cast<int>(channels_.size()); }

  bool Start(int channel, const ResourceRef<AudioClip>& clip, const VoiceSettings& settings,
             float offset, std::string* error) override;
  void Apply(int channel, const VoiceSettings& settings) override;
  void Stop(int channel) override;
  bool IsPlaying(int channel) const override;
  float PlaybackTime(int channel) const override;
  void SetPlaybackTime(int channel, float seconds) override;
  void Advance(float seconds) override;

  // Loopback only: the largest sample magnitude mixed by the latest Advance (0..32767), to
  // tell that sound really came out.
  int LoudestRenderedSample() const { return loudest_; }

 private:
  struct Channel {
    ALuint source = 0;
    ResourceRef<AudioClip> clip;  // keeps the clip, and so its buffer, while it is attached
  };
  struct ClipBuffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };

  OpenAlBackEnd() = default;
  void MakeCurrent() const;
  // The buffer holding `clip`, made on first use; 0 with `error` set when it cannot be made.
  ALuint BufferFor(const ResourceRef<AudioClip>& clip, std::string* error);
  void ReleaseUnusedBuffers();
  void Render(float seconds);

  bool loopback_ = false;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<Channel> channels_;
  std::unordered_map<const AudioClip*, ClipBuffer> buffers_;

  // Loopback mixing: the renderer, its rate and the part of a sample frame carried over.
  using RenderFunction = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
  RenderFunction render_ = nullptr;
  int renderRate_ = 0;
  double renderCarry_ = 0;
  std::vector<std::int16_t> renderScratch_;
  int loudest_ = 0;
};

}  // namespace tramvolta::platform
