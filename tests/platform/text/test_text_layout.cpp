// Laying out text: every language of the game without missing glyphs, right-to-left Arabic
// with joined letters, stacked Vietnamese marks, wrapping, alignment, colour tags, emoji and
// fonts that are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/warning_capture.h"
#include "text_test_support.h"

namespace tramvolta::platform {
namespace {

// Lays out real text with installed fonts and inspects the lines and quads that come back.
// TextSystem picks the fonts, breaks and shapes the text, and keeps the glyph pictures in its
// atlas. The tests tie a quad to its character through sourceOffset, a byte offset into the text
// as passed in, tags included, and to its picture through its page and texture coordinates.
// Clearing the atlas makes earlier layouts stale, so their pictures must be checked before a later
// layout can force that.
const Colour kWhite{1, 1, 1, 1};

class TextLayoutTest : public ::testing::Test {
 protected:
  TextStyle Style(const Font& font, float size = 24) {
    TextStyle style;
    style.font = font;
    style.size = size;
    return style;
  }
  // The quads of the layout sorted from left to right.
  static std::vector<GlyphQuad> LeftToRight(std::vector<GlyphQuad> quads) {
    // The sort is stable so that quads with the same left edge keep the order the layout gave
    // them.
    std::stable_sort(quads.begin(), quads.end(),
                     [](const GlyphQuad& a, const GlyphQuad& b) { return a.x0 < b.x0; });
    return quads;
  }
  // Returns the first quad drawn for the byte, or null when there is none, as for a space. The
  // pointer leads into the layout's own list, so the layout must outlive it.
  static const GlyphQuad* QuadAt(const TextLayout& layout, std::uint32_t sourceOffset) {
    for (const GlyphQuad& quad : layout.quads) {
      if (quad.sourceOffset == sourceOffset) return &quad;
    }
    return nullptr;
  }
  // Heights grow downwards, so the smallest y0 is the highest ink. A layout without quads gives
  // the starting value of 1e9.
  static float InkTop(const TextLayout& layout) {
    float top = 1e9f;
    for (const GlyphQuad& quad : layout.quads)
      top = std::min(top, quad.y0);
    return top;
  }

  // The test framework builds a new fixture for each test, so each starts with an untouched atlas.
  // The measuring test depends on that when it expects version 0.
  TextSystem text;
};

// ---- The eleven languages ----------------------------------------------------------------

struct LanguageSample {
  const char* name;
  // Used twice: to look up the font, and in the style when the sample is laid out.
  const char* language;
  const char* family;  // the font the language's labels are set in
  const char* text;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second copy of the framework's Test base.
class LanguageSamples : public TextLayoutTest,
                        public ::testing::WithParamInterface<LanguageSample> {};

TEST_P(LanguageSamples, LayOutInTheLanguageFontWithoutMissingGlyphs) {
  const LanguageSample& sample = GetParam();
  Font expected;
  TRAMVOLTA_NEED_FAMILY(text, sample.family, expected);
  for (FontWeight weight : {FontWeight::regular, FontWeight::bold}) {
    const std::optional<Font> font = text.Fonts().FontForLanguage(sample.language, weight);
    ASSERT_TRUE(font);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that accepts a style name after the family.
    EXPECT_EQ(font->name.rfind(sample.family, 0), 0u) << font->name;
    TextStyle style = Style(*font);
    style.language = sample.language;
    const TextLayout layout = text.Layout(sample.text, style);
    ASSERT_TRUE(layout.Ok()) << layout.error;
    EXPECT_EQ(layout.missingGlyphs, 0);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(layout.width, 0);
    EXPECT_GT(layout.quads.size(), 3u);
    for (const GlyphQuad& quad : layout.quads) {
      // Glyph 0 is the box a font draws for a character it lacks.
      EXPECT_NE(quad.glyph, 0u) << "missing-glyph box at byte " << quad.sourceOffset;
      // The number is an index into the layout's list of fonts, where 0 is the label's own.
      EXPECT_EQ(quad.font, 0) << "byte " << quad.sourceOffset << " came from a fallback font";
      EXPECT_FALSE(quad.colourGlyph);
    }
    text_test::ExpectAllInked(text, layout);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageSamples,
    ::testing::Values(
        LanguageSample{"English", "en", "Noto Sans", "Tap to play"},
        LanguageSample{"Russian", "ru", "Noto Sans", "Нажмите, чтобы играть"},
        LanguageSample{"French", "fr", "Noto Sans", "Touchez pour jouer. Paramètres"},
        LanguageSample{"German", "de", "Noto Sans", "Neue Höchstpunktzahl"},
        LanguageSample{"Spanish", "es", "Noto Sans", "Toca para jugar. Configuración"},
        LanguageSample{"Portuguese", "pt", "Noto Sans", "Toque para jogar. Configurações"},
        LanguageSample{"Arabic", "ar", "Noto Sans Arabic", "انقر للعب"},
        LanguageSample{"Japanese", "ja", "Noto Sans CJK JP", "タップしてプレイ"},
        LanguageSample{"Korean", "ko", "Noto Sans CJK KR", "탭하여 플레이"},
        LanguageSample{"Chinese", "zh", "Noto Sans CJK SC", "点击开始游戏"},
        LanguageSample{"Vietnamese", "vi", "Noto Sans", "Chạm để chơi. Tiếng Việt"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Arabic --------------------------------------------------------------------------------

class ArabicLayout : public TextLayoutTest {
 protected:
  void SetUp() override { TRAMVOLTA_NEED_FAMILY(text, "Noto Sans Arabic", arabic); }
  // The glyph drawn for the character at a byte offset.
  std::uint32_t GlyphAt(const TextLayout& layout, std::uint32_t offset) {
    const GlyphQuad* quad = QuadAt(layout, offset);
    // Zero stands both for no quad at all and for the missing-glyph box, so a test that compares
    // glyphs has to rule out zero first.
    return quad == nullptr ? 0 : quad->glyph;
  }
  Font arabic;
};

TEST_F(ArabicLayout, TheFirstLetterEndsUpAtTheRight) {
  const TextLayout layout = text.Layout("انقر للعب", Style(arabic));
  ASSERT_TRUE(layout.Ok());
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_TRUE(layout.lines[0].rightToLeft);
  const std::vector<GlyphQuad> quads = LeftToRight(layout.quads);
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads.back().sourceOffset, 0u) << "first logical character at the right";
  for (std::size_t i = 1; i < quads.size(); ++i) {
    // Going from left to right, the byte offsets may not rise. Equal ones are allowed because
    // several glyphs can belong to one character.
    EXPECT_GE(quads[i - 1].sourceOffset, quads[i].sourceOffset) << "reads right to left";
  }
}

TEST_F(ArabicLayout, LettersTakeTheirJoinedForms) {
  const std::uint32_t isolated = GlyphAt(text.Layout("ب", Style(arabic)), 0);
  const TextLayout joined = text.Layout("ببب", Style(arabic));  // two bytes a letter
  // The same letter three times, at bytes 0, 2 and 4, leaves position as the only difference, so a
  // different glyph can come only from joining.
  const std::uint32_t initial = GlyphAt(joined, 0);
  const std::uint32_t medial = GlyphAt(joined, 2);
  const std::uint32_t final = GlyphAt(joined, 4);
  // Without this check, a font lacking the letter would give 0 here, and the comparisons below
  // would say nothing about joining.
  ASSERT_NE(isolated, 0u);
  EXPECT_NE(initial, isolated);
  EXPECT_NE(medial, isolated);
  EXPECT_NE(final, isolated);
  EXPECT_NE(initial, final);
}

TEST_F(ArabicLayout, NumbersAndLatinInsideReadLeftToRight) {
  // "play 123 times": the digits keep their order between the two words.
  const std::string sentence = "العب 123 مرة";
  // The first word is four letters of two bytes, followed by a space, so the digits stand at bytes
  // 9, 10 and 11.
  const std::uint32_t digits = static_cast<std::uint32_t>(sentence.find("123"));
  const TextLayout layout = text.Layout(sentence, Style(arabic));
  ASSERT_TRUE(layout.Ok());
  const GlyphQuad* one = QuadAt(layout, digits);
  const GlyphQuad* two = QuadAt(layout, digits + 1);
  const GlyphQuad* three = QuadAt(layout, digits + 2);
  ASSERT_TRUE(one && two && three);
  EXPECT_LT(one->x0, two->x0);
  EXPECT_LT(two->x0, three->x0);
  // Bytes before the digits belong to the first word, which must be wholly to their right, and
  // bytes after them to the last word, which must end to their left.
  for (const GlyphQuad& quad : layout.quads) {
    if (quad.sourceOffset < digits) {
      EXPECT_GT(quad.x0, three->x0) << "first word at the right";
    }
    if (quad.sourceOffset > digits + 2) {
      EXPECT_LT(quad.x1, one->x1) << "last word at the left";
    }
  }

  const std::string withName = "لعبة Tramvolta رائعة";
  const std::uint32_t name = static_cast<std::uint32_t>(withName.find("Tramvolta"));
  const TextLayout mixed = text.Layout(withName, Style(arabic));
  ASSERT_TRUE(mixed.Ok());
  EXPECT_EQ(mixed.missingGlyphs, 0);
  // The name has nine letters, so k from 1 to 8 compares every pair of neighbours.
  for (std::uint32_t k = 1; k < 9; ++k) {
    const GlyphQuad* before = QuadAt(mixed, name + k - 1);
    const GlyphQuad* after = QuadAt(mixed, name + k);
    ASSERT_TRUE(before && after);
    EXPECT_LT(before->x0, after->x0) << "letter " << k << " of the name";
  }
}

TEST_F(ArabicLayout, WrappedLinesEachReadRightToLeftAndAWordCutAcrossLinesJoinsAgain) {
  TextStyle style = Style(arabic);
  const TextLayout whole = text.Layout("انقر للعب", style);
  // The box is taken from the measured width, not from a fixed number, so the test does not hang
  // on the font's metrics. It is too narrow for the whole text, and either word has to fit it
  // alone for exactly two lines to come out.
  style.boxWidth = whole.width * 0.7f;
  const TextLayout wrapped = text.Layout("انقر للعب", style);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  // Lines are filled in reading order. If the text were turned into display order before breaking,
  // the last word would come first.
  EXPECT_EQ(wrapped.lines[0].sourceBegin, 0u) << "the first word is on the first line";
  for (const TextLine& line : wrapped.lines) {
    EXPECT_LE(line.width, style.boxWidth);
    EXPECT_TRUE(line.rightToLeft);
  }

  // A word longer than the line breaks between letters; each piece is shaped on its own line,
  // so the letter starting the second line takes the initial form again.
  const TextLayout joined = text.Layout("ببب", Style(arabic));
  const std::uint32_t initial = GlyphAt(joined, 0);
  const std::uint32_t final = GlyphAt(joined, 4);
  // At the fixture's size of 24 the box is 72 wide. How many letters fit is left open, so the cut
  // is read from the second line's start below.
  style.boxWidth = style.size * 3;
  const TextLayout cut = text.Layout("بببببببببب", style);
  // The second line is read next, so the test must stop here if there is only one.
  ASSERT_GE(cut.lines.size(), 2u);
  EXPECT_EQ(cut.missingGlyphs, 0);
  const TextLine& second = cut.lines[1];
  const GlyphQuad* first = QuadAt(cut, second.sourceBegin);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->glyph, initial);
  const TextLine& top = cut.lines[0];
  // A letter takes two bytes, so the last letter of the first line starts two bytes before the
  // second line.
  const GlyphQuad* last = QuadAt(cut, second.sourceBegin - 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->glyph, final) << "the first line's last letter ends its word";
  EXPECT_LE(top.width, style.boxWidth);
}

// ---- Vietnamese ----------------------------------------------------------------------------

TEST_F(TextLayoutTest, VietnameseDiacriticsStackAboveTheLetter) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  const TextStyle style = Style(font, 40);
  // The same base letter with no mark, one mark and two. Each added mark must reach higher, so the
  // value has to fall from step to step.
  const float plain = InkTop(text.Layout("e", style));
  const float one = InkTop(text.Layout("ê", style));
  const float stacked = InkTop(text.Layout("ể", style));         // precomposed
  // The combining circumflex and hook above spell the same letter as the precomposed one before.
  // Whether the font composes them or stacks them is left open; the ink must rise above that of
  // the single mark, and no glyph may be missing.
  const TextLayout marks = text.Layout("e\u0302\u0309", style);  // base and two marks
  EXPECT_LT(one, plain);
  EXPECT_LT(stacked, one) << "a second mark sits above the first";
  EXPECT_EQ(marks.missingGlyphs, 0);
  EXPECT_LT(InkTop(marks), one);
  text_test::ExpectAllInked(text, marks);
  // Marks sit over their letter, not beside it.
  for (const GlyphQuad& quad : marks.quads)
    EXPECT_LT(quad.x0, marks.width);
}

// ---- Wrapping ------------------------------------------------------------------------------

TEST_F(TextLayoutTest, EnglishWrapsAtSpacesWithinTheWidth) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  const std::string sentence =
      "Share this game with your friends on your Facebook page to unlock Stela for free.";
  TextStyle style = Style(font, 20);
  style.boxWidth = 200;
  const TextLayout layout = text.Layout(sentence, style);
  ASSERT_GE(layout.lines.size(), 3u);
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, 200);
    // A new line has to begin right after a space and not on one, so the spaces at a break stay
    // with the line before it.
    EXPECT_TRUE(line.sourceBegin == 0 || sentence[line.sourceBegin - 1] == ' ')
        << "line starts inside a word at byte " << line.sourceBegin;
    EXPECT_NE(sentence[line.sourceBegin], ' ');
  }
  EXPECT_LE(layout.width, 200);

  // The box width stays set, so this shows that the switch alone stops the wrapping.
  style.wrap = false;
  EXPECT_EQ(text.Layout(sentence, style).lines.size(), 1u);
  // Two line feeds make three paragraphs, the last of them empty, yet it still counts as a line.
  style.wrap = true;
  EXPECT_EQ(text.Layout("Line one\nLine two\n", style).lines.size(), 3u)
      << "a line feed starts a paragraph, also at the end";
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineBreaksBetweenLetters) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TextStyle style = Style(font, 20);
  style.boxWidth = 100;
  const TextLayout layout = text.Layout("Supercalifragilisticexpialidocious", style);
  ASSERT_GE(layout.lines.size(), 3u);
  std::size_t quads = 0;
  for (const TextLine& line : layout.lines) {
    EXPECT_LE(line.width, 100);
    EXPECT_GT(line.quadCount, 0u);
    quads += line.quadCount;
  }
  // The word has 34 letters. The sum over the lines shows that none is lost or drawn twice where
  // the word is cut, provided the font draws each letter as a glyph of its own.
  EXPECT_EQ(quads, 34u) << "every letter drawn once";
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenAnyTwoCharacters) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans CJK SC", font);
  TextStyle style = Style(font, 20);
  style.boxWidth = 100;  // five characters of one em
  const TextLayout layout = text.Layout("点击开始游戏点击开始游戏", style);
  // Twelve characters, each 20 wide, in a box of 100 fill lines of five, five and two.
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[0].quadCount, 5u);
  EXPECT_EQ(layout.lines[1].quadCount, 5u);
  EXPECT_EQ(layout.lines[2].quadCount, 2u);
  for (const TextLine& line : layout.lines)
    EXPECT_LE(line.width, 100);
}

// ---- Alignment -----------------------------------------------------------------------------

struct AlignmentCase {
  const char* name;
  LineAlignment horizontal;
  BlockAlignment vertical;
  float x;  // of the line, as a share of the room left in the box
  float y;
};

class Alignments : public TextLayoutTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(Alignments, MoveTheLinesWithinTheBox) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TextStyle style = Style(font, 20);
  style.boxWidth = 400;
  style.boxHeight = 200;
  // Laid out before the alignment is set, this is the reference from which the shift of each quad
  // is measured.
  const TextLayout left = text.Layout("Tap to play", style);
  style.horizontal = GetParam().horizontal;
  style.vertical = GetParam().vertical;
  const TextLayout layout = text.Layout("Tap to play", style);
  ASSERT_EQ(layout.lines.size(), 1u);
  const TextLine& line = layout.lines[0];
  EXPECT_NEAR(line.x, (400 - layout.width) * GetParam().x, 1.0f);
  EXPECT_NEAR(line.top, (200 - layout.height) * GetParam().y, 1.0f);
  ASSERT_EQ(layout.quads.size(), left.quads.size());
  for (std::size_t i = 0; i < layout.quads.size(); ++i) {
    // Here there is no tolerance: each quad must move by exactly as much as its line, so alignment
    // cannot change the spacing between glyphs.
    EXPECT_EQ(layout.quads[i].x0 - left.quads[i].x0, line.x - left.lines[0].x);
    EXPECT_EQ(layout.quads[i].y0 - left.quads[i].y0, line.top - left.lines[0].top);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Box, Alignments,
    ::testing::Values(
        AlignmentCase{"TopLeft", LineAlignment::left, BlockAlignment::top, 0, 0},
        AlignmentCase{"MiddleCentre", LineAlignment::center, BlockAlignment::middle, 0.5f, 0.5f},
        AlignmentCase{"BottomRight", LineAlignment::right, BlockAlignment::bottom, 1, 1},
        AlignmentCase{"TopCentre", LineAlignment::center, BlockAlignment::top, 0.5f, 0},
        AlignmentCase{"BottomLeft", LineAlignment::left, BlockAlignment::bottom, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, EachLineIsAlignedOnItsOwn) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TextStyle style = Style(font, 20);
  style.boxWidth = 300;
  style.horizontal = LineAlignment::right;
  const TextLayout layout = text.Layout("Double tap to\nuse HOVERBOARD", style);
  ASSERT_EQ(layout.lines.size(), 2u);
  // The two lines differ in width, yet both must end at the right edge. Aligning the block as a
  // whole would bring only the wider one there.
  for (const TextLine& line : layout.lines)
    EXPECT_NEAR(line.x + line.width, 300, 1.0f);
  EXPECT_GT(layout.lines[1].top, layout.lines[0].top);
}

// ---- Colour tags ---------------------------------------------------------------------------

TEST_F(TextLayoutTest, ColourTagsColourTheirGlyphs) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  const std::string markup = "You get <color=orange>5000</color> coins";
  // The offset counts markup bytes. "You get " takes 8 and the opening tag 14, so the digits stand
  // at 22 to 25.
  const auto begin = static_cast<std::uint32_t>(markup.find("5000"));
  TextStyle style = Style(font);
  style.colour = kWhite;
  const TextLayout layout = text.Layout(markup, style);
  // Spaces produce no quads either, which leaves eleven letters and four digits, 15 in all.
  ASSERT_EQ(layout.quads.size(), std::string("Yougetcoins5000").size()) << "tags are not drawn";
  for (const GlyphQuad& quad : layout.quads) {
    const bool tagged = quad.sourceOffset >= begin && quad.sourceOffset < begin + 4;
    EXPECT_EQ(quad.colour, tagged ? (Colour{1, 165.0f / 255, 0, 1}) : kWhite)
        << "byte " << quad.sourceOffset;
  }
}

TEST_F(TextLayoutTest, AnUnclosedTagIsShownAsWrittenAndColoursNothing) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  const TextLayout layout = text.Layout("<color=red>abc", Style(font));
  // The 11 characters of the tag are drawn along with the three letters.
  EXPECT_EQ(layout.quads.size(), 14u);
  // The style sets no colour, so white here is also the default of TextStyle.
  for (const GlyphQuad& quad : layout.quads)
    EXPECT_EQ(quad.colour, kWhite);

  TextStyle plain = Style(font);
  plain.richText = false;
  // With markup switched off, even a well-formed pair is drawn: 11 characters of opening tag, one
  // letter and 8 of closing tag.
  EXPECT_EQ(text.Layout("<color=red>a</color>", plain).quads.size(), 20u);
}

// ---- Emoji and per-glyph fallback ----------------------------------------------------------

TEST_F(TextLayoutTest, EmojiComeFromTheColourFontAndAreMarkedAsColour) {
  Font font;
  Font emoji;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TRAMVOLTA_NEED_FAMILY(text, "Noto Color Emoji", emoji);
  // Three ways of writing an emoji: a single character, a flag made of two regional indicators,
  // and a keycap made of a digit, a variation selector and an enclosing mark. The digit must go to
  // the emoji font with the rest of its keycap, although the label font could draw a plain 1.
  const std::string sample = "Go 🚀 🇫🇷 1️⃣";
  const TextLayout layout = text.Layout(sample, Style(font, 32));
  ASSERT_TRUE(layout.Ok());
  EXPECT_EQ(layout.missingGlyphs, 0);
  int colourGlyphs = 0;
  for (const GlyphQuad& quad : layout.quads) {
    // The rocket starts at byte 3, and everything drawn from there on is emoji, since the spaces
    // between have no quads.
    const bool isEmoji = quad.sourceOffset >= sample.find("🚀");
    EXPECT_EQ(quad.colourGlyph, isEmoji) << "byte " << quad.sourceOffset;
    if (!isEmoji) continue;
    ++colourGlyphs;
    EXPECT_EQ(layout.fonts[quad.font].file, emoji.file);
    EXPECT_NEAR(quad.y1 - quad.y0, 32.0f, 10.0f) << "scaled from the bitmap strike to the size";
  }
  EXPECT_EQ(colourGlyphs, 3) << "a flag and a keycap are one glyph each";
  text_test::ExpectAllInked(text, layout);

  // The emoji keep their colours on RGBA pages; plain glyphs are coverage alone, on one-byte
  // pages of their own.
  bool coloured = false;
  for (const GlyphQuad& quad : layout.quads) {
    const Picture& page = text.Atlas().Page(quad.page);
    ASSERT_EQ(page.channels, quad.colourGlyph ? 4 : 1) << "byte " << quad.sourceOffset;
    ASSERT_EQ(page.rgba.size(), static_cast<std::size_t>(page.width) * page.height * page.channels);
    if (!quad.colourGlyph) continue;
    const int size = text.Atlas().PageSize();
    // Texture coordinates are shares of the page, so multiplying by its size gives pixels: 0.25 on
    // a page of 256 is row 64.
    for (int y = static_cast<int>(quad.v0 * size); y < static_cast<int>(quad.v1 * size); ++y) {
      for (int x = static_cast<int>(quad.u0 * size); x < static_cast<int>(quad.u1 * size); ++x) {
        const std::uint8_t* p = &page.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        // A fully transparent pixel shows nothing, so its colour bytes prove nothing.
        if (p[3] == 0) continue;
        // Grey has three equal channels, so a single pixel with unequal ones shows that the emoji
        // was not reduced to coverage.
        coloured = coloured || p[0] != p[1] || p[1] != p[2];
      }
    }
  }
  EXPECT_TRUE(coloured);
}

TEST_F(TextLayoutTest, CharactersTheLabelFontLacksComeFromTheNextFontThatHasThem) {
  Font font;
  Font cjk;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans CJK JP", cjk);
  TextStyle style = Style(font);
  style.fallbacks = {cjk};
  // With the system's fonts switched off, the Han characters can come only from the one fallback
  // given, at index 1.
  style.systemFallbacks = false;
  const std::string sample = "Go 游戏 ok";
  const TextLayout layout = text.Layout(sample, style);
  ASSERT_TRUE(layout.Ok());
  EXPECT_EQ(layout.missingGlyphs, 0);
  for (const GlyphQuad& quad : layout.quads) {
    // "Go " takes three bytes and each Han character three more, so the two of them cover bytes 3
    // to 8.
    const bool han = quad.sourceOffset >= 3 && quad.sourceOffset < 9;
    EXPECT_EQ(quad.font, han ? 1 : 0) << "byte " << quad.sourceOffset;
  }
}

// ---- Missing fonts -------------------------------------------------------------------------

TEST_F(TextLayoutTest, AFontThatCannotBeLoadedFallsBackAndIsReported) {
  Font fallback;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", fallback);
  test_support::TempDir folder;
  const std::filesystem::path garbage = folder / "garbage.ttf";
  // The unnamed stream closes at the end of this statement, so the file is complete before a
  // layout opens it.
  std::ofstream(garbage) << "this is not a font";
  struct Case {
    const char* name;
    std::string file;
    int faceIndex;
  };
  // The three cases fail at different points: there is no file, there is a file that is no font,
  // and there is a good font without the face asked for.
  const Case cases[] = {{"missing file", (folder / "none.ttf").string(), 0},
                        {"not a font", garbage.string(), 0},
                        {"no such face", fallback.file, 7}};
  for (const Case& c : cases) {
    // Made anew for each case, so that the count of one warning below belongs to this case alone.
    test_support::WarningCapture warnings;
    TextStyle style = Style(Font{});
    style.font.file = c.file;
    style.font.faceIndex = c.faceIndex;
    style.fallbacks = {fallback};
    const TextLayout layout = text.Layout("Tap to play", style);
    ASSERT_TRUE(layout.Ok()) << c.name << ": " << layout.error;
    // A font that cannot be loaded takes no place in the list, so the fallback moves up to index
    // 0.
    EXPECT_EQ(layout.fonts.front().file, fallback.file) << c.name;
    EXPECT_EQ(layout.missingGlyphs, 0) << c.name;
    EXPECT_FALSE(layout.quads.empty()) << c.name;
    ASSERT_EQ(warnings.lines.size(), 1u) << c.name;
    EXPECT_NE(warnings.lines[0].find(c.file), std::string::npos) << warnings.lines[0];
  }
}

TEST_F(TextLayoutTest, WithoutAnyUsableFontTheLayoutSaysWhy) {
  test_support::WarningCapture warnings;
  TextStyle style;
  style.font.file = "/nonexistent/Font.ttf";
  // This leaves the unusable file as the only candidate, so the error speaks of the fonts given.
  // The second half names no font and searches an empty folder, which has an error text of its
  // own.
  style.systemFallbacks = false;
  const TextLayout layout = text.Layout("Tap to play", style);
  EXPECT_FALSE(layout.Ok());
  EXPECT_NE(layout.error.find("none of the fonts given"), std::string::npos) << layout.error;
  EXPECT_TRUE(layout.quads.empty());
  EXPECT_TRUE(layout.lines.empty());

  test_support::TempDir empty;
  TextSystemSettings settings;
  settings.fontFolders = {empty.path()};
  TextSystem bare(settings);
  const TextLayout none = bare.Layout("Tap to play", TextStyle{});
  EXPECT_FALSE(none.Ok());
  EXPECT_NE(none.error.find("no fallback font is installed"), std::string::npos) << none.error;
}

TEST_F(TextLayoutTest, AScriptNoInstalledFontHasShowsBoxesAndCountsThem) {
  Font dejaVu;
  TRAMVOLTA_NEED_FAMILY(text, "DejaVu Sans", dejaVu);
  test_support::TempDir folder;
  // A link in a folder of its own gives a text system that knows this one font, without copying
  // it. The folder is declared before the system, so it is removed after the system is destroyed.
  std::filesystem::create_symlink(dejaVu.file,
                                  folder / std::filesystem::path(dejaVu.file).filename());
  TextSystemSettings settings;
  settings.fontFolders = {folder.path()};
  test_support::WarningCapture warnings;  // about every Noto family
  TextSystem only(settings);
  TextStyle style;
  style.language = "ja";
  const TextLayout layout = only.Layout("Go タップ", style);
  ASSERT_TRUE(layout.Ok()) << layout.error;
  EXPECT_EQ(layout.fonts.front().name, "DejaVu Sans");
  // Each of the three kana counts as missing. With G and o they make the five quads below, and the
  // space adds none.
  EXPECT_EQ(layout.missingGlyphs, 3);
  EXPECT_EQ(layout.quads.size(), 5u) << "the boxes are drawn";
}

// ---- Atlas and determinism -----------------------------------------------------------------

TEST_F(TextLayoutTest, AFullAtlasStartsOverAndTheNewLayoutIsWhole) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TextSystemSettings settings;
  // A single small page cannot hold both alphabets at size 30, and the cap of one rules out adding
  // another.
  settings.atlas = {128, 1};
  TextSystem small(settings);
  const TextLayout first = small.Layout("abcdefghijklmnopqrstuvwxyz", Style(font, 30));
  // This check must come before the second layout, which clears the atlas and takes these glyphs'
  // pictures with it.
  text_test::ExpectAllInked(small, first);
  const TextLayout second = small.Layout("ABCDEFGHIJKLMNOPQRSTUVWXYZ", Style(font, 30));
  EXPECT_GT(second.atlasEpoch, first.atlasEpoch) << "the old layout is known to be stale";
  EXPECT_EQ(second.quads.size(), 26u);
  // The atlas may fill up partway through the capitals. Every quad must then still point at ink,
  // including those placed before the restart.
  text_test::ExpectAllInked(small, second);
  EXPECT_EQ(small.Atlas().PageCount(), 1);
}

TEST_F(TextLayoutTest, TheSameTextGivesTheSameQuadsAndAtlas) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  const std::string sample = "Tap to play <color=lime>HOVERBOARD</color> انقر للعب 点击 🚀";
  TextStyle style = Style(font);
  style.boxWidth = 150;
  // A second system has an atlas of its own, so its layout cannot lean on pictures the first one
  // made.
  TextSystem other;
  const TextLayout a = text.Layout(sample, style);
  const TextLayout b = other.Layout(sample, style);
  ASSERT_EQ(a.quads.size(), b.quads.size());
  for (std::size_t i = 0; i < a.quads.size(); ++i) {
    EXPECT_EQ(a.quads[i].x0, b.quads[i].x0);
    EXPECT_EQ(a.quads[i].y0, b.quads[i].y0);
    EXPECT_EQ(a.quads[i].u0, b.quads[i].u0);
    EXPECT_EQ(a.quads[i].glyph, b.quads[i].glyph);
  }
  ASSERT_EQ(text.Atlas().PageCount(), other.Atlas().PageCount());
  // Equal bytes over the whole page mean that both systems drew the same glyphs and packed them
  // into the same places.
  EXPECT_EQ(text.Atlas().Page(0).rgba, other.Atlas().Page(0).rgba);
}

TEST_F(TextLayoutTest, MeasuringGivesTheLayoutsLinesAndSizeAndLeavesTheAtlasAlone) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  TextStyle style = Style(font, 20);
  style.boxWidth = 150;
  style.horizontal = LineAlignment::center;
  const std::string sample = "Watch Video AD to get free <color=orange>KEYS</color>.";
  const TextLayout measured = text.Measure(sample, style);
  // This has to be checked before Layout runs, because drawing the glyphs moves the version.
  EXPECT_EQ(text.Atlas().Version(), 0u);
  const TextLayout laid = text.Layout(sample, style);
  EXPECT_TRUE(measured.quads.empty());
  EXPECT_EQ(measured.width, laid.width);
  EXPECT_EQ(measured.height, laid.height);
  ASSERT_EQ(measured.lines.size(), laid.lines.size());
  for (std::size_t i = 0; i < laid.lines.size(); ++i) {
    EXPECT_EQ(measured.lines[i].x, laid.lines[i].x);
    EXPECT_EQ(measured.lines[i].sourceBegin, laid.lines[i].sourceBegin);
  }
}

TEST_F(TextLayoutTest, BadInputLaysOutWithoutHarm) {
  Font font;
  TRAMVOLTA_NEED_FAMILY(text, "Noto Sans", font);
  // A size that is not a number has to end as a usable one; the check below expects one pixel.
  TextStyle style = Style(font, std::nanf(""));
  style.boxWidth = -5;
  style.boxHeight = INFINITY;
  style.lineSpacing = std::nanf("");
  // Stray bytes, a tab, a control character and a tag cut off at the end. The carriage return and
  // line feed count as one break together, which makes two lines, not three.
  const TextLayout broken = text.Layout("a\xFF\xFE\tb\r\n\x01<color=", style);
  EXPECT_TRUE(broken.Ok());
  EXPECT_EQ(broken.lines.size(), 2u);
  EXPECT_EQ(broken.pixelSize, 1);
  // Empty text has no lines at all, unlike the empty paragraph after a final line feed, which
  // counts as one.
  EXPECT_TRUE(text.Layout("", Style(font)).lines.empty());
  style.size = 1e9f;
  // A huge size is held at the limit, which bounds the glyph pictures the atlas is asked to take.
  EXPECT_EQ(text.Layout("W", style).pixelSize, TextStyle::kMaxPixelSize);
}

}  // namespace
}  // namespace tramvolta::platform
