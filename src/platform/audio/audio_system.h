// The audio service: the output (OpenAL Soft, or silent), its pool of channels, and its turn
// in the frame. Sounds are played through AudioSource behaviours, which find the service
// through their world (World::Find).
//
// Its turn: the app attaches it to the world (AttachTo), which gives it the world's
// AudioSystem slot and a turn in the audio phase of every frame. In that turn playback moves
// on by the frame's real (unscaled) time, as a sound card's would while the game is paused,
// and the channels of sounds that have ended are taken back. A program without a world calls
// Update itself once a frame.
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

class AudioSystem {
 public:
  // Opens the output the settings ask for. When OpenAL cannot open one, the system is silent
  // and says so with one warning.
  explicit AudioSystem(const AudioSettings& settings = {});
  // Plays through the given back end (tests; other outputs).
  explicit AudioSystem(std::unique_ptr<AudioBackEnd> backEnd);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool IsSilent() const;
  std::string_view BackEndName() const;
  int ChannelCount() const;
  std::size_t PlayingCount() const;

  // Takes a turn in every frame of `world` (one world only) until the system goes; world and
  // system may end in either order.
  void AttachTo(World& world);
  // `seconds` of real time have passed since the previous update.
  void Update(float seconds);

 private:
  friend class AudioSource;

  // Shared with the sources, which hold it weakly: a source that outlives the system (the
  // world is torn down after it) finds it gone instead of calling into freed memory.
  std::shared_ptr<VoicePool> pool_;
  ServiceLink link_;
};

}  // namespace tramvolta::platform
