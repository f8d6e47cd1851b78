// The loading scene's two holders: what they hand to the registry and the language tables,
// when, and that they outlive the scene; and the display pacing the resource holder asks for.
#include <memory>

#include "localisation/all_languages.h"
#include "platform/audio/audio_system.h"
#include "state/list_character_use.h"
#include "state/list_resources_game.h"
#include "state/state_test.h"

namespace tramvolta {
namespace {

using platform::SceneObject;

class ResourceHoldersTest : public test_support::StateTest {};

TEST_F(ResourceHoldersTest, TheCharacterHolderSurvivesAndRegistersOnceItRuns) {
  SceneObject& hero = world.CreateTemplate("Hero001");
  SceneObject& board = world.CreateTemplate("Skis001");
  SceneObject& holder = world.CreateObject("ListCharacterUse");
  ListCharacterUse& lists = holder.AddBehaviour<ListCharacterUse>();
  lists.listHeroUse = {hero.Handle()};
  lists.listSkisUse = {board.Handle(), board.Handle()};
  EXPECT_TRUE(holder.Persistent());
  EXPECT_TRUE(Modules::listHeroUse.empty()) << "registered when it first runs, not when made";

  world.Frame(0.02f);
  EXPECT_EQ(Modules::listHeroUse, lists.listHeroUse);
  EXPECT_EQ(Modules::listSkisUse, lists.listSkisUse);
  world.DestroyScene();
  world.Frame(0.02f);
  EXPECT_NE(holder.Handle().Get(), nullptr);
}

TEST_F(ResourceHoldersTest, TheResourceHolderFillsTheRegistryAndPacesTheDisplay) {
  ASSERT_EQ(AllLanguages::Load(std::string(TRAMVOLTA_ASSETS_DIR) + "/languages"), "");
  Modules::indexLanguage = 2;  // French
  auto clip = std::make_shared<platform::AudioClip>();
  device.SetFrameRate(0, true);

  SceneObject& caption = world.CreateObject("TextWaitAMoment");
  platform::Text& label = caption.AddBehaviour<platform::Text>();
  SceneObject& holder = world.CreateObject("ResourcesGame");
  ListResourcesGame& resources = holder.AddBehaviour<ListResourcesGame>();
  resources.textWaitAMoment = platform::BehaviourRef<platform::Text>(label);
  resources.audioButton = clip;
  resources.audioPoFar = clip;
  resources.numberAudioSource = 3;
  resources.listFontLangB = {nullptr, nullptr, std::make_shared<platform::Font>()};
  EXPECT_TRUE(holder.Persistent());

  world.Frame(0.02f);
  EXPECT_EQ(Modules::audioButton, clip);
  EXPECT_EQ(Modules::audioPoFar, clip);
  EXPECT_EQ(Modules::audioBackgrond, nullptr);
  // The one-shot sources, each on a child of the holder, so that they survive with it.
  ASSERT_EQ(Modules::audioSource.size(), 3u);
  EXPECT_EQ(holder.ChildCount(), 3u);
  EXPECT_EQ(AllLanguages::listFontLangB, resources.listFontLangB);
  EXPECT_EQ(label.font, resources.listFontLangB[2]);
  EXPECT_EQ(label.text, "Un instant...");
  EXPECT_EQ(device.Display().targetFrameRate, 60);
  EXPECT_FALSE(device.Display().verticalSync);
}

}  // namespace
}  // namespace tramvolta
