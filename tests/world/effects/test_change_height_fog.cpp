// The balloon flight's fog: nearer and thinner with the hero's height, clamped at its least,
// the city backdrop fading out; only in flight; reset to the ground look.
#include "world/effects/change_height_fog.h"

#include <memory>

#include "effects_test.h"

namespace tramvolta {
namespace {

class ChangeHeightFogTest : public test_support::EffectsTest {
 protected:
  ChangeHeightFogTest() {
    fog.matBGFakeCity = city;
    Modules::mainCharacter = hero.Handle();
    Modules::statusGame = StatusGame::flyScene;
  }
  void FlyAt(float height) {
    hero.SetPosition({0, height, 0});
    Steps(1);
  }

  platform::SceneObject& camera = world.CreateObject("Main Camera");
  platform::RenderSettings& settings = camera.AddBehaviour<platform::RenderSettings>();
  ChangeHeightFog& fog = camera.AddBehaviour<ChangeHeightFog>();
  platform::SceneObject& hero = world.CreateObject("Hero");
  std::shared_ptr<platform::Material> city =
      std::make_shared<platform::Material>(platform::Shader::unlit, "FakeCity");
};

TEST_F(ChangeHeightFogTest, TheFogAndTheBackdropFollowTheHerosHeight) {
  struct Case {
    float height, start, end, alpha;
  };
  const Case cases[] = {
      {0, 70, 130, 1},     // the ground look
      {25, 35, 65, 0.5f},  // half way: half transparent
      {50, 0, 30, 0},      // from here up clamped at its least
      {100, 0, 30, 0},     // never below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    FlyAt(c.height);
    EXPECT_FLOAT_EQ(settings.fogStart, c.start);
    EXPECT_FLOAT_EQ(settings.fogEnd, c.end);
    EXPECT_FLOAT_EQ(city->GetColour("_Color").a, c.alpha);
    EXPECT_FLOAT_EQ(city->GetColour("_Color").r, 1);
  }
}

TEST_F(ChangeHeightFogTest, OnlyAFlightWithAHeroMovesTheFog) {
  Modules::statusGame = StatusGame::play;
  FlyAt(25);
  EXPECT_FLOAT_EQ(settings.fogStart, 70);
  Modules::statusGame = StatusGame::flyScene;
  Modules::mainCharacter = {};
  FlyAt(25);
  EXPECT_FLOAT_EQ(settings.fogStart, 70);
  EXPECT_FALSE(city->HasColour("_Color"));
}

TEST_F(ChangeHeightFogTest, ResetValuePutsTheGroundLookBack) {
  fog.colorOrigin = {0.8f, 0.9f, 1, 1};
  FlyAt(40);
  fog.SetEnabled(false);  // as the landing does
  fog.ResetValue();
  EXPECT_FLOAT_EQ(settings.fogStart, 70);
  EXPECT_FLOAT_EQ(settings.fogEnd, 130);
  EXPECT_EQ(city->GetColour("_Color"), fog.colorOrigin);
}

TEST_F(ChangeHeightFogTest, WithoutSettingsOfItsOwnItMovesTheScenesFog) {
  platform::SceneObject& other = world.CreateObject("Eye");
  ChangeHeightFog& elsewhere = other.AddBehaviour<ChangeHeightFog>();
  fog.SetEnabled(false);
  FlyAt(25);
  EXPECT_FLOAT_EQ(settings.fogStart, 35);
  elsewhere.ResetValue();
  EXPECT_FLOAT_EQ(settings.fogStart, 70);
}

}  // namespace
}  // namespace tramvolta
