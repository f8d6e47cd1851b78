// The small page switches: hide once a picture came, hide on call, the track pool shown
// with its page, and a panel that opens, is removed after its time, and closes on call.
#include "world/effects/small_switches.h"

#include <memory>

#include "effects_test.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"

namespace tramvolta {
namespace {

class SmallSwitchesTest : public test_support::EffectsTest {};

TEST_F(SmallSwitchesTest, AutoDisableMeHidesItsObjectOnceTheImageHasAPicture) {
  platform::SceneObject& spinner = world.CreateObject("Loading");
  platform::Image& picture = world.CreateObject("Avatar").AddBehaviour<platform::Image>();
  // The image reference is set before the first step, so the spinner already knows which picture
  // to wait for when it starts running.
  spinner.AddBehaviour<AutoDisableMe>().imageCheck =
      platform::BehaviourRef<platform::Image>(picture);
  // Several steps pass with the sprite still null, which shows that an Image without a picture is
  // not enough to hide the spinner.
  Steps(3);
  EXPECT_TRUE(spinner.ActiveSelf());
  picture.sprite = std::make_shared<platform::Sprite>();
  Steps(1);
  EXPECT_FALSE(spinner.ActiveSelf());
}

TEST_F(SmallSwitchesTest, DisableObjectsHidesItsObject) {
  platform::SceneObject& object = world.CreateObject("Hint");
  object.AddBehaviour<DisableMe>();
  // The method is called by its message name, so this fails when nothing on the object answers to
  // that name, not only when hiding fails.
  EXPECT_TRUE(object.SendMessage("DisableObjects"));
  EXPECT_FALSE(object.ActiveSelf());
}

TEST_F(SmallSwitchesTest, TheTrackPoolIsShownExactlyWhileThePageIs) {
  platform::SceneObject& pool = world.CreateObject("PoolTerrains");
  // The pool starts hidden, so finding it shown after the first step can only come from the page's
  // own start.
  pool.SetActive(false);
  Modules::poolTerrains = pool.Handle();
  platform::SceneObject& page = world.CreateObject("containMainGame");
  page.AddBehaviour<CheckActiveMain>();
  Steps(1);
  EXPECT_TRUE(pool.ActiveSelf());
  page.SetActive(false);
  // No step runs between the switch and the check: the pool has to follow within SetActive itself,
  // not on the next frame.
  EXPECT_FALSE(pool.ActiveSelf());
  page.SetActive(true);
  EXPECT_TRUE(pool.ActiveSelf());
  // Without a pool there is nothing to switch.
  Modules::poolTerrains = {};
  page.SetActive(false);
  EXPECT_TRUE(pool.ActiveSelf());
}

class RunEffectPanelTest : public test_support::EffectsTest {
 protected:
  // The members below are already built when this body runs, so the animator can take its
  // controller here. The lone state is given no transitions, so none can use up a trigger before a
  // test reads it.
  RunEffectPanelTest() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->triggers = {RunEffectPanel::kTriggerOpen, RunEffectPanel::kTriggerClose};
    controller->layers.push_back({});
    controller->layers[0].states.push_back({});
    controller->layers[0].states[0].name = "Idle";
    animator.controller = controller;
  }

  // Order matters: members are initialised from top to bottom, and the animator and the effect are
  // both added to the panel.
  platform::SceneObject& panel = world.CreateObject("PanelLoading");
  platform::Animator& animator = panel.AddBehaviour<platform::Animator>();
  RunEffectPanel& effect = panel.AddBehaviour<RunEffectPanel>();
};

TEST_F(RunEffectPanelTest, APanelThatStartsOpenOpensAndIsRemovedAfterItsTime) {
  Steps(1);
  EXPECT_TRUE(animator.IsTriggerSet(RunEffectPanel::kTriggerOpen));
  // The removal is checked through a handle, because a reference to the panel must not be used
  // once the object is gone.
  platform::ObjectHandle handle = panel.Handle();
  Seconds(1.0f);
  EXPECT_NE(handle.Get(), nullptr);
  Seconds(0.2f);
  EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(RunEffectPanelTest, APanelThatStartsClosedStaysUntilItIsClosed) {
  // This has to be set before the first step, as the panel otherwise opens by default, which the
  // test above relies on.
  effect.startOpen = false;
  Seconds(3);
  EXPECT_FALSE(animator.IsTriggerSet(RunEffectPanel::kTriggerOpen));
  EXPECT_FALSE(panel.IsDestroyPending());
  effect.CallClose();
  EXPECT_TRUE(animator.IsTriggerSet(RunEffectPanel::kTriggerClose));
}

}  // namespace
}  // namespace tramvolta
