// The track streamer: keeps a short row of pooled segments end to end, moves them towards the
// hero every frame, retires and lays segments in the scene's order with random substitutes,
// switches between normal and bonus scenes, ramps the speed, turns distance into score and
// reports where the next run may start.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "world/track_row.h"

namespace tramvolta {

class CreatePoolTerrains;

// Where the next run starts: scene, step index of the first segment, its z and the ground
// height under the hero. The index is negative when no place may be recorded.
struct RestartPoint {
  float scene = 0;
  float index = 0;
  float z = 0;
  float ground = 0;
};

class TerrainController final : public platform::BehaviourOf<TerrainController, TrackRow> {
 public:
  int indexScenesNow = 0;
  std::vector<int> listIndexScenesNormal;
  std::vector<int> listIndexScenesBonus;
  int maxShowTerrainFront = 4;
  int maxShowTerrainBack = 4;
  std::vector<platform::ObjectHandle> listShowTerrain;  // the row, nearest the hero first
  std::string listCodeTerrain;                          // codes being replayed, or just recorded
  float numEditSpeed = 0.75f;
  float pointBySpeed = 1.0f;
  float timeChangeSpeed = 3.0f;
  float stepSpeedMove = 0.001f;
  float destanShowMore = 15.0f;
  platform::ObjectHandle effectAvatar;
  platform::ObjectHandle containEffectAvatar;

  static void DeclareFields(platform::FieldsOf<TerrainController>& f);
  static void DeclareRoutines(platform::RoutinesOf<TerrainController>& r);

  void OnStart() override;
  void OnAfterFrame() override;
  platform::SceneObject* LastSegment() const override;

  void ResetTerrain();
  void SetNewScene(int indexScene);
  void SetBonusScene();
  RestartPoint GetPointRunTerrain();
  void GetListCodeTerrainNow();
  void AddNewTerrain(bool handleSafe);
  void UpdateSpeedMap();
  void UpdateSpeedBack();
  int RunFront() const { return runFront_; }

 private:
  int originMaxShowFront_ = 4;
  int originMaxShowBack_ = 4;
  int runFront_ = 1;
  int runCodeTerrain_ = 0;
  float pointCodeTerrain_ = 0;
};

// The streamer on the main camera; null when there is none.
TerrainController* FindTerrainController();

}  // namespace tramvolta
