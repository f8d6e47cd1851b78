// The built-in player of --autoplay, for demos, soak runs and benchmarks. It looks at the
// game as a player sees the screen — the hero's lane and height, the obstacles ahead by lane
// and kind, the coins — and answers with the gestures a person would make, a human reaction
// time later, through the same input as a finger: a tap to play on the menu, the tutorial's
// swipes when it asks for them, a jump over a low barrier, a roll under a high one, a lane
// change away from a block or a train. A crash offers the save-me: it pays when it holds the
// keys for the first saves of a run, and lets the box run out otherwise; any other box that
// waits for the player is closed.
//
// Its own random stream (the reaction times) is apart from the game's, so that the game it
// plays draws the same numbers as a replay of its record without it.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "app/input_script.h"
#include "platform/core/math.h"
#include "state/modules_fields.h"

namespace tramvolta {
class BarrierInformation;
}  // namespace tramvolta

namespace tramvolta::app {

// What the autopilot saw of its runs.
struct AutopilotFigures {
  int runs = 0;                  // runs started (play entered from the menu)
  std::vector<double> survival;  // seconds from each run's start to its first crash
  int gestures = 0;
  int jumps = 0;
  int rolls = 0;
  int laneChanges = 0;
  int saves = 0;  // save-me boxes paid for
};

// One obstacle ahead as the autopilot reads it: its lane, its kind and when the hero meets it,
// in seconds from now at the speed it closes in (an oncoming train closes faster).
enum class ThreatKind { low, high, block };

struct Threat {
  int lane = 0;  // -1, 0, +1
  ThreatKind kind = ThreatKind::block;
  float enter = 0;  // the hero reaches its near end
  float exit = 0;   // the hero is past its far end
};

// What a threat asks of a hero in its lane that meets it `seconds` from now: nothing yet, a
// jump, a roll or another lane.
enum class Answer { none, jump, roll, changeLane };
Answer AnswerTo(ThreatKind kind, float seconds, float reaction);

// The lane to head for when the hero's own is shut: a neighbour free of blocks while the hero
// crosses into it and clear for longer than `lane` itself, or the far lane through the middle
// (two swipes) when that is clear longer still and the middle stays open while the hero is
// crossing it.
// `lane` itself when no move helps.
int ChooseLane(int lane, const std::vector<Threat>& threats, float reaction);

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
  // The threats seen in the latest frame of play, nearest first.
  const std::vector<Threat>& Threats() const { return threats_; }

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
  void ReadTrack(double clock, const platform::Vector3& hero);
  void MeasureSpeed(double clock);
  float ClosingSpeed(const void* object, float z, double clock);
  void Plan(double clock, ScriptAction action, std::string name = {});
  // Another gesture right after the one planned last.
  void PlanNext(ScriptAction action);
  bool Planned() const { return !pending_.empty(); }

  Settings settings_;
  std::mt19937_64 random_;
  bool trace_ = false;
  std::deque<Pending> pending_;
  AutopilotFigures figures_;
  std::vector<Threat> threats_;
  std::vector<Threat> ramps_;  // the ramps up onto trains ahead, by lane
  struct SeenBox {
    const void* object;
    platform::Vector3 min, max;
  };
  std::vector<SeenBox> boxes_;
  std::vector<const BarrierInformation*>
      barriers_;  // the obstacles' world boxes, kept to spare the allocations
  StatusGame lastStatus_ = StatusGame::menu;
  double runStart_ = 0;
  bool crashCounted_ = false;
  int savesThisRun_ = 0;
  double quietUntil_ = 0;     // no new decision before this clock
  double lastMenuSeen_ = -1;  // when the menu was first seen waiting for a tap
  // Where each obstacle was in the frame before, to tell how fast it closes in.
  struct Seen {
    const void* object;
    float z;
  };
  std::vector<Seen> seen_, seenBefore_;
  double seenClock_ = -1;
  // The track's speed, measured from the motion of the segment nearest the hero.
  float speed_ = 0;
  float lastSegmentZ_ = 0;
  double lastSegmentClock_ = -1;
  const void* lastSegment_ = nullptr;
};

}  // namespace tramvolta::app
