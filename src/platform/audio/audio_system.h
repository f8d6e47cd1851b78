// The audio service: the output (OpenAL Soft, or silent), its pool of channels, and its turn
// in the frame. Sounds are played through AudioSource behaviours, which find the service
// through Services::GetAudio().
//
// Its turn: the app attaches it to the world (AttachTo), which then gives it a turn every
// frame after the frame hooks, as a FrameService. In that turn playback moves on by the
// frame's real (unscaled) time, as a sound card's would while the game is paused, and the
// channels of sounds that have ended are taken back. A program without a world calls Update
// itself once a frame.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/audio/audio_back_end.h"
#include "platform/core/world.h"

namespace tramvolta::platform {

class VoicePool;

enum class AudioOutput {
  device,    // the default sound device through OpenAL Soft; silent when none opens
  loopback,  // OpenAL Soft mixing into memory at the pace of Update (tests of the real mixer)
  silent,    // no mixing at all, clocks only: headless runs
};

struct AudioSettings {
  AudioOutput output = AudioOutput::device;
  int channelCount = 32;  // how many sounds can play at once
};

class AudioSystem : public FrameService {
 public:
  // Opens the output the settings ask for. When OpenAL cannot open one, the system is silent
  // and says so with one warning.
  explicit AudioSystem(const AudioSettings& settings = {});
  // Plays through the given back end (tests; other outputs).
  explicit AudioSystem(std::unique_ptr<AudioBackEnd> backEnd);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool IsSilent() const;
  std::string_view BackEndName() const;
  int ChannelCount() const;
  std::size_t PlayingCount() const;

  // Takes a turn in every frame of `world` (one world only) until the system goes; the world
  // must outlive it.
  void AttachTo(World& world);
  // `seconds` of real time have passed since the previous update.
  void Update(float seconds);

 private:
  friend class AudioSource;

  void SampleAnimation(float deltaTime) override;

  // Shared with the sources, which hold it weakly: a source that outlives the system (the
  // world is torn down after it) finds it gone instead of calling into freed memory.
  std::shared_ptr<VoicePool> pool_;
  World* world_ = nullptr;
};

}  // namespace tramvolta::platform
