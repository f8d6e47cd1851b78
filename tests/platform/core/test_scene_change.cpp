// Scene changes at the end of the frame: persistent objects stay as they are, the rest goes,
// and the scene builder makes the new scene; and the tags that objects carry across copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

using Lines = std::vector<std::string>;
constexpr float kFrame = 1.0f / 60.0f;

// Counts its own life, and can ask for a scene from its frame hook.
class Life final : public BehaviourOf<Life> {
 public:
  explicit Life(Lines* log = nullptr) : log(log) {}
  void OnCreated() override { ++created; }
  void OnStart() override { ++started; }
  void OnFrame() override {
    if (!sceneToAsk.empty()) GetWorld().LoadScene(std::exchange(sceneToAsk, {}));
  }
  void OnAfterFrame() override { Note("after"); }
  void OnDestroyed() override { Note("destroyed"); }
  void Note(const std::string& what) {
    if (log != nullptr) log->push_back(Object().Name() + " " + what);
  }
  Lines* log;
  int created = 0;
  int started = 0;
  std::string sceneToAsk;
};

// Collects the errors of the log while it lives.
class ErrorCapture {
 public:
  ErrorCapture() {
    Log::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::error) lines.emplace_back(message);
    });
  }
  ~ErrorCapture() { Log::SetSink({}); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  Lines lines;
};

class SceneChangeTest : public ::testing::Test {
 protected:
  SceneChangeTest() {
    world.SetSceneBuilder([this](World& w, std::string_view name, std::string* error) {
      built.emplace_back(name);
      if (name == "Broken") {
        w.CreateObject("half-built");
        *error = "no such file";
        return false;
      }
      w.CreateObject(std::string(name) + " root").AddBehaviour<Life>(&log);
      return true;
    });
  }
  std::vector<std::string> RootNames() const {
    std::vector<std::string> names;
    for (const ObjectHandle& root : world.Roots())
      names.push_back(root->Name());
    return names;
  }

  World world;
  Lines log;
  Lines built;
};

TEST_F(SceneChangeTest, PersistentObjectsStayAsTheyAreAndTheRestGoes) {
  SceneObject& holder = world.CreateObject("characters");
  holder.SetPersistent(true);
  Life& heroLife = world.CreateObject("hero", &holder).AddBehaviour<Life>(&log);
  SceneObject& page = world.CreateObject("loading page");
  page.AddBehaviour<Life>(&log);
  SceneObject& keptUnderPage = world.CreateObject("marked child", &page);
  keptUnderPage.SetPersistent(true);  // only a persistent root keeps its tree
  SceneObject& heroTemplate = world.CreateTemplate("hero template");
  ObjectHandle hero = heroLife.Object().Handle(), pageHandle = page.Handle(),
               child = keptUnderPage.Handle(), templ = heroTemplate.Handle();
  world.Frame(kFrame);

  world.LoadScene("MainGame");
  EXPECT_TRUE(world.IsSceneChangePending());
  log.clear();
  world.Frame(kFrame);
  EXPECT_FALSE(world.IsSceneChangePending());
  EXPECT_EQ(built, Lines{"MainGame"});
  EXPECT_EQ(world.SceneName(), "MainGame");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->GetBehaviour<Life>(), &heroLife);  // the same behaviour, not a new one
  EXPECT_EQ(heroLife.created, 1);
  EXPECT_EQ(heroLife.started, 1);
  EXPECT_FALSE(pageHandle);
  EXPECT_FALSE(child);
  EXPECT_TRUE(templ);  // templates are kept out of every scene
  EXPECT_EQ(RootNames(), (Lines{"characters", "MainGame root"}));
  // The old scene still had its whole frame, and went at its end.
  EXPECT_EQ(log, (Lines{"hero after", "loading page after", "loading page destroyed"}));

  // The new scene's behaviours start with the next frame, as any new ones do.
  Life* fresh = world.Roots().back()->GetBehaviour<Life>();
  EXPECT_EQ(fresh->started, 0);
  world.Frame(kFrame);
  EXPECT_EQ(fresh->started, 1);
}

TEST_F(SceneChangeTest, TheLastRequestOfAFrameWins) {
  Life& asker = world.CreateObject("asker").AddBehaviour<Life>();
  asker.sceneToAsk = "Balloon";
  world.LoadScene("Menu");
  world.Frame(kFrame);  // the frame hook asks after the earlier request
  EXPECT_EQ(built, Lines{"Balloon"});
  EXPECT_EQ(RootNames(), Lines{"Balloon root"});
  world.Frame(kFrame);
  EXPECT_EQ(built, Lines{"Balloon"});  // once only
}

TEST_F(SceneChangeTest, AFailedBuildIsReportedAndLeavesOnlyThePersistentObjects) {
  ErrorCapture errors;
  SceneObject& registry = world.CreateObject("registry");
  registry.SetPersistent(true);
  world.CreateObject("menu");
  world.LoadScene("Broken");
  world.Frame(kFrame);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0], "cannot open the scene \"Broken\": no such file");
  EXPECT_EQ(world.SceneName(), "");
  world.Frame(kFrame);
  EXPECT_EQ(RootNames(), Lines{"registry"});
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST(SceneChange, WithoutABuilderTheSceneIsEmptiedAndTheFaultSaid) {
  ErrorCapture errors;
  World world;
  world.CreateObject("menu");
  world.LoadScene("MainGame");
  world.Frame(kFrame);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("no scene builder"), std::string::npos);
  EXPECT_TRUE(world.Roots().empty());
}

TEST(Tags, AnObjectIsUntaggedUntilTaggedAndACopyKeepsTheTags) {
  World world;
  SceneObject& coin = world.CreateTemplate("coin");
  EXPECT_EQ(coin.Tag(), "Untagged");
  EXPECT_TRUE(coin.CompareTag("Untagged"));
  coin.SetTag("Coin");
  SceneObject& sparkle = world.CreateObject("sparkle", &coin);
  sparkle.SetTag("Effect");
  SceneObject& copy = world.Instantiate(coin);
  EXPECT_TRUE(copy.CompareTag("Coin"));
  EXPECT_FALSE(copy.CompareTag("coin"));  // tags are matched exactly
  ASSERT_EQ(copy.ChildCount(), 1u);
  EXPECT_EQ(copy.Child(0)->Tag(), "Effect");
  copy.SetTag("Taken");
  EXPECT_EQ(coin.Tag(), "Coin");  // the copy's tag is its own
}

}  // namespace
}  // namespace tramvolta::platform
