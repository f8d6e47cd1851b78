// The button look: pressable flag and colours switch together; missing parts are skipped.
#include "world/effects/button_status.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/button.h"

namespace tramvolta {
namespace {

using platform::Colour;

const Colour kOnBack{0, 1, 0, 1};
const Colour kOffBack{0.5f, 0.5f, 0.5f, 1};
const Colour kOnText{1, 1, 1, 1};
const Colour kOffText{0.2f, 0.2f, 0.2f, 0.5f};
// Differs from the four colours above, so a part that was coloured by mistake shows up.
const Colour kUntouched{0.1f, 0.2f, 0.3f, 0.4f};

class ButtonStatusTest : public ::testing::Test {
 protected:
  // Adds the component under test to the button's own object. The background is always linked,
  // while text and icon are linked only on request; an unlinked part still exists in the scene, so
  // a test can check that it was left alone.
  ButtonStatus& Dressed(bool withText, bool withIcon) {
    ButtonStatus& status = root.AddBehaviour<ButtonStatus>();
    status.enableColorBackground = kOnBack;
    status.disableColorBackground = kOffBack;
    status.enableColorText = kOnText;
    status.disableColorText = kOffText;
    status.myBackground = platform::BehaviourRef<platform::Image>(background);
    if (withText) status.myText = platform::BehaviourRef<platform::Text>(text);
    if (withIcon) status.myIcon = platform::BehaviourRef<platform::Image>(icon);
    return status;
  }

  // The world comes first because the members below are initialised from it in declaration order.
  platform::World world;
  platform::SceneObject& root = world.CreateObject("ButtonPlay");
  platform::Button& button = root.AddBehaviour<platform::Button>();
  platform::Image& background = root.AddBehaviour<platform::Image>();
  platform::Text& text = world.CreateObject("Label", &root).AddBehaviour<platform::Text>();
  platform::Image& icon = world.CreateObject("Icon", &root).AddBehaviour<platform::Image>();
};

TEST_F(ButtonStatusTest, DisableAndEnableSwitchThePressableFlagAndEveryColour) {
  ButtonStatus& status = Dressed(true, true);
  status.Disable();
  EXPECT_FALSE(button.interactable);
  // Click reports whether the press was accepted, so the flag is checked by its effect as well as
  // its value.
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(background.colour, kOffBack);
  EXPECT_EQ(text.colour, kOffText);
  // The icon has no colours of its own: it takes the text's pair, here and after Enable.
  EXPECT_EQ(icon.colour, kOffText);

  status.Enable();
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(background.colour, kOnBack);
  EXPECT_EQ(text.colour, kOnText);
  EXPECT_EQ(icon.colour, kOnText);
}

TEST_F(ButtonStatusTest, WithoutTextOrIconOnlyTheBackgroundIsColoured) {
  // Both parts get the marker colour before Disable runs, so the last two checks fail if it
  // reaches a part that was not linked.
  text.colour = kUntouched;
  icon.colour = kUntouched;
  ButtonStatus& status = Dressed(false, false);
  status.Disable();
  EXPECT_FALSE(button.interactable);
  EXPECT_EQ(background.colour, kOffBack);
  EXPECT_EQ(text.colour, kUntouched);
  EXPECT_EQ(icon.colour, kUntouched);
}

TEST_F(ButtonStatusTest, TheRoutinesAreCallableByName) {
  ButtonStatus& status = Dressed(true, false);
  // Two ways in by name: a message to the object, which finds the routine on one of its
  // components, and a call on the component itself. Each must have the same effect on the button
  // as the direct call.
  EXPECT_TRUE(root.SendMessage("Disable"));
  EXPECT_FALSE(button.interactable);
  EXPECT_TRUE(status.CallRoutine("Enable"));
  EXPECT_TRUE(button.interactable);
}

}  // namespace
}  // namespace tramvolta
