// A track segment's own description and its contents: what it is called, how long it is,
// which segments may stand in for it, and which of its obstacles, coins and items are shown,
// hidden and decided again each time the segment is laid.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"

namespace tramvolta {

class TerrainInformation final : public platform::BehaviourOf<TerrainInformation> {
 public:
  std::string codeTerrain = "A00";
  float lengthTerrain = 5.0f;
  std::vector<std::string> listTerrainRan;  // codes that may replace this segment
  int percentRan = 0;                       // chance that a replacement is tried
  bool supportMenu = true;                  // may begin a resumed game
  platform::ObjectHandle objectTwoSide;     // side decoration, hidden at the lowest effects
  platform::ObjectHandle containDisplays;   // children: display elements
  platform::ObjectHandle containInsteads;   // children: alternative elements
  platform::ObjectHandle coinDisplays;      // children: coin groups of display elements
  platform::ObjectHandle coinInsteads;      // children: coin groups of alternative elements
  std::vector<platform::ObjectHandle> listObjectChilds;

  // Collected once by GetStart.
  std::vector<platform::ObjectHandle> listDisplays;
  std::vector<platform::ObjectHandle> listInsteads;
  std::vector<platform::Vector3> listOriginPointDisplays;
  std::vector<platform::Vector3> listOriginPointInsteads;

  // A reset spread over frames.
  int runReset = 0;
  int typeReset = 0;  // 0: alternatives, 1: displays
  bool startReset = false;
  int handelPerTime = 10;  // elements handled per frame

  static void DeclareFields(platform::FieldsOf<TerrainInformation>& f);
  static void DeclareRoutines(platform::RoutinesOf<TerrainInformation>& r);

  // Collects the display and alternative elements and their places; once per instance.
  void GetStart();
  // Prepares the contents for a new laying: at once, or over the next frames when safe.
  void Restart(bool handleSafe);

  void OnFrame() override;

 private:
  void ResetAlternative(std::size_t index);
  void ResetDisplay(std::size_t index);
};

// Runs the start routine of a display element: its obstacle's, else its item's.
void StartTrackElement(platform::SceneObject& element);

}  // namespace tramvolta
