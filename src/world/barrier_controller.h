// Obstacles: BarrierController decides each laying whether an obstacle is shown or gives way
// to an alternative, drives an oncoming one once it is near and sounds its horn (with its
// lights) when the hero is in its lane; BarrierInformation tells the hero's collision logic
// what kind of obstacle it hit.
#pragma once

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "state/modules_fields.h"

namespace tramvolta {

// The kind of hit an obstacle causes.
enum class TypeBarrier : std::int32_t {
  normal = 0,
  alwaysFall = 1,  // always head-on
  neverFall = 2,   // one to stand on
  slowSpeed = 3,   // slows the hero down instead of a crash
};

// The crash sequence the hero plays when an obstacle stops it.
enum class TypeFalling : std::int32_t {
  front = 0,
  back = 1,
  backScene = 2,
  policeCatch = 3,
};

class BarrierController final : public platform::BehaviourOf<BarrierController> {
 public:
  float lengthBarrier = 0;  // along z, centred on the origin
  int percentShow = 100;
  // Along z per physics step per unit of game speed, once near; below 0 it comes towards
  // the hero (an oncoming train), 0 stands still.
  float speedMove = 0;
  platform::ObjectHandle objectOther;
  float farMoreHide = 0;              // extra distance behind the hero before hiding
  platform::ObjectHandle listLights;  // switched on with the horn
  ClipRef audioHorn;
  int percentPlay = 100;
  float distancePlay = 70.0f;  // z at or below which the horn test happens
  bool statusPlay = false;     // the horn test is done for this laying
  bool startNow = false;       // live

  static void DeclareFields(platform::FieldsOf<BarrierController>& f);
  static void DeclareRoutines(platform::RoutinesOf<BarrierController>& r);

  void OnFixedStep() override;

  // Decides whether the obstacle is shown, and starts it.
  void CallStart();
  void ResetBarrier();

 private:
  void Hide();
  void SetLights(bool on);
};

class BarrierInformation final : public platform::BehaviourOf<BarrierInformation> {
 public:
  bool supportSkis = false;
  TypeBarrier typeBarrier = TypeBarrier::normal;
  TypeFalling typeFalling = TypeFalling::back;
  bool isWallLeft = false;
  bool isWallRight = false;
  bool neverDestroy = false;             // stays when obstacles around the hero are cleared
  platform::ObjectHandle parentBarrier;  // what a clearing removes; its own object by default

  static void DeclareFields(platform::FieldsOf<BarrierInformation>& f);

  void OnStart() override;
};

}  // namespace tramvolta
