// The colour markup of text labels: what is shown, and in which colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/rich_text.h"

namespace tramvolta::platform {
namespace {

// Checks the markup parser without any font. ParseRichText turns markup and a base colour into the
// shown text, its colour spans and a markup offset for each shown byte. Pieces cuts the text at
// the spans, so the table can compare strings and colours in order. A tag takes effect when it is
// closed and its colour can be read; otherwise it stays in the text as written.
const Colour kWhite{1, 1, 1, 1};
const Colour kRed{1, 0, 0, 1};
const Colour kBlue{0, 0, 1, 1};
const Colour kOrange{1, 165.0f / 255, 0, 1};

struct Piece {
  std::string text;
  Colour colour;
};

// The parsed text as pieces of one colour each.
std::vector<Piece> Pieces(const RichText& rich) {
  std::vector<Piece> out;
  for (const ColourSpan& span : rich.spans) {
    // The end of a span is exclusive. In "You get 5000 coins" the span from 8 to 12 gives "5000".
    out.push_back({rich.text.substr(span.begin, span.end - span.begin), span.colour});
  }
  return out;
}

struct MarkupCase {
  const char* name;
  const char* markup;
  std::vector<Piece> expected;
};

class RichTextCases : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichTextCases, ShowsTheTextInItsColours) {
  const MarkupCase& c = GetParam();
  const RichText rich = ParseRichText(c.markup, kWhite);
  const std::vector<Piece> pieces = Pieces(rich);
  // The loop below indexes both lists with one counter, so a differing count has to stop the test
  // here.
  ASSERT_EQ(pieces.size(), c.expected.size()) << rich.text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].text, c.expected[i].text) << "piece " << i;
    EXPECT_EQ(pieces[i].colour, c.expected[i].colour) << "piece " << i;
  }
}

// A closing tag pairs with the nearest open one, so in "unclosedOuterShowsInnerPair" blue takes it
// and the red tag stays text. An empty pair leaves no span, and the white text on both sides joins
// into the single piece "ab". Alpha 80 in hex is 128 of 255.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextCases,
    ::testing::Values(
        MarkupCase{"plain", "Tap to play", {{"Tap to play", kWhite}}},
        MarkupCase{"named",
                   "You get <color=orange>5000</color> coins",
                   {{"You get ", kWhite}, {"5000", kOrange}, {" coins", kWhite}}},
        MarkupCase{"hex", "<color=#ff0000>A</color>B", {{"A", kRed}, {"B", kWhite}}},
        MarkupCase{"hexWithAlpha", "<color=#0000ff80>A</color>", {{"A", {0, 0, 1, 128.0f / 255}}}},
        MarkupCase{"shortHex", "<color=#00f>A</color>", {{"A", kBlue}}},
        MarkupCase{"quotedAndAnyCase", "<COLOR=\"Red\">A</Color>", {{"A", kRed}}},
        MarkupCase{"nested",
                   "<color=red>a<color=blue>b</color>c</color>",
                   {{"a", kRed}, {"b", kBlue}, {"c", kRed}}},
        MarkupCase{"unclosedStaysText", "<color=red>abc", {{"<color=red>abc", kWhite}}},
        MarkupCase{"unclosedOuterShowsInnerPair",
                   "<color=red>a<color=blue>b</color>",
                   {{"<color=red>a", kWhite}, {"b", kBlue}}},
        MarkupCase{"strayCloseStaysText", "a</color>b", {{"a</color>b", kWhite}}},
        MarkupCase{"unknownColourStaysText",
                   "<color=bogus>a</color>",
                   {{"<color=bogus>a</color>", kWhite}}},
        MarkupCase{
            "badHexStaysText", "<color=#12345>a</color>", {{"<color=#12345>a</color>", kWhite}}},
        MarkupCase{"otherTagsStayText", "<b>bold</b>", {{"<b>bold</b>", kWhite}}},
        MarkupCase{"lessThanSign", "1 < 2 <color=red>3</color>", {{"1 < 2 ", kWhite}, {"3", kRed}}},
        MarkupCase{"emptyPair", "a<color=red></color>b", {{"ab", kWhite}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichText, TagAlphaIsMultipliedByTheBaseAlpha) {
  const RichText rich = ParseRichText("a<color=red>b</color>", {1, 1, 1, 0.5f});
  ASSERT_EQ(rich.spans.size(), 2u);
  // The tag replaces red, green and blue, but its alpha of 1 is multiplied by the base's 0.5, so a
  // faded label keeps its coloured words faded.
  EXPECT_EQ(rich.spans[1].colour, (Colour{1, 0, 0, 0.5f}));
}

TEST(RichText, EveryShownByteKnowsWhereItStandsInTheMarkup) {
  const std::string markup = "x<color=lime>yz</color>w";
  const RichText rich = ParseRichText(markup, kWhite);
  ASSERT_EQ(rich.text, "xyzw");
  ASSERT_EQ(rich.sourceOffsets.size(), rich.text.size());
  for (std::size_t i = 0; i < rich.text.size(); ++i) {
    // The opening tag is 12 bytes long, so y and z stand at 13 and 14 in the markup, and w at 23
    // after the closing tag.
    EXPECT_EQ(markup[rich.sourceOffsets[i]], rich.text[i]);
  }
}

TEST(RichText, ColourValues) {
  struct Case {
    const char* value;
    std::optional<Colour> expected;
  };
  // A short hex digit is doubled, so the 8 in "#f008" becomes 88, which is 136. A name must match
  // as a whole: "redd" gives nothing rather than red.
  const Case cases[] = {
      {"lime", Colour{0, 1, 0, 1}},
      {"grey", Colour{128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
      {"gray", Colour{128.0f / 255, 128.0f / 255, 128.0f / 255, 1}},
      {"#FFFFFF", Colour{1, 1, 1, 1}},
      {"#f008", Colour{1, 0, 0, 136.0f / 255}},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#gg0000", std::nullopt},
      {"redd", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseColourValue(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace tramvolta::platform
