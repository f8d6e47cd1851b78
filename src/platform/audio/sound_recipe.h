// Sound recipes: how a synthesised sound is made, as layers of notes played by oscillators
// or noise, each shaped by an envelope, a pitch sweep, a vibrato and simple filters. The JSON
// form (assets/sounds/*.json) is described in assets/sounds/README.md; the loader checks a file
// fully and refuses a bad one with its path and the place of the fault.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tramvolta::platform {

enum class Waveform { sine, square, triangle, saw, noise };

// Attack, decay, sustain, release: the loudness of one note over its life.
struct Envelope {
  double attack = 0.005;  // seconds from silence to full
  double decay = 0;       // seconds from full down to the sustain level
  double sustain = 1;     // level (0..1) held until the note is let go
  double release = 0.02;  // seconds from the level at let-go to silence
};

struct Note {
  double frequency = 0;   // Hz; on a noise layer, how often the noise changes (0: every sample)
  double duration = 0.1;  // seconds held, before the release
  double gap = 0;         // seconds of rest after it, before the next note starts
};

// A pitch glide over each note, in semitones (12 an octave up, -12 down), even in semitones
// per second.
struct PitchSweep {
  double semitones = 0;
  double time = 0;  // seconds the glide takes; 0: the whole note with its release
};

struct Vibrato {
  double rate = 0;   // Hz
  double depth = 0;  // semitones either way
};

// A one-pole filter's cutoff, gliding from `from` to `to` over each note; 0: no filter.
struct Cutoff {
  double from = 0;
  double to = 0;
  bool Active() const { return from > 0; }
};

struct SoundLayer {
  Waveform wave = Waveform::sine;
  double start = 0;  // seconds from the start of the sound to its first note
  std::vector<Note> notes;
  int repeat = 1;  // times the notes are played, one pass after the other
  double volume = 1;
  double duty = 0.5;  // square waves: the part of each period that is high
  Envelope envelope;
  PitchSweep sweep;
  Vibrato vibrato;
  Cutoff lowPass;
  Cutoff highPass;
};

struct SoundRecipe {
  int sampleRate = 44100;
  double volume = 1;
  double length = 0;       // seconds; 0: until the last note has faded out
  std::uint32_t seed = 1;  // of the noise: the same seed, the same sound
  std::vector<SoundLayer> layers;
};

// Limits that keep a recipe from asking for more than a game sound needs.
constexpr double kMaxSoundSeconds = 60;
constexpr double kMaxNoteSeconds = 600;  // all notes' held and release times added up
constexpr std::size_t kMaxLayers = 32;
constexpr std::size_t kMaxNotes = 1024;  // in one layer
constexpr std::size_t kMaxRecipeBytes = std::size_t{1} << 20u;

// Seconds from the start of the sound to the end of the layer's last release.
double LayerEnd(const SoundLayer& layer);
// The sound's length: `length` when set, else where the last layer ends.
double SoundLength(const SoundRecipe& recipe);

// The recipe in `json`; `path` names it in messages. Nothing, with `error` set to one line
// "<path>: <place>: expected <what>, found <what>" per fault, when anything is wrong.
std::optional<SoundRecipe> ParseSoundRecipe(std::string_view json, std::string_view path,
                                            std::string* error);
std::optional<SoundRecipe> LoadSoundRecipe(const std::filesystem::path& file, std::string* error);

}  // namespace tramvolta::platform
