// The autopilot: reads the game as a player sees it and plays gestures after a reaction time.
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "pages/page_main_game.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "runner/hero_controller.h"
#include "state/modules.h"
#include "world/barrier_controller.h"
#include "world/terrain_controller.h"

namespace tramvolta::app {

namespace {

using platform::SceneObject;

constexpr float kLaneWidth = 5.0f;
// Half the hero's width: an obstacle reaching this close to a lane's middle stands in it.
constexpr float kHeroHalfWidth = 1.2f;
// Obstacles farther than this are not looked at yet, as a player only reads what is near.
constexpr float kLookAhead = 120.0f;
// A barrier whose top is this low above the hero's feet is jumped; one whose underside is this
// high is rolled under; anything else shuts the lane.
constexpr float kJumpableTop = 2.6f;
constexpr float kRollableBottom = 1.5f;
// Seconds before reaching an obstacle at which each answer is given, the reaction included:
// a jump or a roll too early lands or stands up before the obstacle has passed.
constexpr float kJumpLead = 0.5f;
constexpr float kRollLead = 0.35f;
constexpr float kLaneChangeLead = 1.6f;
// A block this many seconds ahead moves the hero over already when a lane beside stays clear
// this much longer.
constexpr float kEarlyLead = 3.0f;
constexpr float kClearlyBetter = 1.0f;
// After a lane change, the seconds before the hero can answer a barrier in its new lane.
constexpr float kAnswerTime = 0.5f;
// A block this soon behind a barrier in the hero's lane leaves no time to land and move.
constexpr float kBlockBehind = 0.9f;
// Seconds of a jump still to come in which nothing more can be jumped or rolled under.
constexpr float kAirborneReach = 0.8f;
// The second of two swipes in a row follows the first this much later.
constexpr double kSecondSwipe = 0.12;
// After a gesture, the hero is given this long before the next decision.
constexpr double kSettle = 0.05;
// The menu is looked at a little before tapping, as a player would.
constexpr double kMenuPause = 1.0;
// Until the track has been seen moving, it is taken to move this fast.
constexpr float kAssumedSpeed = 30.0f;
constexpr float kEndless = std::numeric_limits<float>::infinity();
// Seconds the hero takes to cross into the next lane, and the room kept around a block.
constexpr float kLaneChangeTime = 0.35f;
constexpr float kLaneMargin = 0.15f;
// Along the track, the hero's own half length: a block is met this far before its near end.
constexpr float kHeroHalfLength = 1.0f;
// What rises less than this above the hero's feet it runs over (the top of a ramp onto a roof).
constexpr float kStepOver = 1.0f;
// A roof this close below the hero's feet is what it runs on.
constexpr float kRoofTolerance = 0.5f;
// A ramp whose far end comes this close to a train's front leads up onto it.
constexpr float kRampReach = 3.0f;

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

// The obstacles' descriptions on the active objects under `object`, into a list kept from
// frame to frame: reading the track makes no allocation once the list has grown.
void CollectBarriers(const SceneObject& object, std::vector<const BarrierInformation*>& found) {
  if (!object.ActiveInHierarchy()) return;
  if (const auto* info = object.GetBehaviour<BarrierInformation>()) found.push_back(info);
  for (const platform::ObjectHandle& child : object.Children()) {
    if (const SceneObject* c = child.Get()) CollectBarriers(*c, found);
  }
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

Answer AnswerTo(ThreatKind kind, float seconds, float reaction) {
  switch (kind) {
    case ThreatKind::low:
      return seconds <= kJumpLead + reaction ? Answer::jump : Answer::none;
    case ThreatKind::high:
      return seconds <= kRollLead + reaction ? Answer::roll : Answer::none;
    case ThreatKind::block:
      return seconds <= kLaneChangeLead + reaction ? Answer::changeLane : Answer::none;
  }
  return Answer::none;
}

namespace {

// Whether `lane` has no block from `from` to `to` seconds from now, nor a barrier to jump or
// roll under so soon after the hero gets there that it could not answer it.
bool FreeDuring(const std::vector<Threat>& threats, int lane, float from, float to) {
  return std::none_of(threats.begin(), threats.end(), [&](const Threat& t) {
    if (t.lane != lane || t.exit <= from) return false;
    return t.enter < (t.kind == ThreatKind::block ? to : to + kAnswerTime);
  });
}

// How long `lane` stays clear of blocks from `from` on.
float ClearAfter(const std::vector<Threat>& threats, int lane, float from) {
  float clear = kEndless;
  for (const Threat& t : threats) {
    if (t.lane == lane && t.kind == ThreatKind::block && t.exit > from)
      clear = std::min(clear, std::max(t.enter, from));
  }
  return clear;
}

}  // namespace

int ChooseLane(int lane, const std::vector<Threat>& threats, float reaction) {
  const float crossed = reaction + kLaneChangeTime;
  int best = lane;
  float bestClear = ClearAfter(threats, lane, 0);
  for (int step : {-1, 1}) {
    const int next = lane + step;
    if (next < -1 || next > 1 || !FreeDuring(threats, next, 0, crossed + kLaneMargin)) continue;
    const float clear = ClearAfter(threats, next, 0);
    if (clear > bestClear) {
      best = next;
      bestClear = clear;
    }
    // On through the middle to the far lane, two swipes in a row, when that stays clear longer
    // and the middle stays open while the hero crosses it.
    const int far = next + step;
    const float through = crossed + kLaneChangeTime;
    if (far < -1 || far > 1 || !FreeDuring(threats, next, 0, through + kLaneMargin) ||
        !FreeDuring(threats, far, crossed, through + kLaneMargin))
      continue;
    const float farClear = ClearAfter(threats, far, crossed);
    if (farClear > bestClear) {
      best = far;
      bestClear = farClear;
    }
  }
  return best;
}

Autopilot::Autopilot(const Settings& settings)
    : settings_(settings),
      random_(settings.seed),
      // Each look at the track in the log, for whoever tunes the autopilot.
      trace_(std::getenv("TRAMVOLTA_AUTOPILOT_TRACE") != nullptr) {}

void Autopilot::Update(double clock, ScriptTarget& target) {
  FollowStatus(clock);
  while (!pending_.empty() && pending_.front().at <= clock) {
    ScriptEvent event = std::move(pending_.front().event);
    pending_.pop_front();
    event.time = clock;
    ++figures_.gestures;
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
  if (status == StatusGame::over && !crashCounted_ && figures_.runs > 0) {
    figures_.survival.push_back(clock - runStart_);
    crashCounted_ = true;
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
    default:
      break;
  }
}

void Autopilot::PlanNext(ScriptAction action) {
  if (pending_.empty()) return;
  ScriptEvent event;
  event.action = action;
  const double at = pending_.back().at + kSecondSwipe;
  pending_.push_back({at, std::move(event)});
  quietUntil_ = at + kSettle;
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

void Autopilot::MeasureSpeed(double clock) {
  const TerrainController* track = FindTerrainController();
  const SceneObject* first = nullptr;
  if (track != nullptr) {
    for (const platform::ObjectHandle& handle : track->listShowTerrain) {
      if ((first = handle.Get()) != nullptr) break;
    }
  }
  if (first == nullptr) return;
  const float z = first->Position().z;
  if (first == lastSegment_ && clock > lastSegmentClock_ && lastSegmentClock_ >= 0) {
    const float moved = lastSegmentZ_ - z;
    const auto seconds = static_cast<float>(clock - lastSegmentClock_);
    // A segment taken back to the pool or a stop reads as nothing learned.
    if (moved > 0 && seconds > 0)
      speed_ = speed_ <= 0 ? moved / seconds : speed_ + (moved / seconds - speed_) * 0.2f;
  }
  lastSegment_ = first;
  lastSegmentZ_ = z;
  lastSegmentClock_ = clock;
}

void Autopilot::ReadTrack(double clock, const platform::Vector3& hero) {
  const float heroY = hero.y;
  threats_.clear();
  ramps_.clear();
  boxes_.clear();
  seen_.clear();
  const TerrainController* track = FindTerrainController();
  if (track == nullptr) return;
  auto inLane = [](const platform::Vector3& min, const platform::Vector3& max, int lane) {
    const float middle = static_cast<float>(lane) * kLaneWidth;
    return min.x < middle + kHeroHalfWidth && max.x > middle - kHeroHalfWidth;
  };
  for (const platform::ObjectHandle& handle : track->listShowTerrain) {
    const SceneObject* segment = handle.Get();
    if (segment == nullptr || !segment->ActiveInHierarchy()) continue;
    barriers_.clear();
    CollectBarriers(*segment, barriers_);
    for (const BarrierInformation* info : barriers_) {
      // One that slows the hero is not worth a move.
      if (info->typeBarrier == TypeBarrier::slowSpeed) continue;
      const SceneObject& object = info->Object();
      const auto* box = object.GetBehaviour<platform::BoxCollider>();
      if (box == nullptr || !box->IsActiveAndEnabled() || box->isTrigger) continue;
      SeenBox seen;
      seen.object = &object;
      WorldBox(object, *box, &seen.min, &seen.max);
      if (seen.max.z < -1.0f || seen.min.z > kLookAhead) continue;
      // What may be stood on is still a wall beside a hero below its top (a train's side): it
      // shuts its lane as an obstacle does, and its roof under the hero is ground. Only a tilted
      // one is different: a ramp up onto what stands at its far end.
      if (info->typeBarrier != TypeBarrier::neverFall || std::abs(object.EulerAngles().x) <= 1.0f) {
        boxes_.push_back(seen);
        continue;
      }
      for (int lane = -1; lane <= 1; ++lane) {
        if (inLane(seen.min, seen.max, lane))
          ramps_.push_back({lane, ThreatKind::block, seen.min.z, seen.max.z});  // as z
      }
    }
  }
  // What the hero will stand on in `lane` just before `z`: a roof it is on and that reaches
  // that far, else the ground.
  auto standingAt = [&](int lane, float z) {
    float height = 0;
    for (const SeenBox& roof : boxes_) {
      if (roof.max.y <= heroY + kRoofTolerance && roof.max.y > height && roof.min.z <= z &&
          roof.max.z >= z && roof.min.z <= hero.z + kHeroHalfLength &&
          inLane(roof.min, roof.max, lane))
        height = roof.max.y;
    }
    return height;
  };
  for (const SeenBox& seen : boxes_) {
    for (int lane = -1; lane <= 1; ++lane) {
      if (!inLane(seen.min, seen.max, lane)) continue;
      const float feet = std::min(heroY, standingAt(lane, seen.min.z - kRoofTolerance));
      const float top = seen.max.y - feet;
      const float bottom = seen.min.y - feet;
      if (top < kStepOver) continue;  // under the hero's feet, or a step up it runs onto
      ThreatKind kind = ThreatKind::block;
      if (top <= kJumpableTop) {
        kind = ThreatKind::low;
      } else if (bottom >= kRollableBottom) {
        if (bottom > 4.0f) continue;  // high over the hero's head
        kind = ThreatKind::high;
      }
      // The front of a train that a ramp leads up to is run over, not into.
      const bool rampedUp = std::any_of(ramps_.begin(), ramps_.end(), [&](const Threat& ramp) {
        return ramp.lane == lane && ramp.exit > seen.min.z - kRampReach && ramp.enter < seen.min.z;
      });
      if (!rampedUp) {
        const float closing = ClosingSpeed(seen.object, seen.min.z, clock);
        threats_.push_back({lane, kind, (seen.min.z - hero.z - kHeroHalfLength) / closing,
                            (seen.max.z - hero.z + kHeroHalfLength) / closing});
      }
    }
  }
  seenBefore_.swap(seen_);
  seenClock_ = clock;
  std::sort(threats_.begin(), threats_.end(),
            [](const Threat& a, const Threat& b) { return a.enter < b.enter; });
}

float Autopilot::ClosingSpeed(const void* object, float z, double clock) {
  seen_.push_back({object, z});
  const float track = speed_ > 1 ? speed_ : kAssumedSpeed;
  if (seenClock_ < 0 || clock <= seenClock_) return track;
  for (const Seen& before : seenBefore_) {
    if (before.object != object) continue;
    const float moved = (before.z - z) / static_cast<float>(clock - seenClock_);
    // A standing obstacle moves with the track; only one that comes on closes faster.
    return std::max(track, moved);
  }
  return track;
}

void Autopilot::Steer(double clock) {
  MeasureSpeed(clock);
  HeroController* hero = Hero();
  const SceneObject* heroObject = Modules::mainCharacter.Get();
  if (hero == nullptr || heroObject == nullptr) return;
  const platform::Vector3 at = heroObject->Position();
  const bool airborne = !hero->doneJumpHero;
  // In the air, heights are read from where the hero took off: what it is over now it lands
  // in front of.
  platform::Vector3 feet = at;
  if (airborne) feet.y = std::min(at.y, hero->GetOldPoint().y);
  ReadTrack(clock, feet);
  const int lane = std::clamp(hero->numberLaneNew, -1, 1);
  if (airborne) {
    // In another lane, a barrier soon after cannot be jumped before landing: it shuts that
    // lane as a block. In the hero's own, what it jumped for is passing under it.
    for (Threat& threat : threats_) {
      if (threat.lane != lane && threat.kind != ThreatKind::block && threat.enter < kAirborneReach)
        threat.kind = ThreatKind::block;
    }
  }
  const auto reaction = static_cast<float>(settings_.reactionMax);

  const Threat* ahead = nullptr;  // the next threat in the hero's lane
  for (const Threat& threat : threats_) {
    if (threat.lane != lane || threat.exit <= 0) continue;
    if (airborne && threat.kind != ThreatKind::block) continue;
    ahead = &threat;
    break;
  }
  if (ahead == nullptr) return;
  const float seconds = std::max(0.0f, ahead->enter);
  Answer answer = AnswerTo(ahead->kind, seconds, reaction);
  if (answer == Answer::jump || answer == Answer::roll) {
    // A block right behind the barrier: better another lane now than a landing in front of it.
    const bool blockBehind = std::any_of(threats_.begin(), threats_.end(), [&](const Threat& t) {
      return t.lane == lane && t.kind == ThreatKind::block && t.enter >= ahead->enter &&
             t.enter < ahead->exit + kBlockBehind;
    });
    if (blockBehind && ChooseLane(lane, threats_, reaction) != lane) answer = Answer::changeLane;
  }
  if (trace_) {
    platform::Log::Debug(
        "autopilot " + FormatNumber(clock) + ": lane " + std::to_string(lane) + " y " +
        FormatNumber(at.y) + " ahead kind " + std::to_string(static_cast<int>(ahead->kind)) +
        " in " + FormatNumber(seconds) + " s, clear " + FormatNumber(ClearAfter(threats_, -1, 0)) +
        " " + FormatNumber(ClearAfter(threats_, 0, 0)) + " " +
        FormatNumber(ClearAfter(threats_, 1, 0)));
  }
  if (answer == Answer::none && ahead->kind == ThreatKind::block && seconds < kEarlyLead) {
    // A block coming and a lane beside clearly better now: a player moves over early, before
    // the lanes beside fill up.
    const int target = ChooseLane(lane, threats_, reaction);
    if (target != lane && ClearAfter(threats_, target, 0) > seconds + kClearlyBetter)
      answer = Answer::changeLane;
  }
  switch (answer) {
    case Answer::none:
      break;
    case Answer::jump:
      if (!airborne) Plan(clock, ScriptAction::swipeUp);
      break;
    case Answer::roll:
      if (!hero->isDown) Plan(clock, ScriptAction::swipeDown);
      break;
    case Answer::changeLane: {
      const int target = ChooseLane(lane, threats_, reaction);
      if (trace_) {
        std::string seen;
        for (const Threat& t : threats_) {
          seen += " [" + std::to_string(t.lane) + " " + std::to_string(static_cast<int>(t.kind)) +
                  " " + FormatNumber(t.enter) + ".." + FormatNumber(t.exit) + "]";
        }
        platform::Log::Debug("autopilot chooses lane " + std::to_string(target) + ":" + seen);
      }
      if (target != lane) {
        const ScriptAction swipe =
            target < lane ? ScriptAction::swipeLeft : ScriptAction::swipeRight;
        Plan(clock, swipe);
        // Two lanes away: the second swipe follows at once, as a thumb flicks twice; the hero
        // keeps it until the first move is done.
        if (std::abs(target - lane) == 2) PlanNext(swipe);
      } else if (seconds <= kJumpLead + reaction && !airborne) {
        // Every lane is shut: a jump at the last moment is the last hope.
        Plan(clock, ScriptAction::swipeUp);
      }
      break;
    }
  }
}

}  // namespace tramvolta::app
