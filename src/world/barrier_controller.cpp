// Starting, moving, hiding and sounding the track's obstacles.
#include "world/barrier_controller.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/core/services.h"
#include "state/modules.h"
#include "world/item_information.h"

namespace tramvolta {

using platform::SceneObject;

// Takes an obstacle through one laying. CallStart either makes it live by setting startNow or
// hides it, and after a failed roll it first starts the alternative. While it is live and the game
// is in play, OnFixedStep moves it, hides it once it is far enough behind and makes the single
// horn test that statusPlay records. ResetBarrier ends the stepping by clearing startNow.
// BarrierInformation takes no part in this: it holds the data that describes a hit.
void BarrierController::DeclareFields(platform::FieldsOf<BarrierController>& f) {
  f.Add("lengthBarrier", &BarrierController::lengthBarrier)
      .Add("percentShow", &BarrierController::percentShow)
      .Add("speedMove", &BarrierController::speedMove)
      .Add("objectOther", &BarrierController::objectOther)
      .Add("farMoreHide", &BarrierController::farMoreHide)
      .Add("listLights", &BarrierController::listLights)
      .Add("audioHorn", &BarrierController::audioHorn)
      .Add("percentPlay", &BarrierController::percentPlay)
      .Add("distancePlay", &BarrierController::distancePlay)
      .Add("statusPlay", &BarrierController::statusPlay)
      .Add("startNow", &BarrierController::startNow);
}

void BarrierController::DeclareRoutines(platform::RoutinesOf<BarrierController>& r) {
  r.Add("CallStart", &BarrierController::CallStart)
      .Add("ResetBarrier", &BarrierController::ResetBarrier);
}

// Only switches the object off; startNow and statusPlay are left as they are.
void BarrierController::Hide() {
  Object().SetActive(false);
}

void BarrierController::SetLights(bool on) {
  if (SceneObject* lights = listLights.Get()) lights->SetActive(on);
}

void BarrierController::CallStart() {
  // The edge facing the hero: an obstacle 10 long centred at z 20 has it at 15.
  const float nearZ = Object().Position().z - 0.5f * lengthBarrier;
  // A refusal here or in the flying test below hides the obstacle without starting the
  // alternative, and draws nothing from the track's random numbers.
  if (!TrackElementMayStart(nearZ)) return Hide();
  // Under a flying hero only the long obstacles (trains) stay.
  if ((Modules::useRocket || Modules::useCable) && lengthBarrier <= 3.0f) return Hide();
  // A percentShow of 30 passes on draws 0 to 29; 0 cannot pass.
  if (platform::Services::GetTrackRandom().Range(0, 100) < percentShow) {
    SetLights(false);
    statusPlay = false;
    startNow = true;
    return;
  }
  if (SceneObject* other = objectOther.Get()) StartAlternative(*other);
  Hide();
}

void BarrierController::ResetBarrier() {
  startNow = false;
}

void BarrierController::OnFixedStep() {
  if (!startNow || Modules::statusGame != StatusGame::play) return;
  SceneObject& self = Object();
  platform::Vector3 position = self.Position();
  const float nearZ = position.z - 0.5f * lengthBarrier;
  // Far obstacles wait in place until their near edge comes within rangeRunObj. With speedMove
  // -0.5 and speedGame 2, each step then brings the obstacle 1 unit closer.
  if (nearZ <= Modules::rangeRunObj && speedMove != 0) {
    position.z += speedMove * Modules::speedGame;
    self.SetPosition(position);
  }
  // Measured with the edge from before this step's move. It amounts to the far edge being
  // rangeHireBack + farMoreHide behind z 0: with length 10, rangeHireBack 20 and no extra, the
  // near edge is at -30 and the far edge at -20.
  if (nearZ <= -lengthBarrier - Modules::rangeHireBack - farMoreHide) return Hide();
  if (statusPlay || position.z > distancePlay) return;
  // One test per laying: a hero who changes into the lane afterwards hears nothing.
  statusPlay = true;
  const SceneObject* hero = Modules::mainCharacter.Get();
  if (hero == nullptr) return;
  const platform::Vector3 at = hero->Position();
  // The hero must be less than 7 away in height and less than 5 sideways, measured between the two
  // origins.
  if (std::fabs(at.y - position.y) >= 7.0f || std::fabs(at.x - position.x) >= 5.0f) return;
  // A failed roll leaves both horn and lights off; an obstacle without a clip still gets its
  // lights.
  if (platform::Services::GetTrackRandom().Range(0, 100) >= percentPlay) return;
  if (audioHorn) Modules::PlayAudioClipFree(audioHorn, false);
  SetLights(true);
}

void BarrierInformation::DeclareFields(platform::FieldsOf<BarrierInformation>& f) {
  f.Add("supportSkis", &BarrierInformation::supportSkis);
  f.Add("typeBarrier", &BarrierInformation::typeBarrier,
        platform::EnumNames<TypeBarrier>{{"normal", TypeBarrier::normal},
                                         {"alwaysFall", TypeBarrier::alwaysFall},
                                         {"neverFall", TypeBarrier::neverFall},
                                         {"slowSpeed", TypeBarrier::slowSpeed}});
  f.Add("typeFalling", &BarrierInformation::typeFalling,
        platform::EnumNames<TypeFalling>{{"front", TypeFalling::front},
                                         {"back", TypeFalling::back},
                                         {"backScene", TypeFalling::backScene},
                                         {"policeCatch", TypeFalling::policeCatch}});
  f.Add("isWallLeft", &BarrierInformation::isWallLeft)
      .Add("isWallRight", &BarrierInformation::isWallRight)
      .Add("neverDestroy", &BarrierInformation::neverDestroy)
      .Add("parentBarrier", &BarrierInformation::parentBarrier);
}

void BarrierInformation::OnStart() {
  // A parent already set is kept, so a part can name a larger object to be removed in its place.
  if (!parentBarrier) parentBarrier = Object().Handle();
}

}  // namespace tramvolta
