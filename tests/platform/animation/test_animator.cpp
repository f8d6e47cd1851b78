// The state machine in the frame: a box opened and closed by triggers, triggers that wait
// for a transition, exit times that hand the rest of the frame on, layers, switching off,
// copies, and the resume countdown that runs on real time while the game clock stands still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation_fixture.h"
#include "platform/animation/animator.h"
#include "platform/core/scene_object.h"
#include "support/warning_capture.h"

namespace tramvolta::platform::animation_test {
namespace {

// A box that grows open on "TriOpen", stays shown, and shrinks shut on "TriClose", switching
// itself off at the end. A second layer blinks a light forever.
constexpr std::string_view kBox = R"({
  "clips": [
    {"name": "Open", "length": 0.25,
     "tracks": [{"path": "Panel", "property": "scale",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [1, 1, 1]}]}],
     "events": [{"time": 0, "routine": "Mark", "arg": "open"}]},
    {"name": "Close", "length": 0.25,
     "tracks": [{"path": "Panel", "property": "scale",
                 "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.25, "value": [0, 0, 0]}]}],
     "events": [{"time": 0.25, "routine": "DeactiveBox"}]},
    {"name": "Blink", "length": 0.25, "wrap": "loop",
     "tracks": [{"path": "Light", "property": "active",
                 "keys": [{"time": 0, "value": true}, {"time": 0.125, "value": false}]}]}
  ],
  "controllers": [{
    "name": "Box",
    "triggers": ["TriOpen", "TriClose", "TriWobble"],
    "layers": [
      {"name": "Base", "default": "Hidden",
       "states": [
         {"name": "Hidden"},
         {"name": "Opening", "clip": "Open", "transitions": [{"to": "Shown", "exitTime": 1}]},
         {"name": "Shown", "transitions": [{"to": "Closing", "trigger": "TriClose"}]},
         {"name": "Closing", "clip": "Close", "transitions": [{"to": "Hidden", "exitTime": 1}]}
       ],
       "anyState": [{"to": "Opening", "trigger": "TriOpen"}]},
      {"name": "Light", "states": [{"name": "Blinking", "clip": "Blink"}]}
    ]
  }]
})";

class BoxBehaviour final : public BehaviourOf<BoxBehaviour> {
 public:
  static void DeclareRoutines(RoutinesOf<BoxBehaviour>& routines) {
    routines.Add("DeactiveBox", &BoxBehaviour::DeactiveBox);
  }
  void DeactiveBox() { Object().SetActive(false); }
};

class AnimatorTest : public AnimationTest {
 protected:
  void SetUp() override {
    library = Load(kBox);
    box = &world.CreateObject("box");
    panel = &world.CreateObject("Panel", box);
    light = &world.CreateObject("Light", box);
    notes = &box->AddBehaviour<EventNotes>();
    box->AddBehaviour<BoxBehaviour>();
    machine = &box->AddBehaviour<Animator>();
    machine->controller = library.Controller("Box");
  }

  AnimationLibrary library;
  SceneObject* box = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* light = nullptr;
  EventNotes* notes = nullptr;
  Animator* machine = nullptr;
};

TEST_F(AnimatorTest, TriggersOpenAndCloseTheBoxThroughNamedStates) {
  EXPECT_EQ(machine->CurrentStateName(0), "Hidden");
  Frames(1);
  EXPECT_TRUE(machine->IsInState(0, "Hidden"));

  machine->SetTrigger("TriOpen");
  Frames(1);
  EXPECT_EQ(machine->CurrentStateName(0), "Opening");
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.5f);
  EXPECT_EQ(notes->notes, (std::vector<std::string>{"open"}));
  EXPECT_FALSE(machine->IsTriggerSet("TriOpen"));  // taken by the transition

  Frames(1);
  EXPECT_EQ(machine->CurrentStateName(0), "Shown");
  Frames(3);
  EXPECT_EQ(machine->CurrentStateName(0), "Shown");
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 1);

  machine->SetTrigger("TriClose");
  Frames(2);
  // The closing clip's last event switched the box off: the machine stopped with it.
  EXPECT_FALSE(box->ActiveSelf());
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0);
  EXPECT_EQ(machine->CurrentStateName(0), "Closing");

  // Opened again by activation and the trigger, from wherever it stood.
  box->SetActive(true);
  machine->SetTrigger("TriOpen");
  Frames(1);
  EXPECT_EQ(machine->CurrentStateName(0), "Opening");
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionTakesItOrItIsReset) {
  machine->SetTrigger("TriClose");  // no transition from "Hidden" takes it
  Frames(3);
  EXPECT_TRUE(machine->IsTriggerSet("TriClose"));
  EXPECT_EQ(machine->CurrentStateName(0), "Hidden");

  machine->SetTrigger("TriOpen");
  Frames(2);  // open, shown, and the waiting close is taken at once
  EXPECT_EQ(machine->CurrentStateName(0), "Closing");
  EXPECT_FALSE(machine->IsTriggerSet("TriClose"));

  machine->SetTrigger("TriWobble");
  machine->ResetTrigger("TriWobble");
  EXPECT_FALSE(machine->IsTriggerSet("TriWobble"));

  test_support::WarningCapture warnings;
  machine->SetTrigger("TriOpn");
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_EQ(warnings.lines[0], "\"box\" has no animation trigger \"TriOpn\"");
}

TEST_F(AnimatorTest, AnExitTimeHandsTheRestOfTheFrameToTheNextState) {
  constexpr std::string_view kChain = R"({
    "clips": [{"name": "Rise", "length": 0.25, "wrap": "loop",
               "tracks": [{"property": "position",
                           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 4, 0]}]}],
               "events": [{"time": 0.25, "routine": "Mark", "arg": "cycle"}]}],
    "controllers": [{"name": "Chain", "layers": [{"states": [
      {"name": "First", "clip": "Rise", "speed": 2, "transitions": [{"to": "Second", "exitTime": 2}]},
      {"name": "Second", "clip": "Rise", "wrap": "once"}
    ]}]}]
  })";
  AnimationLibrary chain = Load(kChain);
  SceneObject& riser = world.CreateObject("riser");
  EventNotes& riserNotes = riser.AddBehaviour<EventNotes>();
  Animator& riserMachine = riser.AddBehaviour<Animator>();
  riserMachine.controller = chain.Controller("Chain");

  // Two cycles at double speed take 0.25 s; the frame's last 0.0625 s go to "Second".
  world.Frame(0.3125f);
  EXPECT_EQ(riserMachine.CurrentStateName(0), "Second");
  EXPECT_FLOAT_EQ(riser.LocalPosition().y, 1);
  EXPECT_FLOAT_EQ(riserMachine.NormalizedTime(0), 0.25f);
  EXPECT_EQ(riserNotes.notes, (std::vector<std::string>{"cycle", "cycle"}));

  Frames(3);  // "Second" plays once and holds its end
  EXPECT_FLOAT_EQ(riser.LocalPosition().y, 4);
  EXPECT_EQ(riserNotes.notes.size(), 3u);
}

TEST_F(AnimatorTest, EachLayerHasItsOwnState) {
  machine->SetTrigger("TriOpen");
  Frames(1);
  EXPECT_EQ(machine->LayerCount(), 2);
  EXPECT_EQ(machine->CurrentStateName(0), "Opening");
  EXPECT_EQ(machine->CurrentStateName(1), "Blinking");
  EXPECT_FALSE(light->ActiveSelf());
  Frames(1);
  EXPECT_TRUE(light->ActiveSelf());  // the loop wrapped
  EXPECT_EQ(machine->CurrentStateName(2), "");
}

TEST_F(AnimatorTest, SwitchedOffTheMachineKeepsItsStateAndTriggers) {
  machine->SetTrigger("TriOpen");
  Frames(1);
  machine->SetEnabled(false);
  Frames(4);
  EXPECT_EQ(machine->CurrentStateName(0), "Opening");
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.5f);

  machine->SetTrigger("TriClose");  // set while off, taken once on again
  machine->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(machine->CurrentStateName(0), "Closing");

  machine->ResetToDefault();
  EXPECT_EQ(machine->CurrentStateName(0), "Hidden");
  EXPECT_TRUE(machine->Play("Shown"));
  EXPECT_EQ(machine->CurrentStateName(0), "Shown");
  EXPECT_FALSE(machine->Play("Nowhere"));
}

TEST_F(AnimatorTest, AnInstantiatedCopyStartsInItsDefaultStateAndRunsOnItsOwn) {
  SceneObject& model = world.CreateTemplate("box");
  world.CreateObject("Panel", &model);
  model.AddBehaviour<EventNotes>();
  model.AddBehaviour<BoxBehaviour>();
  model.AddBehaviour<Animator>().controller = library.Controller("Box");
  SceneObject& first = world.Instantiate(model);
  SceneObject& second = world.Instantiate(model);

  first.GetBehaviour<Animator>()->SetTrigger("TriOpen");
  Frames(1);
  EXPECT_EQ(first.GetBehaviour<Animator>()->CurrentStateName(0), "Opening");
  EXPECT_EQ(second.GetBehaviour<Animator>()->CurrentStateName(0), "Hidden");
  EXPECT_FLOAT_EQ(first.FindChild("Panel")->LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(second.FindChild("Panel")->LocalScale().x, 1);
}

// The countdown shown after a pause: one number less per cycle of its animation, which runs
// on real time while the game clock stands still; at 0 the game clock starts again.
class Countdown final : public BehaviourOf<Countdown> {
 public:
  static void DeclareRoutines(RoutinesOf<Countdown>& routines) {
    routines.Add("UpdateValueCount", &Countdown::UpdateValueCount);
  }
  void UpdateValueCount() {
    shown.push_back(--timeBegin);
    if (timeBegin <= 0) GetWorld().SetTimeScale(1);
  }
  int timeBegin = 3;
  std::vector<int> shown;
};

TEST_F(AnimatorTest, TheResumeCountdownRunsWhileTheGameClockStandsStill) {
  constexpr std::string_view kCount = R"({
    "clips": [{"name": "Pulse", "length": 0.5, "wrap": "loop",
               "events": [{"time": 0.5, "routine": "UpdateValueCount"}]}],
    "controllers": [{"name": "Count", "layers": [{"states": [{"name": "Pulse", "clip": "Pulse"}]}]}]
  })";
  AnimationLibrary count = Load(kCount);
  SceneObject& effect = world.CreateObject("effect");
  Countdown& countdown = effect.AddBehaviour<Countdown>();
  Animator& pulse = effect.AddBehaviour<Animator>();
  pulse.controller = count.Controller("Count");
  pulse.updateMode = AnimationUpdateMode::unscaled;

  machine->SetTrigger("TriOpen");  // a scaled box, frozen by the pause
  world.SetTimeScale(0);
  Frames(7);
  EXPECT_EQ(countdown.shown, (std::vector<int>{3 - 1}));
  EXPECT_EQ(world.GetTime().timeScale, 0.0f);
  EXPECT_EQ(machine->CurrentStateName(0), "Opening");
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0);

  Frames(5);
  EXPECT_EQ(countdown.shown, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(world.GetTime().timeScale, 1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 0.5f);
}

}  // namespace
}  // namespace tramvolta::platform::animation_test
