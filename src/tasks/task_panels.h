// The in-run progress panels of the mission and the challenge. The main page refreshes them by
// message name as a run starts; each routine refreshes the registry's panel (the object the
// behaviour sits on when the registry has none yet).
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

// What Modules::UpdateValueMissions and UpdateValueChallenge do, on a given panel (none: nothing).
void RefreshMissionsPanel(platform::SceneObject* panel);
void RefreshChallengePanel(platform::SceneObject* panel);

class MissionsPanel final : public platform::BehaviourOf<MissionsPanel> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<MissionsPanel>& r) {
    r.Add("UpdateValueMissions", &MissionsPanel::UpdateValueMissions);
  }
  // The mission item's icon and "collected/needed".
  void UpdateValueMissions();
};

class ChallengePanel final : public platform::BehaviourOf<ChallengePanel> {
 public:
  static void DeclareRoutines(platform::RoutinesOf<ChallengePanel>& r) {
    r.Add("UpdateValueChallenge", &ChallengePanel::UpdateValueChallenge);
  }
  // One label per letter of the word, the collected ones in yellow.
  void UpdateValueChallenge();
};

}  // namespace tramvolta
