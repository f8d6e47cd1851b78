// Cost of synthesising the game's sounds, as the start-up does once for every recipe in
// assets/sounds: the two music loops take most of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/synthesiser.h"

namespace {

using namespace tramvolta::platform;

struct NamedRecipe {
  std::string name;
  SoundRecipe recipe;
};

// The shipped recipes, read once: the benchmark times the synthesis, not the parsing.
std::vector<NamedRecipe> ShippedRecipes(bool music) {
  const std::filesystem::path folder =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "assets" / "sounds";
  std::vector<NamedRecipe> recipes;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".json") continue;
    std::string message;
    std::optional<SoundRecipe> recipe = LoadSoundRecipe(entry.path(), &message);
    // The music loops are the recipes with a set length of many seconds.
    if (recipe && (!music || recipe->length >= 10))
      recipes.push_back({entry.path().stem().string(), std::move(*recipe)});
  }
  return recipes;
}

void Render(benchmark::State& state, const std::vector<NamedRecipe>& recipes) {
  if (recipes.empty()) {
    state.SkipWithError("no recipes found");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    seconds = 0;
    for (const NamedRecipe& r : recipes) {
      ResourceRef<AudioClip> clip = Synthesise(r.recipe, r.name);
      seconds += clip->Length();
      benchmark::DoNotOptimize(clip);
    }
  }
  state.counters["recipes"] = static_cast<double>(recipes.size());
  state.counters["soundSeconds"] = seconds;
}

void BM_SynthesiseEveryShippedSound(benchmark::State& state) {
  static const std::vector<NamedRecipe> recipes = ShippedRecipes(false);
  Render(state, recipes);
}
BENCHMARK(BM_SynthesiseEveryShippedSound)->Unit(benchmark::kMillisecond);

void BM_SynthesiseTheMusicLoops(benchmark::State& state) {
  static const std::vector<NamedRecipe> recipes = ShippedRecipes(true);
  Render(state, recipes);
}
BENCHMARK(BM_SynthesiseTheMusicLoops)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
