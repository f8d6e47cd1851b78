// The synthesiser: a recipe gives a clip of the length its notes add up to, the same samples
// every time (pinned for one recipe of every feature), exact silence where the envelope is zero,
// the pitch and filtering it asks for, and notes that sound alike wherever they fall. Every recipe
// shipped in assets/sounds is checked here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/synthesiser.h"

namespace tramvolta::platform {
namespace {

const std::filesystem::path kSoundsFolder = std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "sounds";

SoundRecipe Recipe(const std::string& json) {
  std::string error;
  std::optional<SoundRecipe> recipe = ParseSoundRecipe(json, "test.json", &error);
  EXPECT_TRUE(recipe) << error;
  return recipe.value_or(SoundRecipe{});
}

std::vector<std::int16_t> Samples(const std::string& json) {
  return Synthesise(Recipe(json), "test")->samples;
}

// Upward zero crossings in [from, to) seconds: the frequency of a plain tone times the span.
int UpCrossings(const std::vector<std::int16_t>& s, int rate, double from, double to) {
  int count = 0;
  auto first = static_cast<std::size_t>(from * rate);
  auto last = std::min(s.size(), static_cast<std::size_t>(to * rate));
  for (std::size_t i = std::max<std::size_t>(first, 1); i < last; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) ++count;
  }
  return count;
}

double Rms(const std::vector<std::int16_t>& s) {
  double sum = 0;
  for (std::int16_t v : s)
    sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

bool AllZero(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to && i < s.size(); ++i) {
    if (s[i] != 0) return false;
  }
  return true;
}

TEST(Synthesiser, ASoundLastsUntilItsLastNoteHasFaded) {
  struct Case {
    const char* what;
    std::string layers;
    std::size_t samples;  // at 8000 Hz
  };
  const Case cases[] = {
      {"one note and its release",
       R"({"wave": "sine", "pitch": 440, "duration": 0.25, "envelope": {"release": 0.05}})", 2400},
      {"a late start, a gap, two notes",
       R"({"wave": "sine", "start": 0.1, "envelope": {"release": 0.05},
           "notes": [{"pitch": 440, "duration": 0.2, "gap": 0.05}, {"pitch": 660, "duration": 0.1}]})",
       4000},
      {"a note repeated with gaps",
       R"({"wave": "square", "pitch": "A4", "duration": 0.1, "gap": 0.1, "repeat": 3,
           "envelope": {"release": 0}})",
       4000},
      {"the longest layer",
       R"({"wave": "sine", "pitch": 440, "duration": 0.1, "envelope": {"release": 0}},
          {"wave": "noise", "start": 0.5, "duration": 0.2, "envelope": {"release": 0.05}})",
       6000},
  };
  for (const Case& c : cases) {
    std::string json = R"({"sampleRate": 8000, "layers": [)" + c.layers + "]}";
    EXPECT_EQ(Samples(json).size(), c.samples) << c.what;
  }
  // A set length cuts or pads.
  EXPECT_EQ(Samples(R"({"sampleRate": 8000, "length": 1,
                        "layers": [{"wave": "sine", "pitch": 440, "duration": 0.1}]})")
                .size(),
            8000u);
  EXPECT_EQ(Samples(R"({"sampleRate": 8000, "length": 0.05,
                        "layers": [{"wave": "sine", "pitch": 440, "duration": 0.1}]})")
                .size(),
            400u);
}

TEST(Synthesiser, TheSameRecipeGivesTheSameSamplesAndTheSeedChangesTheNoise) {
  const std::string noisy = R"({"seed": 5, "layers": [
      {"wave": "noise", "duration": 0.2, "lowPass": {"from": 300, "to": 3000}},
      {"wave": "noise", "pitch": 900, "duration": 0.1},
      {"wave": "saw", "pitch": 220, "duration": 0.2, "vibrato": {"rate": 6, "depth": 1}}]})";
  std::vector<std::int16_t> first = Samples(noisy);
  EXPECT_EQ(first, Samples(noisy));
  std::string reseeded = noisy;
  reseeded.replace(reseeded.find("\"seed\": 5"), 9, "\"seed\": 6");
  EXPECT_NE(first, Samples(reseeded));
  EXPECT_EQ(first.size(), Samples(reseeded).size());
}

TEST(Synthesiser, WhereTheEnvelopeIsZeroTheSoundIsExactlySilent) {
  // Silent before the start, rising through the attack, silent again once a sustain of 0 is
  // reached, and after the end of the release.
  std::vector<std::int16_t> s = Samples(R"({"sampleRate": 8000, "length": 0.5, "layers": [
      {"wave": "square", "pitch": 500, "start": 0.1, "duration": 0.2,
       "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0, "release": 0.03}}]})");
  ASSERT_EQ(s.size(), 4000u);
  EXPECT_TRUE(AllZero(s, 0, 800));
  EXPECT_FALSE(AllZero(s, 800, 880));
  EXPECT_TRUE(AllZero(s, 1281, 4000));

  // With a sustain, the note sounds to its end and through its release, then stops.
  std::vector<std::int16_t> held = Samples(R"({"sampleRate": 8000, "length": 0.5, "layers": [
      {"wave": "square", "pitch": 500, "start": 0.1, "duration": 0.2,
       "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.5, "release": 0.03}}]})");
  EXPECT_FALSE(AllZero(held, 2300, 2400));  // held
  EXPECT_FALSE(AllZero(held, 2400, 2620));  // releasing
  EXPECT_TRUE(AllZero(held, 2640, 4000));
}

TEST(Synthesiser, PitchesSweepsAndNoteNamesSoundAsWritten) {
  std::vector<std::int16_t> tone = Samples(R"({"layers": [
      {"wave": "sine", "pitch": 440, "duration": 1}]})");
  EXPECT_NEAR(UpCrossings(tone, 44100, 0, 1), 440, 1);
  EXPECT_EQ(tone, Samples(R"({"layers": [{"wave": "sine", "pitch": "A4", "duration": 1}]})"));

  // An octave up over half a second, then held there.
  std::vector<std::int16_t> sweep = Samples(R"({"layers": [{"wave": "triangle", "pitch": 220,
      "duration": 1, "sweep": {"semitones": 12, "time": 0.5}}]})");
  EXPECT_NEAR(UpCrossings(sweep, 44100, 0, 0.1), 23.6, 1);   // 220 Hz rising a little
  EXPECT_NEAR(UpCrossings(sweep, 44100, 0.6, 1.0), 176, 1);  // 440 Hz for 0.4 s

  struct Name {
    const char* note;
    double hertz;
  };
  for (Name n : {Name{"A4", 440}, Name{"C4", 261.626}, Name{"C#5", 554.365}, Name{"Eb6", 1244.51},
                 Name{"A0", 27.5}, Name{"G9", 12543.85}}) {
    SoundRecipe r =
        Recipe(std::string(R"({"layers": [{"wave": "sine", "duration": 1, "pitch": ")") + n.note +
               "\"}]}");
    ASSERT_EQ(r.layers.size(), 1u);
    EXPECT_NEAR(r.layers[0].notes[0].frequency, n.hertz, 0.01) << n.note;
  }
}

TEST(Synthesiser, FiltersTakeAwayWhatTheyShould) {
  const std::string bright = R"({"wave": "saw", "pitch": 3000, "duration": 0.5)";
  const std::string low = R"({"wave": "sine", "pitch": 100, "duration": 0.5)";
  double open = Rms(Samples(R"({"layers": [)" + bright + "}]}"));
  double darkened = Rms(Samples(R"({"layers": [)" + bright + R"(, "lowPass": 200}]})"));
  double lowTone = Rms(Samples(R"({"layers": [)" + low + "}]}"));
  double thinned = Rms(Samples(R"({"layers": [)" + low + R"(, "highPass": 5000}]})"));
  EXPECT_LT(darkened, open * 0.15);
  EXPECT_LT(thinned, lowTone * 0.05);
  EXPECT_GT(darkened, 0);
}

TEST(Synthesiser, LayersAddUpAndClipRatherThanWrapAround) {
  const std::string loud = R"({"wave": "square", "pitch": 100, "duration": 0.2,
      "envelope": {"attack": 0}})";
  std::vector<std::int16_t> s = Samples(R"({"layers": [)" + loud + "," + loud + "]}");
  EXPECT_EQ(s[10], 32767);  // two full-scale layers, held at full scale
  std::vector<std::int16_t> half = Samples(R"({"volume": 0.5, "layers": [)" + loud + "]}");
  EXPECT_EQ(half[10], 16384);
  EXPECT_EQ(half[300], -16384);  // halves round away from zero, either way
}

TEST(Synthesiser, ReportsThePeakOfTheMixBeforeItIsHeldAtFullScale) {
  const std::string loud = R"({"wave": "square", "pitch": 100, "duration": 0.2,
      "envelope": {"attack": 0}})";
  double peak = 0;
  Synthesise(Recipe(R"({"volume": 0.8, "layers": [)" + loud + "," + loud + "]}"), "test", &peak);
  EXPECT_NEAR(peak, 1.6, 1e-9);  // two full-scale layers at 0.8: over full scale, so clipped
  Synthesise(Recipe(R"({"volume": 0.5, "layers": [)" + loud + "]}"), "test", &peak);
  EXPECT_NEAR(peak, 0.5, 1e-9);
}

// FNV-1a over the samples: a change of any one sample changes it.
std::uint64_t Fingerprint(const std::vector<std::int16_t>& samples) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (std::int16_t v : samples) {
    hash ^= static_cast<std::uint16_t>(v);
    hash *= 1099511628211ULL;
  }
  return hash;
}

TEST(Synthesiser, AFixedRecipeKeepsItsExactSamples) {
  // Every wave, notes of one length at different pitches, sweeps timed and untimed, vibrato,
  // gliding and fixed filters, white and pitched noise, repeats and releases ringing under the
  // next note: the shipped sounds are made of these, and reworking how they are rendered must
  // not move a single sample.
  const std::string recipe = R"({"sampleRate": 8000, "seed": 7, "volume": 0.35, "layers": [
      {"wave": "sine", "repeat": 3,
       "notes": [{"pitch": 150, "duration": 0.05, "gap": 0.01},
                 {"pitch": 220, "duration": 0.03, "gap": 0.004}, {"pitch": 180, "duration": 0.05}],
       "envelope": {"attack": 0.002, "decay": 0.02, "sustain": 0.3, "release": 0.04},
       "sweep": {"semitones": -24, "time": 0.03}, "vibrato": {"rate": 6, "depth": 0.4}},
      {"wave": "square", "duty": 0.25, "start": 0.01, "repeat": 2,
       "notes": [{"pitch": "A4", "duration": 0.04, "gap": 0.005}, {"pitch": "C5", "duration": 0.06}],
       "sweep": {"semitones": 5}, "lowPass": {"from": 3000, "to": 400}, "highPass": 200},
      {"wave": "triangle", "start": 0.02, "notes": [{"pitch": 330, "duration": 0.08}],
       "vibrato": {"rate": 9, "depth": 0.7}, "lowPass": 1500, "highPass": {"from": 100, "to": 900}},
      {"wave": "saw", "notes": [{"pitch": 110, "duration": 0.1}],
       "envelope": {"attack": 0, "release": 0}},
      {"wave": "noise", "repeat": 2, "notes": [{"duration": 0.03, "gap": 0.01},
       {"pitch": 900, "duration": 0.05}], "highPass": 1200, "lowPass": {"from": 3500, "to": 500}}]})";
  double peak = 0;
  ResourceRef<AudioClip> clip = Synthesise(Recipe(recipe), "test", &peak);
  ASSERT_EQ(clip->samples.size(), 3776u);
  EXPECT_EQ(Fingerprint(clip->samples), 0x8f338c8d96b9946cULL);
  EXPECT_DOUBLE_EQ(peak, 0.93198450425772716);
}

TEST(Synthesiser, ANoteSoundsTheSameWhateverWasPlayedBeforeIt) {
  // The last note, long after the others have faded, must be exactly the note played alone
  // there: whether its voice was met before on the layer, or so many other voices came in
  // between that none of them are kept any more.
  const std::string note = R"({"pitch": 300, "duration": 0.2, "gap": 1})";
  std::string manyVoices;
  for (int i = 0; i < 300; ++i) {
    manyVoices += R"({"pitch": )" + std::to_string(400 + i) + R"(, "duration": 0.01},)";
  }
  struct Case {
    const char* what;
    std::string before;  // notes before the last, which start after 1.2 s
  };
  const Case cases[] = {
      {"the same note once before", note + ","},
      {"a different note between", note + R"(, {"pitch": 500, "duration": 0.2, "gap": 1},)"},
      {"hundreds of long-ringing voices between",
       note + "," + manyVoices + R"({"pitch": 200, "duration": 0.01, "gap": 2},)"},
  };
  const std::string layer =
      R"("wave": "triangle", "envelope": {"release": 1}, "vibrato": {"rate": 5, "depth": 0.3},
         "lowPass": {"from": 2000, "to": 300})";
  for (const Case& c : cases) {
    std::vector<std::int16_t> played = Samples(R"({"sampleRate": 8000, "layers": [{)" + layer +
                                               R"(, "notes": [)" + c.before + note + "]}]}");
    ASSERT_GT(played.size(), 9600u) << c.what;
    // The last note alone, started where it starts there.
    std::size_t first = played.size() - 9600;
    std::vector<std::int16_t> alone = Samples(
        R"({"sampleRate": 8000, "layers": [{)" + layer + R"(, "start": )" +
        std::to_string(static_cast<double>(first) / 8000) + R"(, "notes": [)" + note + "]}]}");
    ASSERT_EQ(alone.size(), played.size()) << c.what;
    EXPECT_TRUE(std::equal(played.begin() + static_cast<std::ptrdiff_t>(first), played.end(),
                           alone.begin() + static_cast<std::ptrdiff_t>(first)))
        << c.what;
    EXPECT_FALSE(AllZero(alone, first, alone.size())) << c.what;
  }
}

TEST(Synthesiser, EveryNoiseNoteHasNoiseOfItsOwn) {
  // The same noise note twice is two different stretches of noise, not one copied.
  std::vector<std::int16_t> s = Samples(R"({"sampleRate": 8000, "layers": [{"wave": "noise",
      "notes": [{"duration": 0.1, "gap": 0.1}, {"duration": 0.1}], "envelope": {"release": 0}}]})");
  ASSERT_EQ(s.size(), 2400u);
  EXPECT_FALSE(std::equal(s.begin(), s.begin() + 800, s.begin() + 1600));
  EXPECT_FALSE(AllZero(s, 1600, 2400));
}

TEST(Synthesiser, EveryShippedRecipeLoadsAndSounds) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSoundsFolder)) {
    if (entry.path().extension() != ".json") continue;
    ++checked;
    std::string error;
    ResourceRef<AudioClip> clip = LoadSynthesisedClip(entry.path(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, entry.path().stem().string());
    int peak = 0;
    for (std::int16_t v : clip->samples)
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000) << clip->name << " is too quiet";
    EXPECT_LT(peak, 32767) << clip->name << " clips";
    EXPECT_GT(clip->Length(), 0.01f) << clip->name;
  }
  EXPECT_GT(checked, 0) << "no recipes in " << kSoundsFolder;
}

}  // namespace
}  // namespace tramvolta::platform
