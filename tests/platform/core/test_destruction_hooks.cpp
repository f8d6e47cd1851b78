// Destruction takes behaviours out of the hook lists and the delayed calls without a search:
// the hooks of the survivors keep their attach order, whatever a hook destroys or makes, and
// nothing of a destroyed behaviour runs again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Logs its frame and after-frame hooks; its frame hook may run a piece of the case's script.
class Actor final : public BehaviourOf<Actor> {
 public:
  void OnFrame() override {
    Note("frame");
    if (onFrame) std::exchange(onFrame, nullptr)(*this);  // once
  }
  void OnAfterFrame() override { Note("after"); }
  void OnDestroyed() override { Note("destroyed"); }
  static void DeclareRoutines(RoutinesOf<Actor>& r) { r.Add("Ping", &Actor::Ping); }
  void Ping() { Note("ping"); }
  void Note(const std::string& what) { log->push_back(Object().Name() + " " + what); }

  std::vector<std::string>* log = nullptr;
  std::function<void(Actor&)> onFrame;
};

// Counts its starts.
class Starter final : public BehaviourOf<Starter> {
 public:
  void OnStart() override { ++*starts; }
  int* starts = nullptr;
};

struct Scene {
  Actor& Make(const std::string& name) {
    Actor& a = world.CreateObject(name).AddBehaviour<Actor>();
    a.log = &log;
    return a;
  }
  // One frame's log, started from an empty one.
  std::vector<std::string> Frame() {
    log.clear();
    world.Frame(kFrame);
    return log;
  }

  World world;
  std::vector<std::string> log;
};

class DestructionHooks : public ::testing::Test, public Scene {};

using Lines = std::vector<std::string>;

TEST_F(DestructionHooks, AHookThatDestroysOrMakesKeepsTheOthersInOrder) {
  struct Case {
    const char* name;
    std::function<void(Actor&, Scene&)> act;  // run in b's next frame hook
    Lines thisFrame;
    Lines nextFrame;
  };
  const std::vector<Case> cases = {
      {"destroys one later in the list",
       [](Actor& self, Scene&) { self.GetWorld().Destroy(*self.GetWorld().Roots()[2].Get()); },
       {"a frame", "b frame", "a after", "b after", "c destroyed"},
       {"a frame", "b frame", "a after", "b after"}},
      {"destroys one earlier in the list",
       [](Actor& self, Scene&) { self.GetWorld().Destroy(*self.GetWorld().Roots()[0].Get()); },
       {"a frame", "b frame", "c frame", "b after", "c after", "a destroyed"},
       {"b frame", "c frame", "b after", "c after"}},
      {"destroys itself",
       [](Actor& self, Scene&) { self.GetWorld().Destroy(self.Object()); },
       {"a frame", "b frame", "c frame", "a after", "c after", "b destroyed"},
       {"a frame", "c frame", "a after", "c after"}},
      {"makes one, which joins the next frame's hooks, last",
       [](Actor&, Scene& t) { t.Make("d"); },
       {"a frame", "b frame", "c frame", "a after", "b after", "c after"},
       {"a frame", "b frame", "c frame", "d frame", "a after", "b after", "c after", "d after"}},
      {"destroys one and makes one",
       [](Actor& self, Scene& t) {
         self.GetWorld().Destroy(*self.GetWorld().Roots()[0].Get());
         t.Make("d");
       },
       {"a frame", "b frame", "c frame", "b after", "c after", "a destroyed"},
       {"b frame", "c frame", "d frame", "b after", "c after", "d after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.Make("a");
    Actor& b = scene.Make("b");
    scene.Make("c");
    scene.world.Frame(kFrame);  // all started
    b.onFrame = [&](Actor& self) { c.act(self, scene); };
    EXPECT_EQ(scene.Frame(), c.thisFrame);
    EXPECT_EQ(scene.Frame(), c.nextFrame);
  }
}

TEST_F(DestructionHooks, ManyDestructionsKeepTheAttachOrderOfTheRest) {
  std::vector<Actor*> actors;
  for (int i = 0; i < 40; ++i)
    actors.push_back(&Make("o" + std::to_string(i)));
  world.Frame(kFrame);
  // The first twelve go at once, enough for the lists to close their holes; then two that
  // have moved up in the lists since.
  auto gone = [](int i) { return i < 12 || i == 20 || i == 25; };
  for (int i = 0; i < 12; ++i)
    world.Destroy(actors[static_cast<std::size_t>(i)]->Object());
  world.Frame(kFrame);
  world.Destroy(actors[20]->Object());
  world.Destroy(actors[25]->Object());
  world.Frame(kFrame);
  for (int i = 40; i < 44; ++i)
    Make("o" + std::to_string(i));
  world.Frame(kFrame);

  Lines want;
  for (int i = 0; i < 44; ++i) {
    if (!gone(i)) want.push_back("o" + std::to_string(i) + " frame");
  }
  Lines frames;
  for (const std::string& line : Frame()) {
    if (line.ends_with(" frame")) frames.push_back(line);
  }
  EXPECT_EQ(frames, want);
}

TEST_F(DestructionHooks, TheDelayedCallsOfADestroyedObjectAreGoneAtOnce) {
  Actor& a = Make("a");
  Actor& b = Make("b");
  a.InvokeRepeating("Ping", 0.01f, 0.01f);
  b.InvokeRepeating("Ping", 0.01f, 0.01f);
  b.Invoke("Ping", 0.5f);
  EXPECT_EQ(world.PendingCallCount(), 3u);
  world.Destroy(b.Object());
  world.Frame(kFrame);
  EXPECT_EQ(world.PendingCallCount(), 1u);
  EXPECT_TRUE(a.IsInvoking("Ping"));

  // A behaviour made afterwards (perhaps where the old one lay) has no calls of its own.
  Actor& c = Make("c");
  EXPECT_FALSE(c.IsInvoking());
  c.CancelInvoke();
  EXPECT_EQ(world.PendingCallCount(), 1u);

  Lines pings;
  for (int i = 0; i < 40; ++i) {
    for (const std::string& line : Frame()) {
      if (line.ends_with(" ping")) pings.push_back(line);
    }
  }
  EXPECT_FALSE(pings.empty());
  for (const std::string& line : pings)
    EXPECT_EQ(line, "a ping");
}

TEST_F(DestructionHooks, AnObjectDestroyedBeforeItStartsNeverStarts) {
  int starts = 0;
  SceneObject& early = world.CreateObject("early");
  early.AddBehaviour<Starter>().starts = &starts;
  SceneObject& kept = world.CreateObject("kept");
  kept.AddBehaviour<Starter>().starts = &starts;
  world.Destroy(early);
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace tramvolta::platform
