// The behaviour types of start-up and loading that scene files may name: the splash, the
// launch counter, the resource and character holders, the loading sequence, its caption and
// the scene's start-up calls and the main scene's set-up.
#include "content/behaviour_registry.h"
#include "state/call_on_start.h"
#include "state/list_character_use.h"
#include "state/list_resources_game.h"
#include "state/load_controller.h"
#include "state/load_data_game.h"
#include "state/main_scene_set_up.h"
#include "state/splash_manager.h"
#include "state/text_loading.h"

namespace tramvolta::content {

void RegisterStateBehaviours(platform::BehaviourFactory& f) {
  f.Register<SplashManager>("SplashManager");
  f.Register<LoadDataGame>("LoadDataGame");
  f.Register<ListResourcesGame>("ListResourcesGame");
  f.Register<ListCharacterUse>("ListCharacterUse");
  f.Register<LoadController>("LoadController");
  f.Register<TextLoading>("TextLoading");
  f.Register<CallOnStart>("CallOnStart");
  f.Register<MainSceneSetUp>("MainSceneSetUp");
}

}  // namespace tramvolta::content
