// The engine model: objects, transforms, handles, templates, hooks, delayed calls,
// timed routines, messages and the clocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/world.h"

namespace tramvolta::platform {
namespace {

// Drives a world frame by frame and checks what its objects, behaviours and services see. Most
// tests attach a behaviour that writes its hooks and routine calls into a shared log, advance the
// world by a chosen frame time, and compare the log with the expected order. Creating, enabling
// and disabling hooks run at the call that causes them, while starting and destruction wait for a
// frame. Tests therefore often clear the log after setup, so that only the lines under test
// remain.
constexpr float kFrame = 1.0f / 60.0f;

// Writes every hook it receives, prefixed with its object's name, into a shared log.
class Recorder final : public BehaviourOf<Recorder> {
 public:
  // With no log the recorder stays silent, which suits tests that only need a behaviour to find or
  // to call.
  explicit Recorder(std::vector<std::string>* log = nullptr) : log(log) {}
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnStart() override { Note("start"); }
  void OnFixedStep() override { Note("fixed"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnDisabled() override { Note("disabled"); }
  void OnDestroyed() override { Note("destroyed"); }

  // Delayed calls and messages find a method by the name given here; a method left out cannot be
  // reached by name. Ping and StopPinging take nothing, so a delayed call can run them, while the
  // others need the argument that a message brings.
  static void DeclareRoutines(RoutinesOf<Recorder>& r) {
    r.Add("Ping", &Recorder::Ping).Add("Say", &Recorder::Say).Add("Count", &Recorder::Count);
    r.Add("Scale", &Recorder::Scale).Add("StopPinging", &Recorder::StopPinging);
  }
  void Ping() { Note("ping"); }
  void Say(std::string text) { Note("say " + text); }
  void Count(int n) { Note("count " + std::to_string(n)); }
  // Writes tenths cut to a whole number, which keeps float formatting out of the log: 2.0 gives
  // "scale 20".
  void Scale(float f) { Note("scale " + std::to_string(static_cast<int>(f * 10))); }
  void StopPinging() {
    Note("stop");
    // Cancels the very call that is running, so the world must cope with its removal in the middle
    // of the run.
    CancelInvoke("StopPinging");
  }

  void Note(const std::string& what) {
    if (log != nullptr) log->push_back(Object().Name() + " " + what);
  }

  // Not owned. An instantiated copy carries the same pointer, so its hooks land in the same log as
  // the original's.
  std::vector<std::string>* log;
  ObjectHandle target;  // a reference that instantiation must remap
  int value = 0;
};

// A behaviour with no hooks, routines or fields of its own: a bystander that messages and
// look-ups by type must pass over.
class Plain final : public BehaviourOf<Plain> {};

class WorldTest : public ::testing::Test {
 protected:
  void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i)
      world.Frame(dt);
  }
  // The log without per-frame noise, to read orders of life-cycle hooks.
  std::vector<std::string> LifeOnly() const {
    // Filters by substring, so a line with " fixed", " frame" or " after" anywhere in it is
    // dropped. Routine calls such as "o ping" stay in.
    std::vector<std::string> out;
    for (const auto& line : log) {
      if (line.find(" fixed") == std::string::npos && line.find(" frame") == std::string::npos &&
          line.find(" after") == std::string::npos) {
        out.push_back(line);
      }
    }
    return out;
  }

  World world;
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(WorldTest, HierarchyKeepsChildOrderAndFindsByNameAndPath) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& a = world.CreateObject("a", &root);
  SceneObject& b = world.CreateObject("b", &root);
  SceneObject& deep = world.CreateObject("deep", &a);
  ASSERT_EQ(root.ChildCount(), 2u);
  EXPECT_EQ(root.Child(0), &a);
  EXPECT_EQ(root.Child(1), &b);
  EXPECT_EQ(root.FindChild("b"), &b);
  EXPECT_EQ(root.FindChild("a/deep"), &deep);
  EXPECT_EQ(root.FindChild("deep"), nullptr);  // only direct children without a path
  EXPECT_EQ(root.FindChild("a/missing"), nullptr);
  EXPECT_EQ(deep.Parent(), &a);
  EXPECT_EQ(world.Roots().size(), 1u);
}

TEST_F(WorldTest, LayersHaveNames) {
  world.DefineLayer(8, "ZNV-Hero");
  SceneObject& hero = world.CreateObject("hero");
  hero.SetLayer(world.NameToLayer("ZNV-Hero"));
  EXPECT_EQ(hero.Layer(), 8);
  EXPECT_EQ(world.LayerToName(hero.Layer()), "ZNV-Hero");
  EXPECT_EQ(world.NameToLayer("Default"), 0);
  // An unknown name gives -1 and not 0, because 0 is the layer named "Default".
  EXPECT_EQ(world.NameToLayer("nothing"), -1);
}

TEST_F(WorldTest, ActiveInHierarchyFollowsParents) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& child = world.CreateObject("child", &root);
  root.SetActive(false);
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  root.SetActive(true);
  EXPECT_TRUE(child.ActiveInHierarchy());
}

TEST_F(WorldTest, FindsBehavioursOnObjectOrBelow) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& off = world.CreateObject("off", &root);
  SceneObject& on = world.CreateObject("on", &root);
  Recorder& hidden = off.AddBehaviour<Recorder>();
  Recorder& shown = on.AddBehaviour<Recorder>();
  off.SetActive(false);
  // The plain look-up stops at the object itself. The look-up in children passes over inactive
  // objects unless told otherwise; with true, the hidden one wins because "off" comes before "on"
  // in child order.
  EXPECT_EQ(root.GetBehaviour<Recorder>(), nullptr);
  EXPECT_EQ(root.GetBehaviourInChildren<Recorder>(), &shown);
  EXPECT_EQ(root.GetBehaviourInChildren<Recorder>(true), &hidden);
  EXPECT_EQ(root.GetBehavioursInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(on.GetBehaviour<Plain>(), nullptr);
}

// Compares components one by one with no wrap-around for angles, so 359.99999 and 0 would count as
// different.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(WorldTest, WorldPlacementComesThroughTheParents) {
  SceneObject& parent = world.CreateObject("parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  SceneObject& child = world.CreateObject("child", &parent);
  child.SetLocalPosition({0, 0, 1});
  // A quarter turn about y takes +z to +x; the parent's scale doubles the distance.
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.EulerAngles(), {0, 90, 0});
  ExpectNear(child.LossyScale(), {2, 2, 2});

  // The offset from the parent is (0, 4, 0). The turn about y leaves it alone, and dividing by the
  // scale of 2 gives the local (0, 2, 0).
  child.SetPosition({10, 4, 0});
  ExpectNear(child.LocalPosition(), {0, 2, 0});
}

TEST_F(WorldTest, ReparentingKeepsWorldOrLocalPlacement) {
  SceneObject& from = world.CreateObject("from");
  SceneObject& to = world.CreateObject("to");
  to.SetLocalPosition({0, 0, 100});
  to.SetLocalEulerAngles({0, 180, 0});
  SceneObject& kept = world.CreateObject("kept", &from);
  kept.SetLocalPosition({1, 2, 3});
  SceneObject& moved = world.CreateObject("moved", &from);
  moved.SetLocalPosition({1, 2, 3});

  kept.SetParent(&to, true);
  ExpectNear(kept.Position(), {1, 2, 3});
  // The offset from the new parent is (1, 2, -97); undoing its half turn about y flips x and z,
  // giving (-1, 2, 97).
  ExpectNear(kept.LocalPosition(), {-1, 2, 97});

  moved.SetParent(&to, false);
  ExpectNear(moved.LocalPosition(), {1, 2, 3});
  // Here the local stays and the world value moves: (0, 0, 100) plus (1, 2, 3) turned half way
  // about y, which is (-1, 2, -3), makes (-1, 2, 97).
  ExpectNear(moved.Position(), {-1, 2, 97});

  // Leaving out the second argument keeps the world placement, as the local of the new root shows.
  kept.SetParent(nullptr);
  ExpectNear(kept.LocalPosition(), {1, 2, 3});
  EXPECT_EQ(world.Roots().size(), 3u);

  // An object cannot go under its own descendant.
  SceneObject& inner = world.CreateObject("inner", &from);
  // The request is ignored without an error, and "from" stays a root. Accepting it would make a
  // loop that no walk up the parents could leave.
  from.SetParent(&inner);
  EXPECT_EQ(from.Parent(), nullptr);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // The angles must come back as the same numbers, so the cases stay within 0 to 360 and keep
  // pitch clear of 90, where different triples describe one rotation. The 350 case shows that a
  // small negative pitch is read back as a positive angle.
  const Vector3 cases[] = {{0, 0, 0},    {30, 0, 0},  {0, 45, 0},    {0, 0, 60},
                           {10, 20, 30}, {350, 5, 0}, {80, 170, 10}, {0, 270, 0}};
  for (const Vector3& degrees : cases) {
    Vector3 back = Quaternion::Euler(degrees).EulerAngles();
    Vector3 again = Quaternion::Euler(back).EulerAngles();
    SCOPED_TRACE(testing::Message() << degrees.x << "," << degrees.y << "," << degrees.z);
    ExpectNear(back, degrees);
    ExpectNear(again, back);
  }
  // Yaw after pitch: a pitched-down nose turned 90° about y points along +x and down.
  ExpectNear(Quaternion::Euler({90, 90, 0}) * Vector3{0, 0, 1}, {0, -1, 0});
  ExpectNear(Quaternion::Euler({0, 90, 0}) * Vector3{0, 0, 1}, {1, 0, 0});
}

TEST_F(WorldTest, HandleReadsNoneOnceDestroyedAtTheEndOfTheFrame) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& child = world.CreateObject("child", &root);
  ObjectHandle rootHandle = root.Handle();
  ObjectHandle childHandle = child.Handle();
  // Only queues the object; its children go with it when the frame ends.
  world.Destroy(root);
  EXPECT_TRUE(rootHandle);  // still there until the frame ends
  Frames(1);
  EXPECT_FALSE(rootHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(world.ObjectCount(), 0u);
  EXPECT_TRUE(world.Roots().empty());

  // The slot is reused; the old handle must not see the newcomer.
  SceneObject& newcomer = world.CreateObject("newcomer");
  EXPECT_FALSE(rootHandle);
  EXPECT_EQ(newcomer.Handle().Get(), &newcomer);
  EXPECT_FALSE(ObjectHandle());
}

TEST_F(WorldTest, DestroyingAChildLeavesItsParent) {
  SceneObject& root = world.CreateObject("root");
  SceneObject& child = world.CreateObject("child", &root);
  world.Destroy(child);
  world.Destroy(root);  // the child is queued twice: it must go once
  Frames(1);
  EXPECT_EQ(world.ObjectCount(), 0u);

  SceneObject& parent = world.CreateObject("parent");
  // The parent must also drop its entry for the child, or its child count would still include an
  // object that is gone.
  world.Destroy(world.CreateObject("gone", &parent));
  Frames(1);
  EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST_F(WorldTest, InstantiateCopiesTheTreeAndRemapsInnerHandles) {
  SceneObject& outside = world.CreateObject("outside");
  SceneObject& tpl = world.CreateTemplate("coin");
  SceneObject& shine = world.CreateObject("shine", &tpl);
  shine.SetLocalPosition({0, 1, 0});
  Recorder& original = tpl.AddBehaviour<Recorder>(&log);
  original.target = shine.Handle();
  original.value = 7;
  Recorder& pointingOut = shine.AddBehaviour<Recorder>(&log);
  pointingOut.target = outside.Handle();

  EXPECT_FALSE(tpl.ActiveInHierarchy());
  EXPECT_FALSE(shine.ActiveInHierarchy());
  EXPECT_TRUE(log.empty());  // no hook runs on a template
  // The one root is "outside": a template is not listed among the roots.
  EXPECT_TRUE(world.Roots().size() == 1);

  SceneObject& parent = world.CreateObject("row");
  SceneObject& copy = world.Instantiate(tpl, &parent);
  EXPECT_EQ(copy.Name(), "coin");
  EXPECT_EQ(copy.Parent(), &parent);
  ASSERT_EQ(copy.ChildCount(), 1u);
  SceneObject* copiedShine = copy.Child(0);
  EXPECT_NE(copiedShine, &shine);
  ExpectNear(copiedShine->LocalPosition(), {0, 1, 0});

  Recorder* copied = copy.GetBehaviour<Recorder>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, &original);
  EXPECT_EQ(copied->value, 7);
  EXPECT_EQ(copied->target.Get(), copiedShine);  // into the tree: remapped
  EXPECT_EQ(original.target.Get(), &shine);      // the template is untouched
  EXPECT_EQ(copiedShine->GetBehaviour<Recorder>()->target.Get(), &outside);  // out: kept

  // The hooks run inside Instantiate, before any frame. The parent comes first, and each behaviour
  // is created and enabled before the next one is reached.
  EXPECT_EQ(log, (Lines{"coin created", "coin enabled", "shine created", "shine enabled"}));
}

TEST_F(WorldTest, LifecycleHooksRunInTheirOrder) {
  SceneObject& object = world.CreateObject("hero");
  object.AddBehaviour<Recorder>(&log);
  EXPECT_EQ(log, (Lines{"hero created", "hero enabled"}));

  log.clear();
  // A frame of 0.02 s holds exactly one fixed step, so each hook appears once.
  Frames(1, 0.02f);
  EXPECT_EQ(log, (Lines{"hero start", "hero fixed", "hero frame", "hero after"}));

  log.clear();
  object.SetActive(false);
  Frames(3, 0.02f);
  object.SetActive(true);
  // The object gets no fixed, frame or after hook in its last frame, although it is removed only
  // at the end of it. Switching it back on gives "enabled" again but not a second "created".
  world.Destroy(object);
  Frames(1, 0.02f);
  EXPECT_EQ(log, (Lines{"hero disabled", "hero enabled", "hero disabled", "hero destroyed"}));
}

TEST_F(WorldTest, BehavioursOfAnInactiveObjectAreCreatedWhenFirstActivated) {
  SceneObject& box = world.CreateObject("box");
  box.SetActive(false);
  // Creation itself is put off here, not just enabling: nothing is logged until the box is
  // switched on.
  box.AddBehaviour<Recorder>(&log);
  Frames(2);
  EXPECT_TRUE(log.empty());
  box.SetActive(true);
  Frames(1);
  EXPECT_EQ(LifeOnly(), (Lines{"box created", "box enabled", "box start"}));
}

TEST_F(WorldTest, DeactivationReachesTheWholeSubtree) {
  SceneObject& page = world.CreateObject("page");
  SceneObject& button = world.CreateObject("button", &page);
  page.AddBehaviour<Recorder>(&log);
  button.AddBehaviour<Recorder>(&log);
  log.clear();
  page.SetActive(false);
  // The parent comes before the child when switching off as well as on; the order is not reversed.
  EXPECT_EQ(log, (Lines{"page disabled", "button disabled"}));
  log.clear();
  page.SetActive(true);
  EXPECT_EQ(log, (Lines{"page enabled", "button enabled"}));
}

TEST_F(WorldTest, DisabledBehaviourGetsNoHooksAndStartsWhenEnabled) {
  SceneObject& object = world.CreateObject("o");
  Recorder& r = object.AddBehaviour<Recorder>(&log);
  // The behaviour was created and enabled as soon as it was added, so it logs "disabled" now, but
  // it has not started, since starting waits for a frame.
  r.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(LifeOnly(), (Lines{"o created", "o enabled", "o disabled"}));
  EXPECT_EQ(log.size(), 3u);  // not started, so no frame hooks either
  r.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(LifeOnly().back(), "o start");
  EXPECT_TRUE(r.IsActiveAndEnabled());
}

TEST_F(WorldTest, DelayedCallsRunOnTheGameClock) {
  Recorder& r = world.CreateObject("o").AddBehaviour<Recorder>(&log);
  r.Invoke("Ping", 0.1f);
  r.InvokeRepeating("Say", 0, 1);  // a routine with a parameter gets no argument: refused
  EXPECT_TRUE(r.IsInvoking("Ping"));
  EXPECT_FALSE(r.IsInvoking("Count"));
  log.clear();
  Frames(6);  // 0.1 s
  EXPECT_EQ(LifeOnly(), (Lines{"o start", "o ping"}));
  EXPECT_FALSE(r.IsInvoking("Ping"));

  // Paused: the game clock and the calls stand still.
  log.clear();
  // Due after 0.05 s of game time, which is three frames. The thirty paused frames add nothing to
  // it, so it runs only after the scale is back at 1.
  r.Invoke("Ping", 0.05f);
  world.SetTimeScale(0);
  Frames(30);
  EXPECT_TRUE(LifeOnly().empty());
  world.SetTimeScale(1);
  Frames(3);
  EXPECT_EQ(LifeOnly(), (Lines{"o ping"}));
}

TEST_F(WorldTest, RepeatingCallsCanBeCancelledByNameOrAll) {
  Recorder& r = world.CreateObject("o").AddBehaviour<Recorder>(&log);
  r.InvokeRepeating("Ping", 0.5f, 0.25f);
  r.InvokeRepeating("StopPinging", 0.6f, 0.1f);  // cancels itself on its first run
  log.clear();
  Frames(60);  // 1 s: pings at 0.5, 0.75, 1.0
  // The stop at 0.6 s falls between the pings at 0.5 and 0.75 s. It appears once although it was
  // set to repeat every 0.1 s, and the pings go on undisturbed.
  EXPECT_EQ(LifeOnly(), (Lines{"o start", "o ping", "o stop", "o ping", "o ping"}));
  EXPECT_FALSE(r.IsInvoking("StopPinging"));
  r.CancelInvoke("Ping");
  EXPECT_FALSE(r.IsInvoking());

  r.InvokeRepeating("Ping", 0, 1);
  r.Invoke("Count", 1);
  r.CancelInvoke();
  EXPECT_FALSE(r.IsInvoking());
  EXPECT_EQ(world.PendingCallCount(), 0u);

  r.Invoke("NoSuchRoutine", 0);  // nothing to call: not scheduled
  EXPECT_EQ(world.PendingCallCount(), 0u);
}

TEST_F(WorldTest, DelayedCallsGoOnWhileInactiveAndEndWithTheObject) {
  SceneObject& object = world.CreateObject("o");
  Recorder& r = object.AddBehaviour<Recorder>(&log);
  // Unlike timed routines, a delayed call survives deactivation. Four frames are about 0.067 s,
  // enough for the call at 0.05 s, and there is no "start" because the object is inactive.
  r.Invoke("Ping", 0.05f);
  object.SetActive(false);
  log.clear();
  Frames(4);
  EXPECT_EQ(log, (Lines{"o ping"}));

  r.InvokeRepeating("Ping", 0, 0.1f);
  world.Destroy(object);
  Frames(1);
  EXPECT_EQ(world.PendingCallCount(), 0u);
}

TEST_F(WorldTest, MessagesReachEveryBehaviourThatExposesTheRoutine) {
  SceneObject& object = world.CreateObject("o");
  object.AddBehaviour<Recorder>(&log);
  // A second recorder on the same object makes each accepted message appear twice.
  object.AddBehaviour<Recorder>(&log);
  object.AddBehaviour<Plain>();
  log.clear();
  EXPECT_TRUE(object.SendMessage("Count", 3));
  EXPECT_TRUE(object.SendMessage("Say", std::string("hi")));
  EXPECT_TRUE(object.SendMessage("Scale", 2));    // a whole number where a float is taken
  EXPECT_TRUE(object.SendMessage("Ping", true));  // no parameter: the argument is dropped
  // The text cannot become a whole number, so neither recorder runs and the result is false, just
  // as for a name that nobody exposes.
  EXPECT_FALSE(object.SendMessage("Count", std::string("three")));
  EXPECT_FALSE(object.SendMessage("Nobody"));
  EXPECT_EQ(log, (Lines{"o count 3", "o count 3", "o say hi", "o say hi", "o scale 20",
                        "o scale 20", "o ping", "o ping"}));
}

class Waiter final : public BehaviourOf<Waiter> {
 public:
  // The body up to the first wait runs inside StartRoutine. Arguments are copied into the routine,
  // but what a pointer refers to must outlive it.
  Routine WaitGame(std::vector<std::string>* log) {
    log->push_back("begin");
    co_await WaitForSeconds(0.5f);
    log->push_back("game 0.5");
    co_await NextFrame();
    log->push_back("next frame");
  }
  Routine WaitReal(std::vector<std::string>* log) {
    co_await WaitForRealSeconds(0.1f);
    log->push_back("real 0.1");
  }
  Routine WaitFlag(std::vector<std::string>* log, const bool* flag) {
    // Captures the pointer and not the value, so a change made by the test later is seen at the
    // next check.
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("flag");
  }
  // Counts before waiting, so the first tick happens at the start, before any frame has run.
  Routine Forever(int* ticks) {
    while (true) {
      ++*ticks;
      co_await NextFrame();
    }
  }
};

TEST_F(WorldTest, TimedRoutinesWaitForGameTimeRealTimeConditionsAndFrames) {
  Waiter& w = world.CreateObject("w").AddBehaviour<Waiter>();
  bool flag = false;
  w.StartRoutine(w.WaitGame(&log));
  EXPECT_EQ(log, (Lines{"begin"}));  // runs at once up to its first wait
  world.SetTimeScale(0);
  w.StartRoutine(w.WaitReal(&log));
  w.StartRoutine(w.WaitFlag(&log, &flag));
  // The real-time wait ends while the game clock stands still, and the 0.5 s wait of the first
  // routine has not advanced at all.
  Frames(6);  // 0.1 real seconds, no game time
  EXPECT_EQ(log, (Lines{"begin", "real 0.1"}));
  world.SetTimeScale(1);
  Frames(30);
  EXPECT_EQ(log.back(), "game 0.5");
  Frames(1);
  EXPECT_EQ(log.back(), "next frame");
  flag = true;
  Frames(1);
  EXPECT_EQ(log.back(), "flag");
  // All three routines have run to their end and no longer count as running.
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST_F(WorldTest, TimedRoutinesStopWhenTheirObjectIsDeactivatedOrDestroyed) {
  SceneObject& a = world.CreateObject("a");
  SceneObject& b = world.CreateObject("b");
  Waiter& wa = a.AddBehaviour<Waiter>();
  Waiter& wb = b.AddBehaviour<Waiter>();
  int ticksA = 0, ticksB = 0;
  wa.StartRoutine(wa.Forever(&ticksA));
  wb.StartRoutine(wb.Forever(&ticksB));
  Frames(2);
  // One tick when started and one in each of the two frames.
  EXPECT_EQ(ticksA, 3);
  a.SetActive(false);
  // The routine of b gets no further tick, not even in the frame that removes the object.
  world.Destroy(b);
  Frames(3);
  a.SetActive(true);  // not resumed: it was stopped, not paused
  Frames(2);
  EXPECT_EQ(ticksA, 3);
  EXPECT_EQ(ticksB, 3);
  EXPECT_EQ(world.RunningRoutineCount(), 0u);

  wa.StartRoutine(wa.Forever(&ticksA));  // an active object may start again
  a.SetActive(false);
  // Refused because the object is inactive, and the routine started just before was stopped by the
  // deactivation, so none is left running.
  wa.StartRoutine(wa.Forever(&ticksA));  // an inactive one may not
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

class Starter final : public BehaviourOf<Starter> {
 public:
  Routine Done(int* runs) {
    ++*runs;
    co_return;
  }
  Routine StartsOthers(int* runs) {
    co_await NextFrame();
    // Starts and ends a routine while the world is going through its running ones, so the list can
    // change under that walk.
    StartRoutine(Done(runs));  // finishes at once, inside this one
    StartRoutine(Done(runs));
    co_await NextFrame();
    ++*runs;
  }
  Routine Forever(int* runs) {
    while (true) {
      co_await NextFrame();
      ++*runs;
    }
  }
};

TEST_F(WorldTest, RoutinesStartedByARunningRoutineDoNotDisturbTheOthers) {
  SceneObject& a = world.CreateObject("a");
  SceneObject& b = world.CreateObject("b");
  Starter& sa = a.AddBehaviour<Starter>();
  Starter& sb = b.AddBehaviour<Starter>();
  int stoppedRuns = 0, runs = 0, foreverRuns = 0;
  // This routine is started first so that it stands ahead of the others when it is stopped.
  // Skipping or repeating a neighbour would show in the counts below.
  sb.StartRoutine(sb.Forever(&stoppedRuns));
  sa.StartRoutine(sa.StartsOthers(&runs));
  sa.StartRoutine(sa.Forever(&foreverRuns));
  b.SetActive(false);  // a stopped routine sits before the others in the list
  Frames(3);
  // Two runs come from the nested routines in the first frame and one from the end of the starter
  // in the second. The endless routine adds one in each of the three frames and alone remains
  // running.
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(foreverRuns, 3);
  EXPECT_EQ(stoppedRuns, 0);
  EXPECT_EQ(world.RunningRoutineCount(), 1u);
}

TEST_F(WorldTest, ClocksAndFixedSteps) {
  world.CreateObject("o").AddBehaviour<Recorder>(&log);
  log.clear();
  Frames(60);  // one second at 60 frames: 50 physics steps of 0.02 s
  auto count = [&](const std::string& what) {
    return std::count(log.begin(), log.end(), "o " + what);
  };
  EXPECT_EQ(count("fixed"), 50);
  EXPECT_EQ(count("frame"), 60);
  // A reference, so the later checks read the clock as it stands then, not a snapshot.
  const Time& t = world.GetTime();
  EXPECT_EQ(t.frameCount, 60u);
  EXPECT_NEAR(t.time, 1.0, 1e-5);
  EXPECT_NEAR(t.fixedTime, 1.0, 1e-5);
  EXPECT_NEAR(t.smoothDeltaTime, kFrame, 1e-6);

  world.SetTimeScale(0);
  log.clear();
  Frames(60);
  EXPECT_EQ(count("fixed"), 0);
  EXPECT_EQ(count("frame"), 60);
  EXPECT_NEAR(t.time, 1.0, 1e-5);
  // One second of running plus one second paused: the unscaled clock ignores the time scale.
  EXPECT_NEAR(t.unscaledTime, 2.0, 1e-5);
  EXPECT_EQ(t.deltaTime, 0.0f);

  // A long stall is clipped instead of flooding the frame with physics steps.
  world.SetTimeScale(1);
  log.clear();
  world.Frame(5.0f);
  // Five seconds would hold 250 steps of 0.02 s; the 16 that run cover only 0.32 s.
  EXPECT_EQ(count("fixed"), 16);
}

// A service that notes its turns in the same log.
class NotingService {
 public:
  NotingService(World& world, std::vector<std::string>& log) : log_(log) {
    // Both turns capture this object's address, so it must stay in place while they are
    // registered.
    link_ = world.AddTurn(Phase::fixedSteps, "physics", [this] { log_.push_back("physics"); });
    link_.AddTurn(Phase::animation, "animation", [this] { log_.push_back("animation"); });
  }

 private:
  std::vector<std::string>& log_;
  ServiceLink link_;
};

class RoutineNoter final : public BehaviourOf<RoutineNoter> {
 public:
  Routine NoteNextFrame(std::vector<std::string>* log) {
    co_await NextFrame();
    log->push_back("routine");
  }
};

TEST_F(WorldTest, AFrameRunsItsPhasesInOrder) {
  NotingService service(world, log);
  SceneObject& object = world.CreateObject("o");
  Recorder& r = object.AddBehaviour<Recorder>(&log);
  RoutineNoter& noter = object.AddBehaviour<RoutineNoter>();
  SceneObject& doomed = world.CreateObject("doomed");
  doomed.AddBehaviour<Recorder>(&log);
  log.clear();

  // A delay of 0 does not run the call at once; it waits for its place in the next frame.
  r.Invoke("Ping", 0);
  noter.StartRoutine(noter.NoteNextFrame(&log));
  // Deactivated so that its recorder adds no start or frame lines. The second clear removes its
  // "disabled" line, leaving only "destroyed" for the frame under test.
  doomed.SetActive(false);
  world.Destroy(doomed);
  log.clear();
  world.Frame(0.02f);
  // Delayed calls come after the fixed steps, and routines resume after those but before the frame
  // hooks. Changing this order would change what game code sees within a frame.
  EXPECT_EQ(log, (Lines{"o start", "o fixed", "physics", "o ping", "routine", "o frame",
                        "animation", "o after", "doomed destroyed"}));
}

TEST_F(WorldTest, ASceneChangeKeepsOnlyPersistentObjects) {
  SceneObject& holder = world.CreateObject("characters");
  holder.SetPersistent(true);
  // Not marked persistent itself; it survives because its root is.
  SceneObject& kept = world.CreateObject("hero", &holder);
  SceneObject& page = world.CreateObject("loading page");
  ObjectHandle keptHandle = kept.Handle(), pageHandle = page.Handle();
  world.DestroyScene();
  Frames(1);
  EXPECT_TRUE(keptHandle);
  EXPECT_FALSE(pageHandle);
  EXPECT_EQ(world.Roots().size(), 1u);
}

TEST_F(WorldTest, BehaviourRefFollowsItsObject) {
  SceneObject& label = world.CreateObject("label");
  Recorder& r = label.AddBehaviour<Recorder>();
  BehaviourRef<Recorder> ref(r);
  EXPECT_EQ(ref.Get(), &r);
  // A reference can be made from a handle alone. It then looks for the type on that object and
  // gives null when there is none.
  EXPECT_EQ(BehaviourRef<Plain>(label.Handle()).Get(), nullptr);
  world.Destroy(label);
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST(MainLoop, RunsForTheAskedTimeWithAFixedFrameTime) {
  World world;
  MainLoop loop(world);
  LoopSettings settings;
  settings.runFor = 1.0;
  // No wall-clock waiting is needed for the result: one second is counted as 60 frames of fixed
  // length.
  EXPECT_EQ(loop.Run(settings), 60);
  EXPECT_NEAR(world.GetTime().unscaledTime, 1.0, 1e-5);

  settings.runFor = 0.0;
  EXPECT_EQ(MainLoop(world).Run(settings), 0);

  // The type that a signal handler may write. It is already set, so the loop must look at it
  // before its first frame.
  volatile std::sig_atomic_t stop = 1;
  // With no time limit, the stop flag is what ends this run.
  settings.runFor.reset();
  EXPECT_EQ(MainLoop(world).Run(settings, &stop), 0);
}

}  // namespace
}  // namespace tramvolta::platform
