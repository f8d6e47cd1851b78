// The track streamer: keeps a short row of pooled segments end to end, moves them towards the
// hero every frame, retires and lays segments in the scene's order with random substitutes,
// switches between normal and bonus scenes, ramps the speed, turns distance into score and
// reports where the next run may start.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/resources.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "world/track_row.h"

namespace tramvolta {

class CreatePoolTerrains;
class TerrainInformation;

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
  float numEditSpeed = 0.75f;    // world units per second per unit of game speed
  float pointBySpeed = 1.0f;     // score per world unit travelled
  float timeChangeSpeed = 3.0f;  // seconds between speed steps
  float stepSpeedMove = 0.001f;  // game speed added per step
  float destanShowMore = 15.0f;  // margin behind the hero for retiring and for the restart point
  platform::ObjectHandle effectAvatar;  // template: "Avatar" picture, "TextHighScore" text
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
  // The flying avatar shown when a score is beaten; at most one per 0.2 s of game time.
  void CreateEffectAvatar(const platform::ResourceRef<platform::Sprite>& picture,
                          const std::string& name);
  // Downloads the next opponent's picture onto the panel; at most one start per 0.2 s.
  platform::Routine LoadImage(std::string url);

  int RunFront() const { return runFront_; }
  int RunCodeTerrain() const { return runCodeTerrain_; }
  float PointCodeTerrain() const { return pointCodeTerrain_; }

  // The score as the HUD shows it: rounded, halves to even, at least seven digits.
  static std::string ScoreText(float score);

 private:
  // The segment instances of a scene, in step order; empty when the pool has none.
  const std::vector<platform::ObjectHandle>& SceneUses(int scene) const;
  void EnsureStarted();
  void ClearRow();
  bool InRow(const platform::SceneObject& segment) const;
  bool Free(const platform::SceneObject& segment) const;
  platform::SceneObject* ChooseSegment(int step);
  int ChooseSubstitute(const TerrainInformation* fallback);
  platform::SceneObject* FindFree(const std::string& code, int step, bool keepClear) const;
  void Lay(platform::SceneObject& segment, bool handleSafe);
  void EndBackwardHalf(bool handleSafe);
  void PushBackAfterCrash();
  void MoveRow(float dz);
  void RetireOne();
  void UpdateHighScorePanel();
  void ShowAvatarPicture(const platform::ResourceRef<platform::Picture>& texture,
                         const std::string& name);

  int originMaxShowFront_ = 4;
  int originMaxShowBack_ = 4;
  bool started_ = false;
  int runFront_ = 1;
  int runCodeTerrain_ = 0;
  float pointCodeTerrain_ = 0;
  float oldSpeedGame_ = 1.0f;
  int oldIndexScenesNow_ = -1;
  float pointFirst_ = 0;
  float distanEffect_ = 3.0f;
  float speedEffect_ = 0.25f;
  double oldTimeEffect_ = 0;
  double oldTimeLoad_ = 0;
};

// The streamer on the main camera; null when there is none.
TerrainController* FindTerrainController();

}  // namespace tramvolta
