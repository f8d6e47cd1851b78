// Oscillators, noise, envelopes, pitch glides, vibrato and one-pole filters, note by note,
// added into one buffer. Each note is its own voice: its release may ring under the next.
// What notes share is worked out once (see LayerPlayer), in the very order of operations a
// note-by-note rendering has, so the samples do not depend on what is shared.
#include "platform/audio/synthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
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

// A one-pole low-pass filter's coefficient for `cutoff`.
double OnePoleCoefficient(double cutoff, double sampleRate) {
  return 1 - std::exp(-kTwoPi * cutoff / sampleRate);
}

// A cutoff's value `fraction` of the way through its glide (even in octaves).
double CutoffAt(const Cutoff& c, double fraction) {
  if (c.to <= 0 || c.to == c.from) return c.from;
  return c.from * std::pow(c.to / c.from, fraction);
}

bool Glides(const Cutoff& c) {
  return c.Active() && c.to > 0 && c.to != c.from;
}

bool Modulated(const SoundLayer& layer) {
  return layer.sweep.semitones != 0 || layer.vibrato.depth > 0;
}

// How long the sweep glides on a note that lasts `life` seconds with its release; 0 when the
// layer does not sweep (the vibrato alone does not depend on the note's length).
double GlideTime(const SoundLayer& layer, double life) {
  if (layer.sweep.semitones == 0) return 0;
  return layer.sweep.time > 0 ? layer.sweep.time : life;
}

// The sweep's and vibrato's factor on the note's frequency, sample by sample from the note's
// start, `table` made `count` long (what it holds already stays as it is).
void ExtendPitch(const SoundLayer& layer, double glide, double rate, std::size_t count,
                 std::vector<double>& table) {
  for (std::size_t i = table.size(); i < count; ++i) {
    double t = static_cast<double>(i) / rate;
    double semitones = 0;
    if (layer.sweep.semitones != 0) semitones += layer.sweep.semitones * std::min(t / glide, 1.0);
    if (layer.vibrato.depth > 0)
      semitones += layer.vibrato.depth * std::sin(kTwoPi * layer.vibrato.rate * t);
    table.push_back(semitones == 0 ? 1.0 : std::pow(2.0, semitones / 12));
  }
}

// What every note of one duration on a layer shares, sample by sample from the note's start:
// the envelope, the pitch factor of the sweep and vibrato, and the filter coefficients while
// their cutoffs glide. A music layer plays hundreds of notes of a few lengths, so these (the
// powers, sines and exponentials) are worked out once per length instead of once per note.
struct NoteShape {
  std::vector<double> level;
  const std::vector<double>* pitch = nullptr;  // none: the note's own frequency throughout
  std::vector<double> lowPass;                 // coefficients; empty: the cutoff holds still
  std::vector<double> highPass;                // coefficients; empty: the cutoff holds still
};

NoteShape MakeShape(const SoundLayer& layer, double duration, double rate, std::size_t count,
                    const std::vector<double>* pitch) {
  NoteShape shape;
  shape.pitch = pitch;
  const bool lowGlides = Glides(layer.lowPass);
  const bool highGlides = Glides(layer.highPass);
  shape.level.resize(count);
  if (lowGlides) shape.lowPass.resize(count);
  if (highGlides) shape.highPass.resize(count);
  const double life = duration + layer.envelope.release;
  for (std::size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / rate;
    shape.level[i] = EnvelopeLevel(layer.envelope, t, duration);
    double fraction = t / life;
    if (lowGlides) shape.lowPass[i] = OnePoleCoefficient(CutoffAt(layer.lowPass, fraction), rate);
    if (highGlides)
      shape.highPass[i] = OnePoleCoefficient(CutoffAt(layer.highPass, fraction), rate);
  }
  return shape;
}

// One note's voice, `count` samples from its start: its oscillator (or noise) run through the
// layer's filters, shaped and at the layer's volume, ready to be added into the mix.
void RenderVoice(const SoundLayer& layer, const Note& note, const NoteShape& shape, double rate,
                 std::uint64_t seed, std::size_t count, std::vector<double>& out) {
  out.resize(count);
  Random noise(seed);
  double heldValue = noise.Range(-1.0f, 1.0f);
  double phase = 0;
  double lowState = 0;
  double highState = 0;
  const bool low = layer.lowPass.Active();
  const bool high = layer.highPass.Active();
  const double lowFixed = low ? OnePoleCoefficient(layer.lowPass.from, rate) : 0;
  const double highFixed = high ? OnePoleCoefficient(layer.highPass.from, rate) : 0;
  const double frequency = note.frequency;
  const double plainStep = frequency / rate;
  const double duty = layer.duty;
  const double volume = layer.volume;
  const Waveform wave = layer.wave;
  const double* pitch = shape.pitch != nullptr ? shape.pitch->data() : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    double current = phase;
    bool wrapped = false;
    phase += pitch == nullptr ? plainStep : frequency * pitch[i] / rate;
    if (phase >= 1) {
      phase -= std::floor(phase);
      wrapped = true;
    }
    double value = 0;
    switch (wave) {
      case Waveform::sine:
        value = std::sin(kTwoPi * current);
        break;
      case Waveform::square:
        value = current < duty ? 1.0 : -1.0;
        break;
      case Waveform::triangle:
        value = 4 * std::abs(current - 0.5) - 1;
        break;
      case Waveform::saw:
        value = 2 * current - 1;
        break;
      case Waveform::noise:
        // White noise changes every sample; pitched noise holds each value for one period.
        if (frequency <= 0 || wrapped) heldValue = noise.Range(-1.0f, 1.0f);
        value = heldValue;
        break;
    }
    if (low) {
      lowState += (shape.lowPass.empty() ? lowFixed : shape.lowPass[i]) * (value - lowState);
      value = lowState;
    }
    if (high) {
      highState += (shape.highPass.empty() ? highFixed : shape.highPass[i]) * (value - highState);
      value -= highState;
    }
    out[i] = volume * (value * shape.level[i]);
  }
}

// Plays one layer's notes into the mix. Only noise differs from note to note (each note has
// its own seed): any other note of the same pitch and length sounds exactly like the last one,
// so its voice is rendered once and added again, and every length's shape is worked out once.
// What is kept is bounded: past `limit` samples the layer starts afresh rather than holding
// every voice of a long layer of many different notes.
class LayerPlayer {
 public:
  LayerPlayer(const SoundLayer& layer, double rate, std::size_t limit)
      : layer_(layer), rate_(rate), limit_(limit) {}

  void Play(const Note& note, std::uint64_t seed, std::size_t first, std::vector<double>& mix) {
    auto count =
        static_cast<std::size_t>(std::ceil((note.duration + layer_.envelope.release) * rate_));
    count = std::min(count, mix.size());
    const std::vector<double>* voice = nullptr;
    std::pair<double, double> key{note.frequency, note.duration};
    if (layer_.wave != Waveform::noise) {
      auto kept = voices_.find(key);
      if (kept != voices_.end()) voice = &kept->second;
    }
    if (voice == nullptr) {
      // A note keeps at most five rows of `count`: its voice, its shape's three, its pitch's.
      if (held_ + 5 * count > limit_) {
        shapes_.clear();
        pitches_.clear();
        voices_.clear();
        held_ = 0;
      }
      const NoteShape& shape = ShapeFor(note.duration, count);
      if (layer_.wave == Waveform::noise) {
        RenderVoice(layer_, note, shape, rate_, seed, count, scratch_);
        voice = &scratch_;
      } else {
        std::vector<double>& kept = voices_[key];
        RenderVoice(layer_, note, shape, rate_, seed, count, kept);
        held_ += count;
        voice = &kept;
      }
    }
    const std::size_t n = std::min(voice->size(), mix.size() - first);
    double* out = mix.data() + first;
    const double* in = voice->data();
    for (std::size_t i = 0; i < n; ++i)
      out[i] += in[i];
  }

 private:
  const NoteShape& ShapeFor(double duration, std::size_t count) {
    auto kept = shapes_.find(duration);
    if (kept != shapes_.end()) return kept->second;
    const std::vector<double>* pitch = nullptr;
    if (Modulated(layer_)) {
      double glide = GlideTime(layer_, duration + layer_.envelope.release);
      std::vector<double>& table = pitches_[glide];
      held_ += count > table.size() ? count - table.size() : 0;
      ExtendPitch(layer_, glide, rate_, count, table);
      pitch = &table;
    }
    NoteShape shape = MakeShape(layer_, duration, rate_, count, pitch);
    held_ += shape.level.size() + shape.lowPass.size() + shape.highPass.size();
    return shapes_.emplace(duration, std::move(shape)).first->second;
  }

  const SoundLayer& layer_;
  double rate_;
  std::size_t limit_;
  std::size_t held_ = 0;
  std::map<double, NoteShape> shapes_;
  std::map<double, std::vector<double>> pitches_;  // by the sweep's glide time
  std::map<std::pair<double, double>, std::vector<double>> voices_;
  std::vector<double> scratch_;
};

// std::lround for a value within full scale, without the library call: the whole part and the
// (exact) rest decide, halves away from zero, as lround does.
std::int16_t RoundToSample(double v) {
  auto whole = static_cast<int>(v);
  double rest = v - whole;
  // Without branches: the rest is as likely to round up as down, so a branch would guess badly.
  whole += static_cast<int>(rest >= 0.5) - static_cast<int>(rest <= -0.5);
  return static_cast<std::int16_t>(whole);
}

void AddLayer(const SoundLayer& layer, std::size_t layerIndex, const SoundRecipe& recipe,
              double rate, std::vector<double>& mix) {
  LayerPlayer player(layer, rate, std::max<std::size_t>(4 * mix.size(), std::size_t{1} << 18u));
  double cursor = layer.start;
  std::uint64_t noteIndex = 0;
  for (int pass = 0; pass < layer.repeat; ++pass) {
    for (const Note& note : layer.notes) {
      std::uint64_t seed = MixSeed((std::uint64_t{recipe.seed} << 32u) ^
                                   (std::uint64_t{layerIndex} << 20u) ^ noteIndex++);
      // Notes past the end of the sound are cut (a recipe with a set length).
      if (cursor * rate >= static_cast<double>(mix.size())) return;
      auto first = static_cast<std::size_t>(std::llround(cursor * rate));
      if (first < mix.size()) player.Play(note, seed, first, mix);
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
    clip->samples[i] = RoundToSample(v * 32767);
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
