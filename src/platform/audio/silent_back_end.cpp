// The silent back end: every channel keeps the clock of its clip as a sound device would,
// moved only by the game's frame times, so a headless run hears nothing and yet sees sounds
// start, loop and end exactly as in a window, and the same way every time.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_back_end.h"

namespace tramvolta::platform {

namespace {

// Float frame times add up with round-off; a clip due to end within this many seconds has
// ended, so that 5 frames of 1/50 s (each a hair under 0.02 s as a float) finish a 0.1 s clip.
constexpr double kEndToleranceSeconds = 1e-5;

class SilentBackEnd : public AudioBackEnd {
 public:
  explicit SilentBackEnd(int channelCount)
      : channels_(static_cast<std::size_t>(std::max(channelCount, 0))) {}

  std::string_view Name() const override { return "silent"; }
  bool IsSilent() const override { return true; }
  int ChannelCount() const override { return static_cast<int>(channels_.size()); }

  bool Start(int channel, const ResourceRef<AudioClip>& clip, const VoiceSettings& settings,
             float offset, std::string* error) override {
    Channel& c = At(channel);
    c = {};
    double frames = clip ? FrameCount(*clip) : 0;
    if (frames <= 0) {
      if (error != nullptr) *error = "the clip has no samples";
      return false;
    }
    c.clip = clip;
    c.frames = frames;
    c.settings = settings;
    // As with OpenAL, a start at or past the end starts on the last sample frame.
    double position = static_cast<double>(offset) * clip->sampleRate;
    c.position = std::isfinite(position) ? std::clamp(position, 0.0, frames - 1) : 0.0;
    c.playing = true;
    // A sound started in a frame (or between frames) starts its clock with that frame's turn
    // of the audio system, which is after the frame hooks: the frame time of the next Advance
    // is the time the frame took before the sound started, so it is not counted. (A sound
    // started after the audio's turn, in an after-frame hook, thus starts a frame late.)
    c.fresh = true;
    return true;
  }

  void Apply(int channel, const VoiceSettings& settings) override {
    At(channel).settings = settings;
  }

  void Stop(int channel) override { At(channel) = {}; }

  bool IsPlaying(int channel) const override { return At(channel).playing; }

  float PlaybackTime(int channel) const override {
    const Channel& c = At(channel);
    if (!c.playing) return 0;
    return static_cast<float>(c.position / c.clip->sampleRate);
  }

  void SetPlaybackTime(int channel, float seconds) override {
    Channel& c = At(channel);
    if (!c.playing) return;
    double position = static_cast<double>(seconds) * c.clip->sampleRate;
    c.position = std::isfinite(position) ? std::clamp(position, 0.0, c.frames - 1) : 0.0;
  }

  void Advance(float seconds) override {
    if (!(seconds > 0)) return;
    for (Channel& c : channels_) {
      if (!c.playing) continue;
      if (c.fresh) {
        c.fresh = false;
        continue;
      }
      c.position += static_cast<double>(seconds) * c.settings.pitch * c.clip->sampleRate;
      double tolerance = kEndToleranceSeconds * c.clip->sampleRate;
      if (c.position + tolerance < c.frames) continue;
      if (c.settings.loop) {
        c.position = std::fmod(c.position, c.frames);
        if (c.frames - c.position <= tolerance) c.position = 0;
      } else {
        c = {};
      }
    }
  }

 private:
  struct Channel {
    ResourceRef<AudioClip> clip;
    double frames = 0;    // sample frames in the clip
    double position = 0;  // in sample frames
    VoiceSettings settings;
    bool playing = false;
    bool fresh = false;
  };

  static double FrameCount(const AudioClip& clip) {
    if (clip.sampleRate <= 0 || clip.channels <= 0) return 0;
    // A trailing part of a frame is not a frame, so the division is a whole one.
    std::size_t whole = clip.samples.size() / static_cast<std::size_t>(clip.channels);
    return static_cast<double>(whole);
  }

  // Channels come from the voice pool, which only hands out ones that exist.
  Channel& At(int channel) { return channels_[static_cast<std::size_t>(channel)]; }
  const Channel& At(int channel) const { return channels_[static_cast<std::size_t>(channel)]; }

  std::vector<Channel> channels_;
};

}  // namespace

std::unique_ptr<AudioBackEnd> MakeSilentBackEnd(int channelCount) {
  return std::make_unique<SilentBackEnd>(channelCount);
}

}  // namespace tramvolta::platform
