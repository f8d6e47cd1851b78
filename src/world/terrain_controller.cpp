// The track streamer's row, its laying order, the speed ramps, the score and the restart point.
#include "world/terrain_controller.h"

namespace tramvolta {

void TerrainController::DeclareFields(platform::FieldsOf<TerrainController>&) {}
void TerrainController::DeclareRoutines(platform::RoutinesOf<TerrainController>&) {}
void TerrainController::OnStart() {}
void TerrainController::OnAfterFrame() {}
platform::SceneObject* TerrainController::LastSegment() const {
  return nullptr;
}
void TerrainController::ResetTerrain() {}
void TerrainController::SetNewScene(int) {}
void TerrainController::SetBonusScene() {}
RestartPoint TerrainController::GetPointRunTerrain() {
  return {0, -1, 0, 0};
}
void TerrainController::GetListCodeTerrainNow() {}
void TerrainController::AddNewTerrain(bool) {}
void TerrainController::UpdateSpeedMap() {}
void TerrainController::UpdateSpeedBack() {}
TerrainController* FindTerrainController() {
  return nullptr;
}

}  // namespace tramvolta
