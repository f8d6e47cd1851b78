// The autopilot's choices: which answer an obstacle asks for, when, and which lane to take when
// the hero's own is shut.
#include <gtest/gtest.h>

#include "app/autopilot.h"

namespace tramvolta::app {
namespace {

constexpr float kReaction = 0.25f;

TEST(Autopilot, EachKindOfObstacleHasItsAnswerInItsTime) {
  struct Case {
    ThreatKind kind;
    float seconds;
    Answer answer;
  };
  const Case cases[] = {
      {ThreatKind::low, 3.0f, Answer::none},  // far: nothing yet
      {ThreatKind::low, 0.5f, Answer::jump},         {ThreatKind::high, 3.0f, Answer::none},
      {ThreatKind::high, 0.5f, Answer::roll},        {ThreatKind::block, 3.0f, Answer::none},
      {ThreatKind::block, 1.2f, Answer::changeLane},  // a lane change is begun well before
      {ThreatKind::block, 0.2f, Answer::changeLane},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnswerTo(c.kind, c.seconds, kReaction), c.answer)
        << static_cast<int>(c.kind) << " in " << c.seconds << " s";
  }
  // A jump too early would land before the barrier.
  EXPECT_EQ(AnswerTo(ThreatKind::low, 1.2f, kReaction), Answer::none);
}

Threat Block(int lane, float enter, float exit) {
  return {lane, ThreatKind::block, enter, exit};
}

TEST(Autopilot, ChoosesTheLaneThatStaysClearLongest) {
  struct Case {
    const char* story;
    int lane;
    std::vector<Threat> threats;
    int chosen;
  };
  const Case cases[] = {
      {"a block ahead, the left free", 0, {Block(0, 1, 2)}, -1},
      {"a block ahead, the left shut later, the right free",
       0,
       {Block(0, 1, 2), Block(-1, 3, 4)},
       1},
      {"a train passing beside: not into it", -1, {Block(-1, 1, 2), Block(0, -0.5f, 0.4f)}, -1},
      {"through the middle to the free far lane", -1, {Block(-1, 1, 2), Block(0, 1.5f, 3)}, 1},
      {"into the middle when it is clear longest", -1, {Block(-1, 1, 2), Block(1, 1.5f, 3)}, 0},
      {"the middle shut soon after: on through it", -1, {Block(-1, 1, 2), Block(0, 1.15f, 3)}, 1},
      {"the middle shut at once: stay", -1, {Block(-1, 1, 2), Block(0, 0.3f, 3)}, -1},
      {"the middle shut while crossing it: stay", -1, {Block(-1, 1, 2), Block(0, 0.8f, 3)}, -1},
      {"every lane shut sooner than here: stay",
       0,
       {Block(0, 2, 3), Block(-1, 1, 3), Block(1, 1, 3)},
       0},
      {"a low barrier later does not shut a lane",
       1,
       {Block(1, 1, 2), {0, ThreatKind::low, 2.0f, 2.1f}},
       0},
      {"a low barrier right after the move does: no time to jump it",
       1,
       {Block(1, 1, 2), {0, ThreatKind::low, 0.9f, 1.0f}},
       1},
      {"the outer lanes have one neighbour", 1, {Block(1, 1, 2)}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLane(c.lane, c.threats, kReaction), c.chosen) << c.story;
  }
}

}  // namespace
}  // namespace tramvolta::app
