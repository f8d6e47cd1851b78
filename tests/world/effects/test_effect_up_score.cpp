// The counting number: the sequence of values, sizes and colours over its twelve steps, a
// zero that still pulses, and a restart in the middle of a count.
#include "world/effects/effect_up_score.h"

#include <string>
#include <vector>

#include "effects_test.h"

namespace tramvolta {
namespace {

constexpr platform::Colour kWhite{1, 1, 1, 1};

class EffectUpScoreTest : public test_support::EffectsTest {
 protected:
  EffectUpScoreTest() {
    text.fontSize = 20;
    text.colour = kWhite;
    text.text = "0";
    Steps(1);  // the effect reads the label's colour and size when it starts
  }
  struct Shown {
    std::string text;
    int size;
  };
  std::vector<Shown> Count(float score, int steps) {
    effect.StartEffect(score);
    std::vector<Shown> shown;
    for (int i = 0; i < steps; ++i) {
      Steps(1);
      shown.push_back({text.text, text.fontSize});
    }
    return shown;
  }
  static void ExpectColour(const platform::Colour& actual, const platform::Colour& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
    EXPECT_NEAR(actual.a, expected.a, 1e-4f);
  }

  platform::SceneObject& object = world.CreateObject("TextScore");
  platform::Text& text = object.AddBehaviour<platform::Text>();
  EffectUpScore& effect = object.AddBehaviour<EffectUpScore>();
};

TEST_F(EffectUpScoreTest, ACountRunsPastTheTargetWhileItPulsesAndSettlesOnItInStepTwelve) {
  const std::vector<Shown> shown = Count(1234, 13);
  const Shown expected[] = {
      {"123", 21},  {"247", 22}, {"370", 23},  {"494", 24},  {"617", 25},   // swelling
      {"740", 25},                                                          // holding
      {"864", 24},  {"987", 23}, {"1111", 22}, {"1234", 21}, {"1357", 20},  // shrinking
      {"1234", 20},                                                         // settled
      {"1234", 20},                                                         // and idle
  };
  ASSERT_EQ(shown.size(), std::size(expected));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, expected[i].text) << "step " << i + 1;
    EXPECT_EQ(shown[i].size, expected[i].size) << "step " << i + 1;
  }
  EXPECT_FALSE(effect.mesEffect);
  EXPECT_EQ(text.colour, kWhite);
}

TEST_F(EffectUpScoreTest, TheColourReachesTheHighlightAtTheTopOfThePulse) {
  Count(50, 5);
  ExpectColour(text.colour, effect.colorEffect);
  Count(50, 0);  // restarting keeps counting from the colour the label has now
  EXPECT_EQ(effect.runTime, 0);
  Steps(12);
  EXPECT_EQ(text.colour, kWhite);  // the end always restores the starting look
  EXPECT_EQ(text.fontSize, 20);
}

TEST_F(EffectUpScoreTest, ZeroShowsZeroThroughoutAndStillPulses) {
  const std::vector<Shown> shown = Count(0, 12);
  for (const Shown& s : shown)
    EXPECT_EQ(s.text, "0");
  EXPECT_EQ(shown[4].size, 25);
  EXPECT_EQ(shown[11].size, 20);
}

TEST_F(EffectUpScoreTest, ANewCountInTheMiddleStartsAgainFromZero) {
  Count(1000, 4);
  ASSERT_EQ(text.text, "400");
  const std::vector<Shown> shown = Count(10, 1);
  EXPECT_EQ(shown[0].text, "1");
}

TEST_F(EffectUpScoreTest, HalvesAreShownRoundedToEven) {
  effect.timeEffect = 4;
  effect.timeHalfEffect = 2;
  // 10 ÷ 4 = 2.5 a step: 2.5, 5, 7.5, 10, 12.5 read 2, 5, 8, 10, 12.
  const std::vector<Shown> shown = Count(10, 5);
  const char* expected[] = {"2", "5", "8", "10", "12"};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(shown[i].text, expected[i]) << "step " << i + 1;
}

}  // namespace
}  // namespace tramvolta
