// The animation file loader: bad files are refused with their path, the place of the fault
// and what was expected; the documented example loads and plays; clips are found across files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "animation_fixture.h"
#include "platform/animation/animator.h"
#include "platform/core/scene_object.h"
#include "support/temp_dir.h"

namespace tramvolta::platform::animation_test {
namespace {

struct BadFile {
  const char* text;
  const char* message;  // after "assets/animation/box.json: "
};

// A clip "a" of length 1 for the controller cases to name.
#define CLIP_A R"({"name": "a", "length": 1})"

const BadFile kBadFiles[] = {
    // The file as a whole.
    {R"({"clips": [)", "line 1, column 12: expected valid JSON"},
    {"{\n  \"clips\": [\n    {\"name\": \"a\",, }\n  ]\n}",
     "line 3, column 18: expected valid JSON"},
    {R"({"clips": [{"name": "a", "length": 1e400}]})", "expected valid JSON with numbers in range"},
    {"[]", "expected an object"},
    {R"({"clip": []})", R"(unknown key "clip")"},
    {R"({"clips": {}})", "expected an array for clips"},
    // Clips.
    {R"({"clips": [{"name": "a"}]})", "clips[0]: expected a number for length"},
    {R"({"clips": [{"name": "a", "length": 0}]})",
     "clips[0]: expected a number above 0 for length"},
    {R"({"clips": [{"name": "", "length": 1}]})", "clips[0]: expected a non-empty string for name"},
    {R"({"clips": [{"name": "a", "length": 1, "wrap": "pingpong"}]})",
     R"(clips[0]: expected "once" or "loop" for wrap)"},
    {R"({"clips": [{"name": "a", "length": 1, "lenght": 2}]})",
     R"(clips[0]: unknown key "lenght")"},
    {R"({"clips": [{"name": "a", "length": 1, "comment": "a note"}, 3]})",
     "clips[1]: expected an object"},
    {R"({"clips": [)" CLIP_A "," CLIP_A "]}",
     R"(clips[1]: expected a name no other clip of the file has, not "a")"},
    // Tracks and keys.
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Lid", "property": "euler",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": "0.5", "value": [0, 90, 0]}]}]}]})",
     "clips[0].tracks[2].keys[1]: expected a number for time"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "position", "keys": [{"time": 2, "value": [0, 0, 0]}]}]}]})",
     "clips[0].tracks[0].keys[0]: expected a time from 0 to the clip's length 1 for time"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "position",
        "keys": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}]}]})",
     "clips[0].tracks[0].keys[1]: expected a time later than the previous key's 0.5 for time"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]}]})",
     "clips[0].tracks[0].keys[0]: expected an array of 3 numbers for value"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}]}]})",
     "clips[0].tracks[0].keys[0]: expected a quaternion that is not all 0 for value"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "active", "keys": [{"time": 0, "value": 1}]}]}]})",
     "clips[0].tracks[0].keys[0]: expected true or false for value"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "colour", "keys": [{"time": 0, "value": 1}]}]}]})",
     R"(clips[0].tracks[0]: expected "position", "rotation", "euler", "scale" or "active" for property)"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": []}]}]})",
     "clips[0].tracks[0]: expected a non-empty array for keys"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"path": "Lid", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"path": "Lid", "property": "position", "keys": [{"time": 1, "value": [0, 0, 0]}]}]}]})",
     R"(clips[0].tracks[1]: expected one position track per path; "Lid" has one already)"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 1]}]},
        {"property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]})",
     R"(clips[0].tracks[1]: expected one rotation or euler track per path; "" has one already)"},
    // Events.
    {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0, "routine": ""}]}]})",
     "clips[0].events[0]: expected a non-empty string for routine"},
    {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 1.5, "routine": "Go"}]}]})",
     "clips[0].events[0]: expected a time from 0 to the clip's length 1 for time"},
    {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0, "routine": "Go", "arg": null}]}]})",
     "clips[0].events[0]: expected a string, a number or true or false for arg"},
    {R"({"clips": [{"name": "a", "length": 1,
        "events": [{"time": 0, "routine": "Go", "arg": 4294967296}]}]})",
     "clips[0].events[0]: expected a whole number within 32 bits for arg"},
    // Controllers.
    {R"({"controllers": [{"name": "Box"}]})",
     "controllers[0]: expected a non-empty array for layers"},
    {R"({"controllers": [{"name": "Box", "triggers": ["T", "T"],
        "layers": [{"states": [{"name": "A"}]}]}]})",
     R"(controllers[0].triggers[1]: expected a trigger not declared before, not "T")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [{"name": "A", "clip": "b"}]}]}]})",
     R"(controllers[0].layers[0].states[0]: expected the name of a loaded clip for clip, not "b")"},
    {R"({"clips": [)" CLIP_A R"(], "controllers": [{"name": "Box", "layers": [{"states": [
        {"name": "A", "clip": "a", "speed": -1}]}]}]})",
     "controllers[0].layers[0].states[0]: expected a number of at least 0 for speed"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [{"name": "A"}, {"name": "A"}]}]}]})",
     R"(controllers[0].layers[0].states[1]: expected a name no other state of the layer has, not "A")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"default": "Z", "states": [{"name": "A"}]}]}]})",
     R"(controllers[0].layers[0]: expected the name of a state of this layer for default, not "Z")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "Shwn", "exitTime": 1}]}]}]}]})",
     R"(controllers[0].layers[0].states[0].transitions[0]: expected the name of a state of this layer for to, not "Shwn")"},
    {R"({"controllers": [{"name": "Box", "triggers": ["TriOpen"], "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "A", "trigger": "TriOpn"}]}]}]}]})",
     R"(controllers[0].layers[0].states[0].transitions[0]: expected a trigger the controller declares for trigger, not "TriOpn")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "A"}]}]}]}]})",
     "controllers[0].layers[0].states[0].transitions[0]: expected a trigger, an exitTime or both"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [{"name": "A"}],
        "anyState": [{"to": "A", "exitTime": 1}]}]}]})",
     "controllers[0].layers[0].anyState[0]: expected a trigger for trigger"},
    // A name from a hostile file is cut short and its control characters made visible.
    {"{\"bad\\u0007keyxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\": 1}",
     R"(unknown key "bad?keyxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...")"},
};

TEST(AnimationLoader, RefusesABadFileWithItsPathThePlaceAndWhatWasExpected) {
  for (const BadFile& bad : kBadFiles) {
    AnimationLoadResult result = ParseAnimationText(bad.text, "assets/animation/box.json");
    EXPECT_FALSE(result.Ok()) << bad.text;
    EXPECT_EQ(result.error, std::string("assets/animation/box.json: ") + bad.message) << bad.text;
    EXPECT_TRUE(result.library.clips.empty() && result.library.controllers.empty());
  }
}

TEST(AnimationLoader, RefusesAFileItCannotReadWithItsPath) {
  test_support::TempDir dir;
  AnimationLoadResult missing = LoadAnimationFile(dir / "missing.json");
  EXPECT_FALSE(missing.Ok());
  EXPECT_NE(missing.error.find((dir / "missing.json").string()), std::string::npos)
      << missing.error;

  std::filesystem::path big = dir / "big.json";
  std::ofstream(big) << std::string(kMaxAnimationFileBytes + 1, ' ');
  AnimationLoadResult tooBig = LoadAnimationFile(big);
  EXPECT_FALSE(tooBig.Ok());
  EXPECT_NE(tooBig.error.find(big.string()), std::string::npos) << tooBig.error;
}

TEST(AnimationLoader, StatesNameClipsOfTheFileOrOfFilesLoadedBefore) {
  test_support::TempDir dir;
  std::ofstream(dir / "clips.json") << R"({"clips": [{"name": "Wave", "length": 0.5}]})";
  std::ofstream(dir / "hero.json")
      << R"({"controllers": [{"name": "Hero", "layers": [{"states": [{"name": "Waving", "clip": "Wave"}]}]}]})";

  AnimationLoadResult clips = LoadAnimationFile(dir / "clips.json");
  ASSERT_TRUE(clips.Ok()) << clips.error;
  AnimationLoadResult hero = LoadAnimationFile(dir / "hero.json", &clips.library);
  ASSERT_TRUE(hero.Ok()) << hero.error;
  const AnimatorState& waving = hero.library.Controller("Hero")->layers[0].states[0];
  EXPECT_EQ(waving.clip, clips.library.Clip("Wave"));

  AnimationLoadResult alone = LoadAnimationFile(dir / "hero.json");
  EXPECT_EQ(alone.error, (dir / "hero.json").string() +
                             ": controllers[0].layers[0].states[0]: expected the name of a "
                             "loaded clip for clip, not \"Wave\"");
}

// The documented example, played as a message box is: activation and "TriOpen" open it;
// "TriClose" closes it and its last event switches it off.
class ExampleBox final : public BehaviourOf<ExampleBox> {
 public:
  static void DeclareRoutines(RoutinesOf<ExampleBox>& routines) {
    routines.Add("PlayAudioShow", &ExampleBox::PlayAudioShow)
        .Add("DeactiveBox", &ExampleBox::DeactiveBox);
  }
  void PlayAudioShow() { ++shown; }
  void DeactiveBox() { Object().SetActive(false); }
  int shown = 0;
};

TEST_F(AnimationTest, TheDocumentedExampleBoxOpensAndCloses) {
  const auto file = std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation/example_box.json";
  AnimationLoadResult example = LoadAnimationFile(file);
  ASSERT_TRUE(example.Ok()) << example.error;

  SceneObject& box = world.CreateObject("box");
  SceneObject& panel = world.CreateObject("Panel", &box);
  ExampleBox& events = box.AddBehaviour<ExampleBox>();
  Animator& machine = box.AddBehaviour<Animator>();
  machine.controller = example.library.Controller("ExampleBox");
  box.SetActive(false);

  box.SetActive(true);
  machine.SetTrigger("TriOpen");
  Frames(2);
  EXPECT_EQ(events.shown, 1);
  EXPECT_EQ(machine.CurrentStateName(0), "Shown");
  EXPECT_EQ(panel.LocalScale(), (Vector3{1, 1, 1}));

  machine.SetTrigger("TriClose");
  Frames(2);
  EXPECT_FALSE(box.ActiveSelf());
  EXPECT_EQ(panel.LocalScale(), (Vector3{0, 0, 1}));
}

}  // namespace
}  // namespace tramvolta::platform::animation_test
