// What the animation tests share: a real world with the animation service provided, a
// behaviour that notes the animation events it receives, and clips written as JSON.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_loader.h"
#include "platform/animation/animation_system.h"
#include "platform/core/world.h"

namespace tramvolta::platform::animation_test {

// Exact in binary, so that frame sums land on key and event times without round-off.
constexpr float kStep = 0.125f;

// Notes each event routine it receives, with its argument when there is one.
class EventNotes final : public BehaviourOf<EventNotes> {
 public:
  static void DeclareRoutines(RoutinesOf<EventNotes>& routines) {
    routines.Add("Mark", &EventNotes::Mark).Add("Hit", &EventNotes::Hit);
  }
  void Mark(std::string what) { notes.push_back(what); }
  void Hit() { notes.push_back("hit"); }

  std::vector<std::string> notes;
};

class AnimationTest : public ::testing::Test {
 protected:
  void Frames(int count, float dt = kStep) {
    for (int i = 0; i < count; ++i)
      world.Frame(dt);
  }

  // The clips and controllers of a JSON text that must load.
  static AnimationLibrary Load(std::string_view json, const AnimationLibrary* known = nullptr) {
    AnimationLoadResult result = ParseAnimationText(json, "test.json", known);
    EXPECT_TRUE(result.Ok()) << result.error;
    return result.library;
  }

  World world;
  AnimationSystem animation{world};
};

}  // namespace tramvolta::platform::animation_test
