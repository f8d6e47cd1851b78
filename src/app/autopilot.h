// The built-in player of --autoplay, for demos, soak runs and benchmarks. It looks at the
// game as a player sees the screen — the hero's lane, height and motion, the obstacles ahead
// with their heights, the trains and how fast they come, the ramps and roofs — and answers with
// the gestures a person would make, a human reaction time later, through the same input as a
// finger: a tap to play on the menu, the tutorial's swipes when it asks for them, and in a run
// the moves a small search over the next few seconds finds: which lane to be in, when to jump,
// when to roll, when to climb a ramp onto the trains. When every way ahead ends in a crash it
// calls the hoverboard, if it has one. A crash offers the save-me: it pays when it holds the
// keys for the first saves of a run, and lets the box run out otherwise; any other box that
// waits for the player is closed.
//
// Its own random stream (the reaction times) is apart from the game's, so that the game it
// plays draws the same numbers as a replay of its record without it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <vector>

#include "app/input_script.h"
#include "platform/core/math.h"
#include "state/modules_fields.h"

namespace tramvolta::app {

// What the autopilot saw of its runs.
struct AutopilotFigures {
  int runs = 0;                  // runs started (play entered from the menu)
  std::vector<double> survival;  // seconds from each run's start to its first crash
  int gestures = 0;
  int jumps = 0;
  int rolls = 0;
  int laneChanges = 0;
  int saves = 0;        // save-me boxes paid for
  int hoverboards = 0;  // hoverboards called when every way ahead ended in a crash
};

// One solid of the track as the planner sees it: its extent across the track, its heights and
// when the hero's body meets its near end and clears its far end, in seconds from now at the
// speed it closes in (an oncoming train closes faster).
struct TrackSolid {
  float left = 0, right = 0;  // x
  float bottom = 0, top = 0;
  // A ramp's top climbs from topNear, as the hero meets it, to top, as it leaves it.
  float topNear = 0;
  float enter = 0, exit = 0;
  bool walkable = false;  // the ground, a roof or a ramp: run on when the hero is on top
};

// The hero as the planner starts from: where it is, where it heads, and how it moves in the air.
struct HeroView {
  float x = 0;
  int lane = 0;           // the lane it is in or heads for
  bool bouncing = false;  // knocked back: no move is taken until it is back in its lane
  float y = 0;            // its feet
  bool airborne = false;
  // In the air: a climb to climbTop at climbSpeed / timeBegin (timeBegin grows by 0.01 a frame
  // up to 1.5), a hang of hangLeft seconds at the top, then a fall from vy under gravity.
  bool jumping = false;  // in a jump's climb or hang, which ends in the fall push
  bool climbing = false;
  float climbTop = 0, climbSpeed = 0, timeBegin = 1;
  float hangLeft = 0;
  float vy = 0;         // when falling already; a hang ends in the tuning's fall push
  float immuneFor = 0;  // seconds of a flight still to come, in which nothing hits it
  float rollLeft = 0;   // seconds of a roll still to come
};

// The hero's movement, from its tuning and the track's speed.
struct HeroTuning {
  float laneWidth = 5;
  float laneSpeed = 25;  // across the track, units a second
  float jumpHeight = 5, jumpSpeed = 16;
  float powerHeight = 7, powerSpeed = 20;
  bool power = false;  // super sneakers: higher jumps with a longer hang
  float hang = 0.2f, powerHang = 0.3f;
  float fallPush = 11;  // downward speed at the end of a hang
  float slamPush = 32;  // downward speed of a roll begun in the air
  float gravity = 9.81f;
  float rollTime = 0.667f;
  float frameTime = 1.0f / 60;
  float height = 4, rollHeight = 2;  // the body, standing and rolling
  float radius = 0.75f;              // half its width and its length
  float stepUp = 1.0f;               // what rises less than this under its feet it runs onto
  float sideStepUp = 0.3f;           // the same, stepping onto it from the side
  // Seconds until a power-up ends (the magnet, the hoverboard), which stands a rolling hero up.
  float standUpIn = std::numeric_limits<float>::infinity();
};

enum class Move : std::int8_t { none, left, right, leftTwice, rightTwice, jump, roll };

struct PlanChoice {
  Move move = Move::none;  // the first move of the best way found
  int step = -1;           // the step it is made at
  bool survives = false;   // the best way reaches the end of the horizon
  float reach = 0;         // seconds the best way goes before a crash
};

// A search over the hero's moves on a grid of kStep seconds: from each state the hero can run
// on, change lanes (one or two), jump or roll, with the game's own timings; states that meet a
// solid end there. The best way is the one that goes furthest, then the one with the fewest
// moves (lane changes as early, jumps and rolls as late, as they can be). Its buffers are kept
// from call to call: a search makes no allocation once they have grown.
class RunPlanner {
 public:
  static constexpr float kStep = 0.05f;
  static constexpr int kMaxSteps = 100;

  // Moves are made from `firstStep` on (the reaction time), at least `spacing` steps apart.
  PlanChoice Plan(const HeroView& hero, const HeroTuning& tuning,
                  const std::vector<TrackSolid>& solids, int firstStep, float horizon,
                  int spacing = 5);

 private:
  struct Profile {
    std::array<float, kMaxSteps + 2> end{}, low{}, high{};
  };
  enum ProfileId : std::int8_t { kStart, kJump, kFall, kSlam, kProfiles };
  struct Body {
    float x = 0;
    float base = 0;  // running: the feet; in the air: what the profile adds to
    std::int8_t lane = 0;
    std::int8_t air = -1;  // the profile, -1 running
    std::uint8_t phase = 0;
    std::uint8_t roll = 0;  // steps of a roll left
    std::uint8_t cool = 0;  // steps before the next move
    bool bounce = false;
  };
  struct Node {
    Body body;
    float cost = 0;
    Move first = Move::none;
    std::int16_t firstStep = -1;
  };

  PlanChoice Search(const HeroView& hero, int firstStep, int steps, int spacing, float margin);
  bool Advance(Body& body, int step, float margin) const;
  void Insert(const Node& node);
  static std::uint64_t Key(const Body& body);
  void Simulate(Profile& profile, float offsetY, bool jumping, bool climbing, float top,
                float speed, float timeBegin, float hang, float vy) const;

  HeroTuning tuning_;
  const std::vector<TrackSolid>* solids_ = nullptr;
  float immuneFor_ = 0;
  std::array<Profile, kProfiles> profiles_{};
  std::vector<std::vector<std::uint16_t>> bySteps_;  // the solids near each step
  std::vector<std::uint8_t> soon_;  // per step: 1 a lane change is worth trying, 2 a jump or roll
  std::vector<Node> layer_, next_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint64_t> slots_;  // a search's stamp above, the state's place below
  std::uint32_t stamp_ = 0;
  float startY_ = 0;
};

class Autopilot {
 public:
  struct Settings {
    std::uint64_t seed = 0;
    double reactionMin = 0.15;  // seconds from seeing to the finger moving
    double reactionMax = 0.25;
    int savesPerRun = 2;  // the save-me is paid this many times a run at most
  };

  explicit Autopilot(const Settings& settings);

  // Once a frame in the input step, on the loop's clock.
  void Update(double clock, ScriptTarget& target);
  const AutopilotFigures& Figures() const { return figures_; }
  // The solids read in the latest frame of play.
  const std::vector<TrackSolid>& Solids() const { return solids_; }

 private:
  struct Pending {
    double at;
    ScriptEvent event;
  };

  void FollowStatus(double clock);
  void Decide(double clock);
  void OnMenu(double clock);
  // Closes a box that waits for the player; true when one is being closed.
  bool CloseBox(double clock);
  void InSaveMe(double clock);
  bool InTutorial(double clock);
  void Steer(double clock);
  void ReadTrack(float trackSpeed);
  void Plan(double clock, ScriptAction action, std::string name = {});
  // A gesture after the next reaction time of the run's grid.
  // The figures of the gestures played.
  void CountGesture(ScriptAction action);
  void PlanMove(double clock, ScriptAction action);
  // Another gesture right after the one planned last.
  void PlanNext(ScriptAction action);
  bool Planned() const { return !pending_.empty(); }
  void DrawReaction();

  Settings settings_;
  std::mt19937_64 random_;
  bool trace_ = false;
  std::deque<Pending> pending_;
  AutopilotFigures figures_;
  std::vector<TrackSolid> solids_;
  RunPlanner planner_;
  int reactionSteps_ = 4;  // the next move's reaction time, in planner steps
  StatusGame lastStatus_ = StatusGame::menu;
  double runStart_ = 0;
  bool crashCounted_ = false;
  int savesThisRun_ = 0;
  double quietUntil_ = 0;     // no new decision before this clock
  double lastMenuSeen_ = -1;  // when the menu was first seen waiting for a tap
  double lastLook_ = -1;      // the last look at the track
  bool wasRolling_ = false;
  double rollSeen_ = 0;  // when the roll under way began
};

}  // namespace tramvolta::app
