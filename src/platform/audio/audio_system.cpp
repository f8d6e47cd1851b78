// Choosing the output and giving the channels their turn in the frame.
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <string>

#include "platform/audio/voice_pool.h"
#include "platform/core/log.h"

namespace tramvolta::platform {

namespace {
// Picks a sound output and wraps it in the VoicePool that the members below query and update. When
// OpenAL does not open, its error text becomes one warning and a silent back end takes its place,
// so the pool is built either way. AttachTo registers a turn that calls Update in the world's
// audio phase, and Update moves the pool on.
std::unique_ptr<AudioBackEnd> OpenOutput(const AudioSettings& settings) {
  // Zero or a negative count becomes 1, so either kind of output is asked for at least one
  // channel.
  int channels = std::max(settings.channelCount, 1);
  if (settings.output == AudioOutput::silent) return MakeSilentBackEnd(channels);
  std::string error;
  auto backEnd = OpenOpenAlBackEnd(settings.output == AudioOutput::loopback, channels, &error);
  if (backEnd) return backEnd;
  Log::Warning("no sound: " + error + "; sounds play silently");
  return MakeSilentBackEnd(channels);
}
}  // namespace

AudioSystem::AudioSystem(const AudioSettings& settings) : AudioSystem(OpenOutput(settings)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackEnd> backEnd)
    : pool_(std::make_shared<VoicePool>(backEnd ? std::move(backEnd) : MakeSilentBackEnd(1))) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::IsSilent() const {
  return pool_->BackEnd().IsSilent();
}

std::string_view AudioSystem::BackEndName() const {
  return pool_->BackEnd().Name();
}

int AudioSystem::ChannelCount() const {
  return pool_->BackEnd().ChannelCount();
}

std::size_t AudioSystem::PlayingCount() const {
  return pool_->PlayingCount();
}

void AudioSystem::AttachTo(World& world) {
  World* current = link_.GetWorld();
  // Attaching again to the same world changes nothing; a second turn would advance playback twice
  // a frame.
  if (current == &world) return;
  if (current != nullptr) {
    Log::Warning("the audio system already takes its turn in another world");
    return;
  }
  link_ = world.Provide(*this);
  // The world's clock may be scaled; sound runs on the real one.
  link_.AddTurn(Phase::audio, "audio",
                [this, &world] { Update(world.GetTime().unscaledDeltaTime); });
}

void AudioSystem::Update(float seconds) {
  pool_->Update(seconds);
}

}  // namespace tramvolta::platform
