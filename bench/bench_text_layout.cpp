// Cost of setting one screen of text: about 30 wrapped lines of Latin text with colour tags in
// a 440-pixel box, one Arabic paragraph and one Chinese paragraph, shaped and laid out with the
// glyphs already in the atlas; also one short label, and the same screen on an empty atlas.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "platform/text/text_system.h"

namespace {

using namespace tramvolta::platform;

constexpr float kBoxWidth = 440;

// The colour tags split the text into runs and the \n marks force breaks besides the wrapping.
// Editing it changes the number of lines, and with it the lines-per-second figure.
const std::string kLatin =
    "While running, you will see different items on your way. Pick them up, if you collect the "
    "neccessary number, you will be rewarded with the gift as shown above. You get "
    "<color=orange>5000</color> coins and unlock the <color=green>Outspace SL</color> for the "
    "first time play. Send out invitations to your friends <color=green>(300 coins/ "
    "friend)</color>. The more friends you invite, the more coins you will get. If you hit an "
    "object while riding a hoverboard, your run won't end. It is a mystery gift box, with "
    "ramdom prizes inside, such as, coins, keys, hoverboards and more. Watch Video AD to get "
    "free <color=green>HOVERBOARD</color>. Watch Video AD to get free "
    "<color=orange>KEYS</color>. While running, you will see the alphabet shown on the road. "
    "Pick them up, if you collect the full letters in the word above, you will be rewarded with "
    "a random gift. Share this game with your friends on your Facebook page to unlock "
    "<color=green>Stela</color> for free. You can be the best! Hurry back and put your skills "
    "at test! Double tap to\nuse <color=lime>HOVERBOARD</color>\nTo use "
    "<color=lime>HOVERBIKE</color>\nTap the button with the icon. Gorgeous moves!\n<color=lime>"
    "Let's GO!</color> Lets you use HOVERBIKE at any time. Boost your score while running. "
    "Helps you revive when you crash. Double-click to use when you are running. You can use it "
    "to shop for items and upgrades. Boost your score on the go. Increase time to use. Use "
    "right after purchase. If you hit an object while riding a hoverboard, your run won't end. "
    "<color=#ffcc00>Maximum level</color>, <color=red>Not enough coin</color>, Maximum number.";
// The digits and the Latin name run left to right inside right-to-left text, so this paragraph
// also exercises mixed directions.
const std::string kArabic =
    "أثناء الجري، سترى عناصر مختلفة في طريقك. التقطها، وإذا جمعت العدد المطلوب، ستحصل على "
    "الهدية كما هو موضح أعلاه. احصل على 5000 قطعة نقدية مع Tramvolta.";
// There are no spaces here, so the places to wrap must be found between the characters.
const std::string kChinese =
    "在跑步时，你会在路上看到不同的物品。捡起它们，如果你收集到必要的数量，你将获得上面显示的礼物。"
    "点击开始游戏，收集字母获得随机礼物。";

struct Screen {
  TextStyle latin;
  TextStyle arabic;
  TextStyle chinese;
};

// Returns nothing when no font is found for the language, which lets the benchmarks report an
// error instead of timing a layout without its font.
std::optional<TextStyle> StyleFor(TextSystem& text, const char* language, float size) {
  std::optional<Font> font = text.Fonts().FontForLanguage(language);
  if (!font) return std::nullopt;
  TextStyle style;
  style.font = *font;
  style.language = language;
  style.size = size;
  style.boxWidth = kBoxWidth;
  return style;
}

// All or nothing: one missing font gives no screen, so line counts and times never come from only
// part of the text.
std::optional<Screen> MakeScreen(TextSystem& text) {
  auto latin = StyleFor(text, "en", 18);
  auto arabic = StyleFor(text, "ar", 20);
  auto chinese = StyleFor(text, "zh", 20);
  if (!latin || !arabic || !chinese) return std::nullopt;
  // Arabic reads from the right, so its lines are set against the right edge of the box. The other
  // two styles keep the default alignment.
  arabic->horizontal = LineAlignment::right;
  return Screen{*latin, *arabic, *chinese};
}

// Lays the screen out and returns its number of lines.
std::size_t LayOut(TextSystem& text, const Screen& screen) {
  std::size_t lines = 0;
  // The pairs hold pointers, so walking them copies neither the strings nor the styles into the
  // measured time.
  for (auto [string, style] :
       {std::pair{&kLatin, &screen.latin}, std::pair{&kArabic, &screen.arabic},
        std::pair{&kChinese, &screen.chinese}}) {
    const TextLayout layout = text.Layout(*string, *style);
    // Keeps the compiler from dropping the layout as unused work, since the timed loops ignore the
    // returned count.
    benchmark::DoNotOptimize(layout.quads.data());
    lines += layout.lines.size();
  }
  return lines;
}

void BM_ScreenOfTextWarmAtlas(benchmark::State& state) {
  TextSystem text;
  const std::optional<Screen> screen = MakeScreen(text);
  if (!screen) {
    state.SkipWithError("needs the Noto Sans, Noto Sans Arabic and Noto Sans CJK SC fonts");
    return;
  }
  const std::size_t lines = LayOut(text, *screen);  // fills the atlas
  // The version is compared again after the loop. A change means the atlas was altered during the
  // timing, so the result is marked as an error rather than passed off as a warm one.
  const std::uint64_t version = text.Atlas().Version();
  for (auto _ : state)
    LayOut(text, *screen);
  if (text.Atlas().Version() != version) state.SkipWithError("the atlas was not warm");
  state.counters["lines"] = static_cast<double>(lines);
  // Counts lines as items, so the report gives lines per second: 1000 iterations of a 35-line
  // screen count as 35 000.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines));
}
BENCHMARK(BM_ScreenOfTextWarmAtlas)->Unit(benchmark::kMicrosecond);

void BM_ScreenOfTextEmptyAtlas(benchmark::State& state) {
  // Each iteration needs a text system of its own, because the first layout fills the atlas.
  // Making it and finding the fonts happen with the clock paused, so only the layout is timed.
  for (auto _ : state) {
    state.PauseTiming();
    auto text = std::make_unique<TextSystem>();
    const std::optional<Screen> screen = MakeScreen(*text);
    if (!screen) {
      state.SkipWithError("needs the Noto Sans, Noto Sans Arabic and Noto Sans CJK SC fonts");
      // SkipWithError does not leave the loop by itself, and going on would dereference an empty
      // screen.
      break;
    }
    state.ResumeTiming();
    LayOut(*text, *screen);
    state.PauseTiming();
    // Freed by hand while the clock is paused. Left to the end of the loop body, the destructor
    // would run after ResumeTiming and be counted.
    text.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScreenOfTextEmptyAtlas)->Unit(benchmark::kMillisecond);

void BM_ShortLabel(benchmark::State& state) {
  TextSystem text;
  std::optional<TextStyle> style = StyleFor(text, "en", 24);
  if (!style) {
    state.SkipWithError("needs the Noto Sans font");
    return;
  }
  style->horizontal = LineAlignment::center;
  // An untimed first layout brings in the label's glyphs, so the loop measures the repeated
  // setting of a label already seen.
  text.Layout("Tap to play", *style);
  for (auto _ : state) {
    const TextLayout layout = text.Layout("Tap to play", *style);
    benchmark::DoNotOptimize(layout.quads.data());
  }
}
BENCHMARK(BM_ShortLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
