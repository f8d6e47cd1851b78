// OpenAL Soft as the audio output: a device (or the loopback mixer), one context, a fixed set
// of sources and a buffer per clip in use. Every entry point makes this context current first,
// so that two systems in one process (tests) do not play into each other's context.
#include "platform/audio/openal_back_end.h"

#include <AL/alext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tramvolta::platform {

namespace {

// Plays clips through OpenAL sources, one per channel, uploading a clip's samples into a buffer
// that later starts reuse. Start gets the buffer from BufferFor, attaches it and keeps the clip in
// the channel; Stop undoes both. That hold matters because buffers_ has only weak pointers: an
// entry cannot expire while a source still uses its buffer. Advance mixes the elapsed time into
// memory in loopback mode, then frees the buffers of expired clips.
constexpr int kLoopbackRate = 44100;
constexpr int kLoopbackChannels = 2;
constexpr std::size_t kRenderChunkFrames = 4096;

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string AlcErrorText(ALCdevice* device) {
  ALCenum code = alcGetError(device);
  const ALCchar* text = alcGetString(device, code);
  return text != nullptr ? text : "unknown error";
}

// Extension entry points are looked up at run time, as OpenAL builds on other systems
// (Android among them) need.
template <class Function>
Function LookUp(ALCdevice* device, const char* name) {
  return reinterpret_cast<Function>(alcGetProcAddress(device, name));
}

// OpenAL refuses an offset at or past the end; the last sample frame is as far as it goes.
float LastFrameTime(const AudioClip& clip) {
  // A 1 s clip at 44100 Hz gives about 0.99998 s; a clip of a single frame gives 0.
  return std::max(clip.Length() - 1.0f / static_cast<float>(clip.sampleRate), 0.0f);
}

}  // namespace

std::unique_ptr<OpenAlBackEnd> OpenAlBackEnd::Open(bool loopback, int channelCount,
                                                   std::string* error) {
  // The constructor is private, so make_unique cannot reach it. From here on each early return
  // destroys this half-built object, and the destructor closes whatever was already opened.
  std::unique_ptr<OpenAlBackEnd> backEnd(new OpenAlBackEnd());
  backEnd->loopback_ = loopback;
  // Pairs of attribute and value, ended by the 0. The format must match what Render expects:
  // interleaved 16-bit stereo at kLoopbackRate.
  ALCint loopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 kLoopbackRate,
                                 0};
  if (loopback) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
      SetError(error, "this OpenAL has no loopback device");
      return nullptr;
    }
    auto open = LookUp<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    auto supported =
        LookUp<LPALCISRENDERFORMATSUPPORTEDSOFT>(nullptr, "alcIsRenderFormatSupportedSOFT");
    backEnd->render_ = LookUp<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    if (open == nullptr || supported == nullptr || backEnd->render_ == nullptr) {
      SetError(error, "this OpenAL lacks the loopback functions");
      return nullptr;
    }
    backEnd->device_ = open(nullptr);
    if (backEnd->device_ == nullptr) {
      SetError(error, "the OpenAL loopback device did not open");
      return nullptr;
    }
    if (supported(backEnd->device_, kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
      SetError(error, "the OpenAL loopback device cannot mix 16-bit stereo");
      return nullptr;
    }
    backEnd->renderRate_ = kLoopbackRate;
  } else {
    backEnd->device_ = alcOpenDevice(nullptr);
    if (backEnd->device_ == nullptr) {
      SetError(error, "no OpenAL sound device opened");
      return nullptr;
    }
  }

  backEnd->context_ = alcCreateContext(backEnd->device_, loopback ? loopbackAttributes : nullptr);
  if (backEnd->context_ == nullptr) {
    // The error text is fetched while the device is still open; returning closes it.
    SetError(error, "no OpenAL context: " + AlcErrorText(backEnd->device_));
    return nullptr;
  }
  backEnd->MakeCurrent();
  // Clears any older error, so that the first source is not blamed for it.
  alGetError();
  // As many sources as asked for, or as the device has.
  for (int i = 0; i < channelCount; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // Running out of sources is no failure: asked for 32 on a device that gives 16, the loop ends
    // with 16 channels and ChannelCount reports 16.
    if (alGetError() != AL_NO_ERROR) break;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    backEnd->channels_.push_back({source, {}});
  }
  if (backEnd->channels_.empty()) {
    SetError(error, "the OpenAL device gave no sources");
    return nullptr;
  }
  return backEnd;
}

OpenAlBackEnd::~OpenAlBackEnd() {
  // Open can fail before there is a context, or before there is a device, so each is checked on
  // its own.
  if (context_ != nullptr) {
    MakeCurrent();
    for (Channel& c : channels_) {
      alSourceStop(c.source);
      // OpenAL refuses to delete a buffer that is still attached to a source, so the sources let
      // go before the buffers are deleted.
      alSourcei(c.source, AL_BUFFER, 0);
      alDeleteSources(1, &c.source);
    }
    channels_.clear();
    for (auto& [clip, entry] : buffers_)
      alDeleteBuffers(1, &entry.buffer);
    buffers_.clear();
    // A context should not be current when it is destroyed, and it has to go before its device is
    // closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_ != nullptr) alcCloseDevice(device_);
}

void OpenAlBackEnd::MakeCurrent() const {
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool OpenAlBackEnd::Start(int channel, const ResourceRef<AudioClip>& clip,
                          const VoiceSettings& settings, float offset, std::string* error) {
  // Also makes the context current and lets go of the previous clip, so a start that fails leaves
  // the channel stopped and empty.
  Stop(channel);
  if (!clip) {
    SetError(error, "there is no clip");
    return false;
  }
  ALuint buffer = BufferFor(clip, error);
  if (buffer == 0) return false;
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  // Clears older errors, so that the one check after alSourcePlay covers attaching, settings,
  // offset and play together.
  alGetError();
  alSourcei(c.source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(channel, settings);
  // The offset applies to the attached buffer, so it is set after AL_BUFFER. A NaN fails the
  // comparison and starts at 0; an infinite offset is cut to the last frame.
  if (offset > 0) alSourcef(c.source, AL_SEC_OFFSET, std::min(offset, LastFrameTime(*clip)));
  alSourcePlay(c.source);
  if (ALenum code = alGetError(); code != AL_NO_ERROR) {
    const ALchar* text = alGetString(code);
    SetError(error, std::string("OpenAL refused to play it: ") + (text != nullptr ? text : "?"));
    alSourceStop(c.source);
    // The channel has not taken hold of the clip yet, so the buffer must be detached here, or it
    // could come up for deletion while still attached.
    alSourcei(c.source, AL_BUFFER, 0);
    return false;
  }
  c.clip = clip;
  return true;
}

void OpenAlBackEnd::Apply(int channel, const VoiceSettings& settings) {
  MakeCurrent();
  ALuint source = channels_[static_cast<std::size_t>(channel)].source;
  alSourcef(source, AL_PITCH, settings.pitch);
  alSourcef(source, AL_GAIN, settings.gain);
  alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlBackEnd::Stop(int channel) {
  MakeCurrent();
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  alSourceStop(c.source);
  alSourcei(c.source, AL_BUFFER, 0);
  c.clip.reset();
}

bool OpenAlBackEnd::IsPlaying(int channel) const {
  MakeCurrent();
  // If the query fails, the state keeps this value and the channel counts as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(channels_[static_cast<std::size_t>(channel)].source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenAlBackEnd::PlaybackTime(int channel) const {
  if (!IsPlaying(channel)) return 0;
  ALfloat seconds = 0;
  alGetSourcef(channels_[static_cast<std::size_t>(channel)].source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void OpenAlBackEnd::SetPlaybackTime(int channel, float seconds) {
  const Channel& c = channels_[static_cast<std::size_t>(channel)];
  // IsPlaying also makes the context current, which the alSourcef below depends on.
  if (!c.clip || !IsPlaying(channel)) return;
  // Infinity and NaN both seek to 0; std::clamp alone would let a NaN through.
  float at = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, LastFrameTime(*c.clip)) : 0.0f;
  alSourcef(c.source, AL_SEC_OFFSET, at);
  // Discards an error from a refused seek, which leaves the position as it was.
  alGetError();
}

void OpenAlBackEnd::Advance(float seconds) {
  // Only a loopback Open sets render_; a real device mixes at its own pace.
  if (render_ != nullptr) Render(seconds);
  ReleaseUnusedBuffers();
}

ALuint OpenAlBackEnd::BufferFor(const ResourceRef<AudioClip>& clip, std::string* error) {
  auto found = buffers_.find(clip.get());
  if (found != buffers_.end()) {
    // The key is a bare address, which a new clip can reuse after an old one is freed. Comparing
    // the locked pointer tells the two apart, since an expired one locks to null.
    if (found->second.clip.lock() == clip) return found->second.buffer;
    // A new clip where a released one used to live: its old buffer is no one's now.
    alDeleteBuffers(1, &found->second.buffer);
    buffers_.erase(found);
  }
  if (clip->channels != 1 && clip->channels != 2) {
    SetError(error, "OpenAL plays mono and stereo clips; \"" + clip->name + "\" has " +
                        std::to_string(clip->channels) + " channels");
    return 0;
  }
  // Whole division drops a trailing part of a frame: 5 stereo samples make 2 frames, so 8 bytes
  // are uploaded.
  std::size_t frames = clip->samples.size() / static_cast<std::size_t>(clip->channels);
  std::size_t bytes = frames * static_cast<std::size_t>(clip->channels) * sizeof(std::int16_t);
  // The size is passed as an ALsizei, a signed 32-bit type, so a larger byte count would not
  // survive the cast.
  if (frames == 0 || clip->sampleRate <= 0 || bytes > static_cast<std::size_t>(INT_MAX)) {
    SetError(error, "\"" + clip->name + "\" has no samples OpenAL can take");
    return 0;
  }
  MakeCurrent();
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
               clip->samples.data(), static_cast<ALsizei>(bytes), clip->sampleRate);
  if (ALenum code = alGetError(); code != AL_NO_ERROR) {
    const ALchar* text = alGetString(code);
    SetError(error, std::string("OpenAL refused the samples of \"") + clip->name +
                        "\": " + (text != nullptr ? text : "?"));
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  // The entry is stored only after the upload succeeded, so a failed clip is tried afresh at its
  // next start.
  buffers_[clip.get()] = {clip, buffer};
  return buffer;
}

void OpenAlBackEnd::ReleaseUnusedBuffers() {
  // A clip no one holds any more is attached to no source either: channels keep theirs.
  bool any = false;
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      // The context is switched at most once a pass, and not at all when nothing has expired.
      if (!any) MakeCurrent();
      any = true;
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlBackEnd::Render(float seconds) {
  // Reset before the early return, so an Advance of no time reports 0 and not the previous peak.
  loudest_ = 0;
  if (!(seconds > 0)) return;
  MakeCurrent();
  // Only whole frames can be rendered, so the fraction waits for the next call. Steps of 0.0167 s
  // want about 736.47 frames: the first renders 736 and carries 0.47, the second renders 736 and
  // carries 0.94, the third renders 737. Without the carry the mix would fall behind the clock.
  double wanted = static_cast<double>(seconds) * renderRate_ + renderCarry_;
  double whole = std::floor(wanted);
  renderCarry_ = wanted - whole;
  auto frames = static_cast<std::size_t>(whole);
  renderScratch_.resize(kRenderChunkFrames * kLoopbackChannels);
  while (frames > 0) {
    // A long step is mixed in pieces that fit the scratch buffer: 4410 frames go as 4096 and then
    // 314.
    std::size_t chunk = std::min(frames, kRenderChunkFrames);
    render_(device_, renderScratch_.data(), static_cast<ALCsizei>(chunk));
    for (std::size_t i = 0; i < chunk * kLoopbackChannels; ++i)
      loudest_ = std::max(loudest_, std::abs(static_cast<int>(renderScratch_[i])));
    frames -= chunk;
  }
}

std::unique_ptr<AudioBackEnd> OpenOpenAlBackEnd(bool loopback, int channelCount,
                                                std::string* error) {
  return OpenAlBackEnd::Open(loopback, channelCount, error);
}

}  // namespace tramvolta::platform
