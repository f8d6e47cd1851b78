// The bonus road's plates: dip, recovery, a short wait and the collapse, once per laying.
#include "world/bonus_road_down.h"

#include <algorithm>

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/core/world.h"
#include "platform/physics/contact.h"

namespace tramvolta {

using platform::SceneObject;

// Moves a plate through timed phases. An accepted contact starts the dip, OnFrame runs the dip and
// then the rise, and after a random wait the invoked StartTrap begins the fall. Each phase has a
// flag that says it is running and a counter of the time it has used, and hands over to the next
// by clearing its own flag. statusRun stays set from the accepted contact until OnEnabled, which
// resets everything for the next laying.
void BonusRoadDown::DeclareFields(platform::FieldsOf<BonusRoadDown>& f) {
  f.Add("parentTran", &BonusRoadDown::parentTran)
      .Add("timeFall", &BonusRoadDown::timeFall)
      .Add("timeDownStart", &BonusRoadDown::timeDownStart)
      .Add("timeDownEnd", &BonusRoadDown::timeDownEnd)
      .Add("timeDownTrap", &BonusRoadDown::timeDownTrap)
      .Add("speedDownStart", &BonusRoadDown::speedDownStart)
      .Add("speedDownEnd", &BonusRoadDown::speedDownEnd)
      .Add("speedDownTrap", &BonusRoadDown::speedDownTrap)
      .Add("percentPlay", &BonusRoadDown::percentPlay)
      .Add("statusRun", &BonusRoadDown::statusRun)
      .Add("runStart", &BonusRoadDown::runStart)
      .Add("runEnd", &BonusRoadDown::runEnd)
      .Add("runTrap", &BonusRoadDown::runTrap)
      .Add("startRunStart", &BonusRoadDown::startRunStart)
      .Add("startRunEnd", &BonusRoadDown::startRunEnd)
      .Add("startRunTrap", &BonusRoadDown::startRunTrap);
}

void BonusRoadDown::DeclareRoutines(platform::RoutinesOf<BonusRoadDown>& r) {
  r.Add("StartTrap", &BonusRoadDown::StartTrap);
}

void BonusRoadDown::OnEnabled() {
  SceneObject* plate = parentTran.Get();
  // Before the first accepted contact there is no recorded position, and the plate is left where
  // it stands.
  if (plate != nullptr && hasOrigin_) plate->SetLocalPosition(originPlate_);
  statusRun = false;
  // A collapse still waiting from the last laying would otherwise drop the plate that has just
  // been put back.
  CancelInvoke("StartTrap");
  runStart = runEnd = runTrap = 0;
  startRunStart = startRunEnd = startRunTrap = false;
}

void BonusRoadDown::OnContactBegin(const platform::Contact& contact) {
  if (statusRun) return;
  // The roll comes first: a contact that fails it leaves the plate ready for the next one.
  const bool roll = platform::Services::GetTrackRandom().Range(0, 100) < percentPlay;
  // The roll has been drawn by now, so a contact with something other than the hero also uses up
  // one of the track's random numbers.
  const SceneObject* other = contact.other.Get();
  if (!roll || other == nullptr || other->Layer() != GetWorld().NameToLayer("ZNV-Hero")) return;
  // Taken once, before the first dip moves the plate, so that later layings return to the
  // undisturbed position.
  if (const SceneObject* plate = parentTran.Get(); plate != nullptr && !hasOrigin_) {
    originPlate_ = plate->LocalPosition();
    hasOrigin_ = true;
  }
  runStart = 0;
  statusRun = true;
  startRunStart = true;
}

void BonusRoadDown::StartTrap() {
  runTrap = 0;
  startRunTrap = true;
}

void BonusRoadDown::Move(float dy) {
  if (SceneObject* plate = parentTran.Get()) {
    platform::Vector3 p = plate->LocalPosition();
    p.y += dy;
    plate->SetLocalPosition(p);
  }
}

// By default the dip goes down 16 × 0.2 = 3.2 and the rise comes up 8 × 0.4 = 3.2, which brings
// the plate level again. Changing one speed or time alone leaves it off its height.
void BonusRoadDown::Advance(float& run, float duration, float speed, float dt) {
  // The last frame of a phase moves only for the time left, so that the plate travels
  // speed × duration whatever the frame rate.
  const float step = std::min(dt, duration - run);
  Move(speed * step);
  // A shortened step ends the phase exactly: at run 0.19 of 0.2 with dt 0.016, the step is 0.01
  // and run becomes 0.2 itself, with no rounding left over.
  run = step < dt ? duration : run + step;
}

void BonusRoadDown::OnFrame() {
  const float dt = GetWorld().GetTime().deltaTime;
  if (startRunStart) {
    if (runStart < timeDownStart) {
      Advance(runStart, timeDownStart, -speedDownStart, dt);
    } else {
      // The frame that finds the time used up only changes phase; movement resumes on the next
      // one.
      startRunStart = false;
      runEnd = 0;
      startRunEnd = true;
    }
  } else if (startRunEnd) {
    if (runEnd < timeDownEnd) {
      Advance(runEnd, timeDownEnd, speedDownEnd, dt);
    } else {
      startRunEnd = false;
      // No phase flag is set during this wait, so OnFrame leaves the plate still and GetStatusTrap
      // stays false until StartTrap runs.
      Invoke("StartTrap", platform::Services::GetTrackRandom().Range(timeFall.x, timeFall.y));
    }
  } else if (startRunTrap) {
    if (runTrap < timeDownTrap) {
      Advance(runTrap, timeDownTrap, -speedDownTrap, dt);
    } else {
      startRunTrap = false;
    }
  }
}

}  // namespace tramvolta
