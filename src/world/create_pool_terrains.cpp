// Building the segment pool, one instance per physics step.
#include "world/create_pool_terrains.h"

#include "platform/core/world.h"
#include "world/terrain_information.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;

// Builds the segment pool a piece at a time. CallStart counts the codes and sets mesStart; from
// then on each physics step has BuildOne make one entry, until runTime reaches totalObject. indexI
// and indexJ mark the scene and the code to build next. Handles collect in listTerrainNow and move
// to listUseTerrain when their scene is complete, and GetPercent reads the same counters.
void CreatePoolTerrains::DeclareFields(platform::FieldsOf<CreatePoolTerrains>& f) {
  f.Add("listTypeTerrain", &CreatePoolTerrains::listTypeTerrain);
  f.Add("listSceneTerrain", &CreatePoolTerrains::listSceneTerrain,
        [](platform::FieldsOf<ListCodeTerrain>& s) {
          s.Add("listTerrain", &ListCodeTerrain::listTerrain);
        });
  f.Add("listUseTerrain", &CreatePoolTerrains::listUseTerrain,
        [](platform::FieldsOf<ListUseTerrain>& s) {
          s.Add("listTerrain", &ListUseTerrain::listTerrain);
        });
  f.Add("totalObject", &CreatePoolTerrains::totalObject)
      .Add("runTime", &CreatePoolTerrains::runTime)
      .Add("mesStart", &CreatePoolTerrains::mesStart)
      .Add("indexI", &CreatePoolTerrains::indexI)
      .Add("indexJ", &CreatePoolTerrains::indexJ)
      .Add("listTerrainNow", &CreatePoolTerrains::listTerrainNow);
}

void CreatePoolTerrains::DeclareRoutines(platform::RoutinesOf<CreatePoolTerrains>& r) {
  r.Add("CallStart", &CreatePoolTerrains::CallStart);
}

void CreatePoolTerrains::OnCreated() {
  // The pool outlives the loading scene: the game's scenes lay its segments. Only a root
  // survives a scene change, so a pool placed under another object leaves it.
  if (Object().Parent() != nullptr) Object().SetParent(nullptr, true);
  Object().SetPersistent(true);
}

// runTime and listUseTerrain are not reset here, so the build relies on both being at their
// initial values.
void CreatePoolTerrains::CallStart() {
  indexI = 0;
  indexJ = 0;
  totalObject = 0;
  listTerrainNow.clear();
  for (const ListCodeTerrain& scene : listSceneTerrain)
    totalObject += static_cast<int>(scene.listTerrain.size());
  mesStart = true;
}

float CreatePoolTerrains::GetPercent() const {
  if (totalObject <= 0) return mesStart ? 1.0f : 0.0f;  // nothing to build
  // Converted before dividing, since whole numbers would give 0 until the end: 3 of 12 is 0.25.
  return static_cast<float>(runTime) / static_cast<float>(totalObject);
}

void CreatePoolTerrains::OnFixedStep() {
  if (mesStart && runTime < totalObject) BuildOne();
}

void CreatePoolTerrains::SkipEmptyScenes() {
  // A scene with no codes would hold the build up for ever; it gets its empty list at once.
  while (indexI < static_cast<int>(listSceneTerrain.size()) &&
         listSceneTerrain[static_cast<std::size_t>(indexI)].listTerrain.empty()) {
    listUseTerrain.emplace_back(std::vector<ObjectHandle>{});
    ++indexI;
  }
}

void CreatePoolTerrains::BuildOne() {
  SkipEmptyScenes();
  if (indexI >= static_cast<int>(listSceneTerrain.size())) return;
  const std::vector<std::string>& codes =
      listSceneTerrain[static_cast<std::size_t>(indexI)].listTerrain;
  // indexJ is in range here: empty scenes have been skipped, and it returns to 0 whenever a scene
  // is completed.
  const std::string& code = codes[static_cast<std::size_t>(indexJ)];

  ObjectHandle made;
  for (const ObjectHandle& handle : listTypeTerrain) {
    const SceneObject* original = handle.Get();
    if (original == nullptr) continue;
    const auto* info = original->GetBehaviour<TerrainInformation>();
    // The first template with the code wins; later ones with the same code are not looked at.
    if (info == nullptr || info->codeTerrain != code) continue;
    // Made a child of the pool object, so the copy outlives the loading scene along with it.
    SceneObject& copy = GetWorld().Instantiate(*original, &Object());
    if (auto* copied = copy.GetBehaviour<TerrainInformation>()) copied->GetStart();
    copy.SetActive(false);
    made = copy.Handle();
    break;
  }
  // Added even when no template matched. The empty handle keeps later segments at the same index
  // as their codes, and counting it lets the build reach its total.
  listTerrainNow.push_back(made);
  ++indexJ;
  ++runTime;
  if (indexJ >= static_cast<int>(codes.size())) {
    listUseTerrain.emplace_back(std::move(listTerrainNow));
    // A moved-from vector has no guaranteed contents, so it is emptied before the next scene uses
    // it.
    listTerrainNow.clear();
    ++indexI;
    indexJ = 0;
    // Needed for empty scenes at the end: once the last code is built, runTime equals totalObject
    // and BuildOne is not called again. For scenes {A, B}, {} and {C}, the second step stores both
    // the first list and the empty one.
    SkipEmptyScenes();
  }
}

}  // namespace tramvolta
