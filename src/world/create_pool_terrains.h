// The pool of every track segment, built while the game loads: one instance per entry of
// each scene's code list, made one per physics step so that the loading screen keeps moving.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

// One scene's ordered segment codes.
struct ListCodeTerrain {
  std::vector<std::string> listTerrain;

  ListCodeTerrain() = default;
  explicit ListCodeTerrain(std::vector<std::string> list) : listTerrain(std::move(list)) {}
};

// One scene's segment instances, in the order of its codes (an empty entry for a code
// without a template).
struct ListUseTerrain {
  std::vector<platform::ObjectHandle> listTerrain;

  ListUseTerrain() = default;
  explicit ListUseTerrain(std::vector<platform::ObjectHandle> list)
      : listTerrain(std::move(list)) {}
};

class CreatePoolTerrains final : public platform::BehaviourOf<CreatePoolTerrains> {
 public:
  std::vector<platform::ObjectHandle> listTypeTerrain;  // segment templates
  std::vector<ListCodeTerrain> listSceneTerrain;
  std::vector<ListUseTerrain> listUseTerrain;  // filled by the build

  int totalObject = 0;
  int runTime = 0;
  bool mesStart = false;
  int indexI = 0;
  int indexJ = 0;
  std::vector<platform::ObjectHandle> listTerrainNow;

  static void DeclareFields(platform::FieldsOf<CreatePoolTerrains>& f);
  static void DeclareRoutines(platform::RoutinesOf<CreatePoolTerrains>& r);

  void OnCreated() override;
  void OnFixedStep() override;

  // Starts the build; loading calls it once.
  void CallStart();
  // The fraction of instances built, 0 to 1.
  float GetPercent() const;

 private:
  void BuildOne();
  void SkipEmptyScenes();
};

}  // namespace tramvolta
