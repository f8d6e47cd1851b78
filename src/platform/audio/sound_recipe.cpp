// Reading sound recipes from JSON. Every key is checked: an unknown one is refused too, since
// a misspelt "atack" would otherwise be a silent default.
#include "platform/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/file_util.h"

namespace tramvolta::platform {

namespace {

using Json = nlohmann::json;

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

  bool Holds(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
  std::string Describe() const {
    if (max == kInfinity)
      return std::string("a number ") + (minExcluded ? "> " : "≥ ") + Shown(min);
    return "a number from " + Shown(min) + " to " + Shown(max);
  }
};

const Range kSeconds{0};
const Range kPositiveSeconds{0, kInfinity, true};
const Range kLevel{0, 1};
const Range kFrequency{1, kMaxFrequency};

std::string Child(const std::string& place, std::string_view key) {
  return place.empty() ? std::string(key) : place + "." + std::string(key);
}

std::string Item(const std::string& place, std::size_t index) {
  return place + "[" + std::to_string(index) + "]";
}

// "A4" is 440 Hz; sharps with '#', flats with 'b', octaves 0 to 9.
std::optional<double> NoteFrequency(std::string_view name) {
  static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitoneOfLetter[name[0] - 'A'];
  std::size_t at = 1;
  if (name[at] == '#' || name[at] == 'b') {
    semitone += name[at] == '#' ? 1 : -1;
    ++at;
  }
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
  int octave = name[at] - '0';
  int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

class RecipeReader {
 public:
  explicit RecipeReader(std::string_view path) : path_(path) {}

  const std::string& Error() const { return error_; }

  bool Fail(const std::string& place, const std::string& what) {
    error_ = path_ + ": " + (place.empty() ? "" : place + ": ") + what;
    return false;
  }

  bool Recipe(const Json& root, SoundRecipe* recipe) {
    if (!Object(root, "", {"description", "sampleRate", "volume", "length", "seed", "layers"})) {
      return false;
    }
    if (root.contains("description") && !root["description"].is_string()) {
      return Fail("description", "expected a text");
    }
    double rate = recipe->sampleRate;
    double seed = recipe->seed;
    if (!Whole(root, "sampleRate", "", kMinSampleRate, kMaxSampleRate, &rate) ||
        !Number(root, "volume", "", kLevel, &recipe->volume) ||
        !Number(root, "length", "", kPositiveSeconds, &recipe->length) ||
        !Whole(root, "seed", "", 0, std::numeric_limits<std::uint32_t>::max(), &seed)) {
      return false;
    }
    recipe->sampleRate = static_cast<int>(rate);
    recipe->seed = static_cast<std::uint32_t>(seed);

    const Json* layers = Find(root, "layers");
    if (layers == nullptr || !layers->is_array() || layers->empty() ||
        layers->size() > kMaxLayers) {
      return Fail("layers", "expected a list of 1 to " + std::to_string(kMaxLayers) + " layers");
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
      SoundLayer layer;
      if (!Layer((*layers)[i], Item("layers", i), &layer)) return false;
      recipe->layers.push_back(std::move(layer));
    }
    return Totals(*recipe);
  }

 private:
  bool Layer(const Json& node, const std::string& place, SoundLayer* layer) {
    if (!Object(node, place,
                {"wave", "start", "pitch", "duration", "gap", "notes", "repeat", "volume", "duty",
                 "envelope", "sweep", "vibrato", "lowPass", "highPass"})) {
      return false;
    }
    if (!Wave(node, place, &layer->wave)) return false;
    bool noise = layer->wave == Waveform::noise;
    double repeat = layer->repeat;
    if (!Number(node, "start", place, kSeconds, &layer->start) ||
        !Whole(node, "repeat", place, 1, kMaxRepeat, &repeat) ||
        !Number(node, "volume", place, kLevel, &layer->volume) ||
        !Number(node, "duty", place, Range{0.01, 0.99}, &layer->duty)) {
      return false;
    }
    layer->repeat = static_cast<int>(repeat);

    if (const Json* notes = Find(node, "notes")) {
      for (std::string_view single : {"pitch", "duration", "gap"}) {
        if (node.contains(single)) {
          return Fail(Child(place, single),
                      "a layer with \"notes\" gives pitch, duration and gap in each note");
        }
      }
      std::string notesPlace = Child(place, "notes");
      if (!notes->is_array() || notes->empty() || notes->size() > kMaxNotes) {
        return Fail(notesPlace, "expected a list of 1 to " + std::to_string(kMaxNotes) + " notes");
      }
      for (std::size_t i = 0; i < notes->size(); ++i) {
        std::string notePlace = Item(notesPlace, i);
        if (!Object((*notes)[i], notePlace, {"pitch", "duration", "gap"})) return false;
        Note note;
        if (!OneNote((*notes)[i], notePlace, noise, &note)) return false;
        layer->notes.push_back(note);
      }
    } else {
      Note note;
      if (!OneNote(node, place, noise, &note)) return false;
      layer->notes.push_back(note);
    }

    return Envelope(node, place, &layer->envelope) && Sweep(node, place, &layer->sweep) &&
           Vibrato(node, place, &layer->vibrato) &&
           Filter(node, "lowPass", place, &layer->lowPass) &&
           Filter(node, "highPass", place, &layer->highPass);
  }

  bool OneNote(const Json& node, const std::string& place, bool noise, Note* note) {
    if (!Pitch(node, place, !noise, &note->frequency)) return false;
    return Required(node, "duration", place, kPositiveSeconds, &note->duration) &&
           Number(node, "gap", place, kSeconds, &note->gap);
  }

  bool Pitch(const Json& node, const std::string& place, bool required, double* frequency) {
    const Json* pitch = Find(node, "pitch");
    std::string where = Child(place, "pitch");
    const std::string expected = "expected a frequency in Hz from 1 to " + Shown(kMaxFrequency) +
                                 ", or a note name such as \"A4\" or \"C#5\"";
    if (pitch == nullptr) return required ? Fail(where, expected) : true;
    if (pitch->is_number() && kFrequency.Holds(pitch->get<double>())) {
      *frequency = pitch->get<double>();
      return true;
    }
    if (pitch->is_string()) {
      if (auto f = NoteFrequency(pitch->get_ref<const std::string&>())) {
        *frequency = *f;
        return true;
      }
    }
    return Fail(where, expected);
  }

  bool Wave(const Json& node, const std::string& place, Waveform* wave) {
    static constexpr std::pair<std::string_view, Waveform> kWaves[] = {
        {"sine", Waveform::sine},
        {"square", Waveform::square},
        {"triangle", Waveform::triangle},
        {"saw", Waveform::saw},
        {"noise", Waveform::noise}};
    const Json* value = Find(node, "wave");
    if (value != nullptr && value->is_string()) {
      for (const auto& [name, kind] : kWaves) {
        if (value->get_ref<const std::string&>() == name) {
          *wave = kind;
          return true;
        }
      }
    }
    return Fail(Child(place, "wave"),
                "expected one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\"");
  }

  bool Envelope(const Json& layer, const std::string& layerPlace, platform::Envelope* envelope) {
    const Json* node = Find(layer, "envelope");
    if (node == nullptr) return true;
    std::string place = Child(layerPlace, "envelope");
    return Object(*node, place, {"attack", "decay", "sustain", "release"}) &&
           Number(*node, "attack", place, kSeconds, &envelope->attack) &&
           Number(*node, "decay", place, kSeconds, &envelope->decay) &&
           Number(*node, "sustain", place, kLevel, &envelope->sustain) &&
           Number(*node, "release", place, kSeconds, &envelope->release);
  }

  bool Sweep(const Json& layer, const std::string& layerPlace, PitchSweep* sweep) {
    const Json* node = Find(layer, "sweep");
    if (node == nullptr) return true;
    std::string place = Child(layerPlace, "sweep");
    return Object(*node, place, {"semitones", "time"}) &&
           Required(*node, "semitones", place, Range{-kMaxSemitones, kMaxSemitones},
                    &sweep->semitones) &&
           Number(*node, "time", place, kSeconds, &sweep->time);
  }

  bool Vibrato(const Json& layer, const std::string& layerPlace, platform::Vibrato* vibrato) {
    const Json* node = Find(layer, "vibrato");
    if (node == nullptr) return true;
    std::string place = Child(layerPlace, "vibrato");
    return Object(*node, place, {"rate", "depth"}) &&
           Required(*node, "rate", place, Range{0, kMaxVibratoRate}, &vibrato->rate) &&
           Required(*node, "depth", place, Range{0, kMaxVibratoDepth}, &vibrato->depth);
  }

  // A cutoff in Hz, or {"from": Hz, "to": Hz} for one that glides over each note.
  bool Filter(const Json& layer, std::string_view key, const std::string& layerPlace,
              Cutoff* cutoff) {
    const Json* node = Find(layer, key);
    if (node == nullptr) return true;
    std::string place = Child(layerPlace, key);
    if (node->is_number()) {
      if (!kFrequency.Holds(node->get<double>())) {
        return Fail(place, "expected a cutoff in Hz from 1 to " + Shown(kMaxFrequency) +
                               ", or {\"from\": Hz, \"to\": Hz}");
      }
      cutoff->from = cutoff->to = node->get<double>();
      return true;
    }
    if (!node->is_object()) {
      return Fail(place, "expected a cutoff in Hz from 1 to " + Shown(kMaxFrequency) +
                             ", or {\"from\": Hz, \"to\": Hz}");
    }
    return Object(*node, place, {"from", "to"}) &&
           Required(*node, "from", place, kFrequency, &cutoff->from) &&
           Required(*node, "to", place, kFrequency, &cutoff->to);
  }

  bool Totals(const SoundRecipe& recipe) {
    double length = SoundLength(recipe);
    if (!(length <= kMaxSoundSeconds)) {
      return Fail("", "the sound would last " + Shown(length) + " s, at most " +
                          Shown(kMaxSoundSeconds) + " s");
    }
    double noteSeconds = 0;
    for (const SoundLayer& layer : recipe.layers) {
      for (const Note& note : layer.notes)
        noteSeconds += (note.duration + layer.envelope.release) * layer.repeat;
    }
    if (!(noteSeconds <= kMaxNoteSeconds)) {
      return Fail("", "its notes add up to " + Shown(noteSeconds) + " s of sound, at most " +
                          Shown(kMaxNoteSeconds) + " s");
    }
    return true;
  }

  // ------------------------------------------------------------ fields

  static const Json* Find(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
  }

  bool Object(const Json& node, const std::string& place,
              std::initializer_list<std::string_view> keys) {
    if (!node.is_object()) return Fail(place, "expected an object {…}");
    for (const auto& [key, value] : node.items()) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
        std::string known;
        for (std::string_view k : keys)
          known += (known.empty() ? "" : ", ") + std::string(k);
        return Fail(Child(place, key), "unknown key (expected one of " + known + ")");
      }
    }
    return true;
  }

  // An optional number: when absent, *out keeps its default.
  bool Number(const Json& object, std::string_view key, const std::string& place,
              const Range& range, double* out) {
    const Json* value = Find(object, key);
    if (value == nullptr) return true;
    if (!value->is_number() || !range.Holds(value->get<double>())) {
      return Fail(Child(place, key), "expected " + range.Describe());
    }
    *out = value->get<double>();
    return true;
  }

  bool Required(const Json& object, std::string_view key, const std::string& place,
                const Range& range, double* out) {
    if (!object.contains(key)) return Fail(Child(place, key), "expected " + range.Describe());
    return Number(object, key, place, range, out);
  }

  bool Whole(const Json& object, std::string_view key, const std::string& place, double min,
             double max, double* out) {
    const Json* value = Find(object, key);
    if (value == nullptr) return true;
    if (!value->is_number() || std::floor(value->get<double>()) != value->get<double>() ||
        value->get<double>() < min || value->get<double>() > max) {
      return Fail(Child(place, key),
                  "expected a whole number from " + Shown(min) + " to " +
                      (max >= 1e6 ? std::to_string(static_cast<std::uint64_t>(max)) : Shown(max)));
    }
    *out = value->get<double>();
    return true;
  }

  std::string path_;
  std::string error_;
};

}  // namespace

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
  if (recipe.length > 0) return recipe.length;
  double end = 0;
  for (const SoundLayer& layer : recipe.layers)
    end = std::max(end, LayerEnd(layer));
  return end;
}

std::optional<SoundRecipe> ParseSoundRecipe(std::string_view json, std::string_view path,
                                            std::string* error) {
  Json root;
  try {
    root = Json::parse(json.begin(), json.end());
  } catch (const Json::parse_error& e) {
    if (error != nullptr)
      *error = std::string(path) + ": " + LineAndColumn(json, e.byte) + ": not valid JSON";
    return std::nullopt;
  } catch (const Json::exception&) {
    if (error != nullptr) *error = std::string(path) + ": not valid JSON";
    return std::nullopt;
  }
  RecipeReader reader(path);
  SoundRecipe recipe;
  if (!reader.Recipe(root, &recipe)) {
    if (error != nullptr) *error = reader.Error();
    return std::nullopt;
  }
  return recipe;
}

std::optional<SoundRecipe> LoadSoundRecipe(const std::filesystem::path& file, std::string* error) {
  std::optional<std::string> text = ReadSmallFile(file, kMaxRecipeBytes, error);
  if (!text) return std::nullopt;
  return ParseSoundRecipe(*text, file.string(), error);
}

}  // namespace tramvolta::platform
