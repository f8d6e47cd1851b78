// Collecting a segment's elements once, and resetting them each time it is laid: at once,
// or a few elements per frame for a segment that is laid beyond the hero's sight.
#include "world/terrain_information.h"

#include "state/modules.h"
#include "world/barrier_controller.h"
#include "world/item_information.h"

namespace tramvolta {

using platform::ObjectHandle;
using platform::SceneObject;

// The element lists and their origin lists are filled together by GetStart and matched by index,
// and each later reset reads them to put an element back. Restart either walks both lists at once
// or only rewinds startReset, typeReset and runReset, from which OnFrame then does the same work
// in small portions. Alternatives are handled before displays in both cases, so GetStart has to
// run before a reset has anything to act on.
void TerrainInformation::DeclareFields(platform::FieldsOf<TerrainInformation>& f) {
  f.Add("codeTerrain", &TerrainInformation::codeTerrain)
      .Add("lengthTerrain", &TerrainInformation::lengthTerrain)
      .Add("listTerrainRan", &TerrainInformation::listTerrainRan)
      .Add("percentRan", &TerrainInformation::percentRan)
      .Add("supportMenu", &TerrainInformation::supportMenu)
      .Add("objectTwoSide", &TerrainInformation::objectTwoSide)
      .Add("containDisplays", &TerrainInformation::containDisplays)
      .Add("containInsteads", &TerrainInformation::containInsteads)
      .Add("coinDisplays", &TerrainInformation::coinDisplays)
      .Add("coinInsteads", &TerrainInformation::coinInsteads)
      .Add("listObjectChilds", &TerrainInformation::listObjectChilds)
      .Add("listDisplays", &TerrainInformation::listDisplays)
      .Add("listInsteads", &TerrainInformation::listInsteads)
      .Add("listOriginPointDisplays", &TerrainInformation::listOriginPointDisplays)
      .Add("listOriginPointInsteads", &TerrainInformation::listOriginPointInsteads)
      .Add("runReset", &TerrainInformation::runReset)
      .Add("typeReset", &TerrainInformation::typeReset)
      .Add("startReset", &TerrainInformation::startReset)
      .Add("handelPerTime", &TerrainInformation::handelPerTime);
}

void TerrainInformation::DeclareRoutines(platform::RoutinesOf<TerrainInformation>& r) {
  r.Add("GetStart", &TerrainInformation::GetStart).Add("Restart", &TerrainInformation::Restart);
}

namespace {

// Skips handles that resolve to nothing, which lets GetStart dereference the collected entries
// without a check.
void AppendChildren(const SceneObject* parent, std::vector<ObjectHandle>& out) {
  if (parent == nullptr) return;
  for (const ObjectHandle& child : parent->Children()) {
    if (child.Get() != nullptr) out.push_back(child);
  }
}

}  // namespace

// A barrier takes precedence if an element carries both behaviours; an element with neither is
// left alone.
void StartTrackElement(SceneObject& element) {
  if (auto* barrier = element.GetBehaviour<BarrierController>()) {
    barrier->CallStart();
  } else if (auto* item = element.GetBehaviour<ItemInformation>()) {
    item->CallStart();
  }
}

// Records the local positions the elements have at this moment as their origins, so it must run
// before play moves them. Clearing first makes a repeated call rebuild the lists instead of
// doubling them.
void TerrainInformation::GetStart() {
  listDisplays.clear();
  listInsteads.clear();
  AppendChildren(containDisplays.Get(), listDisplays);
  AppendChildren(containInsteads.Get(), listInsteads);
  if (const SceneObject* coins = coinDisplays.Get()) {
    // Coins sit one level deeper: the children are groups, and the groups' children are collected.
    for (const ObjectHandle& group : coins->Children())
      AppendChildren(group.Get(), listDisplays);
  }
  if (const SceneObject* coins = coinInsteads.Get()) {
    for (const ObjectHandle& group : coins->Children())
      AppendChildren(group.Get(), listInsteads);
  }
  for (const ObjectHandle& handle : listObjectChilds) {
    const SceneObject* element = handle.Get();
    if (element == nullptr) continue;
    // An entry that is itself a barrier or item is collected directly; any other entry counts as a
    // container for its children.
    if (element->GetBehaviour<BarrierController>() != nullptr ||
        element->GetBehaviour<ItemInformation>() != nullptr) {
      listDisplays.push_back(handle);
    } else {
      AppendChildren(element, listDisplays);
    }
  }
  listOriginPointDisplays.clear();
  listOriginPointInsteads.clear();
  for (const ObjectHandle& e : listDisplays)
    listOriginPointDisplays.push_back(e->LocalPosition());
  for (const ObjectHandle& e : listInsteads)
    listOriginPointInsteads.push_back(e->LocalPosition());
}

void TerrainInformation::ResetAlternative(std::size_t index) {
  SceneObject* element = listInsteads[index].Get();
  if (element == nullptr) return;
  element->SetActive(false);
  // Without a recorded origin the element stays where it is.
  if (index < listOriginPointInsteads.size())
    element->SetLocalPosition(listOriginPointInsteads[index]);
}

void TerrainInformation::ResetDisplay(std::size_t index) {
  SceneObject* element = listDisplays[index].Get();
  if (element == nullptr) return;
  element->SetActive(true);
  if (index < listOriginPointDisplays.size())
    element->SetLocalPosition(listOriginPointDisplays[index]);
  // Started last, when the element is already active and back at its origin.
  StartTrackElement(*element);
}

void TerrainInformation::Restart(bool handleSafe) {
  if (SceneObject* side = objectTwoSide.Get()) side->SetActive(Modules::reducedEffect != 2);
  // Rewinding to zero also drops a half-finished earlier pass, so the new one covers every
  // element.
  if (handleSafe) {
    runReset = 0;
    typeReset = 0;
    startReset = true;
    return;
  }
  // Cancels a pass still pending from an earlier call, which OnFrame would otherwise continue.
  startReset = false;
  for (std::size_t i = 0; i < listInsteads.size(); ++i)
    ResetAlternative(i);
  for (std::size_t i = 0; i < listDisplays.size(); ++i)
    ResetDisplay(i);
}

// Each element costs one action, and so does each phase change. With handelPerTime 3, two
// alternatives and two displays, the first frame resets both alternatives and switches phase; the
// second resets both displays and ends the pass.
void TerrainInformation::OnFrame() {
  if (!startReset || handelPerTime <= 0) return;
  for (int action = 0; action < handelPerTime; ++action) {
    if (typeReset == 0) {
      if (runReset < static_cast<int>(listInsteads.size())) {
        ResetAlternative(static_cast<std::size_t>(runReset));
        ++runReset;
      } else {
        typeReset = 1;
        runReset = 0;
      }
      continue;
    }
    // Tested before the reset, so an empty display list ends the pass without being indexed.
    if (runReset >= static_cast<int>(listDisplays.size())) {
      runReset = 0;
      typeReset = 0;
      startReset = false;
      return;
    }
    ResetDisplay(static_cast<std::size_t>(runReset));
    ++runReset;
  }
}

}  // namespace tramvolta
