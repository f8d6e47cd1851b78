// The title screen's one job: hand over to the loading scene after a moment.
#include "state/splash_manager.h"

#include "platform/core/world.h"

namespace tramvolta {

void SplashManager::OnStart() {
  Invoke("NextScene", timeShow);
}

void SplashManager::NextScene() {
  GetWorld().LoadScene(nameSceneLoad);
}

}  // namespace tramvolta
