// A fixed-size pool of copies of one template: built a few copies per physics step (so that a
// loading bar can show its progress), kept inactive under the pool's object, and lent out by
// activation. Copies are never destroyed while the pool lives, so nothing is made or freed
// during play.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

namespace tramvolta::platform {

class Pool final : public BehaviourOf<Pool> {
 public:
  // How many copies the pool holds, and how many it makes per physics step.
  int count = 0;
  int perStep = 1;
  // What is copied: a template, or any object of the scene.
  ObjectHandle templateObject;

  Pool() = default;
  // A copy takes the settings; it builds copies of its own.
  Pool(const Pool& other)
      : BehaviourOf(other),
        count(other.count),
        perStep(other.perStep),
        templateObject(other.templateObject) {}

  static void DeclareFields(FieldsOf<Pool>& f) {
    f.Add("count", &Pool::count).Add("perStep", &Pool::perStep);
    f.Add("templateObject", &Pool::templateObject);
  }

  void OnFixedStep() override;

  // The share of the copies made so far, 0 to 1.
  float Progress() const;
  bool IsBuilt() const { return built_; }
  // Activates a copy that is not out and returns it; null when every copy is out (or none is
  // built yet), said once in the log until one comes back or more are built.
  SceneObject* Take();
  // Deactivates a copy and puts it back under the pool's object. A copy of another pool, or
  // one that is not out, is left alone with a warning.
  void Return(SceneObject& instance);
  // Copies built, and copies out now.
  std::size_t BuiltCount() const { return instances_.size(); }
  std::size_t TakenCount() const;
  // The copies, in the order they were made.
  const std::vector<ObjectHandle>& Instances() const { return instances_; }

 private:
  void BuildSome();
  int Target() const { return count > 0 ? count : 0; }

  std::vector<ObjectHandle> instances_;
  std::vector<bool> taken_;
  bool built_ = false;
  bool toldEmpty_ = false;
};

}  // namespace tramvolta::platform
