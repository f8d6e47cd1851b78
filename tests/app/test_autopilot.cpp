// The autopilot's planner: which move a stretch of track asks for, from a hero running in the
// middle lane — another lane round a block, a jump over a low barrier, a roll under a high one,
// the ramp up onto trains that fill every lane — and that it finds no way where there is none.
#include <gtest/gtest.h>

#include <vector>

#include "app/autopilot.h"

namespace tramvolta::app {
namespace {

constexpr int kReaction = 4;  // steps of the planner before a move can be made
constexpr float kHorizon = 4.0f;

// The ground under all three lanes for the whole horizon.
static TrackSolid Ground() {
  return {-8, 8, -1, 0, 0, -1, 10, true};
}
// Something 4.4 wide standing in `lane`, met at `enter` and left at `exit`.
TrackSolid InLane(int lane, float bottom, float top, float enter, float exit,
                  bool walkable = false) {
  const float x = 5.0f * static_cast<float>(lane);
  return {x - 2.2f, x + 2.2f, bottom, top, top, enter, exit, walkable};
}
TrackSolid Low(int lane, float at) {
  return InLane(lane, 0, 2, at, at + 0.1f);
}
TrackSolid High(int lane, float at) {
  return InLane(lane, 2.4f, 4.5f, at, at + 0.1f);
}
TrackSolid Block(int lane, float at) {
  return InLane(lane, 0, 6, at, at + 0.12f);
}
// A standing train: its front to crash into and its body with the roof at 6.
void Train(std::vector<TrackSolid>& track, int lane, float at, float length) {
  track.push_back(InLane(lane, 0, 6, at, at + 0.08f));
  track.push_back(InLane(lane, 0, 6, at + 0.02f, at + length, true));
}
// A ramp in `lane` that climbs to a roof's height over `length` seconds.
TrackSolid Ramp(int lane, float at, float length) {
  TrackSolid ramp = InLane(lane, -1, 6, at, at + length, true);
  ramp.topNear = 0;
  return ramp;
}

struct Story {
  const char* story;
  std::vector<TrackSolid> track;
  std::vector<Move> answers;  // any of these is right, made at once
  int lane = 0;
  float notBefore = 0;    // or, when later, the first move is made no sooner than this
  bool airborne = false;  // hanging at the top of a super-sneaker jump, 7 up
};

std::vector<Story> Stories() {
  std::vector<Story> stories;
  stories.push_back({"a block ahead, both sides free: round it",
                     {Ground(), Block(0, 1.2f)},
                     {Move::left, Move::right}});
  stories.push_back({"a block ahead, the left shut: right",
                     {Ground(), Block(0, 1.2f), Block(-1, 1.3f)},
                     {Move::right}});
  stories.push_back({"a block ahead, the right shut: left",
                     {Ground(), Block(0, 1.2f), Block(1, 1.1f)},
                     {Move::left}});
  stories.push_back({"a low barrier: a jump", {Ground(), Low(0, 0.8f)}, {Move::jump}});
  stories.push_back({"a high barrier: a roll", {Ground(), High(0, 0.6f)}, {Move::roll}});
  {
    Story s{"low barriers in every lane: a jump", {Ground()}, {Move::jump}};
    for (int lane = -1; lane <= 1; ++lane)
      s.track.push_back(Low(lane, 0.8f));
    stories.push_back(s);
  }
  {
    Story s{"high barriers in every lane: a roll", {Ground()}, {Move::roll}};
    for (int lane = -1; lane <= 1; ++lane)
      s.track.push_back(High(lane, 0.7f));
    stories.push_back(s);
  }
  {
    // Trains fill every lane; the ramp in the middle is the only way on, and the hero is on
    // it already: it stays, it does not swerve into a train's front.
    Story s{"trains in every lane, the ramp ahead: up it", {Ground()}, {Move::none}};
    s.track.push_back(Ramp(0, 0.4f, 0.9f));
    Train(s.track, 0, 1.3f, 1.8f);
    Train(s.track, -1, 1.25f, 1.4f);
    Train(s.track, 1, 1.05f, 0.8f);
    stories.push_back(s);
  }
  {
    // At the top speed the ramp goes by in half a second: the hero runs up it, it does not
    // jump at its foot and hang in front of the train.
    Story s{
        "trains in every lane, the ramp ahead at the top speed: up it", {Ground()}, {Move::none}};
    s.track.push_back(Ramp(0, 0.28f, 0.53f));
    Train(s.track, 0, 0.79f, 1.1f);
    Train(s.track, -1, 0.79f, 0.84f);
    Train(s.track, 1, 0.69f, 0.46f);
    stories.push_back(s);
  }
  {
    Story s{"trains beside, the ramp in the middle from the left lane: into the middle",
            {Ground()},
            {Move::right}};
    s.lane = -1;
    s.track.push_back(Ramp(0, 0.9f, 0.9f));
    Train(s.track, 0, 1.8f, 1.8f);
    Train(s.track, -1, 1.5f, 1.4f);
    Train(s.track, 1, 1.5f, 0.8f);
    stories.push_back(s);
  }
  {
    Story s{"a train passing beside, a block ahead: over only once it has passed",
            {Ground(), Block(-1, 2.4f)},
            {Move::right}};
    s.lane = -1;
    Train(s.track, 0, -1.0f, 2.5f);
    s.notBefore = 1.4f;
    stories.push_back(s);
  }
  {
    Story s{"a block ahead, a train coming in the lane beside: the far lane, through the middle",
            {Ground(), Block(-1, 1.2f)},
            {Move::rightTwice}};
    s.lane = -1;
    Train(s.track, 0, 1.0f, 2.5f);
    stories.push_back(s);
  }
  {
    // High in the air the block it would land on is no reason to wait: it moves over while it
    // hangs, and lands in the free lane.
    Story s{"hanging high over a block it would land in front of: another lane",
            {Ground(), Block(0, 1.0f)},
            {Move::left, Move::right}};
    s.airborne = true;
    stories.push_back(s);
  }
  return stories;
}

TEST(AutopilotPlanner, AnswersEachStretchWithItsMove) {
  RunPlanner planner;
  for (const Story& s : Stories()) {
    HeroView hero;
    hero.lane = s.lane;
    hero.x = 5.0f * static_cast<float>(s.lane);
    if (s.airborne) {
      hero.airborne = hero.jumping = true;
      hero.y = 7;
      hero.hangLeft = 0.3f;
    }
    const PlanChoice choice = planner.Plan(hero, HeroTuning{}, s.track, kReaction, kHorizon);
    EXPECT_TRUE(choice.survives) << s.story << ": reaches " << choice.reach << " s";
    bool right = false;
    for (Move answer : s.answers)
      right = right || answer == choice.move;
    EXPECT_TRUE(right) << s.story << ": chose " << static_cast<int>(choice.move) << " at step "
                       << choice.step;
    if (s.notBefore > 0) {
      EXPECT_GE(RunPlanner::kStep * static_cast<float>(choice.step), s.notBefore) << s.story;
    }
  }
}

TEST(AutopilotPlanner, SaysSoWhenEveryWayEndsInACrash) {
  // Blocks across all three lanes: nothing passes them, and the best way ends at them.
  const std::vector<TrackSolid> track{Ground(), Block(-1, 1.0f), Block(0, 1.0f), Block(1, 1.0f)};
  RunPlanner planner;
  const PlanChoice choice = planner.Plan(HeroView{}, HeroTuning{}, track, kReaction, kHorizon);
  EXPECT_FALSE(choice.survives);
  EXPECT_LE(choice.reach, 1.0f);
  EXPECT_GE(choice.reach, 0.9f);
}

}  // namespace
}  // namespace tramvolta::app
