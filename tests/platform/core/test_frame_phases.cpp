// The frame's phases: services' turns run in the table's order whatever order they were added
// in, between the world's own work; links take turns and slots away; the world's own services
// end before its objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/main_loop.h"
#include "platform/core/world.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

using Lines = std::vector<std::string>;
// As long as one fixed step, so one Frame(kFrame) on a fresh world makes one physics step; a
// shorter frame could make none.
constexpr float kFrame = 0.02f;

// Notes its hooks, a named routine and a next-frame routine into a shared log.
class Noter final : public BehaviourOf<Noter> {
 public:
  explicit Noter(Lines* log = nullptr) : log(log) {}
  static void DeclareRoutines(RoutinesOf<Noter>& r) { r.Add("Ping", &Noter::Ping); }
  void OnStart() override { log->push_back("start"); }
  void OnFixedStep() override { log->push_back("fixed hook"); }
  void OnFrame() override { log->push_back("frame hook"); }
  void OnAfterFrame() override { log->push_back("after-frame hook"); }
  void OnDestroyed() override { log->push_back("destroyed"); }
  void Ping() { log->push_back("delayed call"); }
  // Inside the class this name hides the platform's function, so the co_await has to qualify it.
  // The Lines behind into must outlive the wait, as the routine writes there when it resumes.
  Routine NextFrame(Lines* into) {
    co_await platform::NextFrame();
    into->push_back("routine");
  }
  Lines* log;
};

TEST(FramePhases, TurnsRunInTheTablesOrderBetweenTheWorldsOwnWork) {
  World world;
  Lines log;
  // A turn lasts as long as its link, so the links are kept until the test ends.
  std::vector<ServiceLink> links;
  // Added back to front: the phase decides, not the order of adding.
  for (auto it = kFramePhases.rbegin(); it != kFramePhases.rend(); ++it) {
    std::string name(it->name);
    links.push_back(world.AddTurn(it->phase, name, [&log, name] { log.push_back(name); }));
  }
  SceneObject& o = world.CreateObject("o");
  Noter& noter = o.AddBehaviour<Noter>(&log);
  SceneObject& doomed = world.CreateObject("doomed");
  doomed.AddBehaviour<Noter>(&log);
  // Inactive before its first frame, doomed logs no start or frame hook; the one line it adds is
  // "destroyed".
  doomed.SetActive(false);
  noter.Invoke("Ping", 0);
  noter.StartRoutine(noter.NextFrame(&log));
  // The hook does not run here but in the destruction phase of the frame below, behind the
  // after-frame hooks.
  world.Destroy(doomed);
  world.Frame(kFrame);  // exactly one physics step
  // Where the world has work of its own in a phase, it precedes that phase's turn: "fixed hook"
  // before "fixed steps", "destroyed" before "destruction".
  EXPECT_EQ(log, (Lines{"input", "start", "fixed hook", "fixed steps", "delayed call",
                        "delayed calls", "routine", "routines", "frame hook", "frame hooks",
                        "animation", "layout", "audio", "after-frame hook", "after-frame hooks",
                        "destroyed", "destruction", "drawing"}));
}

TEST(FramePhases, FixedStepTurnsRunOncePerStepOnTheFixedDeltaTime) {
  World world;
  std::vector<float> fixed, animation;
  ServiceLink link = world.AddTurn(Phase::fixedSteps, "physics",
                                   [&] { fixed.push_back(world.GetTime().deltaTime); });
  link.AddTurn(Phase::animation, "animation",
               [&] { animation.push_back(world.GetTime().deltaTime); });
  world.Frame(0.05f);  // two steps of 0.02 s, 0.01 s left over
  ASSERT_EQ(fixed.size(), 2u);
  // deltaTime reads 0.02 inside a fixed step although the frame lasts 0.05 s, and is back to the
  // frame's length by the animation phase.
  EXPECT_FLOAT_EQ(fixed[0], Time::kFixedDeltaTime);
  EXPECT_FLOAT_EQ(fixed[1], Time::kFixedDeltaTime);
  EXPECT_EQ(animation, std::vector<float>{0.05f});
}

TEST(FramePhases, TheObserverSeesEveryTurnWithItsPhase) {
  World world;
  Lines seen;
  world.SetTurnObserver([&](Phase phase, std::string_view name) {
    seen.push_back(std::string(PhaseName(phase)) + ": " + std::string(name));
  });
  ServiceLink link = world.AddTurn(Phase::audio, "sound", [] {});
  link.AddTurn(Phase::input, "keys", [] {});
  world.Frame(0.01f);  // no physics step is due yet
  // Turns are reported in phase order: the sound turn was added first but comes second, and phases
  // without a turn leave no entry.
  EXPECT_EQ(seen, (Lines{"input: keys", "audio: sound"}));
}

TEST(FramePhases, ATurnCanEndItsOwnLinkAndOneAddedDuringThePhaseWaits) {
  World world;
  Lines log;
  // Declared outside the turn that assigns late: the link has to outlive the callback, or the new
  // turn would end together with it.
  ServiceLink first, late;
  first = world.AddTurn(Phase::layout, "first", [&] {
    log.push_back("first");
    late = world.AddTurn(Phase::layout, "late", [&] { log.push_back("late"); });
    // Ends the turn that is running while the phase is still going through its turns; second must
    // still get its turn in this frame.
    first.Leave();
  });
  ServiceLink second = world.AddTurn(Phase::layout, "second", [&] { log.push_back("second"); });
  world.Frame(kFrame);
  EXPECT_EQ(log, (Lines{"first", "second"}));
  log.clear();
  world.Frame(kFrame);
  EXPECT_EQ(log, (Lines{"second", "late"}));
}

// A stand-in service that provides itself, like the engine's services do.
class Counter {
 public:
  // Members are set up in declaration order, so link_ comes last and is destroyed first: its turn
  // has left before name_ and ended_ go. The turn holds this, so a Counter must stay where it was
  // built.
  explicit Counter(World& world, Lines* ended = nullptr, std::string name = "counter")
      : ended_(ended), name_(std::move(name)), link_(world.Provide(*this)) {
    link_.AddTurn(Phase::animation, name_, [this] { ++turns; });
  }
  ~Counter() {
    if (ended_ != nullptr) ended_->push_back(name_ + " ended");
  }
  int turns = 0;
  ServiceLink& Link() { return link_; }

 private:
  Lines* ended_;
  std::string name_;
  ServiceLink link_;
};

// A second service type, since a world refuses two of one type; it takes no turns and just notes
// its end.
class Other {
 public:
  explicit Other(World& world, Lines* ended) : ended_(ended), link_(world.Provide(*this)) {}
  ~Other() { ended_->push_back("other ended"); }

 private:
  Lines* ended_;
  ServiceLink link_;
};

// Notes when its object's behaviours go.
class Witness final : public BehaviourOf<Witness> {
 public:
  explicit Witness(Lines* ended = nullptr) : ended(ended) {}
  Witness(const Witness& other) : BehaviourOf(other), ended(other.ended) {}
  ~Witness() override {
    if (ended != nullptr) ended->push_back("object ended");
  }
  Lines* ended;
};

TEST(WorldServices, AServiceIsFoundThroughItsWorldUntilItGoes) {
  World world, elsewhere;
  auto counter = std::make_unique<Counter>(world);
  EXPECT_EQ(world.Find<Counter>(), counter.get());
  EXPECT_EQ(elsewhere.Find<Counter>(), nullptr);
  world.Frame(kFrame);
  EXPECT_EQ(counter->turns, 1);
  // Destroying the counter ends its link, which empties the slot and removes the turn; a turn left
  // behind would use the freed counter in the next frame.
  counter.reset();
  EXPECT_EQ(world.Find<Counter>(), nullptr);
  world.Frame(kFrame);  // its turn went with it
}

TEST(WorldServices, ASecondServiceOfATypeIsRefusedAndTakesNoTurns) {
  test_support::WarningCapture warnings;
  World world;
  Counter first(world);
  // The refused service gets a link without a world, so the AddTurn in its constructor has no
  // effect and its turns stay 0.
  Counter second(world);
  EXPECT_EQ(world.Find<Counter>(), &first);
  EXPECT_EQ(second.Link().GetWorld(), nullptr);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("already has a service"), std::string::npos);
  world.Frame(kFrame);
  EXPECT_EQ(first.turns, 1);
  EXPECT_EQ(second.turns, 0);
}

TEST(WorldServices, TheWorldEndsItsOwnServicesNewestFirstBeforeItsObjects) {
  Lines ended;
  {
    World world;
    world.CreateObject("hero").AddBehaviour<Witness>(&ended);
    world.Own(std::make_unique<Counter>(world, &ended));
    world.Own(std::make_unique<Other>(world, &ended));
    EXPECT_NE(world.Find<Other>(), nullptr);
  }
  EXPECT_EQ(ended, (Lines{"other ended", "counter ended", "object ended"}));
}

TEST(WorldServices, AServiceMayOutliveItsWorld) {
  auto world = std::make_unique<World>();
  Counter counter(*world);
  world->Frame(kFrame);
  // The world goes first and the counter's link is cleared with it, so the counter's later
  // destruction has no world to reach for.
  world.reset();
  EXPECT_EQ(counter.Link().GetWorld(), nullptr);
  counter.Link().AddTurn(Phase::input, "late", [] {});  // nothing to join: no effect
}

TEST(MainLoopPhases, InputSourcesRunFirstInOrderAndDrawingLast) {
  World world;
  Lines log;
  ServiceLink audio = world.AddTurn(Phase::audio, "audio", [&] { log.push_back("audio"); });
  {
    MainLoop loop(world);
    loop.SetDraw([&] { log.push_back("draw"); });
    loop.SetInput([&] { log.push_back("window"); });
    loop.AddInputSource("script", [&] { log.push_back("script"); });
    LoopSettings settings;
    settings.frameDeltaTime = 0.01f;
    // One frame of 0.01 s fills the 0.01 s to run for, so Run returns 1.
    settings.runFor = 0.01;
    EXPECT_EQ(loop.Run(settings), 1);
    EXPECT_EQ(log, (Lines{"window", "script", "audio", "draw"}));
  }
  // The loop's sources went with it.
  log.clear();
  world.Frame(0.01f);
  EXPECT_EQ(log, Lines{"audio"});
}

}  // namespace
}  // namespace tramvolta::platform
