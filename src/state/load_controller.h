// The loading sequence: a moment's wait, then the track pool built while the progress bar
// fills and shifts colour, then the closing panel covers the switch to the main scene. The
// pools it hands to the registry outlive the loading scene.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"

namespace tramvolta {

class LoadController final : public platform::BehaviourOf<LoadController> {
 public:
  // Before the build starts, so that the loading screen shows at least once whole.
  static constexpr float kWaitBeforeBuild = 1;
  static constexpr float kPollPeriod = 0.02f;
  // The closing panel's animation, covering the switch.
  static constexpr float kCloseTime = 1.2f;

  std::string nameSceneLoad = "MainGame";
  platform::ObjectHandle poolTerrains;  // carries the track pool's builder
  platform::ObjectHandle poolOthers;    // coins, items and effects
  platform::BehaviourRef<platform::Image> imgProgress;
  platform::Colour colorStart{1, 1, 1, 1};
  platform::Colour colorEnd{1, 1, 1, 1};
  platform::ObjectHandle effectPanel;

  static void DeclareFields(platform::FieldsOf<LoadController>& f) {
    f.Add("nameSceneLoad", &LoadController::nameSceneLoad);
    f.Add("poolTerrains", &LoadController::poolTerrains)
        .Add("poolOthers", &LoadController::poolOthers);
    f.Add("imgProgress", &LoadController::imgProgress);
    f.Add("colorStart", &LoadController::colorStart).Add("colorEnd", &LoadController::colorEnd);
    f.Add("effectPanel", &LoadController::effectPanel);
  }
  static void DeclareRoutines(platform::RoutinesOf<LoadController>& r) {
    r.Add("CallStart", &LoadController::CallStart).Add("CallRun", &LoadController::CallRun);
    r.Add("CheckProgress", &LoadController::CheckProgress)
        .Add("NextScene", &LoadController::NextScene);
  }

  void CallStart();
  void CallRun();
  void CheckProgress();
  void NextScene();
};

}  // namespace tramvolta
