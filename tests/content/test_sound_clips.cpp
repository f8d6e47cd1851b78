// The game's sounds: every shipped recipe renders without clipping, is heard, and lasts what
// its use needs (the music long and looping without a seam, the effects short and ending in
// silence); and every sound clip of the registry has its recipe and is bound to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/game_content.h"
#include "content/sound_clips.h"
#include "platform/audio/synthesiser.h"
#include "platform/core/log.h"
#include "state/modules.h"
#include "support/temp_dir.h"

namespace tramvolta::content {
namespace {

using namespace platform;

const std::filesystem::path kSounds = std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "sounds";

// What a sound is used for sets how long it may be.
enum class Use { music, oneShot };

struct SoundUse {
  const char* name;
  Use use;
  double maxSeconds;  // one-shots: the longest it may ring
};

// Every sound the game ships. A new recipe needs a line here saying how it is used.
const SoundUse kSoundUses[] = {
    {"audioBackgrond", Use::music, 0},
    {"audioRoadBonus", Use::music, 0},
    // Heard many times a minute: these stay very short.
    {"audioButton", Use::oneShot, 0.1},
    {"audioSwipeMove", Use::oneShot, 0.3},
    {"audioSwipeUp", Use::oneShot, 0.35},
    {"audioSwipeDown", Use::oneShot, 0.4},
    {"audioCollider", Use::oneShot, 0.4},
    {"EatCoin", Use::oneShot, 0.3},
    {"audioShowMessage", Use::oneShot, 0.4},
    {"EatKey", Use::oneShot, 0.6},
    {"EatPowerUp", Use::oneShot, 0.8},
    {"EatMysteryBox", Use::oneShot, 1.0},
    {"audioTapPlay", Use::oneShot, 1.0},
    {"audioOpenBox", Use::oneShot, 1.2},
    {"audioUpSkis", Use::oneShot, 1.0},
    {"audioTrapoline", Use::oneShot, 1.0},
    {"audioColliderDie", Use::oneShot, 1.5},
    {"audioBrokenGlass", Use::oneShot, 1.2},
    {"audioParColSkis", Use::oneShot, 1.0},
    {"audioParReborn", Use::oneShot, 1.5},
    {"audioBonusText", Use::oneShot, 1.2},
    {"audioEatBonusBox", Use::oneShot, 1.0},
    {"audioSurprise", Use::oneShot, 1.2},
    {"audioRocket", Use::oneShot, 1.5},
    {"audioCable", Use::oneShot, 1.5},
    {"audioPoStart", Use::oneShot, 1.2},
    {"audioPoNear", Use::oneShot, 1.5},
    {"audioPoFar", Use::oneShot, 1.5},
    {"TrainHorn", Use::oneShot, 1.5},
};

constexpr double kMinMusicSeconds = 30;
// Quieter than this (-12 dBFS) a sound is lost under the music.
constexpr double kMinPeak = 0.25;

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i)
    sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / 32767 : 0;
}

TEST(SoundClipsTest, EveryShippedRecipeHasAUse) {
  std::set<std::string> listed;
  for (const SoundUse& use : kSoundUses)
    listed.insert(use.name);
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(kSounds)) {
    if (entry.path().extension() == ".json") shipped.insert(entry.path().stem().string());
  }
  EXPECT_EQ(shipped, listed);
}

TEST(SoundClipsTest, EveryRecipeRendersUnclippedAudibleAndAsLongAsItsUse) {
  for (const SoundUse& use : kSoundUses) {
    SCOPED_TRACE(use.name);
    std::string error;
    std::optional<SoundRecipe> recipe =
        LoadSoundRecipe(kSounds / (std::string(use.name) + ".json"), &error);
    ASSERT_TRUE(recipe) << error;
    double peak = 0;
    ResourceRef<AudioClip> clip = Synthesise(*recipe, use.name, &peak);
    EXPECT_LE(peak, 1.0) << "clips: the mix goes " << 20 * std::log10(peak)
                         << " dB over full scale";
    EXPECT_GE(peak, kMinPeak) << "too quiet";
    const std::vector<std::int16_t>& s = clip->samples;
    ASSERT_FALSE(s.empty());
    auto rate = static_cast<std::size_t>(clip->sampleRate);
    if (use.use == Use::music) {
      // A loop is exactly its set length, long enough not to tire, and every note has ended
      // inside it, so that nothing is cut where the end joins the start.
      ASSERT_GT(recipe->length, 0) << "a loop needs its length set";
      EXPECT_GE(clip->Length(), kMinMusicSeconds);
      EXPECT_EQ(s.size(),
                static_cast<std::size_t>(std::llround(recipe->length * clip->sampleRate)));
      for (std::size_t i = 0; i < recipe->layers.size(); ++i)
        EXPECT_LE(LayerEnd(recipe->layers[i]), recipe->length + 1e-9) << "layer " << i;
      // A tune, not a sound with holes: every second of it is heard.
      for (std::size_t second = 0; (second + 1) * rate <= s.size(); ++second)
        EXPECT_GT(Rms(s, second * rate, (second + 1) * rate), 0.02) << "second " << second;
    } else {
      EXPECT_LE(clip->Length(), use.maxSeconds);
      EXPECT_GE(clip->Length(), 0.02);
      // It fades out rather than stopping with a click.
      std::size_t tail = rate / 500;
      EXPECT_LT(Rms(s, s.size() - std::min(tail, s.size()), s.size()), 0.03);
    }
  }
}

TEST(SoundClipsTest, TheLoadMakesGoodRecipesClipsAndNamesEveryBrokenOne) {
  // What the start-up reads: a good recipe becomes the clip of its name, exactly as synthesised;
  // each broken one is a problem naming its file (the game stops with it), the others still load.
  test_support::TempDir assets;
  std::filesystem::create_directories(assets / "sounds");
  const std::string good = R"({"sampleRate": 8000, "layers": [{"wave": "square", "repeat": 4,
      "notes": [{"pitch": 300, "duration": 0.05}, {"pitch": 450, "duration": 0.05}]}]})";
  const std::pair<const char*, std::string> files[] = {
      {"Good.json", good},
      {"Misspelt.json", R"({"layers": [{"wave": "sine", "pich": 440, "duration": 0.1}]})"},
      {"Cut.json", R"({"layers": [)"},
  };
  for (const auto& [name, text] : files)
    std::ofstream(assets / "sounds" / name) << text;
  ResourceLibrary library;
  DefineResourceKinds(library);
  std::vector<std::string> problems;
  LoadAssetResources(assets.path(), library, problems);
  std::string all;
  for (const std::string& line : problems)
    all += line + "\n";
  EXPECT_NE(all.find("Misspelt.json"), std::string::npos) << all;
  EXPECT_NE(all.find("Cut.json"), std::string::npos) << all;
  EXPECT_EQ(all.find("Good.json"), std::string::npos) << all;
  EXPECT_EQ(library.Find<AudioClip>("Misspelt"), nullptr);
  std::shared_ptr<AudioClip> clip = library.Find<AudioClip>("Good");
  ASSERT_NE(clip, nullptr);
  std::string error;
  std::optional<SoundRecipe> recipe = ParseSoundRecipe(good, "Good.json", &error);
  ASSERT_TRUE(recipe) << error;
  EXPECT_EQ(clip->samples, Synthesise(*recipe, "Good")->samples);
}

// The library the game loads at start, made once for the tests that bind from it.
const ResourceLibrary& ShippedLibrary() {
  static const ResourceLibrary library = [] {
    ResourceLibrary made;
    DefineResourceKinds(made);
    std::vector<std::string> problems;
    LoadAssetResources(TRAMVOLTA_ASSETS_DIR, made, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return made;
  }();
  return library;
}

class RegistryClipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetSink([this](LogLevel, std::string_view line) { warnings.emplace_back(line); });
  }
  void TearDown() override {
    Log::SetSink({});
    Modules::RestoreInitialValues();
  }
  std::vector<std::string> warnings;
};

TEST_F(RegistryClipsTest, EveryClipFieldHasARecipe) {
  std::vector<std::string> names = RegistryClipNames();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    EXPECT_TRUE(std::filesystem::exists(kSounds / (name + ".json"))) << name;
    EXPECT_TRUE(std::any_of(std::begin(kSoundUses), std::end(kSoundUses), [&](const SoundUse& use) {
      return name == use.name;
    })) << name;
  }
}

TEST_F(RegistryClipsTest, BindingFillsEveryClipFieldWithTheClipOfItsName) {
  EXPECT_TRUE(BindRegistryClips(ShippedLibrary()).empty());
  EXPECT_TRUE(warnings.empty());
  std::size_t bound = 0;
  Modules::VisitFields([&](std::string_view name, const auto& field) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, ClipRef>) {
      ++bound;
      ASSERT_NE(field, nullptr) << name;
      EXPECT_EQ(field->name, name);
      EXPECT_FALSE(field->samples.empty()) << name;
    }
  });
  EXPECT_EQ(bound, RegistryClipNames().size());
}

TEST_F(RegistryClipsTest, AFieldWithoutAClipIsClearedNamedAndLogged) {
  ResourceLibrary library;
  DefineResourceKinds(library);
  for (const std::string& name : RegistryClipNames()) {
    if (name != "audioRocket" && name != "audioPoFar")
      library.Add(name, ShippedLibrary().Find<AudioClip>(name));
  }
  // A clip bound before is not kept when the library no longer has it.
  Modules::audioRocket = ShippedLibrary().Find<AudioClip>("audioRocket");
  EXPECT_EQ(BindRegistryClips(library), (std::vector<std::string>{"audioRocket", "audioPoFar"}));
  EXPECT_EQ(Modules::audioRocket, nullptr);
  EXPECT_EQ(Modules::audioPoFar, nullptr);
  ASSERT_NE(Modules::audioPoNear, nullptr);
  EXPECT_EQ(Modules::audioPoNear->name, "audioPoNear");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("audioRocket audioPoFar"), std::string::npos) << warnings[0];
}

}  // namespace
}  // namespace tramvolta::content
