// The air lane: while the hero flies (jetpack, hoverbike) or jumps from a trampoline, a lane
// of coins is streamed through the air ahead of the hero, changing lanes now and then, with
// an occasional power-up beside it. Also the pools of coin sparkles and pick-up effects.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace tramvolta::platform {
class ParticleSystem;
}  // namespace tramvolta::platform

namespace tramvolta {

class HighItemsController final : public platform::BehaviourOf<HighItemsController> {
 public:
  float heighItems = 27.0f;               // y of air coins and items
  float farMaxItems = 50.0f;              // z where they appear
  platform::Vector2 rangeChange{15, 30};  // bounds of a lane run, in coins
  int percentItems = 5;                   // chance of an air item mid-run
  std::vector<platform::ObjectHandle> listCoins;
  std::vector<platform::ObjectHandle> listItems;
  std::vector<platform::ObjectHandle> listParCoins;     // sparkles at revealed coins
  std::vector<platform::ObjectHandle> listParEatCoins;  // coin pick-up effects
  std::vector<platform::ObjectHandle> listParEatItems;  // item pick-up effects

  bool lockAllItem = true;  // the air pools are cleared and idle
  int oldIndexCoins = 0;
  int runCoinLane = 0;
  int totalCoinLane = 15;
  int indexLane = 0;  // -1 left, 0 middle, +1 right
  int oldLane = 0;
  float distance = 5.0f;  // z spacing of air coins

  static void DeclareFields(platform::FieldsOf<HighItemsController>& f);
  static void DeclareRoutines(platform::RoutinesOf<HighItemsController>& r);

  void OnCreated() override;
  void OnFixedStep() override;

  // Hides every air coin and air item.
  void ResetAllItems();
  void PlayEffectCoin(platform::SceneObject& parent);
  void PlayEffectEatCoins(const platform::Vector3& point);
  void PlayEffectEatItems(const platform::Vector3& point);

 private:
  void NewLaneRun();
  void PlaceAirItems();
  // Activates, places, starts and hangs from the row's last segment.
  void Launch(platform::SceneObject& object, float x);
  void PlayEatEffect(const std::vector<platform::ObjectHandle>& pool,
                     const platform::Vector3& point, bool isCoins);

  std::vector<platform::ParticleSystem*> sparkleSystems_;  // scratch of PlayEffectCoin
};

// The controller on the registry's poolOthers; null when there is none.
HighItemsController* FindHighItems();

}  // namespace tramvolta
