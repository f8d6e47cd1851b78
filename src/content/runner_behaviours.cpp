// The behaviour types of the sound and presentation routines and of the runner's models that
// scene files may name: message-box and bonus-text sounds, the debug label, power-up model
// set-ups, timer panels and the hoverboard and model dressing.
#include "content/behaviour_registry.h"
#include "pages/skis_controller.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/hoverboard_presentation.h"
#include "runner/model_presentation.h"
#include "runner/panel_show_use_item.h"
#include "state/deactive_message_box.h"
#include "state/debug_controller.h"
#include "state/destroy_after_time.h"
#include "state/item_add_hero.h"
#include "state/play_audio_on_enable.h"

namespace tramvolta::content {

void RegisterRunnerBehaviours(platform::BehaviourFactory& f) {
  f.Register<HeroController>("HeroController");
  f.Register<DeactiveMessageBox>("DeactiveMessageBox");
  f.Register<PlayAudioOnEnable>("PlayAudioOnEnable");
  f.Register<DebugController>("DebugController");
  f.Register<ItemAddHero>("ItemAddHero");
  f.Register<DestroyAfterTime>("DestroyAfterTime");
  f.Register<PanelShowUseItem>("PanelShowUseItem");
  f.Register<PlaySparksSkis>("PlaySparksSkis");
  f.Register<CheckUseSkis>("CheckUseSkis");
  f.Register<ChangeMeshHoverboard>("ChangeMeshHoverboard");
  f.Register<AddChangeMesh>("AddChangeMesh");
  f.Register<CallAniRandom>("CallAniRandom");
  f.Register<EnemyController>("EnemyController");
  f.Register<CameraController>("CameraController");
  f.Register<SkisController>("SkisController");
}

}  // namespace tramvolta::content
