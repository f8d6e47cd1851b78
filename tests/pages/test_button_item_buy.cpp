// The in-run item button: its lock follows the registry's hoverbike flag.
#include "pages/button_item_buy.h"

#include "platform/ui/image.h"
#include "state/state_test.h"

namespace tramvolta {
namespace {

class ButtonItemBuyTest : public test_support::StateTest {
 protected:
  // A HUD button as the main page makes it: a code, and a lock image with parts under it.
  platform::SceneObject& ItemButton(const char* code) {
    platform::SceneObject& button = world.CreateObject(code, &container);
    Dress(button, code);
    return button;
  }
  void Dress(platform::SceneObject& button, const char* code) {
    button.AddBehaviour<ButtonItemBuy>().codeItem = code;
    platform::SceneObject& lock = world.CreateObject("IconLock", &button);
    lock.AddBehaviour<platform::Image>();
    world.CreateObject("Chain", &lock);
  }
  // Whether the button shows its lock; the image and its parts always agree.
  static bool LockShown(const platform::SceneObject& button) {
    platform::SceneObject* lock = button.FindChild("IconLock");
    bool image = lock->GetBehaviour<platform::Image>()->Enabled();
    bool part = lock->FindChild("Chain")->ActiveSelf();
    EXPECT_EQ(image, part) << button.Name();
    return image;
  }
  void Frame() { world.Frame(1.0f / 60.0f); }

  platform::SceneObject& container = world.CreateObject("containButtonBuy");
};

TEST_F(ButtonItemBuyTest, AHeadStartButtonShowsItsLockWhileTheHoverbikeIsForbidden) {
  platform::SceneObject& headStart = ItemButton(ButtonItemBuy::kHeadStart);
  platform::SceneObject& booster = ItemButton(ButtonItemBuy::kScoreBooster);
  Frame();

  // Already allowed: nothing changes, so the lock keeps whatever it showed.
  ASSERT_TRUE(Modules::allowUseHoverbike);
  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_TRUE(LockShown(headStart));

  Modules::SetAllowHoverbike(false);
  Frame();
  EXPECT_TRUE(LockShown(headStart));
  EXPECT_TRUE(LockShown(booster));

  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_FALSE(LockShown(headStart));
  EXPECT_TRUE(LockShown(booster));  // not a head start: left as it was

  // Two changes between frames end where the second one leaves the flag.
  Modules::SetAllowHoverbike(false);
  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_FALSE(LockShown(headStart));
}

TEST_F(ButtonItemBuyTest, AHiddenButtonCatchesUpWhenItIsShownAgain) {
  platform::SceneObject& headStart = ItemButton(ButtonItemBuy::kHeadStart);
  Modules::SetAllowHoverbike(false);
  Frame();
  ASSERT_TRUE(LockShown(headStart));

  container.SetActive(false);
  Modules::SetAllowHoverbike(true);
  Frame();
  container.SetActive(true);
  EXPECT_FALSE(LockShown(headStart));  // before any frame draws it
}

TEST_F(ButtonItemBuyTest, AButtonAnswersOnlyTheChangesMadeAfterIt) {
  platform::SceneObject& original = world.CreateTemplate(ButtonItemBuy::kHeadStart);
  Dress(original, ButtonItemBuy::kHeadStart);
  Modules::SetAllowHoverbike(false);
  Modules::SetAllowHoverbike(true);
  platform::SceneObject& copy = world.Instantiate(original, &container);
  platform::SceneObject& made = ItemButton(ButtonItemBuy::kHeadStart);
  Frame();
  EXPECT_TRUE(LockShown(copy));  // as the page made it
  EXPECT_TRUE(LockShown(made));

  Modules::SetAllowHoverbike(false);
  Modules::SetAllowHoverbike(true);
  Frame();
  EXPECT_FALSE(LockShown(copy));
  EXPECT_FALSE(LockShown(made));
}

}  // namespace
}  // namespace tramvolta
