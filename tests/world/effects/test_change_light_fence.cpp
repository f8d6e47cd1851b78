// The fence light's cycle: green first, yellow once when it has one, then green and red in
// turn, each after a random time within timeChange.
#include "world/effects/change_light_fence.h"

#include <memory>
#include <string>
#include <vector>

#include "effects_test.h"

namespace tramvolta {
namespace {

// Runs a fence light in ten frames a second and records which material its renderer shows. The
// fixture gives the fence three named materials and starts the mesh on red, so the first recorded
// change is green. Changes() drives the clock and returns the names in order; the tests compare
// that list, or the times beside it, with the fence's settings. Those settings must be in place
// before the first call, because time moves only inside Changes().
class ChangeLightFenceTest : public test_support::EffectsTest {
 protected:
  ChangeLightFenceTest() {
    fence.lightRed = red;
    fence.lightGreen = green;
    mesh.material = red;
  }
  static platform::MaterialRef Light(const char* name) {
    return std::make_shared<platform::Material>(platform::Shader::unlit, name);
  }
  // The lights shown over `seconds`, one name per change, with the time of each change.
  std::vector<std::string> Changes(float seconds, std::vector<double>* times = nullptr) {
    std::vector<std::string> shown;
    // Materials are compared by pointer, so the red shown at the start is not recorded, and a
    // second call begins from whatever the last one left on the mesh.
    const platform::Material* last = mesh.material.get();
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      world.Frame(0.1f);
      if (mesh.material.get() != last) {
        last = mesh.material.get();
        shown.push_back(last->name);
        if (times != nullptr) times->push_back(world.GetTime().time);
      }
    }
    return shown;
  }

  platform::MaterialRef red = Light("red");
  platform::MaterialRef green = Light("green");
  platform::MaterialRef yellow = Light("yellow");
  platform::SceneObject& object = world.CreateObject("FenceLight");
  platform::MeshRenderer& mesh = object.AddBehaviour<platform::MeshRenderer>();
  ChangeLightFence& fence = object.AddBehaviour<ChangeLightFence>();
};

TEST_F(ChangeLightFenceTest, WithoutYellowTheLightAlternatesGreenAndRed) {
  fence.timeChange = {1, 1};
  // With both ends of the range at 1 the wait is not random: changes fall near 1, 2, 3, 4 and 5
  // seconds. The spare half second keeps frame rounding from losing the fifth or adding a sixth.
  EXPECT_EQ(Changes(5.5f), (std::vector<std::string>{"green", "red", "green", "red", "green"}));
}

TEST_F(ChangeLightFenceTest, YellowComesOnceBetweenTheFirstGreenAndRed) {
  fence.lightYellow = yellow;
  fence.timeChange = {1, 1};
  EXPECT_EQ(Changes(7.5f),
            (std::vector<std::string>{"green", "yellow", "red", "green", "red", "green", "red"}));
  // The flag stays set after yellow has gone, four changes later.
  EXPECT_TRUE(fence.lightYellowNow);
}

TEST_F(ChangeLightFenceTest, EachChangeComesWithinTheTimeRange) {
  std::vector<double> times;
  const std::vector<std::string> shown = Changes(60, &times);
  ASSERT_GE(shown.size(), 6u);
  double previous = 0;
  for (double t : times) {
    // A change is only seen at the end of a 0.1 second frame, so a gap may differ from the 5 to 10
    // second default by one frame; 1e-6 absorbs rounding.
    EXPECT_GE(t - previous, 5 - 0.1 - 1e-6);
    EXPECT_LE(t - previous, 10 + 0.1 + 1e-6);
    previous = t;
  }
}

}  // namespace
}  // namespace tramvolta
