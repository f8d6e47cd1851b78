// The loading caption: the language's word, then 1, 2, 3 and no dots, one change a second
// after the first quarter second; a caption that is gone stops the cycle.
#include "state/text_loading.h"

#include <string>
#include <vector>

#include "localisation/all_languages.h"
#include "state/state_test.h"

namespace tramvolta {
namespace {

class TextLoadingTest : public test_support::StateTest {
 protected:
  TextLoadingTest() { caption.textLoading = platform::BehaviourRef<platform::Text>(label); }

  // The caption after each of `seconds` whole steps of 0.05 s, where it changed.
  std::vector<std::pair<int, std::string>> Changes(float seconds) {
    std::vector<std::pair<int, std::string>> changes;
    std::string last = label.text;
    for (int step = 1; step <= static_cast<int>(seconds / 0.05f + 0.5f); ++step) {
      world.Frame(0.05f);
      if (label.text != last) changes.emplace_back(step * 5, last = label.text);
    }
    return changes;
  }

  platform::SceneObject& object = world.CreateObject("TextLoading");
  platform::Text& label = object.AddBehaviour<platform::Text>();
  TextLoading& caption = object.AddBehaviour<TextLoading>();
};

TEST_F(TextLoadingTest, CountsOneTwoThreeAndNoDotsOnceASecondInTheLanguage) {
  ASSERT_EQ(AllLanguages::Load(std::string(TRAMVOLTA_ASSETS_DIR) + "/languages"), "");
  Modules::indexLanguage = 2;  // French
  caption.numDots = 2;         // a restart begins from no dots
  caption.CallStart();
  // Hundredths of a second and the caption from then on.
  const std::vector<std::pair<int, std::string>> expected = {
      {25, "Chargement."}, {125, "Chargement.."}, {225, "Chargement..."},
      {325, "Chargement"}, {425, "Chargement."},
  };
  EXPECT_EQ(Changes(4.5f), expected);
}

TEST_F(TextLoadingTest, ARestartCancelsThePendingChange) {
  caption.CallStart();
  Changes(0.2f);
  caption.CallStart();  // the first change would have come at 0.25 s
  EXPECT_EQ(Changes(0.2f).size(), 0u);
  EXPECT_EQ(Changes(0.1f).size(), 1u);
}

TEST_F(TextLoadingTest, WithoutItsCaptionTheCycleStops) {
  caption.textLoading = {};
  caption.CallStart();
  Changes(0.3f);
  EXPECT_FALSE(caption.IsInvoking("UpdateText"));
  EXPECT_EQ(caption.numDots, 0);
}

}  // namespace
}  // namespace tramvolta
