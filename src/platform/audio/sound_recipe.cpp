// Reading sound recipes from JSON through the shared reader. Every key is checked: an unknown
// one is refused too, since a misspelt "atack" would otherwise be a silent default. Every fault
// of a file is reported, one a line.
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/core/json_reader.h"

namespace tramvolta::platform {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kMaxFrequency = 20000;
constexpr double kMaxSemitones = 96;
constexpr double kMaxVibratoRate = 50;
constexpr double kMaxVibratoDepth = 24;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 96000;
constexpr int kMaxRepeat = 256;

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The numbers a field takes, and how to say so.
struct Range {
  double min;
  double max = kInfinity;
  bool minExcluded = false;

  // A NaN fails these comparisons and so lies outside every range.
  bool Holds(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
  std::string Describe() const {
    // An excluded minimum is worded only for open-ended ranges; no range here combines one with a
    // finite maximum.
    if (max == kInfinity)
      return std::string("a number ") + (minExcluded ? "> " : "≥ ") + Shown(min);
    return "a number from " + Shown(min) + " to " + Shown(max);
  }
};

const Range kSeconds{0};
const Range kPositiveSeconds{0, kInfinity, true};
const Range kLevel{0, 1};
const Range kFrequency{1, kMaxFrequency};

// "A4" is 440 Hz; sharps with '#', flats with 'b', octaves 0 to 9.
std::optional<double> NoteFrequency(std::string_view name) {
  // Semitones above C, because octave numbers change at C: A4 lies above C4, not below it.
  static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitoneOfLetter[name[0] - 'A'];
  std::size_t at = 1;
  if (name[at] == '#' || name[at] == 'b') {
    // The result may leave 0 to 11 and still be right: Cb4 becomes -1 and lands on B3, B#4 becomes
    // 12 and lands on C5.
    semitone += name[at] == '#' ? 1 : -1;
    ++at;
  }
  // Exactly one character, the octave digit, must remain. The length is compared first, so "A#" is
  // refused before anything past its end is read, and "A10" is refused as well.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
  int octave = name[at] - '0';
  // MIDI numbering, where A4 is 12 * 5 + 9 = 69 and gives 440 Hz. "C#5" is 12 * 6 + 1 = 73, four
  // semitones up, about 554.4 Hz. The extremes, Cb0 at about 15.4 Hz and B#9 at about 16744 Hz,
  // both lie within kFrequency, which is why Pitch takes a note's frequency without a range check.
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A number within `range`; nothing, reported, when it is not one.
std::optional<double> ReadNumber(const JsonValue& value, const Range& range) {
  if (!value.IsNumber()) {
    value.Fail(range.Describe());
    return std::nullopt;
  }
  std::optional<double> number = value.Double();
  if (number && !range.Holds(*number)) {
    value.Fail(range.Describe());
    return std::nullopt;
  }
  return number;
}

// An optional number: when absent, *out keeps its default.
void Optional(JsonObject& object, std::string_view key, const Range& range, double* out) {
  JsonValue value = object.Get(key);
  if (!value.Present()) return;
  if (std::optional<double> number = ReadNumber(value, range)) *out = *number;
}

void Required(JsonObject& object, std::string_view key, const Range& range, double* out) {
  // Unlike Optional, this does not let an absent key pass: it goes to ReadNumber like any other
  // value, and *out changes only on success.
  if (std::optional<double> number = ReadNumber(object.Get(key), range)) *out = *number;
}

// Reads a whole recipe, reporting every fault through the value's problems.
class RecipeReader {
 public:
  void Recipe(const JsonValue& root, SoundRecipe* recipe) {
    JsonObject object = root.Object();
    if (!object.Valid()) return;
    // Read only to check it; the recipe keeps nothing of it.
    if (JsonValue description = object.Get("description"); description.Present())
      description.String();
    if (JsonValue rate = object.Get("sampleRate"); rate.Present())
      recipe->sampleRate = rate.Int(kMinSampleRate, kMaxSampleRate).value_or(recipe->sampleRate);
    Optional(object, "volume", kLevel, &recipe->volume);
    // An explicit 0 is refused, because SoundLength takes a length of 0 to mean that the layers
    // decide.
    Optional(object, "length", kPositiveSeconds, &recipe->length);
    if (JsonValue seed = object.Get("seed"); seed.Present()) Seed(seed, &recipe->seed);

    JsonValue layers = object.Get("layers");
    std::optional<std::vector<JsonValue>> list;
    if (layers.IsArray()) list = layers.Elements();
    // An empty list pointer stands for a value that is not an array, so one message covers wrong
    // type, no layers and too many.
    if (!list || list->empty() || list->size() > kMaxLayers) {
      layers.Fail("a list of 1 to " + std::to_string(kMaxLayers) + " layers");
      return;
    }
    for (const JsonValue& value : *list) {
      SoundLayer layer;
      Layer(value, &layer);
      // A faulty layer is added too. That does no harm, since its fault has been recorded and Read
      // then discards the recipe.
      recipe->layers.push_back(std::move(layer));
    }
  }

  // Checked last, once every field is known to be sound: they add up the whole recipe.
  static void Totals(const SoundRecipe& recipe, JsonProblems& problems) {
    // Written as a negated <= so that a NaN total is refused along with one that is too long.
    double length = SoundLength(recipe);
    if (!(length <= kMaxSoundSeconds)) {
      problems.Expected("", "a sound of at most " + Shown(kMaxSoundSeconds) +
                                " s, found one that would last " + Shown(length) + " s");
      return;
    }
    // Adds up the sound to be made, whatever overlaps: two notes of 0.5 s with a release of 0.25
    // s, repeated 4 times, count as 6 s. Gaps are silent and left out. This limit is needed beside
    // the first one, since an explicit length can be short however many notes there are.
    double noteSeconds = 0;
    for (const SoundLayer& layer : recipe.layers) {
      for (const Note& note : layer.notes)
        noteSeconds += (note.duration + layer.envelope.release) * layer.repeat;
    }
    if (!(noteSeconds <= kMaxNoteSeconds)) {
      problems.Expected("", "notes adding up to at most " + Shown(kMaxNoteSeconds) +
                                " s of sound, found " + Shown(noteSeconds) + " s");
    }
  }

 private:
  static void Seed(const JsonValue& value, std::uint32_t* seed) {
    constexpr double kMaxSeed = std::numeric_limits<std::uint32_t>::max();
    std::optional<double> number = value.IsNumber() ? value.Double() : std::nullopt;
    // The range is checked before the cast below, because converting a double that does not fit a
    // uint32_t is undefined. The double holds the largest seed, 4294967295, exactly.
    if (!number || std::floor(*number) != *number || *number < 0 || *number > kMaxSeed) {
      value.Fail("a whole number from 0 to " +
                 std::to_string(std::numeric_limits<std::uint32_t>::max()));
      return;
    }
    *seed = static_cast<std::uint32_t>(*number);
  }

  void Layer(const JsonValue& value, SoundLayer* layer) {
    JsonObject object = value.Object();
    if (!object.Valid()) return;
    std::optional<Waveform> wave = Wave(object.Get("wave"));
    // The sine only lets reading go on; Wave has already reported the fault.
    layer->wave = wave.value_or(Waveform::sine);
    // Only a known wave tells whether a pitch is needed: noise does without one.
    const bool pitchRequired = wave.has_value() && *wave != Waveform::noise;
    Optional(object, "start", kSeconds, &layer->start);
    if (JsonValue repeat = object.Get("repeat"); repeat.Present())
      layer->repeat = repeat.Int(1, kMaxRepeat).value_or(layer->repeat);
    Optional(object, "volume", kLevel, &layer->volume);
    Optional(object, "duty", Range{0.01, 0.99}, &layer->duty);

    if (JsonValue notes = object.Get("notes"); notes.Present()) {
      // With a list of notes, these keys on the layer itself would have no note to belong to, so
      // each one present is reported.
      for (std::string_view single : {"pitch", "duration", "gap"}) {
        if (JsonValue v = object.Get(single); v.Present())
          v.Fail("pitch, duration and gap in each of the layer's notes");
      }
      std::optional<std::vector<JsonValue>> list;
      if (notes.IsArray()) list = notes.Elements();
      if (!list || list->empty() || list->size() > kMaxNotes) {
        notes.Fail("a list of 1 to " + std::to_string(kMaxNotes) + " notes");
      } else {
        for (const JsonValue& noteValue : *list) {
          JsonObject noteObject = noteValue.Object();
          // A broken entry is skipped and the remaining notes are still checked.
          if (!noteObject.Valid()) continue;
          Note note;
          OneNote(noteObject, pitchRequired, &note);
          layer->notes.push_back(note);
        }
      }
    } else {
      // Without "notes" the layer's own object is read as its single note, so the short and the
      // long form obey the same rules.
      Note note;
      OneNote(object, pitchRequired, &note);
      layer->notes.push_back(note);
    }

    Envelope(object.Get("envelope"), &layer->envelope);
    Sweep(object.Get("sweep"), &layer->sweep);
    Vibrato(object.Get("vibrato"), &layer->vibrato);
    Filter(object.Get("lowPass"), &layer->lowPass);
    Filter(object.Get("highPass"), &layer->highPass);
  }

  static void OneNote(JsonObject& object, bool pitchRequired, Note* note) {
    Pitch(object.Get("pitch"), pitchRequired, &note->frequency);
    Required(object, "duration", kPositiveSeconds, &note->duration);
    Optional(object, "gap", kSeconds, &note->gap);
  }

  static void Pitch(const JsonValue& value, bool required, double* frequency) {
    // For noise, or when the wave was not recognised, a missing pitch keeps the note's default
    // frequency. A pitch that is given is still checked.
    if (!value.Present() && !required) return;
    if (value.IsNumber()) {
      std::optional<double> hz = value.Double();
      if (hz && kFrequency.Holds(*hz)) {
        *frequency = *hz;
        return;
      }
    } else if (value.IsString()) {
      if (auto f = NoteFrequency(*value.String())) {
        *frequency = *f;
        return;
      }
    }
    // Reached by a missing pitch that is required, a number out of range, an unreadable note name
    // and any other type.
    value.Fail("a frequency in Hz from 1 to " + Shown(kMaxFrequency) +
               ", or a note name such as \"A4\" or \"C#5\"");
  }

  static std::optional<Waveform> Wave(const JsonValue& value) {
    static constexpr std::pair<std::string_view, Waveform> kWaves[] = {
        {"sine", Waveform::sine},
        {"square", Waveform::square},
        {"triangle", Waveform::triangle},
        {"saw", Waveform::saw},
        {"noise", Waveform::noise}};
    if (value.IsString()) {
      std::string name = *value.String();
      for (const auto& [known, kind] : kWaves) {
        if (name == known) return kind;
      }
    }
    // A missing wave ends here too: it has no default.
    value.Fail(R"(one of "sine", "square", "triangle", "saw", "noise")");
    return std::nullopt;
  }

  static void Envelope(const JsonValue& value, platform::Envelope* envelope) {
    if (!value.Present()) return;
    JsonObject object = value.Object();
    if (!object.Valid()) return;
    Optional(object, "attack", kSeconds, &envelope->attack);
    Optional(object, "decay", kSeconds, &envelope->decay);
    Optional(object, "sustain", kLevel, &envelope->sustain);
    Optional(object, "release", kSeconds, &envelope->release);
  }

  static void Sweep(const JsonValue& value, PitchSweep* sweep) {
    if (!value.Present()) return;
    JsonObject object = value.Object();
    if (!object.Valid()) return;
    // Once a sweep is given it must say how far. The sign is the direction, up to 96 semitones, or
    // 8 octaves, either way.
    Required(object, "semitones", Range{-kMaxSemitones, kMaxSemitones}, &sweep->semitones);
    Optional(object, "time", kSeconds, &sweep->time);
  }

  static void Vibrato(const JsonValue& value, platform::Vibrato* vibrato) {
    if (!value.Present()) return;
    JsonObject object = value.Object();
    if (!object.Valid()) return;
    Required(object, "rate", Range{0, kMaxVibratoRate}, &vibrato->rate);
    Required(object, "depth", Range{0, kMaxVibratoDepth}, &vibrato->depth);
  }

  // A cutoff in Hz, or {"from": Hz, "to": Hz} for one that glides over each note.
  static void Filter(const JsonValue& value, Cutoff* cutoff) {
    if (!value.Present()) return;
    if (value.IsObject()) {
      JsonObject object = value.Object();
      // Both ends are required, so a glide with one end missing is reported and not completed from
      // a default.
      Required(object, "from", kFrequency, &cutoff->from);
      Required(object, "to", kFrequency, &cutoff->to);
      return;
    }
    std::optional<double> hz = value.IsNumber() ? value.Double() : std::nullopt;
    if (!hz || !kFrequency.Holds(*hz)) {
      value.Fail("a cutoff in Hz from 1 to " + Shown(kMaxFrequency) +
                 ", or {\"from\": Hz, \"to\": Hz}");
      return;
    }
    // Equal ends make a cutoff that stays put, so a plain number and the object form share one
    // representation.
    cutoff->from = cutoff->to = *hz;
  }
};

}  // namespace

// Plays the notes through on a clock without making sound. Start 0.1, one note of 0.2 with a gap
// of 0.05, release 0.3 and repeat 2: the first pass ends at 0.6 and moves the cursor to 0.35, the
// second ends at 0.85, which is the result. The release does not move the cursor, so a note may
// begin while the previous one fades, and the gap after the last note adds nothing.
double LayerEnd(const SoundLayer& layer) {
  double cursor = layer.start;
  double end = cursor;
  for (int pass = 0; pass < layer.repeat; ++pass) {
    for (const Note& note : layer.notes) {
      end = std::max(end, cursor + note.duration + layer.envelope.release);
      cursor += note.duration + note.gap;
    }
  }
  return end;
}

double SoundLength(const SoundRecipe& recipe) {
  // A given length wins outright, even when the layers would run longer or shorter.
  if (recipe.length > 0) return recipe.length;
  double end = 0;
  for (const SoundLayer& layer : recipe.layers)
    end = std::max(end, LayerEnd(layer));
  return end;
}

namespace {

std::optional<SoundRecipe> Read(const JsonDocument& document, JsonProblems& problems,
                                std::string* error) {
  SoundRecipe recipe;
  RecipeReader().Recipe(document.Root(problems), &recipe);
  // The totals would mean little with defaults in place of faulty fields, so they wait until
  // nothing has been reported.
  if (problems.Empty()) RecipeReader::Totals(recipe, problems);
  if (!problems.Empty()) {
    if (error != nullptr) *error = JoinLines(problems.Messages());
    return std::nullopt;
  }
  return recipe;
}

}  // namespace

std::optional<SoundRecipe> ParseSoundRecipe(std::string_view json, std::string_view path,
                                            std::string* error) {
  // The path is used only to set up the problem list; the JSON itself comes from the text passed
  // in.
  JsonProblems problems{std::string(path)};
  JsonDocument document;
  if (!document.Parse(json, problems)) {
    if (error != nullptr) *error = JoinLines(problems.Messages());
    return std::nullopt;
  }
  return Read(document, problems, error);
}

std::optional<SoundRecipe> LoadSoundRecipe(const std::filesystem::path& file, std::string* error) {
  JsonProblems problems{file.string()};
  JsonDocument document;
  // The size limit goes to Load along with the path, and a failed load is reported through the
  // same problem list as a fault in the recipe.
  if (!document.Load(file, kMaxRecipeBytes, problems)) {
    if (error != nullptr) *error = JoinLines(problems.Messages());
    return std::nullopt;
  }
  return Read(document, problems, error);
}

}  // namespace tramvolta::platform
