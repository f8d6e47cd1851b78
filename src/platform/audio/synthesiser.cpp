// Oscillators, noise, envelopes, pitch glides, vibrato and one-pole filters, note by note,
// added into one buffer. Each note is its own voice: its release may ring under the next.
#include "platform/audio/synthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/core/random.h"

namespace tramvolta::platform {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

double AttackDecaySustain(const Envelope& e, double t) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.decay) return 1 - (1 - e.sustain) * t / e.decay;
  return e.sustain;
}

// Loudness `t` seconds after the note started, for a note held `held` seconds.
double EnvelopeLevel(const Envelope& e, double t, double held) {
  if (t < held) return AttackDecaySustain(e, t);
  if (e.release <= 0) return 0;
  double released = (t - held) / e.release;
  return released < 1 ? AttackDecaySustain(e, held) * (1 - released) : 0;
}

// SplitMix64: spreads (seed, layer, note) over the whole seed space, so neighbouring notes
// get unrelated noise.
std::uint64_t MixSeed(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30u)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27u)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31u);
}

// A one-pole low-pass filter, the cutoff free to change from sample to sample.
class OnePole {
 public:
  double LowPass(double x, double cutoff, double sampleRate) {
    // Most cutoffs hold still: the coefficient is only worked out again when one moves.
    if (cutoff != cutoff_) {
      cutoff_ = cutoff;
      coefficient_ = 1 - std::exp(-kTwoPi * cutoff / sampleRate);
    }
    state_ += coefficient_ * (x - state_);
    return state_;
  }
  // What the low-pass leaves out.
  double HighPass(double x, double cutoff, double sampleRate) {
    return x - LowPass(x, cutoff, sampleRate);
  }

 private:
  double state_ = 0;
  double cutoff_ = -1;
  double coefficient_ = 0;
};

// A cutoff's value `fraction` of the way through its glide (even in octaves).
double CutoffAt(const Cutoff& c, double fraction) {
  if (c.to <= 0 || c.to == c.from) return c.from;
  return c.from * std::pow(c.to / c.from, fraction);
}

class NoteVoice {
 public:
  NoteVoice(const SoundLayer& layer, const Note& note, double sampleRate, std::uint64_t seed)
      : layer_(layer), note_(note), rate_(sampleRate), noise_(seed) {
    heldValue_ = NextNoise();
  }

  double Sample(double t) {
    double value = Oscillator(t);
    double fraction = t / (note_.duration + layer_.envelope.release);
    if (layer_.lowPass.Active()) {
      value = lowPass_.LowPass(value, CutoffAt(layer_.lowPass, fraction), rate_);
    }
    if (layer_.highPass.Active()) {
      value = highPass_.HighPass(value, CutoffAt(layer_.highPass, fraction), rate_);
    }
    return value * EnvelopeLevel(layer_.envelope, t, note_.duration);
  }

 private:
  double Frequency(double t) const {
    double semitones = 0;
    if (layer_.sweep.semitones != 0) {
      double glide =
          layer_.sweep.time > 0 ? layer_.sweep.time : note_.duration + layer_.envelope.release;
      semitones += layer_.sweep.semitones * std::min(t / glide, 1.0);
    }
    if (layer_.vibrato.depth > 0) {
      semitones += layer_.vibrato.depth * std::sin(kTwoPi * layer_.vibrato.rate * t);
    }
    return semitones == 0 ? note_.frequency : note_.frequency * std::pow(2.0, semitones / 12);
  }

  double Oscillator(double t) {
    double phase = phase_;
    bool wrapped = false;
    phase_ += Frequency(t) / rate_;
    if (phase_ >= 1) {
      phase_ -= std::floor(phase_);
      wrapped = true;
    }
    switch (layer_.wave) {
      case Waveform::sine:
        return std::sin(kTwoPi * phase);
      case Waveform::square:
        return phase < layer_.duty ? 1.0 : -1.0;
      case Waveform::triangle:
        return 4 * std::abs(phase - 0.5) - 1;
      case Waveform::saw:
        return 2 * phase - 1;
      case Waveform::noise:
        // White noise changes every sample; pitched noise holds each value for one period.
        if (note_.frequency <= 0 || wrapped) heldValue_ = NextNoise();
        return heldValue_;
    }
    return 0;
  }

  double NextNoise() { return noise_.Range(-1.0f, 1.0f); }

  const SoundLayer& layer_;
  const Note& note_;
  double rate_;
  Random noise_;
  double phase_ = 0;
  double heldValue_ = 0;
  OnePole lowPass_;
  OnePole highPass_;
};

void AddLayer(const SoundLayer& layer, std::size_t layerIndex, const SoundRecipe& recipe,
              double rate, std::vector<double>& mix) {
  double cursor = layer.start;
  std::uint64_t noteIndex = 0;
  for (int pass = 0; pass < layer.repeat; ++pass) {
    for (const Note& note : layer.notes) {
      std::uint64_t seed = MixSeed((std::uint64_t{recipe.seed} << 32u) ^
                                   (std::uint64_t{layerIndex} << 20u) ^ noteIndex++);
      // Notes past the end of the sound are cut (a recipe with a set length).
      if (cursor * rate >= static_cast<double>(mix.size())) return;
      NoteVoice voice(layer, note, rate, seed);
      auto first = static_cast<std::size_t>(std::llround(cursor * rate));
      auto count =
          static_cast<std::size_t>(std::ceil((note.duration + layer.envelope.release) * rate));
      for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        mix[first + i] += layer.volume * voice.Sample(static_cast<double>(i) / rate);
      }
      cursor += note.duration + note.gap;
    }
  }
}

}  // namespace

ResourceRef<AudioClip> Synthesise(const SoundRecipe& recipe, std::string name, double* peak) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = recipe.sampleRate > 0 ? recipe.sampleRate : SoundRecipe{}.sampleRate;
  clip->channels = 1;
  double length = std::min(SoundLength(recipe), kMaxSoundSeconds);
  auto frames = static_cast<std::size_t>(std::ceil(length * clip->sampleRate - 1e-9));
  std::vector<double> mix(frames, 0.0);
  for (std::size_t i = 0; i < recipe.layers.size(); ++i)
    AddLayer(recipe.layers[i], i, recipe, clip->sampleRate, mix);
  clip->samples.resize(frames);
  double loudest = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    double v = mix[i] * recipe.volume;
    loudest = std::max(loudest, std::abs(v));
    v = std::clamp(v, -1.0, 1.0);
    clip->samples[i] = static_cast<std::int16_t>(std::lround(v * 32767));
  }
  if (peak != nullptr) *peak = loudest;
  return clip;
}

ResourceRef<AudioClip> LoadSynthesisedClip(const std::filesystem::path& file, std::string* error) {
  std::optional<SoundRecipe> recipe = LoadSoundRecipe(file, error);
  if (!recipe) return nullptr;
  return Synthesise(*recipe, file.stem().string());
}

}  // namespace tramvolta::platform
