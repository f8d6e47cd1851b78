// Building the pool over physics steps, and lending its copies out by activation.
#include "platform/core/pool.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace tramvolta::platform {

void Pool::OnFixedStep() {
  if (!built_) BuildSome();
}

void Pool::BuildSome() {
  const SceneObject* original = templateObject.Get();
  if (original == nullptr && Target() > 0) {
    // Done with nothing, so that a loading screen waiting on the pool moves on.
    Log::Error("pool \"" + Object().Name() + "\" has no template to copy; it stays empty");
    built_ = true;
    return;
  }
  int make = std::max(perStep, 1);
  while (make-- > 0 && static_cast<int>(instances_.size()) < Target()) {
    SceneObject& copy = GetWorld().Instantiate(*original, &Object());
    // The copy's creation hooks have run (it came to life under an active pool); it waits
    // switched off until it is taken.
    copy.SetActive(false);
    instances_.push_back(copy.Handle());
    taken_.push_back(false);
    toldEmpty_ = false;
  }
  built_ = static_cast<int>(instances_.size()) >= Target();
}

float Pool::Progress() const {
  if (built_ || Target() == 0) return 1.0f;
  return static_cast<float>(instances_.size()) / static_cast<float>(Target());
}

std::size_t Pool::TakenCount() const {
  return static_cast<std::size_t>(std::count(taken_.begin(), taken_.end(), true));
}

SceneObject* Pool::Take() {
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    SceneObject* instance = instances_[i].Get();
    if (taken_[i] || instance == nullptr) continue;
    taken_[i] = true;
    instance->SetActive(true);
    return instance;
  }
  if (!toldEmpty_) {
    toldEmpty_ = true;
    Log::Warning("pool \"" + Object().Name() + "\" has no copy left to take (" +
                 std::to_string(TakenCount()) + " out, " + std::to_string(instances_.size()) +
                 " of " + std::to_string(Target()) + " built)");
  }
  return nullptr;
}

void Pool::Return(SceneObject& instance) {
  auto at = std::find(instances_.begin(), instances_.end(), instance.Handle());
  if (at == instances_.end()) {
    Log::Warning("\"" + instance.Name() + "\" does not belong to pool \"" + Object().Name() +
                 "\"; it was not taken back");
    return;
  }
  std::size_t index = static_cast<std::size_t>(at - instances_.begin());
  if (!taken_[index]) {
    Log::Warning("\"" + instance.Name() + "\" is not out of pool \"" + Object().Name() + "\"");
    return;
  }
  taken_[index] = false;
  toldEmpty_ = false;
  instance.SetActive(false);
  if (instance.Parent() != &Object()) instance.SetParent(&Object(), false);
}

}  // namespace tramvolta::platform
