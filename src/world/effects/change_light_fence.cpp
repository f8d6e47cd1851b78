// The fence's cycling signal light.
#include "world/effects/change_light_fence.h"

#include "platform/core/random.h"
#include "platform/core/services.h"

namespace tramvolta {

// Steps a signal light through its materials on a self-renewing timer. OnStart schedules the first
// UpdateNewLight, and each UpdateNewLight picks the next material from lightRedNow and
// lightYellowNow, then schedules its successor. With a yellow material the order is red, green,
// yellow, red, green, red, green and so on, as lightYellowNow is not cleared again here.
void ChangeLightFence::DeclareFields(platform::FieldsOf<ChangeLightFence>& f) {
  f.Add("lightRed", &ChangeLightFence::lightRed).Add("lightGreen", &ChangeLightFence::lightGreen);
  f.Add("lightYellow", &ChangeLightFence::lightYellow);
  f.Add("timeChange", &ChangeLightFence::timeChange);
  f.Add("lightRedNow", &ChangeLightFence::lightRedNow);
  f.Add("lightYellowNow", &ChangeLightFence::lightYellowNow);
  f.Add("myMesh", &ChangeLightFence::myMesh);
}

void ChangeLightFence::DeclareRoutines(platform::RoutinesOf<ChangeLightFence>& r) {
  r.Add("UpdateNewLight", &ChangeLightFence::UpdateNewLight);
}

void ChangeLightFence::OnStart() {
  // Only the flag is set, not the material: the mesh is taken to show red already, and the first
  // change is to green.
  lightRedNow = true;
  if (auto* own = Object().GetBehaviour<platform::MeshRenderer>())
    myMesh = platform::BehaviourRef<platform::MeshRenderer>(*own);
  ScheduleNext();
}

void ChangeLightFence::UpdateNewLight() {
  if (lightRedNow) {
    Show(lightGreen);
    lightRedNow = false;
  } else if (lightYellow && !lightYellowNow) {
    // Yellow comes once; afterwards green and red take turns.
    Show(lightYellow);
    lightYellowNow = true;
  } else {
    Show(lightRed);
    lightRedNow = true;
  }
  // Every branch has to reach this call, or the light stops changing.
  ScheduleNext();
}

void ChangeLightFence::Show(const platform::MaterialRef& light) {
  if (platform::MeshRenderer* mesh = myMesh.Get()) mesh->material = light;
}

void ChangeLightFence::ScheduleNext() {
  // The name must match the one registered in DeclareRoutines.
  Invoke("UpdateNewLight", platform::Services::GetRandom().Range(timeChange.x, timeChange.y));
}

}  // namespace tramvolta
