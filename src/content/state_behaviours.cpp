// The behaviour types of start-up and loading that scene files may name: the splash, the
// launch counter, the resource and character holders, the loading sequence, its caption and
// the scene's start-up calls and the main scene's set-up; the run's message boxes with their
// drawn shapes, and the in-run mission and challenge panels.
#include "content/behaviour_registry.h"
#include "state/call_on_start.h"
#include "state/list_character_use.h"
#include "state/list_resources_game.h"
#include "state/load_controller.h"
#include "state/load_data_game.h"
#include "state/main_scene_set_up.h"
#include "state/message_bonus_first.h"
#include "state/message_buy_keys.h"
#include "state/message_pause_game.h"
#include "state/message_result_online.h"
#include "state/message_save_me.h"
#include "state/message_shapes.h"
#include "state/message_time_count.h"
#include "state/splash_manager.h"
#include "state/text_loading.h"
#include "tasks/task_panels.h"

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
  f.Register<MessageSaveMe>("MessageSaveMe");
  f.Register<MessageBuyKeys>("MessageBuyKeys");
  f.Register<MessageBonusFirst>("MessageBonusFirst");
  f.Register<MessagePauseGame>("MessagePauseGame");
  f.Register<MessageTimeCount>("MessageTimeCount");
  f.Register<UpdateCountTime>("UpdateCountTime");
  f.Register<MessageResultOnline>("MessageResultOnline");
  f.Register<MessageShape>("MessageShape");
  f.Register<MessageCrackGlass>("MessageCrackGlass");
  f.Register<MissionsPanel>("MissionsPanel");
  f.Register<ChallengePanel>("ChallengePanel");
}

}  // namespace tramvolta::content
