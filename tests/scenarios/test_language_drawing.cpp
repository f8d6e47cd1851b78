// The shipped texts as the player sees them: every entry of every table has its glyphs in its
// language's fonts, and drawn on screen Arabic reads from the right with its letters joined,
// Chinese and Japanese break between characters inside their box, and Vietnamese keeps its
// stacked marks over their letters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "localisation/language_resources.h"
#include "platform/render/drawing_fixture.h"
#include "platform/text/text_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"
#include "platform/ui_render/ui_renderer.h"

namespace tramvolta {
namespace {

using namespace platform;

constexpr int kArabic = 6, kJapanese = 7, kChinese = 9, kVietnamese = 10;

// Every text of every table, with the language it is in.
std::vector<std::pair<int, std::string>> EveryText() {
  std::vector<std::pair<int, std::string>> texts;
  auto add = [&](const AllLanguages::Texts& table) {
    for (int language = 0; language < AllLanguages::kLanguageCount; ++language)
      texts.emplace_back(language, table[language]);
  };
  AllLanguages::VisitTables([&](std::string_view, const AllLanguages::Texts& t) { add(t); });
  AllLanguages::VisitTablesOfTables(
      [&](std::string_view, const std::vector<AllLanguages::Texts>& items) {
        for (const auto& item : items)
          add(item);
      });
  return texts;
}

TEST(LanguageGlyphs, EveryTextHasEveryGlyphInItsLanguagesFonts) {
  TextSystem text;
  FillLanguageResources(text.Fonts());
  int missing = 0;
  for (const auto& [language, string] : EveryText()) {
    for (const auto& font : {AllLanguages::TitleFont(language), AllLanguages::NoteFont(language)}) {
      TextStyle style;
      if (font) style.font = *font;
      style.language = std::string(AllLanguages::listLangTag[language]);
      style.boxWidth = 300;
      const TextLayout layout = text.Measure(string, style);
      if (layout.missingGlyphs > 0) {
        ++missing;
        ADD_FAILURE() << AllLanguages::listLangTag[language] << ": " << string;
      }
    }
  }
  EXPECT_EQ(missing, 0);
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The shared window of the drawing tests, with an interface over it in the game's fonts.
class LanguageDrawing : public DrawingTest {
 protected:
  static void SetUpTestSuite() {
    DrawingTest::SetUpTestSuite();
    text_ = new TextSystem();
    FillLanguageResources(text_->Fonts());
  }
  static void TearDownTestSuite() {
    delete text_;
    text_ = nullptr;
    DrawingTest::TearDownTestSuite();
  }
  void SetUp() override {
    DrawingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    canvas_ = &world.CreateObject("Canvas");
    canvas_->AddBehaviour<Canvas>();
    canvas_->AddBehaviour<RectTransform>();
  }

  // A label of the language's note font with its box's bottom-left at (x, y).
  Text& Label(const std::string& string, int language, float x, float y, float width, float height,
              int size) {
    SceneObject& box = world.CreateObject("Label", canvas_);
    RectTransform& rect = box.AddBehaviour<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {x, y};
    rect.sizeDelta = {width, height};
    Text& label = box.AddBehaviour<Text>();
    label.text = string;
    label.fontSize = size;
    label.font = AllLanguages::NoteFont(language);
    return label;
  }
  Picture Draw(int language) {
    renderer_for_ui_ = std::make_unique<UiRenderer>(ui_, *text_);
    renderer_for_ui_->SetLanguage(std::string(AllLanguages::listLangTag[language]));
    renderer_for_ui_->Draw(GetRenderer());
    return DrawFrame();
  }
  const TextLayout* LayoutOf(const Text& label) { return renderer_for_ui_->LayoutOf(label); }

  static Rgb At(const Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
  }
  // The mean column of the pixels that pass, or −1 when none does.
  template <class Test>
  static double MeanX(const Picture& p, Test test, int* count = nullptr) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (test(At(p, x, y))) sum += x, ++n;
    if (count != nullptr) *count = n;
    return n > 0 ? sum / n : -1;
  }

  UserInterface ui_{world, {480, 800}};
  SceneObject* canvas_ = nullptr;
  std::unique_ptr<UiRenderer> renderer_for_ui_;
  static inline TextSystem* text_ = nullptr;
};

// The first and last letters of a text marked in red and blue.
std::string MarkEnds(const std::string& word, std::size_t firstBytes, std::size_t lastBytes) {
  return "<color=red>" + word.substr(0, firstBytes) + "</color>" +
         word.substr(firstBytes, word.size() - firstBytes - lastBytes) + "<color=blue>" +
         word.substr(word.size() - lastBytes) + "</color>";
}

TEST_F(LanguageDrawing, ArabicReadsFromTheRightWithItsLettersJoined) {
  // "Tap to play": its first letter drawn right of its last.
  const std::string& tap = AllLanguages::menuTapToPlay()[kArabic];
  ASSERT_GE(tap.size(), 4u);
  Label(MarkEnds(tap, 2, 2), kArabic, 40, 500, 400, 150, 72);
  Text& plain = Label(tap, kArabic, 40, 250, 400, 150, 72);
  Text& alone = Label(tap.substr(2, 2), kArabic, 40, 100, 400, 150, 72);  // its second letter alone
  const Picture frame = Draw(kArabic);
  int reds = 0, blues = 0;
  const double red = MeanX(
      frame, [](Rgb p) { return p.r > 150 && p.g + p.b < 120; }, &reds);
  const double blue = MeanX(
      frame, [](Rgb p) { return p.b > 150 && p.r + p.g < 120; }, &blues);
  ASSERT_GT(reds, 30);
  ASSERT_GT(blues, 30);
  EXPECT_GT(red, blue + 40);
  // Within the word the second letter (the first after the non-joining alef) takes its
  // joining form, not the one it has alone.
  const TextLayout* word = LayoutOf(plain);
  const TextLayout* letter = LayoutOf(alone);
  ASSERT_TRUE(word != nullptr && letter != nullptr);
  ASSERT_FALSE(letter->quads.empty());
  std::uint32_t joined = 0;
  for (const GlyphQuad& quad : word->quads)
    if (quad.sourceOffset == 2) joined = quad.glyph;
  EXPECT_NE(joined, 0u);
  EXPECT_NE(joined, letter->quads.front().glyph);
}

TEST_F(LanguageDrawing, ChineseAndJapaneseBreakBetweenCharactersInsideTheirBox) {
  for (int language : {kJapanese, kChinese}) {
    SCOPED_TRACE(AllLanguages::listLangTag[language]);
    world.Destroy(*canvas_);
    SetUp();
    Text& label =
        Label(AllLanguages::menuNoteMissions()[language], language, 40, 300, 240, 400, 24);
    const Picture frame = Draw(language);
    const TextLayout* layout = LayoutOf(label);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->missingGlyphs, 0);
    EXPECT_GE(layout->lines.size(), 3u);
    EXPECT_LE(layout->width, 240.5f);
    int ink = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const Rgb p = At(frame, x, y);
        if (p.r + p.g + p.b < 200) continue;
        ++ink;
        if (x < 38 || x > 282) ++outside;
      }
    EXPECT_GT(ink, 2000);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(LanguageDrawing, VietnameseKeepsItsStackedMarksOverTheirLetters) {
  // "Tiếng Việt": ế and ệ carry a mark above and one above or below.
  const std::string name(AllLanguages::listLanguage[kVietnamese]);
  Text& marked = Label(name, kVietnamese, 40, 500, 400, 120, 64);
  Text& bare = Label("Tieng Viet", kVietnamese, 40, 200, 400, 120, 64);
  const Picture frame = Draw(kVietnamese);
  const TextLayout* withMarks = LayoutOf(marked);
  const TextLayout* without = LayoutOf(bare);
  ASSERT_TRUE(withMarks != nullptr && without != nullptr);
  EXPECT_EQ(withMarks->missingGlyphs, 0);
  // The marks stand over their letters: the line is no wider than the bare one ...
  EXPECT_NEAR(withMarks->width, without->width, 0.1f * without->width);
  // ... and they add ink above it.
  auto topInk = [&](int fromRow, int toRow) {
    for (int y = fromRow; y < toRow; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const Rgb p = At(frame, x, y);
        if (p.r + p.g + p.b > 300) return y;
      }
    return toRow;
  };
  // Rows from the top: the marked label spans 180–300, the bare one 480–600.
  EXPECT_LT(topInk(180, 300) - 180, topInk(480, 600) - 480 - 4);
}

}  // namespace
}  // namespace tramvolta
