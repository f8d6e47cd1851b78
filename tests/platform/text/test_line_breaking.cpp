// Where lines break, with every character one unit wide, and the display order of bidi runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/bidi.h"
#include "platform/text/line_breaking.h"
#include "platform/text/utf8.h"

namespace tramvolta::platform::text {
namespace {

// The text broken into lines of at most `width` characters, each line without its
// trailing spaces; '+' in the text stands for a character that continues the previous cluster.
std::vector<std::string> Break(const std::string& text, int width) {
  // BreakLines works in character indices while the expected lines are strings, so each line found
  // is mapped back to bytes through the decoded offsets. Without that, the Han and kana cases
  // would be cut inside a character.
  const DecodedText decoded = DecodeUtf8(text);
  const std::vector<std::uint32_t>& characters = decoded.characters;
  std::vector<std::int32_t> advances(characters.size(), 1);
  std::vector<bool> clusterStart(characters.size(), true);
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // A continuing character adds no width and may not start a line. In "ab+cd" at width 2, a and
    // b fill the line and '+' still fits, which gives "ab+".
    if (characters[i] == '+') advances[i] = 0, clusterStart[i] = false;
  }
  std::vector<std::string> lines;
  for (const LineRange& line :
       BreakLines(characters, advances, clusterStart, BreakOpportunities(characters), width)) {
    auto offset = [&](std::size_t i) {
      // A line that ends with the text has an index one past the last character, which has no
      // offset entry, so the byte length stands in: 11 for "Tap to play".
      return i < characters.size() ? decoded.offsets[i] : text.size();
    };
    const std::size_t begin = offset(line.begin);
    const std::size_t end = offset(line.visibleEnd);
    lines.push_back(text.substr(begin, end - begin));
  }
  return lines;
}

// The name becomes part of the test's name, so it must be unique and hold no spaces. A width of 0
// means no limit.
struct BreakCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

class LineBreakCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakCases, FillsLinesGreedily) {
  EXPECT_EQ(Break(GetParam().text, GetParam().width), GetParam().lines);
}

// In "Tap to play now" at width 7, "Tap to" takes six and its space hangs, while "play now" would
// need eight and splits. In "点击开始。游戏" at width 4 the full stop may not start a line, so the
// character before it moves down too.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineBreakCases,
    ::testing::Values(
        BreakCase{"fits", "Tap to play", 20, {"Tap to play"}},
        BreakCase{"noWidthNeverWraps", "Tap to play", 0, {"Tap to play"}},
        BreakCase{"atSpaces", "Tap to play now", 7, {"Tap to", "play", "now"}},
        BreakCase{"spacesHang", "Tap      to", 3, {"Tap", "to"}},
        BreakCase{"longWordByCharacters", "abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        BreakCase{"clusterKeptWhole", "ab+cd", 2, {"ab+", "cd"}},
        BreakCase{"clusterNeverSplit", "ab+", 1, {"a", "b+"}},
        BreakCase{"betweenHan", "点击开始游戏", 4, {"点击开始", "游戏"}},
        BreakCase{"betweenKana", "タップしてプレイ", 5, {"タップして", "プレイ"}},
        BreakCase{"hangul", "탭하여 플레이", 3, {"탭하여", "플레이"}},
        BreakCase{"closingMarkNotAtLineStart", "点击开始。游戏", 4, {"点击开", "始。游戏"}},
        BreakCase{"openingMarkNotAtLineEnd", "点击开「游戏」", 4, {"点击开", "「游戏」"}},
        BreakCase{"latinThenHan", "Go游戏", 3, {"Go游", "戏"}},
        BreakCase{"emptyText", "", 5, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs are reversed from the highest level down to the lowest odd one. For levels 1, 2, 2, 1 the
// inner pair is swapped first, giving 0, 2, 1, 3, and reversing the whole then gives 3, 1, 2, 0.
TEST(VisualOrder, ReversesRightToLeftRunsAndKeepsNumbersInsideThemLeftToRight) {
  struct Case {
    std::vector<std::uint8_t> levels;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 1, 1}, {2, 1, 0}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},  // an Arabic phrase in an English line
      {{1, 2, 1}, {2, 1, 0}},        // a number in an Arabic line stays one piece
      {{1, 2, 2, 1}, {3, 1, 2, 0}},  // two runs of a number keep their order
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VisualOrder(c.levels), c.order);
}

TEST(Bidi, ParagraphDirectionComesFromTheFirstStrongCharacter) {
  struct Case {
    const char* text;
    TextDirection direction;
    bool rightToLeft;
  };
  // Digits are not strong, so "123 انقر" takes its direction from the Arabic letters, and "123"
  // alone falls back to left to right. An explicit direction wins over the text.
  const Case cases[] = {
      {"انقر للعب", TextDirection::automatic, true}, {"123 انقر", TextDirection::automatic, true},
      {"Tap انقر", TextDirection::automatic, false}, {"123", TextDirection::automatic, false},
      {"Tap", TextDirection::rightToLeft, true},     {"انقر", TextDirection::leftToRight, false},
  };
  for (const Case& c : cases) {
    const DecodedText decoded = DecodeUtf8(c.text);
    EXPECT_EQ(ResolveBidi(decoded.characters, c.direction).rightToLeft, c.rightToLeft) << c.text;
  }
}

TEST(Utf8, BadBytesBecomeReplacementCharactersAtTheirOffsets) {
  // The literal is split because a hex escape swallows every hex digit after it, and 'b' is one.
  const DecodedText decoded = DecodeUtf8(
      "a\xC3\xA9\xFF\xE2\x82"
      "b\xED\xA0\x80");
  // C3 A9 is one character, E9. The lone FF, both bytes of the cut-off E2 82 and the three bytes
  // of the surrogate ED A0 80 each give a replacement of their own.
  const std::vector<std::uint32_t> characters{'a', 0xE9,   0xFFFD, 0xFFFD, 0xFFFD,
                                              'b', 0xFFFD, 0xFFFD, 0xFFFD};
  const std::vector<std::uint32_t> offsets{0, 1, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(decoded.characters, characters);
  EXPECT_EQ(decoded.offsets, offsets);
}

}  // namespace
}  // namespace tramvolta::platform::text
