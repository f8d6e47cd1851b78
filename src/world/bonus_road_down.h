// A plate of the bonus road: when the hero steps on it, it dips, comes back up, waits a
// moment and falls away.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

class BonusRoadDown final : public platform::BehaviourOf<BonusRoadDown> {
 public:
  platform::ObjectHandle parentTran;       // the plate that moves
  platform::Vector2 timeFall{0.1f, 0.5f};  // wait before the collapse, seconds
  float timeDownStart = 0.2f;
  float timeDownEnd = 0.4f;
  float timeDownTrap = 2.0f;
  float speedDownStart = 16.0f;  // units per second
  float speedDownEnd = 8.0f;
  float speedDownTrap = 70.0f;
  int percentPlay = 100;  // chance that a contact triggers the plate

  bool statusRun = false;
  float runStart = 0;
  float runEnd = 0;
  float runTrap = 0;
  bool startRunStart = false;
  bool startRunEnd = false;
  bool startRunTrap = false;

  static void DeclareFields(platform::FieldsOf<BonusRoadDown>& f);
  static void DeclareRoutines(platform::RoutinesOf<BonusRoadDown>& r);

  void OnEnabled() override;
  void OnFrame() override;
  void OnContactBegin(const platform::Contact& contact) override;

  // True while the plate falls: no ground to stand on.
  bool GetStatusTrap() const { return startRunTrap; }
  void StartTrap();

 private:
  void Move(float dy);
  // Where the plate stood before its first step: a new laying puts a fallen plate back.
  platform::Vector3 originPlate_;
  bool hasOrigin_ = false;
  void Advance(float& run, float duration, float speed, float dt);
};

}  // namespace tramvolta
