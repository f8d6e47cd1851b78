// The animation file loader: bad files are refused with their path, the place of the fault
// and what was expected; the documented example loads and plays; clips are found across files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "animation_fixture.h"
#include "platform/animation/animator.h"
#include "platform/core/scene_object.h"
#include "support/temp_dir.h"

namespace tramvolta::platform::animation_test {
namespace {

// One row of the refusal table. The message is matched as the beginning of a line, so a row may
// stop before the "found" part. A short message is therefore a loose one: "clips[0]/length:
// expected a number" would also accept a line that goes on with "above 0".
struct BadFile {
  const char* text;
  // A line of the refusal after "assets/animation/box.json: ": the place and what was
  // expected, and what was found where that matters.
  const char* message;
};

// A clip "a" of length 1 for the controller cases to name.
#define CLIP_A R"({"name": "a", "length": 1})"

// Line and column numbers count from 1 and depend on the exact text, so reformatting a row moves
// them. In the first row the text is 11 characters long and the fault is placed at column 12, just
// past its end; in the number row column 40 is the last digit of 1e400. Rows with several lines
// keep their line breaks inside raw strings. The row with the length "1" in quotes has two faults
// and names the second: without a usable length, an event time is still held to at least 0.
const BadFile kBadFiles[] = {
    // The file as a whole.
    {R"({"clips": [)", "line 1, column 12: expected valid JSON"},
    {"{\n  \"clips\": [\n    {\"name\": \"a\",, }\n  ]\n}",
     "line 3, column 18: expected valid JSON"},
    {R"({"clips": [{"name": "a", "length": 1e400}]})",
     "line 1, column 40: expected valid JSON with numbers in range"},
    {"[]", "expected an object"},
    {"{\"clips\": [{\"name\": \"caf\xe9\"}]}", "line 1, column 25: expected UTF-8 text"},
    {R"({"clip": []})",
     R"(clip: expected one of the keys clips, controllers, found the unknown key "clip")"},
    {R"({"clips": {}})", "clips: expected an array"},
    // Clips.
    {R"({"clips": [{"name": "a"}]})", "clips[0]/length: expected a number"},
    {R"({"clips": [{"name": "a", "length": 0}]})", "clips[0]/length: expected a number above 0"},
    {R"({"clips": [{"name": "", "length": 1}]})", "clips[0]/name: expected a non-empty string"},
    {R"({"clips": [{"name": "a", "length": 1, "wrap": "pingpong"}]})",
     R"(clips[0]/wrap: expected "once" or "loop")"},
    {R"({"clips": [{"name": "a", "length": 1, "lenght": 2}]})",
     R"(clips[0]/lenght: expected one of the keys name, length, wrap, tracks, events, found the unknown key "lenght")"},
    {R"({"clips": [{"name": "a", "length": 1, "comment": "a note"}, 3]})",
     "clips[1]: expected an object"},
    {R"({"clips": [)" CLIP_A "," CLIP_A "]}",
     R"(clips[1]/name: expected a name no other clip of the file has, found the string "a")"},
    // Tracks and keys.
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]},
        {"path": "Lid", "property": "euler",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": "0.5", "value": [0, 90, 0]}]}]}]})",
     "clips[0]/tracks[2]/keys[1]/time: expected a number"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "position", "keys": [{"time": 2, "value": [0, 0, 0]}]}]}]})",
     "clips[0]/tracks[0]/keys[0]/time: expected a time from 0 to the clip's length 1"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "position",
        "keys": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}]}]})",
     "clips[0]/tracks[0]/keys[1]/time: expected a time later than the previous key's 0.5"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]}]})",
     "clips[0]/tracks[0]/keys[0]/value: expected an array of 3 numbers"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}]}]})",
     "clips[0]/tracks[0]/keys[0]/value: expected a quaternion that is not all 0"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "active", "keys": [{"time": 0, "value": 1}]}]}]})",
     "clips[0]/tracks[0]/keys[0]/value: expected true or false"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "colour", "keys": [{"time": 0, "value": 1}]}]}]})",
     R"(clips[0]/tracks[0]/property: expected "position", "rotation", "euler", "scale" or "active")"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [{"property": "scale", "keys": []}]}]})",
     "clips[0]/tracks[0]/keys: expected a non-empty array"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"path": "Lid", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"path": "Lid", "property": "position", "keys": [{"time": 1, "value": [0, 0, 0]}]}]}]})",
     R"(clips[0]/tracks[1]: expected one position track per path, found a second one for "Lid")"},
    {R"({"clips": [{"name": "a", "length": 1, "tracks": [
        {"property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 1]}]},
        {"property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}]})",
     R"(clips[0]/tracks[1]: expected one rotation or euler track per path, found a second one for "")"},
    // Events.
    {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0, "routine": ""}]}]})",
     "clips[0]/events[0]/routine: expected a non-empty string"},
    {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 1.5, "routine": "Go"}]}]})",
     "clips[0]/events[0]/time: expected a time from 0 to the clip's length 1"},
    {R"({"clips": [{"name": "a", "length": 1, "events": [{"time": 0, "routine": "Go", "arg": null}]}]})",
     "clips[0]/events[0]/arg: expected a string, a number or true or false"},
    {R"({"clips": [{"name": "a", "length": 1,
        "events": [{"time": 0, "routine": "Go", "arg": 4294967296}]}]})",
     "clips[0]/events[0]/arg: expected a whole number within 32 bits"},
    {R"({"clips": [{"name": "a", "length": "1", "events": [{"time": -1, "routine": "Go"}]}]})",
     "clips[0]/events[0]/time: expected a time of at least 0, found -1"},
    // Controllers.
    {R"({"controllers": [{"name": "Box"}]})", "controllers[0]/layers: expected a non-empty array"},
    {R"({"controllers": [{"name": "Box", "triggers": ["T", "T"],
        "layers": [{"states": [{"name": "A"}]}]}]})",
     R"(controllers[0]/triggers[1]: expected a trigger not declared before, found the string "T")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [{"name": "A", "clip": "b"}]}]}]})",
     R"(controllers[0]/layers[0]/states[0]/clip: expected the name of a loaded clip, found the string "b")"},
    {R"({"clips": [)" CLIP_A R"(], "controllers": [{"name": "Box", "layers": [{"states": [
        {"name": "A", "clip": "a", "speed": -1}]}]}]})",
     "controllers[0]/layers[0]/states[0]/speed: expected a number of at least 0"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [{"name": "A"}, {"name": "A"}]}]}]})",
     R"(controllers[0]/layers[0]/states[1]/name: expected a name no other state of the layer has, found the string "A")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"default": "Z", "states": [{"name": "A"}]}]}]})",
     R"(controllers[0]/layers[0]/default: expected the name of a state of this layer, found the string "Z")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "Shwn", "exitTime": 1}]}]}]}]})",
     R"(controllers[0]/layers[0]/states[0]/transitions[0]/to: expected the name of a state of this layer, found the string "Shwn")"},
    {R"({"controllers": [{"name": "Box", "triggers": ["TriOpen"], "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "A", "trigger": "TriOpn"}]}]}]}]})",
     R"(controllers[0]/layers[0]/states[0]/transitions[0]/trigger: expected a trigger the controller declares, found the string "TriOpn")"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [
        {"name": "A", "transitions": [{"to": "A"}]}]}]}]})",
     "controllers[0]/layers[0]/states[0]/transitions[0]: expected a trigger, an exitTime or both"},
    {R"({"controllers": [{"name": "Box", "layers": [{"states": [{"name": "A"}],
        "anyState": [{"to": "A", "exitTime": 1}]}]}]})",
     "controllers[0]/layers[0]/anyState[0]/trigger: expected a trigger"},
    // A name from a hostile file is cut short and its control characters made visible.
    {"{\"bad\\u0007keyxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\": 1}",
     R"(bad?keyxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...: expected one of the keys clips, controllers, found the unknown key "bad?keyxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...")"},
};

// Whether one line of `error` begins with `start`.
bool HasLine(const std::string& error, const std::string& start) {
  // `at` is the start of the line being tried, beginning with the first one.
  std::size_t at = 0;
  // Equality is allowed because a text that ends in a line break has an empty last line starting
  // at size(). compare() accepts that position and throws only beyond it.
  while (at <= error.size()) {
    // compare() clips the range to the end of the text, so a remainder shorter than `start` counts
    // as different and is not an error.
    if (error.compare(at, start.size(), start) == 0) return true;
    at = error.find('\n', at);
    if (at == std::string::npos) return false;
    // Step past the line break; otherwise the next find() would return the same one and the loop
    // would not end.
    ++at;
  }
  return false;
}

// The checks in the loop are EXPECTs, so one failing row does not hide the rows after it, and each
// failure prints the text that caused it.
TEST(AnimationLoader, RefusesABadFileWithItsPathThePlaceAndWhatWasExpected) {
  for (const BadFile& bad : kBadFiles) {
    AnimationLoadResult result = ParseAnimationText(bad.text, "assets/animation/box.json");
    EXPECT_FALSE(result.Ok()) << bad.text;
    EXPECT_TRUE(HasLine(result.error, std::string("assets/animation/box.json: ") + bad.message))
        << bad.text << "\n"
        << result.error;
    // A refused file yields nothing at all, even when part of it was sound: the rows built with
    // CLIP_A hold a valid clip, and still no clip may come out.
    EXPECT_TRUE(result.library.clips.empty() && result.library.controllers.empty());
  }
}

// The whole text is compared, which fixes the order as well as the wording: clips come before
// controllers, the lines are parted by single line breaks, and none follows the last. It also
// shows that checking goes on after a fault, as the controller is examined although both clips
// were refused.
TEST(AnimationLoader, ReportsEveryFaultOfAFileOneALine) {
  AnimationLoadResult result = ParseAnimationText(R"({"clips": [
      {"name": "a", "length": -1},
      {"name": "b", "length": 1, "events": [{"time": 0, "routine": "Go", "args": 1}]}],
      "controllers": [{"name": "Box", "layers": [{"states": [{"name": "A", "clip": "c"}]}]}]})",
                                                  "box.json");
  EXPECT_EQ(
      result.error,
      "box.json: clips[0]/length: expected a number above 0, found -1\n"
      "box.json: clips[1]/events[0]/args: expected one of the keys time, routine, arg, found "
      "the unknown key \"args\"\n"
      "box.json: controllers[0]/layers[0]/states[0]/clip: expected the name of a loaded clip, "
      "found the string \"c\"");
  EXPECT_TRUE(result.library.clips.empty());
}

// Places a comment in each of the nine kinds of object: file, clip, track, key, event, controller,
// layer, state and transition. The key is accepted even though the lists of expected keys in the
// refusals leave it out, so a new kind of object needs a comment here too.
TEST(AnimationLoader, TakesACommentInEveryObject) {
  AnimationLoadResult result = ParseAnimationText(R"({"comment": "the box", "clips": [
      {"comment": "c", "name": "a", "length": 1,
       "tracks": [{"comment": "c", "property": "active",
                   "keys": [{"comment": "c", "time": 0, "value": true}]}],
       "events": [{"comment": "c", "time": 1, "routine": "Go"}]}],
      "controllers": [{"comment": "c", "name": "Box", "triggers": ["T"], "layers": [
        {"comment": "c", "states": [{"comment": "c", "name": "A", "clip": "a",
          "transitions": [{"comment": "c", "to": "A", "trigger": "T"}]}]}]}]})",
                                                  "box.json");
  EXPECT_TRUE(result.Ok()) << result.error;
  // The sizes are asserted before element 0 is read. The counts here and below also show that an
  // object carrying a comment is kept and not skipped.
  ASSERT_EQ(result.library.clips.size(), 1u);
  EXPECT_EQ(result.library.clips[0]->events.size(), 1u);
  ASSERT_EQ(result.library.controllers.size(), 1u);
  EXPECT_EQ(result.library.controllers[0]->layers[0].states[0].transitions.size(), 1u);
}

TEST(AnimationLoader, ReadsEventArgumentsOfEveryKind) {
  struct Case {
    // JSON source that is pasted into the file text as it stands, so a string has to bring its own
    // quotes.
    const char* arg;
    MessageArg expected;
  };
  // The rows cover both the value and the kind it is stored as: "2.0" must arrive as the int 2,
  // while "0.5" stays a float. The lowest int is taken from numeric_limits because 2147483648 does
  // not fit an int, so the negative number cannot be written as a plain int literal. 0.5 is exact
  // in binary, which lets it be compared for equality.
  const Case cases[] = {
      {R"("open")", std::string("open")},
      {"true", true},
      {"3", 3},
      {"-2147483648", std::numeric_limits<int>::min()},
      // A whole number reaches routines that take an int as well as those that take a float.
      {"2.0", 2},
      {"0.5", 0.5f},
  };
  for (const Case& c : cases) {
    // The smallest clip that can carry an event, with the argument spliced in. The event time 0
    // lies within the length of 1, so only the argument can decide whether the text loads.
    const std::string text = std::string(R"({"clips": [{"name": "a", "length": 1, "events": [)") +
                             R"({"time": 0, "routine": "Go", "arg": )" + c.arg + "}]}]}";
    AnimationLoadResult result = ParseAnimationText(text, "box.json");
    // Fatal, because the next line reads the first clip and a refused file has none; the remaining
    // rows are then not run.
    ASSERT_TRUE(result.Ok()) << c.arg << ": " << result.error;
    EXPECT_EQ(result.library.clips[0]->events[0].arg, c.expected) << c.arg;
  }
}

TEST(AnimationLoader, RefusesAFileItCannotReadWithItsPath) {
  test_support::TempDir dir;
  AnimationLoadResult missing = LoadAnimationFile(dir / "missing.json");
  EXPECT_FALSE(missing.Ok());
  // Only the path is looked for, so the rest of the wording may change without breaking this test.
  EXPECT_NE(missing.error.find((dir / "missing.json").string()), std::string::npos)
      << missing.error;

  std::filesystem::path big = dir / "big.json";
  // One byte over the limit, the smallest size that has to be refused. The stream is a temporary
  // that closes at the end of the statement, so the whole file is on disk before it is loaded; a
  // named stream would have to be closed first.
  std::ofstream(big) << std::string(kMaxAnimationFileBytes + 1, ' ');
  AnimationLoadResult tooBig = LoadAnimationFile(big);
  EXPECT_FALSE(tooBig.Ok());
  EXPECT_NE(tooBig.error.find(big.string()), std::string::npos) << tooBig.error;
}

// Three loads tell the story: the clips alone, the controller with those clips passed in, and the
// controller again without them. The second must succeed and the third must fail on the same file,
// which shows that the argument makes the difference.
TEST(AnimationLoader, StatesNameClipsOfTheFileOrOfFilesLoadedBefore) {
  test_support::TempDir dir;
  // As temporaries, both streams are flushed and closed at the end of their statements, before the
  // loads below open the files.
  std::ofstream(dir / "clips.json") << R"({"clips": [{"name": "Wave", "length": 0.5}]})";
  std::ofstream(dir / "hero.json")
      << R"({"controllers": [{"name": "Hero", "layers": [{"states": [{"name": "Waving", "clip": "Wave"}]}]}]})";

  AnimationLoadResult clips = LoadAnimationFile(dir / "clips.json");
  ASSERT_TRUE(clips.Ok()) << clips.error;
  AnimationLoadResult hero = LoadAnimationFile(dir / "hero.json", &clips.library);
  ASSERT_TRUE(hero.Ok()) << hero.error;
  // A reference into hero.library, so `hero` has to stay in scope while it is used.
  const AnimatorState& waving = hero.library.Controller("Hero")->layers[0].states[0];
  // The state must hold what the first library returns for "Wave", as hero.json defines no clip
  // itself.
  EXPECT_EQ(waving.clip, clips.library.Clip("Wave"));

  // Nothing is remembered from the earlier loads: clips of other files count only when their
  // library is passed in. The exact comparison also shows that this is the file's single fault.
  AnimationLoadResult alone = LoadAnimationFile(dir / "hero.json");
  EXPECT_EQ(alone.error, (dir / "hero.json").string() +
                             ": controllers[0]/layers[0]/states[0]/clip: expected the name of a "
                             "loaded clip, found the string \"Wave\"");
}

// The documented example, played as a message box is: activation and "TriOpen" open it;
// "TriClose" closes it and its last event switches it off.
class ExampleBox final : public BehaviourOf<ExampleBox> {
 public:
  static void DeclareRoutines(RoutinesOf<ExampleBox>& routines) {
    // The strings are the names that animation events call, so they must agree with the routines
    // named in the JSON file; renaming a method alone does not change them.
    routines.Add("PlayAudioShow", &ExampleBox::PlayAudioShow)
        .Add("DeactiveBox", &ExampleBox::DeactiveBox);
  }
  // A counter and not a flag, so that the test can tell a single call from a repeated one.
  void PlayAudioShow() { ++shown; }
  // Runs while the animation is being played and switches off the object that carries the Animator
  // itself.
  void DeactiveBox() { Object().SetActive(false); }
  int shown = 0;
};

TEST_F(AnimationTest, TheDocumentedExampleBoxOpensAndCloses) {
  const auto file = std::filesystem::path(TRAMVOLTA_ASSETS_DIR) / "animation/example_box.json";
  AnimationLoadResult example = LoadAnimationFile(file);
  ASSERT_TRUE(example.Ok()) << example.error;

  SceneObject& box = world.CreateObject("box");
  // The name and the parent both matter, since a track finds its object by path below the one that
  // has the Animator.
  SceneObject& panel = world.CreateObject("Panel", &box);
  ExampleBox& events = box.AddBehaviour<ExampleBox>();
  Animator& machine = box.AddBehaviour<Animator>();
  machine.controller = example.library.Controller("ExampleBox");
  // Switched off first, so that the next call is a real activation, as when a box is brought up in
  // the game. The trigger is set only after that.
  box.SetActive(false);

  box.SetActive(true);
  machine.SetTrigger("TriOpen");
  // Two steps of 0.125 s make 0.25 s, by which time the opening must be over and "Shown" reached.
  // The step is exact in binary, so no rounding leaves the clip short of its end.
  Frames(2);
  EXPECT_EQ(events.shown, 1);
  EXPECT_EQ(machine.CurrentStateName(0), "Shown");
  // An exact comparison: the final key must be applied in full, not merely approached.
  EXPECT_EQ(panel.LocalScale(), (Vector3{1, 1, 1}));

  machine.SetTrigger("TriClose");
  // Another 0.25 s, up to the closing clip's last event, which switches the box off.
  Frames(2);
  EXPECT_FALSE(box.ActiveSelf());
  // The panel must have reached its final scale although the box went off in the same frame. Only
  // x and y shrink; z keeps its 1.
  EXPECT_EQ(panel.LocalScale(), (Vector3{0, 0, 1}));
}

}  // namespace
}  // namespace tramvolta::platform::animation_test
