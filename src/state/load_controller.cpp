// The loading sequence, step by step on delayed calls.
#include "state/load_controller.h"

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "state/modules.h"
#include "world/create_pool_terrains.h"

namespace tramvolta {

namespace {

// The pool's object and everything under it stay when the main scene replaces this one.
void KeepAcrossScenes(const platform::ObjectHandle& handle) {
  platform::SceneObject* object = handle.Get();
  if (object == nullptr) return;
  while (object->Parent() != nullptr)
    object = object->Parent();
  object->SetPersistent(true);
}

// The fill clamped to 0..1 first, so a bar never takes a colour beyond its two ends.
platform::Colour Blend(const platform::Colour& from, const platform::Colour& to, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

CreatePoolTerrains* Builder(const platform::ObjectHandle& pool) {
  platform::SceneObject* object = pool.Get();
  return object != nullptr ? object->GetBehaviour<CreatePoolTerrains>() : nullptr;
}

}  // namespace

void LoadController::CallStart() {
  Modules::poolTerrains = poolTerrains;
  Modules::poolOthers = poolOthers;
  KeepAcrossScenes(poolTerrains);
  KeepAcrossScenes(poolOthers);
  Invoke("CallRun", kWaitBeforeBuild);
}

void LoadController::CallRun() {
  if (CreatePoolTerrains* builder = Builder(poolTerrains)) {
    builder->CallStart();
  } else {
    // Without a builder there is nothing to wait for: the bar fills at once.
    platform::Log::Warning("the loading scene has no track pool builder");
  }
  Invoke("CheckProgress", kPollPeriod);
}

void LoadController::CheckProgress() {
  CreatePoolTerrains* builder = Builder(poolTerrains);
  const float fill = builder != nullptr ? builder->GetPercent() : 1;
  if (platform::Image* bar = imgProgress.Get()) {
    bar->fillAmount = fill;
    bar->colour = Blend(colorStart, colorEnd, fill);
  }
  if (fill >= 1) {
    if (builder != nullptr) {
      platform::Log::Debug("track pool built: " + std::to_string(builder->totalObject) +
                           " segments");
    }
    if (platform::SceneObject* panel = effectPanel.Get()) {
      panel->SetActive(true);
      if (auto* animator = panel->GetBehaviour<platform::Animator>())
        animator->SetTrigger("TriClose");
    }
    Invoke("NextScene", kCloseTime);
  } else {
    Invoke("CheckProgress", kPollPeriod);
  }
}

void LoadController::NextScene() {
  CancelInvoke();
  GetWorld().LoadScene(nameSceneLoad);
}

}  // namespace tramvolta
