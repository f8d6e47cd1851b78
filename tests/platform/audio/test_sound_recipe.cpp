// The recipe loader: what it reads, and the bad files it refuses, each with its path, the
// place of the fault and what was expected.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/audio/sound_recipe.h"
#include "support/temp_dir.h"

namespace tramvolta::platform {
namespace {

// The first layer spells out its options while the second gives only a wave and a duration, so one
// parse covers both what is read and what is filled in. The pitch is written once in Hz and once
// as a note name, and the two filters use the two cutoff forms: a from/to pair and a single
// number.
TEST(SoundRecipe, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
  std::string error;
  std::optional<SoundRecipe> recipe = ParseSoundRecipe(R"({
      "description": "a test", "sampleRate": 22050, "volume": 0.5, "length": 2, "seed": 9,
      "layers": [
        {"wave": "square", "start": 0.25, "duty": 0.125, "volume": 0.75, "repeat": 2,
         "notes": [{"pitch": 880, "duration": 0.1, "gap": 0.05}, {"pitch": "A4", "duration": 0.2}],
         "envelope": {"attack": 0.01, "decay": 0.02, "sustain": 0.3, "release": 0.4},
         "sweep": {"semitones": -12, "time": 0.1}, "vibrato": {"rate": 5, "depth": 0.5},
         "lowPass": {"from": 5000, "to": 500}, "highPass": 100},
        {"wave": "noise", "duration": 0.3}
      ]})",
                                                       "test.json", &error);
  // An assertion, not an expectation: the lines below dereference the optional, which must not
  // happen when it is empty.
  ASSERT_TRUE(recipe) << error;
  EXPECT_EQ(recipe->sampleRate, 22050);
  // Exact comparison works for these fractions because the JSON number and the C++ literal round
  // to the same double. A field narrowed to float on the way would fail on a value such as 0.3.
  EXPECT_EQ(recipe->volume, 0.5);
  EXPECT_EQ(recipe->length, 2);
  EXPECT_EQ(recipe->seed, 9u);
  // Stops the test before layers[0] and layers[1] are indexed if a layer was dropped.
  ASSERT_EQ(recipe->layers.size(), 2u);
  const SoundLayer& square = recipe->layers[0];
  EXPECT_EQ(square.wave, Waveform::square);
  EXPECT_EQ(square.start, 0.25);
  EXPECT_EQ(square.duty, 0.125);
  EXPECT_EQ(square.volume, 0.75);
  EXPECT_EQ(square.repeat, 2);
  ASSERT_EQ(square.notes.size(), 2u);
  EXPECT_EQ(square.notes[0].frequency, 880);
  EXPECT_EQ(square.notes[0].gap, 0.05);
  // A note name has its frequency worked out rather than copied, hence the small tolerance here
  // and the exact match for the 880 written in Hz.
  EXPECT_NEAR(square.notes[1].frequency, 440, 1e-9);
  EXPECT_EQ(square.envelope.sustain, 0.3);
  EXPECT_EQ(square.envelope.release, 0.4);
  EXPECT_EQ(square.sweep.semitones, -12);
  EXPECT_EQ(square.vibrato.rate, 5);
  EXPECT_EQ(square.lowPass.from, 5000);
  EXPECT_EQ(square.lowPass.to, 500);
  // A bare number is a fixed cutoff: 100 is stored as both ends, so the filter does not glide.
  EXPECT_EQ(square.highPass.from, 100);
  EXPECT_EQ(square.highPass.to, 100);

  const SoundLayer& noise = recipe->layers[1];
  EXPECT_EQ(noise.wave, Waveform::noise);
  // The layer has no notes list, so its own duration has become a note. Zero cannot clash with a
  // written pitch, as those start at 1 Hz.
  EXPECT_EQ(noise.notes[0].frequency, 0);  // white noise
  // Compared with a default-constructed Envelope instead of numbers, so that retuning the defaults
  // does not break this test.
  EXPECT_EQ(noise.envelope.attack, Envelope{}.attack);
  EXPECT_EQ(noise.envelope.release, Envelope{}.release);
  EXPECT_FALSE(noise.lowPass.Active());
  EXPECT_EQ(noise.volume, 1);
}

// Both members point at string literals, which outlive the table. As the JSON is a plain C string,
// a row cannot hold an embedded null byte. The message is matched as the start of a line, so a row
// may stop before the "found" part.
struct BadRecipe {
  const char* json;
  // A line of the refusal after "sounds/coin.json: ": the place and what was expected, and
  // what was found where that matters.
  const char* message;
};

// Places count from 1: in "not json" the n could begin null, so the fault is the o in column 2.
// The time limits include the default release of 0.02 s: one 61 s note lasts 61.02 s, and 100
// repeats of 10 s add up to 100 × 10.02 = 1002 s, which is refused although "length" is 1. In the
// last row duration plus gap would overflow a double, yet the length reported is 1e+308, since the
// gap after the final note is not part of the sound.
const BadRecipe kBadRecipes[] = {
    {"not json", "line 1, column 2: expected valid JSON"},
    {"{\n  \"layers\": [\n    {\"wave\": sine}\n  ]\n}", "line 3, column 14: expected valid JSON"},
    {"{\"layers\": [{\"wave\": \"s\xffne\"}]}", "line 1, column 24: expected UTF-8 text"},
    {"[]", "expected an object"},
    {R"({"description": 3, "layers": [{"wave": "sine", "pitch": 440, "duration": 1}]})",
     "description: expected a string, found 3"},
    {"{}", "layers: expected a list of 1 to 32 layers, found nothing"},
    {R"({"layers": []})", "layers: expected a list of 1 to 32 layers"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1},
                    {"wave": "sine", "pitch": 440, "duration": 1, "envelope": {"attack": -0.1}}]})",
     "layers[1]/envelope/attack: expected a number ≥ 0, found -0.1"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "envelope": {"atack": 0.1}}]})",
     "layers[0]/envelope/atack: expected one of the keys attack, decay, sustain, release, found "
     "the "
     "unknown key \"atack\""},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1}], "tempo": 120})",
     "tempo: expected one of the keys description, sampleRate, volume, length, seed, layers, found "
     "the unknown key \"tempo\""},
    {R"({"layers": [{"wave": "pulse", "pitch": 440, "duration": 1}]})",
     "layers[0]/wave: expected one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\""},
    {R"({"layers": [{"pitch": 440, "duration": 1}]})",
     "layers[0]/wave: expected one of \"sine\", \"square\", \"triangle\", \"saw\", \"noise\""},
    {R"({"layers": [{"wave": "square", "duration": 1}]})",
     "layers[0]/pitch: expected a frequency in Hz from 1 to 20000, or a note name such as \"A4\" "
     "or \"C#5\""},
    {R"({"layers": [{"wave": "square", "pitch": "H4", "duration": 1}]})",
     "layers[0]/pitch: expected a frequency in Hz from 1 to 20000, or a note name such as \"A4\" "
     "or \"C#5\""},
    {R"({"layers": [{"wave": "square", "pitch": 30000, "duration": 1}]})",
     "layers[0]/pitch: expected a frequency in Hz from 1 to 20000, or a note name such as \"A4\" "
     "or \"C#5\""},
    {R"({"layers": [{"wave": "sine", "pitch": 440}]})",
     "layers[0]/duration: expected a number > 0, found nothing"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 0}]})",
     "layers[0]/duration: expected a number > 0, found 0"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": "long"}]})",
     "layers[0]/duration: expected a number > 0, found the string \"long\""},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "notes": [{"pitch": 440, "duration": 1}]}]})",
     "layers[0]/pitch: expected pitch, duration and gap in each of the layer's notes"},
    {R"({"layers": [{"wave": "sine", "notes": []}]})",
     "layers[0]/notes: expected a list of 1 to 1024 notes"},
    {R"({"layers": [{"wave": "sine", "notes": [{"pitch": 440, "duration": 1},
                                              {"pitch": 440, "duration": 1, "gap": -1}]}]})",
     "layers[0]/notes[1]/gap: expected a number ≥ 0"},
    {R"({"layers": [{"wave": "sine", "notes": [{"pitch": 440, "duration": 1, "volume": 1}]}]})",
     "layers[0]/notes[0]/volume: expected one of the keys pitch, duration, gap, found the unknown "
     "key "
     "\"volume\""},
    {R"({"layers": [{"wave": "sine", "notes": [3]}]})",
     "layers[0]/notes[0]: expected an object, found 3"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "envelope": {"sustain": 2}}]})",
     "layers[0]/envelope/sustain: expected a number from 0 to 1"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "duty": 1}]})",
     "layers[0]/duty: expected a number from 0.01 to 0.99"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "repeat": 0}]})",
     "layers[0]/repeat: expected a whole number from 1 to 256, found 0"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "repeat": 1.5}]})",
     "layers[0]/repeat: expected a whole number from 1 to 256, found 1.5"},
    {R"({"sampleRate": 44100.5, "layers": [{"wave": "sine", "pitch": 440, "duration": 1}]})",
     "sampleRate: expected a whole number from 8000 to 96000"},
    {R"({"seed": -1, "layers": [{"wave": "sine", "pitch": 440, "duration": 1}]})",
     "seed: expected a whole number from 0 to 4294967295"},
    {R"({"volume": 1.5, "layers": [{"wave": "sine", "pitch": 440, "duration": 1}]})",
     "volume: expected a number from 0 to 1"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "sweep": {}}]})",
     "layers[0]/sweep/semitones: expected a number from -96 to 96"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "vibrato": {"rate": 5}}]})",
     "layers[0]/vibrato/depth: expected a number from 0 to 24"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "lowPass": "bright"}]})",
     "layers[0]/lowPass: expected a cutoff in Hz from 1 to 20000, or {\"from\": Hz, \"to\": Hz}"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1, "highPass": {"from": 100}}]})",
     "layers[0]/highPass/to: expected a number from 1 to 20000"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 61}]})",
     "expected a sound of at most 60 s, found one that would last 61.02 s"},
    {R"({"length": 1, "layers": [{"wave": "sine", "pitch": 440, "duration": 10, "repeat": 100}]})",
     "expected notes adding up to at most 600 s of sound, found 1002 s"},
    {R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 1e308, "gap": 1e308}]})",
     "expected a sound of at most 60 s, found one that would last 1e+308 s"},
};

// Whether one line of `error` begins with `start`.
bool HasLine(const std::string& error, const std::string& start) {
  // At the top of each turn `at` is the first character of a line: 0 at first, then one past the
  // newline found below. It may equal size() when the text ends in a newline, which compare
  // accepts; it throws only beyond that.
  for (std::size_t at = 0; at <= error.size(); ++at) {
    // Compares at most start.size() characters, so the rest of the line is free, and a remainder
    // shorter than `start` simply counts as different.
    if (error.compare(at, start.size(), start) == 0) return true;
    at = error.find('\n', at);
    // The last line has been tried by now. Without this return the increment would wrap npos round
    // to 0 and the search would begin again without end.
    if (at == std::string::npos) return false;
  }
  return false;
}

// Uses expectations throughout, so a failing row prints its JSON and the remaining rows are still
// tried.
TEST(SoundRecipe, RefusesBadRecipesSayingWhereAndWhat) {
  for (const BadRecipe& bad : kBadRecipes) {
    // Declared inside the loop so that a message left by one row cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(ParseSoundRecipe(bad.json, "sounds/coin.json", &error)) << bad.json;
    // Looks through all lines of the error, not just the first, because the loader reports further
    // faults on lines of their own and a row only pins the one it is about.
    EXPECT_TRUE(HasLine(error, std::string("sounds/coin.json: ") + bad.message)) << bad.json << "\n"
                                                                                 << error;
  }
}

// The recipe has three unrelated faults, at the root, in a nested envelope and in the second
// layer. Reading must carry on after each of them, or the later lines would be absent.
TEST(SoundRecipe, ReportsEveryFaultOfARecipeOneALine) {
  std::string error;
  EXPECT_FALSE(ParseSoundRecipe(R"({"volume": 2, "layers": [
      {"wave": "sine", "pitch": 440, "duration": 1, "envelope": {"atack": 0.1}},
      {"wave": "saw", "pitch": "X9", "duration": 1}]})",
                                "coin.json", &error));
  // Compares the whole text, unlike the prefix match of the table. This fixes the order (root,
  // then layers by index), the path repeated on each line, the "found" endings, and the absence of
  // a newline after the last line.
  EXPECT_EQ(
      error,
      "coin.json: volume: expected a number from 0 to 1, found 2\n"
      "coin.json: layers[0]/envelope/atack: expected one of the keys attack, decay, sustain, "
      "release, found the unknown key \"atack\"\n"
      "coin.json: layers[1]/pitch: expected a frequency in Hz from 1 to 20000, or a note name "
      "such as \"A4\" or \"C#5\", found the string \"X9\"");
}

// The seed is 2^32 - 1, the upper end of the range named in the table's refusal of -1. A "comment"
// key is accepted in the root, a layer, a note and an envelope, although the refusals of unknown
// keys do not list it among the expected ones.
TEST(SoundRecipe, TakesTheLargestSeedAndACommentAnywhere) {
  std::string error;
  std::optional<SoundRecipe> recipe = ParseSoundRecipe(R"({"comment": "c", "seed": 4294967295,
      "layers": [{"comment": "c", "wave": "sine", "notes": [{"comment": "c", "pitch": "C4",
                  "duration": 0.1}], "envelope": {"comment": "c", "attack": 0.01}}]})",
                                                       "coin.json", &error);
  ASSERT_TRUE(recipe) << error;
  EXPECT_EQ(recipe->seed, 4294967295u);
  // C4 lies nine semitones below A4, so 440 × 2^(-9/12) gives about 261.6256 Hz.
  EXPECT_NEAR(recipe->layers[0].notes[0].frequency, 261.6256, 1e-3);
}

// Runs through a good file, a readable file with a bad recipe, and a path where nothing was
// written. The same error string serves all three, so each failure has to replace what the one
// before left there.
TEST(SoundRecipe, LoadsFromAFileAndNamesTheFileWhenItCannot) {
  test_support::TempDir dir;
  // The stream is a temporary, destroyed at the end of the statement. That flushes and closes the
  // file before the loader opens it; a named stream would have to be closed first.
  std::ofstream(dir / "blip.json")
      << R"({"layers": [{"wave": "sine", "pitch": 440, "duration": 0.1}]})";
  std::string error;
  EXPECT_TRUE(LoadSoundRecipe(dir / "blip.json", &error)) << error;

  // A sine layer needs a pitch, whereas a noise layer may go without, as the first test shows.
  std::ofstream(dir / "bad.json") << R"({"layers": [{"wave": "sine", "duration": 0.1}]})";
  EXPECT_FALSE(LoadSoundRecipe(dir / "bad.json", &error));
  // The prefix is the full path as passed in, not just the file name. Exact equality also shows
  // that nothing else was put before or after the single fault.
  EXPECT_EQ(error, (dir / "bad.json").string() +
                       ": layers[0]/pitch: expected a frequency in Hz from 1 to 20000, or a note "
                       "name such as \"A4\" or \"C#5\", found nothing");

  EXPECT_FALSE(LoadSoundRecipe(dir / "missing.json", &error));
  // Only the path is looked for, which leaves the wording of the reason open. The message kept
  // from bad.json cannot pass here, as it names another file.
  EXPECT_NE(error.find((dir / "missing.json").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace tramvolta::platform
