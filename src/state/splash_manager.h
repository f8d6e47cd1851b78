// The title screen shown as the game opens: the name for a moment, then the loading scene.
#pragma once

#include <string>

#include "platform/core/behaviour.h"

namespace tramvolta {

class SplashManager final : public platform::BehaviourOf<SplashManager> {
 public:
  std::string nameSceneLoad = "LoadingGame";
  // Seconds the title stays before the loading scene is asked for.
  float timeShow = 1;

  static void DeclareFields(platform::FieldsOf<SplashManager>& f) {
    f.Add("nameSceneLoad", &SplashManager::nameSceneLoad).Add("timeShow", &SplashManager::timeShow);
  }
  static void DeclareRoutines(platform::RoutinesOf<SplashManager>& r) {
    r.Add("NextScene", &SplashManager::NextScene);
  }

  void OnStart() override;
  void NextScene();
};

}  // namespace tramvolta
