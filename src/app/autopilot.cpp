// The autopilot: reads the game as a player sees it, searches the next seconds for the best
// way through and plays its gestures after a reaction time.
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "pages/page_main_game.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "state/modules.h"
#include "world/barrier_controller.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace tramvolta::app {

namespace {

using platform::SceneObject;

// Obstacles farther than this are not looked at yet, as a player only reads what is near.
constexpr float kLookAhead = 150.0f;
// The planner looks this many seconds ahead at most.
constexpr float kHorizon = 4.0f;
// Beyond this across the track stand the side walls, which no lane reaches.
constexpr float kTrackEdge = 7.7f;
// The hero's pushes down after a jump's hang and at a roll in the air, per unit of game speed
// and of its action speed, as its movement gives them.
constexpr float kSettlePush = 7.0f;
constexpr float kSlamPush = 20.0f;
// An oncoming train moves this often, once near.
constexpr float kPhysicsStep = platform::Time::kFixedDeltaTime;
// The second of two swipes in a row follows the first this much later.
constexpr double kSecondSwipe = 0.12;
constexpr int kTwiceSteps = 3;  // the same in planner steps, rounded up
// After a gesture, the hero is given this long before the next decision; after the second of
// two swipes, the swipe's own frames (a press, two moves and the release), so that the hero has
// taken it before its lane is read again.
constexpr double kSettle = 0.02;
constexpr double kSwipeFrames = 0.07;
// The menu is looked at a little before tapping, as a player would.
constexpr double kMenuPause = 1.0;
// The hoverboard is called when every way ahead ends in a crash this soon.
constexpr float kHoverboardReach = 1.0f;

HeroController* Hero() {
  SceneObject* object = Modules::mainCharacter.Get();
  return object != nullptr ? object->GetBehaviour<HeroController>() : nullptr;
}

bool Shown(const platform::ObjectHandle& handle) {
  const SceneObject* object = handle.Get();
  return object != nullptr && object->ActiveInHierarchy();
}

// The world box of a box collider (the segments are never turned, so the corners suffice).
void WorldBox(const SceneObject& object, const platform::BoxCollider& box, platform::Vector3* min,
              platform::Vector3* max) {
  const float inf = std::numeric_limits<float>::infinity();
  *min = {inf, inf, inf};
  *max = {-inf, -inf, -inf};
  for (int corner = 0; corner < 8; ++corner) {
    const platform::Vector3 local{box.centre.x + ((corner & 1) != 0 ? 0.5f : -0.5f) * box.size.x,
                                  box.centre.y + ((corner & 2) != 0 ? 0.5f : -0.5f) * box.size.y,
                                  box.centre.z + ((corner & 4) != 0 ? 0.5f : -0.5f) * box.size.z};
    const platform::Vector3 at = object.TransformPoint(local);
    *min = {std::min(min->x, at.x), std::min(min->y, at.y), std::min(min->z, at.z)};
    *max = {std::max(max->x, at.x), std::max(max->y, at.y), std::max(max->z, at.z)};
  }
}

// The routine a button calls, to tell the save-me's paying button from its closing one.
bool PaysKeys(const platform::Button& button) {
  for (const auto& binding : button.onClick) {
    const std::string& name = binding.routine;
    const bool closes = name.find("Close") != std::string::npos ||
                        name.find("Cancel") != std::string::npos ||
                        name.find("Skip") != std::string::npos;
    if (!closes &&
        (name.find("Key") != std::string::npos || name.find("Save") != std::string::npos ||
         name.find("Buy") != std::string::npos))
      return true;
  }
  return false;
}

// A button that closes its box without buying anything.
bool Closes(const platform::Button& button) {
  for (const auto& binding : button.onClick) {
    const std::string& name = binding.routine;
    for (const char* word : {"Close", "Cancel", "Later", "No", "Skip"}) {
      if (name.find(word) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace

// ---- The planner. ----

namespace {

constexpr float kEndless = std::numeric_limits<float>::infinity();
// What a landing or a roof may be below the feet and still be met, and what a solid's faces
// may be touched by without a crash.
constexpr float kLandReach = 0.3f;
constexpr float kTouch = 0.05f;
// Below this the hero has fallen out of the world.
constexpr float kVoid = -20;
constexpr float kMoveCost = 1.0f;
// A jump or a roll keeps the lane; a lane change is a little dearer.
constexpr float kLaneCost = 1.2f;
constexpr float kTwiceCost = 1.8f;
// Ties go to lane changes made early and to jumps and rolls made late.
constexpr float kTimeCost = 0.0005f;
// At the end of the horizon an outer lane has fewer ways on.
constexpr float kOuterLane = 0.05f;
// The room kept around each solid in time, first as much as a person would keep, then, when
// nothing else works, hardly any.
constexpr float kWideMargin = 0.06f;
constexpr float kNarrowMargin = 0.01f;
constexpr std::size_t kLayerSize = 384;
// How far ahead a solid makes a jump or a roll, and a lane change, worth trying.
constexpr float kVerticalReach = 1.2f;
constexpr float kLateralReach = 3.0f;
// A search steps at most about this many states with moves; past it, the states it holds only
// run on, so that a crowded stretch costs no more than a few hundred microseconds.
constexpr int kWorkBudget = 30000;
constexpr std::size_t kSlots = 4096;

float TopAt(const TrackSolid& solid, float time) {
  if (solid.topNear == solid.top || solid.exit <= solid.enter) return solid.top;
  const float f = std::clamp((time - solid.enter) / (solid.exit - solid.enter), 0.0f, 1.0f);
  return solid.topNear + (solid.top - solid.topNear) * f;
}

}  // namespace

void RunPlanner::Simulate(Profile& profile, float offsetY, bool jumping, bool climbing, float top,
                          float speed, float timeBegin, float hang, float vy) const {
  // The hero's own steps, frame by frame: the climb slows a little every frame, the hang is
  // counted in frames, the fall is the body's under gravity.
  const float frame = std::max(tuning_.frameTime, 0.001f);
  float y = offsetY;
  float t = 0;
  float tb = timeBegin;
  float v = vy;
  bool hanging = jumping && !climbing;
  float hangLeft = hang;
  for (int p = 0; p <= kMaxSteps + 1; ++p) {
    const float end = kStep * static_cast<float>(p + 1);
    float low = y, high = y;
    while (t < end - 1e-5f) {
      const float d = std::min(frame, end - t);
      if (climbing) {
        tb = std::min(tb + 0.01f * d / frame, 1.5f);
        y += speed / tb * d;
        if (y >= top) {
          y = top;
          climbing = false;
          hanging = true;
        }
      } else if (hanging) {
        hangLeft -= d;
        if (hangLeft <= 0) {
          hanging = false;
          v = -tuning_.fallPush;
        }
      } else {
        v -= tuning_.gravity * d;
        y += v * d;
      }
      t += d;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    profile.end[static_cast<std::size_t>(p)] = y;
    profile.low[static_cast<std::size_t>(p)] = low;
    profile.high[static_cast<std::size_t>(p)] = high;
  }
}

std::uint64_t RunPlanner::Key(const Body& b) {
  const auto x = static_cast<std::uint64_t>(std::lround((b.x + 12.0f) * 10.0f)) & 0x1ff;
  const auto base = static_cast<std::uint64_t>(std::lround((b.base + 30.0f) * 20.0f)) & 0x7ff;
  return x | static_cast<std::uint64_t>(b.lane + 2) << 9 |
         static_cast<std::uint64_t>(b.air + 1) << 12 | static_cast<std::uint64_t>(b.phase) << 16 |
         base << 24 | static_cast<std::uint64_t>(b.roll) << 35 |
         static_cast<std::uint64_t>(b.bounce) << 43;
}

void RunPlanner::Insert(const Node& node) {
  const std::uint64_t key = Key(node.body);
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52) & (kSlots - 1);
  for (;;) {
    const std::uint64_t held = slots_[slot];
    if (held >> 32 != stamp_) break;
    const auto at = static_cast<std::size_t>(held & 0xffffffffu);
    if (keys_[at] == key) {
      // The same hero twice: the cheaper way is kept, or the one free to move sooner.
      const Node& held = next_[at];
      if (node.cost < held.cost - 1e-4f ||
          (node.cost < held.cost + 1e-4f && node.body.cool < held.body.cool))
        next_[at] = node;
      return;
    }
    slot = (slot + 1) & (kSlots - 1);
  }
  if (next_.size() >= kLayerSize) return;  // full: the rarest states are let go
  slots_[slot] = static_cast<std::uint64_t>(stamp_) << 32 | next_.size();
  keys_.push_back(key);
  next_.push_back(node);
}

bool RunPlanner::Advance(Body& body, int step, float margin) const {
  const HeroTuning& tu = tuning_;
  const float from = kStep * static_cast<float>(step);
  const float to = from + kStep;
  // Across the track.
  const float x0 = body.x;
  const float target = static_cast<float>(body.lane) * tu.laneWidth;
  const float speed = tu.laneSpeed;
  const float reach = speed * kStep;
  body.x = std::abs(target - x0) <= reach ? target : x0 + (target > x0 ? reach : -reach);
  if (body.x == target) body.bounce = false;
  const float left = std::min(x0, body.x) - tu.radius;
  const float right = std::max(x0, body.x) + tu.radius;
  if (body.roll > 0 && from >= tu.standUpIn) body.roll = 0;
  const float size = body.roll > 0 ? tu.rollHeight : tu.height;
  const float stepUp = body.x != x0 ? tu.sideStepUp : tu.stepUp;
  const bool immune = to <= immuneFor_;
  const auto& near = bySteps_[static_cast<std::size_t>(step)];
  auto across = [&](const TrackSolid& s) { return s.left < right && s.right > left; };
  auto under = [&](const TrackSolid& s) { return s.enter < to && s.exit > from; };

  float low = 0, high = 0;
  if (body.air < 0) {
    const float y = body.base;
    float surface = -kEndless;
    for (std::uint16_t i : near) {
      const TrackSolid& s = (*solids_)[i];
      if (!s.walkable || !across(s) || !under(s)) continue;
      const float top = TopAt(s, to);
      if (top <= y + stepUp) {
        surface = std::max(surface, top);
      } else if (s.bottom < y + size && !immune) {
        return false;  // a train's side or front, or a ramp too high to step onto
      }
    }
    if (surface < y - kLandReach) {
      // Off a roof's end or over a gap: a fall from here.
      body.air = kFall;
      body.phase = 0;
      body.base = y;
      low = profiles_[kFall].low[0] + y;
      high = y;
    } else {
      body.base = surface;
      low = std::min(y, surface);
      high = std::max(y, surface);
    }
  } else {
    const Profile& profile = profiles_[static_cast<std::size_t>(body.air)];
    const std::size_t p = std::min<std::size_t>(body.phase, kMaxSteps);
    const float before =
        p == 0 ? (body.air == kStart ? startY_ : body.base) : profile.end[p - 1] + body.base;
    const float end = profile.end[p] + body.base;
    low = profile.low[p] + body.base;
    high = profile.high[p] + body.base;
    body.phase = static_cast<std::uint8_t>(std::min<std::size_t>(p + 1, kMaxSteps));
    float landing = -kEndless;
    // Only a hero coming down lands: one hanging at the top is not lifted by what rises under it.
    if (end < before - 1e-4f) {
      for (std::uint16_t i : near) {
        const TrackSolid& s = (*solids_)[i];
        if (!s.walkable || !across(s) || !under(s)) continue;
        const float top = TopAt(s, to);
        if (top >= low - kTouch && top <= before + kLandReach) landing = std::max(landing, top);
      }
    }
    if (landing > -kEndless) {
      body.air = -1;
      body.base = landing;
      low = std::max(low, landing);
    }
    if (!immune) {
      for (std::uint16_t i : near) {
        const TrackSolid& s = (*solids_)[i];
        if (!s.walkable || !across(s) || !under(s)) continue;
        const float top = TopAt(s, to);
        if (top > low + kLandReach && s.bottom < high + size) return false;
      }
    }
  }
  if (low < kVoid) return false;
  if (!immune) {
    for (std::uint16_t i : near) {
      const TrackSolid& s = (*solids_)[i];
      if (s.walkable || !across(s)) continue;
      if (s.enter - margin >= to || s.exit + margin <= from) continue;
      // A running hero runs over an edge this low under where its feet get to (onto a roof
      // from a ramp).
      const bool under = body.air < 0 ? high < s.top - tu.stepUp : low < s.top - kTouch;
      if (under && high + size > s.bottom + kTouch) return false;
    }
  }
  if (body.roll > 0) --body.roll;
  if (body.cool > 0) --body.cool;
  return true;
}

PlanChoice RunPlanner::Plan(const HeroView& hero, const HeroTuning& tuning,
                            const std::vector<TrackSolid>& solids, int firstStep, float horizon,
                            int spacing) {
  tuning_ = tuning;
  solids_ = &solids;
  immuneFor_ = hero.immuneFor;
  startY_ = hero.y;
  const int steps = std::clamp(static_cast<int>(std::ceil(horizon / kStep)), 1, kMaxSteps);
  // Every solid filed under the steps it is near, with the wider margin.
  if (bySteps_.size() < static_cast<std::size_t>(kMaxSteps)) bySteps_.resize(kMaxSteps);
  for (auto& list : bySteps_)
    list.clear();
  for (std::size_t i = 0; i < solids.size() && i < 0xffff; ++i) {
    const TrackSolid& s = solids[i];
    const int a = std::max(0, static_cast<int>(std::floor((s.enter - kWideMargin) / kStep)));
    const int b = std::min(steps - 1, static_cast<int>(std::floor((s.exit + kWideMargin) / kStep)));
    for (int k = a; k <= b; ++k)
      bySteps_[static_cast<std::size_t>(k)].push_back(static_cast<std::uint16_t>(i));
  }
  // Moves are only tried where something is near: a jump or a roll when a solid begins within
  // the time one lasts, a lane change when one begins within a few seconds.
  if (soon_.size() < static_cast<std::size_t>(kMaxSteps)) soon_.resize(kMaxSteps);
  std::fill(soon_.begin(), soon_.end(), 0);
  for (const TrackSolid& s : solids) {
    const int last = std::min(steps - 1, static_cast<int>(std::floor(s.enter / kStep)));
    const int vertical = last - static_cast<int>(std::ceil(kVerticalReach / kStep));
    const int lateral = last - static_cast<int>(std::ceil(kLateralReach / kStep));
    for (int k = std::max(0, lateral); k <= last; ++k) {
      soon_[static_cast<std::size_t>(k)] |= k >= vertical ? 3 : 1;
    }
  }
  // The hero's way through the air from here, and those of a jump, a fall and a slam.
  if (hero.airborne) {
    Simulate(profiles_[kStart], hero.y, hero.jumping, hero.climbing, hero.climbTop, hero.climbSpeed,
             hero.timeBegin, hero.hangLeft, hero.vy);
  }
  const float jumpHeight = tuning.power ? tuning.powerHeight : tuning.jumpHeight;
  const float jumpSpeed = tuning.power ? tuning.powerSpeed : tuning.jumpSpeed;
  const float hang = tuning.hang + (tuning.power ? tuning.powerHang : 0);
  Simulate(profiles_[kJump], 0, true, true, jumpHeight, jumpSpeed, 1.0f, hang, 0);
  // Off a roof's end the hero is pushed down as after a hang.
  Simulate(profiles_[kFall], 0, false, false, 0, 0, 1, 0, -tuning.fallPush);
  Simulate(profiles_[kSlam], 0, false, false, 0, 0, 1, 0, -tuning.slamPush);
  if (layer_.capacity() < kLayerSize) {
    layer_.reserve(kLayerSize);
    next_.reserve(kLayerSize);
    keys_.reserve(kLayerSize);
    slots_.assign(kSlots, 0);
  }
  PlanChoice best = Search(hero, firstStep, steps, spacing, kWideMargin);
  if (!best.survives) {
    const PlanChoice narrow = Search(hero, firstStep, steps, spacing, kNarrowMargin);
    if (narrow.reach > best.reach) best = narrow;
  }
  return best;
}

PlanChoice RunPlanner::Search(const HeroView& hero, int firstStep, int steps, int spacing,
                              float margin) {
  const HeroTuning& tu = tuning_;
  Node start;
  start.body.x = hero.x;
  start.body.lane = static_cast<std::int8_t>(std::clamp(hero.lane, -1, 1));
  start.body.bounce = hero.bouncing;
  start.body.base = hero.airborne ? 0 : hero.y;
  start.body.air = hero.airborne ? static_cast<std::int8_t>(kStart) : -1;
  start.body.roll =
      static_cast<std::uint8_t>(std::clamp(std::ceil(hero.rollLeft / kStep), 0.0f, 30.0f));
  const auto rollSteps =
      static_cast<std::uint8_t>(std::clamp(std::ceil(tu.rollTime / kStep), 1.0f, 30.0f));
  layer_.clear();
  layer_.push_back(start);

  PlanChoice best;
  float bestCost = kEndless;
  auto consider = [&](const Node& node, int reached, bool survives, float extra) {
    const float reach = kStep * static_cast<float>(reached);
    const float cost = node.cost + extra;
    if (reach > best.reach + 1e-4f || (reach > best.reach - 1e-4f && cost < bestCost)) {
      best.reach = reach;
      best.survives = survives;
      best.move = node.first;
      best.step = node.firstStep;
      bestCost = cost;
    }
  };

  int work = 0;  // states stepped so far
  for (int step = 0; step < steps; ++step) {
    next_.clear();
    keys_.clear();
    ++stamp_;  // every slot of the table free again
    for (const Node& node : layer_) {
      auto go = [&](Node child, Move move, float cost) {
        if (move != Move::none) {
          child.cost += cost;
          // Two swipes in a row: the next decision waits for the second.
          const bool twice = move == Move::leftTwice || move == Move::rightTwice;
          child.body.cool = static_cast<std::uint8_t>(spacing + (twice ? kTwiceSteps : 0));
          if (child.first == Move::none) {
            child.first = move;
            child.firstStep = static_cast<std::int16_t>(step);
          }
        }
        ++work;
        if (Advance(child.body, step, margin)) {
          Insert(child);
        } else {
          consider(child, step, false, 0);
        }
      };
      go(node, Move::none, 0);
      const Body& b = node.body;
      const std::uint8_t soon = soon_[static_cast<std::size_t>(step)];
      if (step < firstStep || b.cool > 0 || b.bounce || soon == 0 || work > kWorkBudget) continue;
      const float late = kTimeCost * static_cast<float>(steps - step);
      const float early = kTimeCost * static_cast<float>(step);
      const bool settled = b.x == static_cast<float>(b.lane) * tu.laneWidth;
      if (settled) {
        for (int side : {-1, 1}) {
          for (int count : {1, 2}) {
            const int lane = b.lane + side * count;
            if (lane < -1 || lane > 1) continue;
            Node child = node;
            child.body.lane = static_cast<std::int8_t>(lane);
            child.body.roll = 0;
            const Move move = side < 0 ? (count == 1 ? Move::left : Move::leftTwice)
                                       : (count == 1 ? Move::right : Move::rightTwice);
            go(child, move, (count == 1 ? kLaneCost : kTwiceCost) + early);
          }
        }
      }
      if ((soon & 2) == 0) continue;
      if (b.air < 0) {
        Node child = node;
        child.body.air = kJump;
        child.body.phase = 0;
        child.body.roll = 0;
        go(child, Move::jump, kMoveCost + late);
      }
      if (b.roll == 0) {
        Node child = node;
        child.body.roll = rollSteps;
        if (b.air >= 0) {
          // A roll in the air slams the hero down from where it is.
          const Profile& profile = profiles_[static_cast<std::size_t>(b.air)];
          const std::size_t p = std::min<std::size_t>(b.phase, kMaxSteps);
          const float y =
              p == 0 ? (b.air == kStart ? hero.y : b.base) : profile.end[p - 1] + b.base;
          child.body.air = kSlam;
          child.body.phase = 0;
          child.body.base = y;
        }
        go(child, Move::roll, kMoveCost + late);
      }
    }
    layer_.swap(next_);
    if (layer_.empty()) break;
  }
  for (const Node& node : layer_) {
    consider(node, steps, true, node.body.lane != 0 ? kOuterLane : 0);
  }
  return best;
}

// ---- The player. ----

Autopilot::Autopilot(const Settings& settings)
    : settings_(settings),
      random_(settings.seed),
      // Each look at the track in the log, for whoever tunes the autopilot.
      trace_(std::getenv("TRAMVOLTA_AUTOPILOT_TRACE") != nullptr) {
  DrawReaction();
}

void Autopilot::Update(double clock, ScriptTarget& target) {
  FollowStatus(clock);
  if (trace_ && Modules::statusGame == StatusGame::play &&
      std::getenv("TRAMVOLTA_AUTOPILOT_FRAMES") != nullptr) {
    if (const SceneObject* hero = Modules::mainCharacter.Get()) {
      platform::Log::Debug("autopilot at " + FormatNumber(clock) + " x " +
                           FormatNumber(hero->Position().x) + " y " +
                           FormatNumber(hero->Position().y) + " down " +
                           std::to_string(Hero() != nullptr && Hero()->isDown));
    }
  }
  while (!pending_.empty() && pending_.front().at <= clock) {
    ScriptEvent event = std::move(pending_.front().event);
    pending_.pop_front();
    event.time = clock;
    ++figures_.gestures;
    if (trace_) {
      platform::Log::Debug("autopilot " + FormatNumber(clock) + ": gesture " +
                           std::to_string(static_cast<int>(event.action)));
    }
    target.PlayEvent(event);
  }
  if (!Planned() && clock >= quietUntil_) Decide(clock);
}

void Autopilot::FollowStatus(double clock) {
  const StatusGame status = Modules::statusGame;
  if (status == lastStatus_) return;
  if (status == StatusGame::play && lastStatus_ != StatusGame::over &&
      lastStatus_ != StatusGame::flyScene && lastStatus_ != StatusGame::bonusEffect) {
    ++figures_.runs;
    runStart_ = clock;
    crashCounted_ = false;
    savesThisRun_ = 0;
  }
  // A run ends in a crash, or, leaving the track, straight back on the menu.
  const bool ended = status == StatusGame::over || status == StatusGame::menu;
  if (ended && !crashCounted_ && figures_.runs > 0) {
    figures_.survival.push_back(clock - runStart_);
    crashCounted_ = true;
    if (trace_) {
      const SceneObject* hero = Modules::mainCharacter.Get();
      const platform::Vector3 at = hero != nullptr ? hero->Position() : platform::Vector3{};
      std::string seen;
      for (const TrackSolid& s : solids_) {
        if (s.enter > 1.0f || s.walkable) continue;
        seen += " [" + FormatNumber(s.left) + ".." + FormatNumber(s.right) + " y " +
                FormatNumber(s.bottom) + ".." + FormatNumber(s.top) + " t " +
                FormatNumber(s.enter) + ".." + FormatNumber(s.exit) + "]";
      }
      std::string codes;
      if (const TerrainController* track = FindTerrainController()) {
        for (const platform::ObjectHandle& handle : track->listShowTerrain) {
          const SceneObject* segment = handle.Get();
          const auto* info =
              segment != nullptr ? segment->GetBehaviour<TerrainInformation>() : nullptr;
          if (info != nullptr)
            codes += " " + info->codeTerrain + "@" + FormatNumber(segment->Position().z);
        }
      }
      platform::Log::Debug("autopilot " + FormatNumber(clock) + ": crash at x " +
                           FormatNumber(at.x) + " y " + FormatNumber(at.y) + " row" + codes + ":" +
                           seen);
    }
  }
  lastStatus_ = status;
}

void Autopilot::Decide(double clock) {
  if (CloseBox(clock)) return;
  switch (Modules::statusGame) {
    case StatusGame::menu:
      OnMenu(clock);
      break;
    case StatusGame::over:
      InSaveMe(clock);
      break;
    case StatusGame::play:
      if (!InTutorial(clock)) Steer(clock);
      break;
    default:
      break;
  }
}

void Autopilot::Plan(double clock, ScriptAction action, std::string name) {
  std::uniform_real_distribution<double> reaction(settings_.reactionMin, settings_.reactionMax);
  ScriptEvent event;
  event.action = action;
  event.name = std::move(name);
  const double at = clock + reaction(random_);
  pending_.push_back({at, std::move(event)});
  quietUntil_ = at + kSettle;
  CountGesture(action);
}

void Autopilot::PlanNext(ScriptAction action) {
  if (pending_.empty()) return;
  ScriptEvent event;
  event.action = action;
  const double at = pending_.back().at + kSecondSwipe;
  pending_.push_back({at, std::move(event)});
  quietUntil_ = at + kSwipeFrames;
  ++figures_.laneChanges;
}

void Autopilot::OnMenu(double clock) {
  const PageMainGame* page = FindPageMainGame();
  // A box over the menu (a reward, a language choice) is left for the player: a tap on the
  // menu would not reach the game under it.
  if (page == nullptr || !page->CheckNoMessageShow() || !Shown(page->containUIMenu)) return;
  if (lastMenuSeen_ < 0) lastMenuSeen_ = clock;
  if (clock - lastMenuSeen_ < kMenuPause) return;
  lastMenuSeen_ = -1;
  Plan(clock, ScriptAction::tap);
  quietUntil_ += kMenuPause;
}

bool Autopilot::CloseBox(double clock) {
  const PageMainGame* page = FindPageMainGame();
  if (page == nullptr || page->CheckNoMessageShow()) return false;
  // The save-me and the pause are answered by their own rules; a countdown closes itself.
  for (const platform::ObjectHandle* own :
       {&page->mesSaveMeBox, &page->mesPauseGame, &page->mesCountTime}) {
    if (Shown(*own)) return false;
  }
  // Any other box (a first bonus, a reward, the rate box) is closed by its close button, as a
  // player keen to play on does; failing that, by the back key.
  for (const platform::ObjectHandle* box :
       {&page->bonusFirstBox, &page->mesNotEnoughKey, &page->resultOnlineBox, &page->rateBox,
        &page->getSkisBox, &page->getKeysBox, &page->missionsBox, &page->challengeBox,
        &page->listLanguageBox, &page->mesSetting, &page->shareFBBox, &page->inviteFBBox,
        &page->networkBox, &page->roomBox, &page->findOpponentsBox}) {
    const SceneObject* shown = box->Get();
    if (shown == nullptr || !shown->ActiveInHierarchy()) continue;
    for (platform::Button* button : shown->GetBehavioursInChildren<platform::Button>()) {
      if (!button->interactable || !button->Object().ActiveInHierarchy() || !Closes(*button))
        continue;
      Plan(clock, ScriptAction::button, button->Object().Name());
      quietUntil_ += kMenuPause;
      return true;
    }
  }
  Plan(clock, ScriptAction::back);
  quietUntil_ += kMenuPause;
  return true;
}

void Autopilot::InSaveMe(double clock) {
  SceneObject* box = Modules::mesSaveMeBox.Get();
  if (box == nullptr || !box->ActiveInHierarchy()) return;
  if (savesThisRun_ >= settings_.savesPerRun) return;
  const int price = 1 << std::min(Modules::timeSaveMe, 20);
  if (Modules::totalKey < price) return;
  for (platform::Button* button : box->GetBehavioursInChildren<platform::Button>()) {
    if (!button->interactable || !button->Object().ActiveInHierarchy() || !PaysKeys(*button))
      continue;
    ++savesThisRun_;
    ++figures_.saves;
    Plan(clock, ScriptAction::button, button->Object().Name());
    return;
  }
}

bool Autopilot::InTutorial(double clock) {
  if (Modules::gameGuide != "YES") return false;
  // The tutorial asks for left, right, up, down and a double tap, in that order, and then for
  // the head start when there is one.
  static constexpr ScriptAction kSteps[] = {ScriptAction::swipeLeft, ScriptAction::swipeRight,
                                            ScriptAction::swipeUp, ScriptAction::swipeDown,
                                            ScriptAction::doubleTap};
  const int step = Modules::stepGuide;
  if (step >= 0 && step < static_cast<int>(std::size(kSteps))) {
    const HeroController* hero = Hero();
    if (hero == nullptr || !hero->doneMoveLeftRight || !hero->doneJumpHero) return true;
    Plan(clock, kSteps[step]);
    quietUntil_ += 0.5;  // the hint changes before the next one is read
    return true;
  }
  if (step == 5) {
    const PageMainGame* page = FindPageMainGame();
    const SceneObject* container = page != nullptr ? page->containButtonBuy.Get() : nullptr;
    if (container == nullptr) return false;
    for (platform::Button* button : container->GetBehavioursInChildren<platform::Button>()) {
      if (!button->interactable || !button->Object().ActiveInHierarchy()) continue;
      Plan(clock, ScriptAction::button, button->Object().Name());
      quietUntil_ += 1.0;
      return true;
    }
  }
  return false;
}

void Autopilot::DrawReaction() {
  // The reaction time of the next move, on the planner's grid and within the person's range.
  const auto lowest = static_cast<int>(std::ceil(settings_.reactionMin / RunPlanner::kStep - 1e-6));
  const int highest = std::max(
      lowest, static_cast<int>(std::floor(settings_.reactionMax / RunPlanner::kStep + 1e-6)));
  std::uniform_int_distribution<int> steps(lowest, highest);
  reactionSteps_ = steps(random_);
}

void Autopilot::CountGesture(ScriptAction action) {
  switch (action) {
    case ScriptAction::swipeUp:
      ++figures_.jumps;
      break;
    case ScriptAction::swipeDown:
      ++figures_.rolls;
      break;
    case ScriptAction::swipeLeft:
    case ScriptAction::swipeRight:
      ++figures_.laneChanges;
      break;
    case ScriptAction::doubleTap:
      ++figures_.hoverboards;
      break;
    default:
      break;
  }
}

void Autopilot::PlanMove(double clock, ScriptAction action) {
  ScriptEvent event;
  event.action = action;
  const double at = clock + RunPlanner::kStep * reactionSteps_;
  pending_.push_back({at, std::move(event)});
  quietUntil_ = at + kSettle;
  DrawReaction();
  CountGesture(action);
}

namespace {

// The time a point of an obstacle now at `z` takes to reach `goal`: the track brings it at
// `track`; an oncoming train, once its near end is within `range`, comes at `fast`.
struct Closing {
  float track = 25;
  float fast = 25;
  float nearZ = 0;
  float range = 0;
  bool oncoming = false;

  float TimeTo(float z, float goal) const {
    if (!oncoming) return (z - goal) / track;
    const float nearGoal = goal - (z - nearZ);
    if (nearZ > range) {
      if (nearGoal >= range) return (nearZ - nearGoal) / track;
      return (nearZ - range) / track + (range - nearGoal) / fast;
    }
    return (nearZ - nearGoal) / fast;
  }
};

// How a collider's obstacle closes in: with the track, or, a train that drives, faster once near.
Closing ClosingOf(const BarrierInformation* info, float track) {
  Closing closing;
  closing.track = closing.fast = track;
  if (info == nullptr) return closing;
  const SceneObject* parent = info->parentBarrier.Get();
  const auto* controller = parent != nullptr ? parent->GetBehaviour<BarrierController>() : nullptr;
  if (controller == nullptr || controller->speedMove >= 0 || !controller->startNow) return closing;
  closing.oncoming = true;
  closing.fast = track - controller->speedMove * Modules::speedGame / kPhysicsStep;
  closing.nearZ = parent->Position().z - 0.5f * controller->lengthBarrier;
  closing.range = Modules::rangeRunObj;
  return closing;
}

void CollectSolids(const SceneObject& object, float track, float radius, int terrainLayer,
                   std::vector<TrackSolid>& solids) {
  if (!object.ActiveInHierarchy()) return;
  const auto* box = object.GetBehaviour<platform::BoxCollider>();
  if (box != nullptr && box->IsActiveAndEnabled() && !box->isTrigger) {
    const auto* info = object.GetBehaviour<BarrierInformation>();
    platform::Vector3 min, max;
    WorldBox(object, *box, &min, &max);
    const bool inReach =
        max.z > -radius - 2 && min.z < kLookAhead && min.x < kTrackEdge && max.x > -kTrackEdge;
    // Without a description only the ground counts (not a tunnel's ceiling); what slows the hero
    // is not worth a move.
    const bool ground = info == nullptr && object.Layer() == terrainLayer && max.y <= 1.0f;
    const bool counts = info != nullptr ? info->typeBarrier != TypeBarrier::slowSpeed : ground;
    if (inReach && counts) {
      const Closing closing = ClosingOf(info, track);
      TrackSolid solid;
      solid.left = min.x;
      solid.right = max.x;
      solid.bottom = min.y;
      solid.top = solid.topNear = max.y;
      solid.walkable = info == nullptr || info->typeBarrier == TypeBarrier::neverFall;
      solid.enter = closing.TimeTo(min.z, radius);
      solid.exit = closing.TimeTo(max.z, -radius);
      if (solid.walkable && std::abs(object.EulerAngles().x) > 1.0f) {
        // A ramp: its top runs from its near end up to its far end.
        const platform::Vector3 a =
            object.TransformPoint({box->centre.x, box->centre.y + 0.5f * box->size.y,
                                   box->centre.z - 0.5f * box->size.z});
        const platform::Vector3 b =
            object.TransformPoint({box->centre.x, box->centre.y + 0.5f * box->size.y,
                                   box->centre.z + 0.5f * box->size.z});
        const platform::Vector3& nearEnd = a.z < b.z ? a : b;
        const platform::Vector3& farEnd = a.z < b.z ? b : a;
        solid.topNear = nearEnd.y;
        solid.top = farEnd.y;
        solid.enter = closing.TimeTo(nearEnd.z, 0);
        solid.exit = closing.TimeTo(farEnd.z, 0);
      }
      if (solid.exit > 0) solids.push_back(solid);
    }
  }
  for (const platform::ObjectHandle& child : object.Children()) {
    if (const SceneObject* c = child.Get()) CollectSolids(*c, track, radius, terrainLayer, solids);
  }
}

// The remaining seconds of the HUD's timer panels of those kinds: the longest, or the shortest.
float TimeLeft(TypeItems a, TypeItems b, bool longest) {
  float left = longest ? 0 : kEndless;
  const SceneObject* container = Modules::containMesItems.Get();
  if (container == nullptr) return left;
  for (const platform::ObjectHandle& handle : container->Children()) {
    const SceneObject* child = handle.Get();
    const auto* panel = child != nullptr ? child->GetBehaviour<PanelShowUseItem>() : nullptr;
    if (panel == nullptr || panel->Closing()) continue;
    if (panel->codeItemNow != a && panel->codeItemNow != b) continue;
    const float seconds = kPhysicsStep * static_cast<float>(panel->totalTime - panel->runTimeCool);
    left = longest ? std::max(left, seconds) : std::min(left, seconds);
  }
  return left;
}

float LongestClip(const HeroController::ClipList& clips) {
  float length = 0;
  for (const auto& clip : clips) {
    if (clip != nullptr) length = std::max(length, clip->length);
  }
  return length;
}

}  // namespace

void Autopilot::ReadTrack(float trackSpeed) {
  solids_.clear();
  const TerrainController* track = FindTerrainController();
  if (track == nullptr) return;
  const int terrain = track->GetWorld().NameToLayer("ZNV-Terrain");
  for (const platform::ObjectHandle& handle : track->listShowTerrain) {
    if (const SceneObject* segment = handle.Get())
      CollectSolids(*segment, trackSpeed, HeroTuning{}.radius, terrain, solids_);
  }
}

void Autopilot::Steer(double clock) {
  HeroController* hero = Hero();
  const SceneObject* heroObject = Modules::mainCharacter.Get();
  const TerrainController* track = FindTerrainController();
  if (hero == nullptr || heroObject == nullptr || track == nullptr) return;
  const bool rolling = hero->isDown;
  if (rolling && !wasRolling_) rollSeen_ = clock;
  wasRolling_ = rolling;
  // A look at the track once a planner step, as often as a person takes in the scene.
  if (lastLook_ >= 0 && clock >= lastLook_ && clock - lastLook_ < RunPlanner::kStep - 1e-3) return;
  lastLook_ = clock;
  const float trackSpeed = std::max(
      1.0f, track->numEditSpeed * Modules::speedGame * std::max(Modules::speedAddMoreUse, 0.01f));
  ReadTrack(trackSpeed);

  // The hero's movement, as its tuning and the game's speed give it.
  HeroTuning tuning;
  tuning.laneWidth = hero->moveLeftRight;
  tuning.laneSpeed = hero->numSpeedAct * hero->speedMoveLeftRight;
  tuning.jumpHeight = hero->jumpNormalHeight;
  tuning.jumpSpeed = hero->numSpeedAct * hero->speedJumpNormal;
  tuning.powerHeight = hero->jumpPowerHeight;
  tuning.powerSpeed = hero->numSpeedAct * hero->speedJumpPower;
  tuning.power = Modules::usePower;
  tuning.hang = hero->timeFallNormal;
  tuning.powerHang = hero->timeFallPower;
  tuning.fallPush = kSettlePush * Modules::speedGame * hero->numSpeedAct;
  tuning.slamPush = kSlamPush * Modules::speedGame * hero->numSpeedAct;
  if (const platform::PhysicsWorld* physics = platform::Services::Current().physics)
    tuning.gravity = -physics->Gravity().y;
  const float rollClip = LongestClip(hero->aniDownNormal);
  if (rollClip > 0 && hero->numSpeedAni > 0) tuning.rollTime = rollClip / hero->numSpeedAni;
  tuning.frameTime = std::max(hero->GetWorld().GetTime().deltaTime, 0.001f);
  tuning.standUpIn = TimeLeft(TypeItems::magnet, TypeItems::hoverboard, false);

  // Where the hero is and how it moves.
  const platform::Vector3 at = heroObject->Position();
  HeroView view;
  view.x = at.x;
  view.y = at.y;
  view.lane = std::clamp(hero->numberLaneNew, -1, 1);
  // A swipe the hero keeps for the end of its lane change (the second of two) is part of where
  // it heads.
  if (!hero->doneMoveLeftRight && hero->addMoreMove == 1) view.lane = std::max(-1, view.lane - 1);
  if (!hero->doneMoveLeftRight && hero->addMoreMove == 2) view.lane = std::min(1, view.lane + 1);
  if (hero->mesStartBack) {
    view.bouncing = true;
    view.lane =
        std::clamp(static_cast<int>(std::lround(hero->GetOldPoint().x / tuning.laneWidth)), -1, 1);
  }
  const platform::Rigidbody* body = hero->Body();
  const float vy = body != nullptr ? body->Velocity().y : 0;
  const bool flying = Modules::useRocket || Modules::useCable || Modules::useJumper;
  if (hero->mesStartJump) {
    view.airborne = true;
    view.jumping = true;
    view.climbing = at.y < hero->maxHeightJump - 1e-3f;
    view.climbTop = hero->maxHeightJump;
    view.climbSpeed = hero->speedJump;
    view.timeBegin = hero->timeBeginJump;
    float hang = std::max(0.0f, hero->timeFallNormal - hero->countTimeFallNormal);
    if (Modules::useJumper) {
      hang += std::max(0.0f, hero->timeFallJumper - hero->countTimeFallJumper);
    } else if (Modules::usePower) {
      hang += std::max(0.0f, hero->timeFallPower - hero->countTimeFallPower);
    }
    if (Modules::useRocket || Modules::useCable)
      hang += TimeLeft(TypeItems::jetpack, TypeItems::hoverbike, true);
    view.hangLeft = hang;
    if (flying) {
      const float climb =
          view.climbing ? 1.5f * (view.climbTop - at.y) / std::max(view.climbSpeed, 1.0f) : 0;
      view.immuneFor = climb + hang;
    }
  } else if (!hero->doneJumpHero || vy < -0.5f || vy > 0.5f) {
    view.airborne = true;
    view.vy = vy;
  }
  if (rolling)
    view.rollLeft = std::max(0.0f, tuning.rollTime - static_cast<float>(clock - rollSeen_));

  if (trace_ && std::getenv("TRAMVOLTA_AUTOPILOT_FRAMES") != nullptr) {
    platform::Log::Debug("autopilot frame " + FormatNumber(clock) + " x " + FormatNumber(at.x) +
                         " y " + FormatNumber(at.y) + " vy " + FormatNumber(vy) + " air " +
                         std::to_string(view.airborne) + " climb " + std::to_string(view.climbing) +
                         " hang " + FormatNumber(view.hangLeft) + " lane " +
                         std::to_string(view.lane));
  }
  const float horizon = std::min(kHorizon, kLookAhead / trackSpeed);
  // The next move after one comes no sooner than the longest reaction after the next look.
  const int spacing =
      static_cast<int>(std::ceil((settings_.reactionMax + kSettle) / RunPlanner::kStep)) + 1;
  const PlanChoice choice = planner_.Plan(view, tuning, solids_, reactionSteps_, horizon, spacing);
  if (trace_ && choice.move != Move::none && choice.step == reactionSteps_) {
    platform::Log::Debug("autopilot " + FormatNumber(clock) + ": x " + FormatNumber(at.x) + " y " +
                         FormatNumber(at.y) + " move " +
                         std::to_string(static_cast<int>(choice.move)) +
                         (choice.survives ? " safe" : " reach ") +
                         (choice.survives ? std::string() : FormatNumber(choice.reach)));
  }
  if (trace_ && std::getenv("TRAMVOLTA_AUTOPILOT_LOOKS") != nullptr) {
    platform::Log::Debug("autopilot look " + FormatNumber(clock) + ": lane " +
                         std::to_string(view.lane) + " x " + FormatNumber(view.x) + " move " +
                         std::to_string(static_cast<int>(choice.move)) + " at " +
                         std::to_string(choice.step) + "/" + std::to_string(reactionSteps_) +
                         (choice.survives ? " safe" : " reach ") + FormatNumber(choice.reach));
  }
  if (trace_ && choice.move != Move::none && choice.step == reactionSteps_ &&
      std::getenv("TRAMVOLTA_AUTOPILOT_SOLIDS") != nullptr) {
    std::string seen;
    for (const TrackSolid& s : solids_) {
      if (s.enter > horizon) continue;
      seen += " [" + FormatNumber(s.left) + ".." + FormatNumber(s.right) + " y " +
              FormatNumber(s.bottom) + ".." + FormatNumber(s.topNear) + "/" + FormatNumber(s.top) +
              " t " + FormatNumber(s.enter) + ".." + FormatNumber(s.exit) +
              (s.walkable ? " w]" : "]");
    }
    platform::Log::Debug("autopilot solids:" + seen);
  }
  if (choice.move != Move::none && choice.step == reactionSteps_) {
    switch (choice.move) {
      case Move::left:
        PlanMove(clock, ScriptAction::swipeLeft);
        break;
      case Move::right:
        PlanMove(clock, ScriptAction::swipeRight);
        break;
      case Move::leftTwice:
        // Two lanes away: the second swipe follows at once, as a thumb flicks twice; the hero
        // keeps it until the first move is done.
        PlanMove(clock, ScriptAction::swipeLeft);
        PlanNext(ScriptAction::swipeLeft);
        break;
      case Move::rightTwice:
        PlanMove(clock, ScriptAction::swipeRight);
        PlanNext(ScriptAction::swipeRight);
        break;
      case Move::jump:
        PlanMove(clock, ScriptAction::swipeUp);
        break;
      case Move::roll:
        PlanMove(clock, ScriptAction::swipeDown);
        break;
      case Move::none:
        break;
    }
    return;
  }
  // Every way ahead ends in a crash soon: the hoverboard takes the blow, if there is one.
  if (!choice.survives && choice.reach < kHoverboardReach && Modules::totalSkis >= 1 &&
      !Modules::useSkis && !flying && !Modules::useBonus) {
    if (trace_) platform::Log::Debug("autopilot " + FormatNumber(clock) + ": hoverboard");
    PlanMove(clock, ScriptAction::doubleTap);
  }
}

}  // namespace tramvolta::app
