// The blob shadow: made on the first ground found below the hero, under the page that is
// shown, placed just above the ground, hidden without ground and on the bonus road.
#include "world/effects/shadow_fixed.h"

#include "effects_test.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace tramvolta {
namespace {

// Steps a hero with a ShadowFixed above flat slabs and checks the shadow object it makes. The
// fixture prepares a physics world, the two pages that can hold the shadow, a template and one
// slab below the hero. Tests then move the hero or change the page, game status or layer mask, run
// physics steps and read the result through Shadow(). The page handles and the game status are
// shared statics in Modules, so the constructor points the handles at this test's own objects.
class ShadowFixedTest : public test_support::EffectsTest {
 protected:
  ShadowFixedTest() {
    world.DefineLayer(8, "ZNV-Terrain");
    Modules::containMainGame = mainGame.Handle();
    Modules::containHighScore = highScore.Handle();
    // Leaves the main page as the only one shown, which is the starting point the tests change
    // from.
    highScore.SetActive(false);
    Ground(-1);
    hero.SetPosition({2, 3, 4});
    shadow.fakeShadow = platform::TemplateRef(shadowTemplate.Handle());
    shadow.pointRaycast = hero.Handle();
    shadow.colliderAllow = platform::LayerBit(8);
  }
  // A flat slab whose top is at `top`, on the terrain layer.
  platform::SceneObject& Ground(float top, int layer = 8) {
    platform::SceneObject& ground = world.CreateObject("Ground");
    ground.SetLayer(layer);
    // The box is 1 high and centred on its object, so the centre goes half a unit below the wanted
    // top: a top at −1 puts it at −1.5. At 40 wide it reaches 20 to each side, well past the
    // places the hero is moved to.
    ground.SetPosition({0, top - 0.5f, 0});
    ground.AddBehaviour<platform::BoxCollider>().size = {40, 1, 40};
    return ground;
  }
  // Null until a shadow has been made, and again after it is removed.
  platform::SceneObject* Shadow() const { return shadow.shadowShow.Get(); }

  platform::PhysicsWorld physics{world};
  platform::SceneObject& mainGame = world.CreateObject("containMainGame");
  platform::SceneObject& highScore = world.CreateObject("containHighScore");
  platform::SceneObject& shadowTemplate = world.CreateTemplate("FakeShadow");
  platform::SceneObject& hero = world.CreateObject("Hero");
  ShadowFixed& shadow = hero.AddBehaviour<ShadowFixed>();
};

TEST_F(ShadowFixedTest, TheShadowIsMadeUnderTheShownPageJustAboveTheGround) {
  Steps(1);
  ASSERT_NE(Shadow(), nullptr);
  EXPECT_EQ(Shadow()->Parent(), &mainGame);
  EXPECT_NEAR(Shadow()->Position().x, 2, 1e-4f);
  // The height comes from the slab's top at −1 plus the lift, not from the hero at 3; only x and z
  // are the hero's.
  EXPECT_NEAR(Shadow()->Position().y, -1 + ShadowFixed::kLift, 1e-4f);
  EXPECT_NEAR(Shadow()->Position().z, 4, 1e-4f);
  // It follows the hero, and one shadow serves every frame.
  platform::SceneObject* first = Shadow();
  hero.SetPosition({-3, 5, 1});
  Steps(1);
  EXPECT_EQ(Shadow(), first);
  EXPECT_NEAR(Shadow()->Position().x, -3, 1e-4f);
}

TEST_F(ShadowFixedTest, TheHighScorePageTakesTheShadowWhileItIsShown) {
  // The main page stays active too, so this also shows that the high score page wins when both are
  // shown.
  highScore.SetActive(true);
  Steps(1);
  ASSERT_NE(Shadow(), nullptr);
  EXPECT_EQ(Shadow()->Parent(), &highScore);
}

TEST_F(ShadowFixedTest, WithNeitherPageShownNothingHappens) {
  // The high score page is already off from the fixture, so this leaves no page to hold a shadow.
  mainGame.SetActive(false);
  Steps(3);
  EXPECT_EQ(Shadow(), nullptr);
}

TEST_F(ShadowFixedTest, TheShadowHidesWithoutGroundAndOnTheBonusRoadAndComesBack) {
  Steps(1);
  ASSERT_NE(Shadow(), nullptr);
  struct Case {
    const char* what;
    float heroHeight;
    StatusGame status;
    bool shown;
  };
  // The rows run in order on the same shadow, and each hiding row is followed by one that must
  // show it again. In the second the hero is 4 + kRayLength above the slab's top at −1, which is
  // more than the ray can cover.
  const Case cases[] = {
      {"ground below", 3, StatusGame::play, true},
      {"ground out of reach", 3 + ShadowFixed::kRayLength, StatusGame::play, false},
      {"back in reach", 3, StatusGame::play, true},
      {"bonus road", 3, StatusGame::bonusEffect, false},
      {"back from it", 3, StatusGame::play, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero.SetPosition({2, c.heroHeight, 4});
    Modules::statusGame = c.status;
    Steps(1);
    EXPECT_EQ(Shadow()->ActiveSelf(), c.shown);
  }
}

TEST_F(ShadowFixedTest, OnlyTheAllowedLayersTakeTheShadow) {
  // The mask now holds only layer 9, so the fixture's slab on layer 8 is still below the hero but
  // does not count.
  shadow.colliderAllow = platform::LayerBit(9);
  Steps(1);
  EXPECT_EQ(Shadow(), nullptr);
  world.DefineLayer(9, "ZNV-Barrier");
  // The new slab's top is at 1, between the hero at 3 and the old slab at −1, so the height
  // checked below tells which of them was hit.
  Ground(1, 9);
  Steps(2);
  ASSERT_NE(Shadow(), nullptr);
  EXPECT_NEAR(Shadow()->Position().y, 1 + ShadowFixed::kLift, 1e-4f);
}

TEST_F(ShadowFixedTest, RemoveAndShowAndHideActOnTheShadowIfThereIsOne) {
  shadow.SetActiveShadow(false);  // none yet: nothing to do
  shadow.RemoveShadow();
  Steps(1);
  ASSERT_NE(Shadow(), nullptr);
  shadow.SetActiveShadow(false);
  // Read before another step, because a step sets the shadow's visibility again from the ground
  // and the game status.
  EXPECT_FALSE(Shadow()->ActiveSelf());
  shadow.SetActiveShadow(true);
  EXPECT_TRUE(Shadow()->ActiveSelf());
  // Kept because RemoveShadow() clears the handle. Destruction is only pending after the call, so
  // the object can still be asked about it.
  platform::SceneObject& made = *Shadow();
  shadow.RemoveShadow();
  EXPECT_TRUE(made.IsDestroyPending());
  EXPECT_EQ(Shadow(), nullptr);
}

TEST_F(ShadowFixedTest, ACopyOfTheHeroMakesItsOwnShadow) {
  // The original must already have its shadow when it is copied; otherwise the empty handle in the
  // copy would prove nothing.
  Steps(1);
  ASSERT_NE(Shadow(), nullptr);
  platform::SceneObject& copy = world.Instantiate(hero);
  ShadowFixed* copied = copy.GetBehaviour<ShadowFixed>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->shadowShow.Get(), nullptr);
  // The handle pointed at the hero itself, so in the copy it must point at the copy, or the new
  // shadow would follow the original.
  EXPECT_EQ(copied->pointRaycast.Get(), &copy);
  Steps(1);
  ASSERT_NE(copied->shadowShow.Get(), nullptr);
  EXPECT_NE(copied->shadowShow.Get(), Shadow());
}

}  // namespace
}  // namespace tramvolta
