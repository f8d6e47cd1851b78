// The progress panels' refreshes, through the registry's routines.
#include "tasks/task_panels.h"

#include "platform/core/scene_object.h"
#include "state/modules.h"

namespace tramvolta {

void MissionsPanel::UpdateValueMissions() {
  platform::SceneObject* panel = Modules::panelMissions.Get();
  RefreshMissionsPanel(panel != nullptr ? panel : &Object());
}

void ChallengePanel::UpdateValueChallenge() {
  platform::SceneObject* panel = Modules::panelChallenge.Get();
  RefreshChallengePanel(panel != nullptr ? panel : &Object());
}

}  // namespace tramvolta
