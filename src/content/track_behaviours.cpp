// The track's behaviour types that scene files may name: segments and their pool, coins
// and items with the air lane, obstacles, the bonus road's plates and the streamer that lays
// the segments.
#include "content/behaviour_registry.h"
#include "world/barrier_controller.h"
#include "world/bonus_road_down.h"
#include "world/create_pool_terrains.h"
#include "world/high_items_controller.h"
#include "world/item_information.h"
#include "world/terrain_controller.h"
#include "world/terrain_information.h"

namespace tramvolta::content {

void RegisterTrackBehaviours(platform::BehaviourFactory& f) {
  f.Register<TerrainInformation>("TerrainInformation");
  f.Register<CreatePoolTerrains>("CreatePoolTerrains");
  f.Register<ItemInformation>("ItemInformation");
  f.Register<HighItemsController>("HighItemsController");
  f.Register<BarrierController>("BarrierController");
  f.Register<BarrierInformation>("BarrierInformation");
  f.Register<BonusRoadDown>("BonusRoadDown");
  f.Register<TerrainController>("TerrainController");
}

}  // namespace tramvolta::content
