// A coin, key, power-up or mission/challenge collectible on the track: decided again each
// time its segment is laid (stays, or gives way to an alternative), spun while shown,
// revealed only near the hero, and let go once it has passed the hero.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/scene_object.h"
#include "state/modules_fields.h"

namespace tramvolta {

// What the magnet hangs on a coin it pulls towards the hero: a pulled coin is no longer
// revealed by the track, the pull shows it.
class MagnetPull : public platform::BehaviourOf<MagnetPull> {
 public:
  // The object the coin is pulled towards.
  virtual platform::ObjectHandle PullTarget() const = 0;

 protected:
  MagnetPull() = default;
  MagnetPull(const MagnetPull&) = default;
};

class ItemInformation final : public platform::BehaviourOf<ItemInformation> {
 public:
  TypeItems typeItem = TypeItems::coin;
  int percentShow = 100;               // chance that the item stays when laid
  platform::ObjectHandle objectOther;  // shown instead when it does not
  platform::ObjectHandle pointFllow;   // where the hero's pick-up aims
  platform::ObjectHandle meshShow;     // the visible model, spinning while shown
  float speedRotate = 50.0f;           // degrees per second about its own vertical axis
  bool heightItem = false;             // floats high: only reachable in flight
  std::string valueText;               // challenge letters: the text this stands for
  int indexText = -1;                  // and its place in the requirement

  bool checkShowItems = false;  // the visible parts wait to be revealed near the hero
  bool startNow = false;        // started and live

  static void DeclareFields(platform::FieldsOf<ItemInformation>& f);
  static void DeclareRoutines(platform::RoutinesOf<ItemInformation>& r);

  void OnCreated() override;
  void OnFixedStep() override;

  // Decides whether the item stays, and starts it.
  void CallStart();
  // Not live any more, its model back to no turn.
  void ResetItem();

 private:
  void Hide();
  void CheckShowItems();
  // Replaces meshShow with a copy of `model` at the item's centre.
  void ShowModel(const platform::SceneObject* model);
};

// Whether the tutorial and the game's state let a track element whose near end is at z
// start: in play always; on the menu, at the start and in the fly-in only beyond the
// take-off stretch, where the hero begins.
bool TrackElementMayStart(float nearZ);

// Starts an alternative that an obstacle or an item gives way to: its obstacle's start, else
// its item's, else each child's item start.
void StartAlternative(platform::SceneObject& other);

}  // namespace tramvolta
