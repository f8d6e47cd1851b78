// Power-up models on the hero's bones, the floating "+N" labels, layers and the share-video
// buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/item_add_hero.h"
#include "state/modules.h"
#include "state_test.h"
#include "world/effects/button_status.h"

namespace tramvolta {
namespace {

using platform::SceneObject;
using platform::Vector3;

// Allows 1e-4 on each axis, since world positions are sums of float offsets along the parent
// chain. All three axes are checked even if one fails.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Builds a hero with a short chain of bones and a magnet template whose set-up entries say, for
// each body code, which bone to hang from and with what position, angles and scale. The Spine ends
// up at (5, 0 + 1 + 1.5, -0.2) = (5, 2.5, -0.2) in the world.
class PowerUpModels : public test_support::StateTest {
 protected:
  PowerUpModels() {
    hero = &world.CreateObject("Hero");
    hero->SetPosition({5, 0, 0});
    SceneObject& hips = world.CreateObject("Hips", hero);
    hips.SetLocalPosition({0, 1, 0});
    back = &world.CreateObject("Spine", &hips);
    back->SetLocalPosition({0, 1.5f, -0.2f});
    magnet = &world.CreateTemplate("MagnetModel");
    // The second N01 entry, on another bone and with scale 9, shows up in the results if the
    // search doesn't stop at the first match. The N02 entry names a bone that the hero lacks.
    magnet->AddBehaviour<ItemAddHero>().setupItem = {
        SetupItemBody("N01", "Spine", {0, 0.5f, -0.4f}, {0, 90, 0}, {2, 1, 3}),
        SetupItemBody("N02", "NoSuchBone", {}, {}, {1, 1, 1}),
        SetupItemBody("N01", "Hips", {}, {}, {9, 9, 9}),
    };
  }

  SceneObject* hero = nullptr;
  SceneObject* back = nullptr;
  SceneObject* magnet = nullptr;
};

// The entry's offset is local to the bone: the Spine at (5, 2.5, -0.2) plus (0, 0.5, -0.4) gives
// (5, 3, -0.6). With the last argument false the entry's scale of (2, 1, 3) is ignored and the
// copy stays at 1.
TEST_F(PowerUpModels, TheModelHangsFromTheBoneOfItsBodysFirstEntry) {
  SceneObject* copy = Modules::SetModelUseItem(hero, "N01", magnet, "Magnet", false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Magnet");
  EXPECT_EQ(copy->Parent(), back);
  ExpectNear(copy->LocalPosition(), {0, 0.5f, -0.4f});
  ExpectNear(copy->LocalEulerAngles(), {0, 90, 0});
  ExpectNear(copy->Position(), {5, 3, -0.6f});
  ExpectNear(copy->LocalScale(), {1, 1, 1});
  EXPECT_TRUE(copy->ActiveInHierarchy());
}

// The three factors differ, so a swapped axis or one uniform scale would fail, and a 9 would mean
// the later N01 entry was used.
TEST_F(PowerUpModels, AutoScaleMultipliesAxisByAxis) {
  SceneObject* copy = Modules::SetModelUseItem(hero, "N01", magnet, "Magnet", true);
  ASSERT_NE(copy, nullptr);
  ExpectNear(copy->LocalScale(), {2, 1, 3});
}

// A null result isn't enough: the hero must also have no child called Magnet, so a copy made
// before the bone lookup fails may not be left on it. The last two calls cover a template without
// ItemAddHero and a null hero.
TEST_F(PowerUpModels, NoEntryOrNoBoneAttachesNothing) {
  struct Case {
    const char* codeBody;
    const char* why;
  };
  for (const Case& c :
       {Case{"N07", "no entry for the body"}, Case{"n01", "the body code differs in case"},
        Case{"N02", "the entry's bone is not on the hero"}}) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(Modules::SetModelUseItem(hero, c.codeBody, magnet, "Magnet", true), nullptr);
    EXPECT_EQ(Modules::GetChildObject(hero, "Magnet"), nullptr);
  }
  SceneObject& plain = world.CreateTemplate("NoSetUp");
  EXPECT_EQ(Modules::SetModelUseItem(hero, "N01", &plain, "Magnet", true), nullptr);
  EXPECT_EQ(Modules::SetModelUseItem(nullptr, "N01", magnet, "Magnet", true), nullptr);
}

// Two models may share a name, and both calls act on the one attached first. Hiding only switches
// it off and leaves it on the hero, and the later removal still takes it, so the search must
// include inactive objects.
TEST_F(PowerUpModels, RemoveTakesTheFirstOfTheNameAndHideReturnsIt) {
  SceneObject* first = Modules::SetModelUseItem(hero, "N01", magnet, "Skis", false);
  SceneObject* second = Modules::SetModelUseItem(hero, "N01", magnet, "Skis", false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  EXPECT_EQ(Modules::HideModelUseItem(hero, "Skis"), first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_TRUE(second->ActiveSelf());
  EXPECT_EQ(Modules::HideModelUseItem(hero, "Rocket"), nullptr);

  // Handles are taken while both objects exist, because the raw pointer to a destroyed object
  // can't be used after the frame. A handle turns false once its object is gone.
  platform::ObjectHandle firstHandle = first->Handle(), secondHandle = second->Handle();
  Modules::RemoveModelUseItem(hero, "Skis");
  Modules::RemoveModelUseItem(hero, "Parasol");  // not there: nothing happens
  world.Frame(0.02f);
  EXPECT_FALSE(firstHandle);
  EXPECT_TRUE(secondHandle);
}

// A removed model lasts until the frame runs, so for a while old and new share the name under the
// same bone. If the second removal picked the old one again, the new model would outlive the frame
// and its handle would still be true.
TEST_F(PowerUpModels, AModelRemovedAndAttachedAgainInOneFrameKeepsTheNewOne) {
  SceneObject* old = Modules::SetModelUseItem(hero, "N01", magnet, "Magnet", false);
  Modules::RemoveModelUseItem(hero, "Magnet");
  SceneObject* fresh = Modules::SetModelUseItem(hero, "N01", magnet, "Magnet", false);
  // A second removal in the same frame takes the new model, not the one already going.
  Modules::RemoveModelUseItem(hero, "Magnet");
  platform::ObjectHandle oldHandle = old->Handle(), freshHandle = fresh->Handle();
  world.Frame(0.02f);
  EXPECT_FALSE(oldHandle);
  EXPECT_FALSE(freshHandle);
}

class Presentation : public test_support::StateTest {};

// The template's own position of (7, 7, 7) must give way to the one passed in, which is local to
// the parent: (100, 200, 0) plus (10, -20, 0) is (110, 180, 0). The number replaces the template's
// "+0" with a plus sign in front.
TEST_F(Presentation, TheAddPointLabelShowsItsNumberWhereAskedAndGoes) {
  SceneObject& effect = world.CreateTemplate("PanelEffectAddPoint");
  effect.SetLocalPosition({7, 7, 7});
  world.CreateObject("TextXPoint", &effect).AddBehaviour<platform::Text>().text = "+0";
  Modules::panelEffectAddPoint = effect.Handle();
  SceneObject& parent = world.CreateObject("containEffectAddPoint");
  parent.SetPosition({100, 200, 0});

  Modules::ShowPanelEffectAddPoint(25, {10, -20, 0}, &parent, 1.0f);
  ASSERT_EQ(parent.ChildCount(), 1u);
  SceneObject* label = parent.Child(0);
  ExpectNear(label->LocalPosition(), {10, -20, 0});
  ExpectNear(label->Position(), {110, 180, 0});
  EXPECT_EQ(label->FindChild("TextXPoint")->GetBehaviour<platform::Text>()->text, "+25");

  // The label lasts the 1.0 s passed above. After 45 frames of 0.02 s, 0.9 s have gone by and it
  // must still exist; ten more make 1.1 s and it must be gone. The handle is used because the
  // label pointer is no longer valid by then.
  platform::ObjectHandle handle = label->Handle();
  for (int i = 0; i < 45; ++i)
    world.Frame(0.02f);
  EXPECT_TRUE(handle) << "gone before its time";
  for (int i = 0; i < 10; ++i)
    world.Frame(0.02f);
  EXPECT_FALSE(handle) << "still there after its time";
}

// The hand is a grandchild of the model, so the second case needs the whole tree to be walked, not
// just the direct children. Without the flag both arm and hand stay on layer 0.
TEST_F(Presentation, SetLayerChangesTheChildrenOnlyWhenAsked) {
  world.DefineLayer(10, "ZNV-Hero");
  struct Case {
    bool includeChildren;
    int childLayer;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 10}}) {
    SCOPED_TRACE(c.includeChildren);
    SceneObject& model = world.CreateObject("Model");
    SceneObject& arm = world.CreateObject("Arm", &model);
    SceneObject& hand = world.CreateObject("Hand", &arm);
    Modules::SetLayer(&model, "ZNV-Hero", c.includeChildren);
    EXPECT_EQ(model.Layer(), 10);
    EXPECT_EQ(arm.Layer(), c.childLayer);
    EXPECT_EQ(hand.Layer(), c.childLayer);
  }
}

// Starts on layer 3 rather than the default 0, so that a failed name lookup falling back to 0
// would be noticed.
TEST_F(Presentation, AnUnknownLayerChangesNothing) {
  SceneObject& model = world.CreateObject("Model");
  model.SetLayer(3);
  Modules::SetLayer(&model, "NoSuchLayer", true);
  EXPECT_EQ(model.Layer(), 3);
}

// Disabling has two effects to check: the button stops taking presses, and its image takes the
// disabled colour by way of ButtonStatus. The image is on the same object, so the button's own
// handle serves for myBackground.
TEST_F(Presentation, TheShareVideoButtonIsShownDisabled) {
  SceneObject& button = world.CreateObject("ButShareVideo");
  button.AddBehaviour<platform::Image>();
  auto& press = button.AddBehaviour<platform::Button>();
  auto& status = button.AddBehaviour<ButtonStatus>();
  status.myBackground = platform::BehaviourRef<platform::Image>(button.Handle());
  status.disableColorBackground = {0.5f, 0.5f, 0.5f, 1};
  Modules::SetStatusButShareVideo(&button);
  EXPECT_FALSE(press.interactable);
  EXPECT_EQ(button.GetBehaviour<platform::Image>()->colour, status.disableColorBackground);
  Modules::SetStatusButShareVideo(nullptr);  // nothing to disable
}

}  // namespace
}  // namespace tramvolta
