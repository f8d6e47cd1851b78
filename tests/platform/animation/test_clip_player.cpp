// The clip player in the frame: once and loop, replacing clips, speed, events per cycle,
// the stopped game clock, bones found by path, instantiated copies and events that switch
// their own player off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation_fixture.h"
#include "platform/animation/clip_player.h"
#include "platform/core/scene_object.h"
#include "support/warning_capture.h"

namespace tramvolta::platform::animation_test {
namespace {

using Notes = std::vector<std::string>;

// Moves its object from x = 0 to x = 8 in half a second: x is 16 × the clip time.
constexpr std::string_view kSlide = R"({"clips": [{
  "name": "Slide", "length": 0.5,
  "tracks": [{"property": "position",
              "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [8, 0, 0]}]}]
}]})";

// Shared set-up for the player tests. The expected values throughout rest on a fixture frame of
// 0.125 s, so one frame of the default clip moves x by 2 and four frames complete it.
class ClipPlayerTest : public AnimationTest {
 protected:
  // Adds a player and gives it every clip in the JSON, but starts nothing: each test calls Play
  // itself after adjusting wrap mode, speed or time. The object owns the player, so the returned
  // reference must not be used once the object is destroyed.
  ClipPlayer& PlayerOn(SceneObject& object, std::string_view clips = kSlide) {
    ClipPlayer& player = object.AddBehaviour<ClipPlayer>();
    for (const auto& clip : Load(clips).clips)
      player.AddClip(clip);
    return player;
  }
};

TEST_F(ClipPlayerTest, OnceStopsAtItsEndHoldingTheLastPoseWhileALoopStartsOver) {
  struct Case {
    WrapMode wrap;
    int frames;
    float x;
    bool playing;
  };
  // Two frames are 0.25 s, so x = 16 × 0.25 = 4 in both modes. At four frames the clip time
  // reaches exactly 0.5 s: once holds x = 8 and stops, while a loop is already back at time 0. A
  // fifth frame takes the loop to 0.125 s, x = 2.
  const Case cases[] = {
      {WrapMode::once, 2, 4, true}, {WrapMode::once, 4, 8, false}, {WrapMode::once, 7, 8, false},
      {WrapMode::loop, 2, 4, true}, {WrapMode::loop, 4, 0, true},  {WrapMode::loop, 5, 2, true},
  };
  for (const Case& c : cases) {
    SceneObject& object = world.CreateObject("slider");
    ClipPlayer& player = PlayerOn(object);
    player.State("Slide")->SetWrapMode(c.wrap);
    ASSERT_TRUE(player.Play("Slide"));
    Frames(c.frames);
    SCOPED_TRACE(std::to_string(c.frames) + " frames, " +
                 (c.wrap == WrapMode::once ? "once" : "loop"));
    EXPECT_FLOAT_EQ(object.LocalPosition().x, c.x);
    EXPECT_EQ(player.IsPlaying(), c.playing);
    EXPECT_EQ(player.IsPlaying("Slide"), c.playing);
    world.Destroy(object);
  }

  // Once finished, the player no longer writes the pose: code may move the object again.
  SceneObject& object = world.CreateObject("slider");
  ClipPlayer& player = PlayerOn(object);
  player.Play("Slide");
  Frames(4);
  // Frame 4 ended the clip, so this write must survive the next two frames; a player still holding
  // its last pose would put x back to 8.
  object.SetLocalPosition({3, 0, 0});
  Frames(2);
  EXPECT_FLOAT_EQ(object.LocalPosition().x, 3);
  // Played again, a finished clip starts from its beginning.
  player.Play("Slide");
  // One frame from the beginning gives x = 2; a player resuming at the end would give 8.
  Frames(1);
  EXPECT_FLOAT_EQ(object.LocalPosition().x, 2);
}

TEST_F(ClipPlayerTest, PlayReplacesTheCurrentClipAndGoesOnWithOneAlreadyPlaying) {
  SceneObject& object = world.CreateObject("slider");
  ClipPlayer& player = PlayerOn(object);
  // Registers the same clip data under a second name, which gives the player a separate state to
  // switch to.
  player.AddClip(Load(kSlide).clips[0], "Lift");
  EXPECT_FLOAT_EQ(player.ClipLength("Slide"), 0.5f);
  EXPECT_FLOAT_EQ(player.ClipLength("Missing"), 0);

  player.Play("Slide");
  Frames(2);
  // Playing the clip that is already current must not rewind it: three frames in total give 0.375
  // s, where a restart would leave 0.125 s.
  player.Play("Slide");
  Frames(1);
  EXPECT_FLOAT_EQ(player.State("Slide")->Time(), 0.375f);

  player.Play("Lift");
  EXPECT_TRUE(player.IsPlaying("Lift"));
  EXPECT_FALSE(player.IsPlaying("Slide"));
  // The replaced clip is rewound, not paused at 0.375 s.
  EXPECT_FLOAT_EQ(player.State("Slide")->Time(), 0);

  // An unknown name is refused before anything changes, so the current clip keeps playing.
  EXPECT_FALSE(player.Play("Missing"));
  EXPECT_TRUE(player.IsPlaying("Lift"));
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(ClipPlayerTest, SpeedChangesTheEffectiveLength) {
  struct Case {
    float speed;
    float startTime;
    int framesToFinish;
  };
  // A negative speed plays backwards, here from the end to the start.
  const Case cases[] = {{1, 0, 4}, {2, 0, 2}, {0.5f, 0, 8}, {4, 0, 1}, {-1, 0.5f, 4}};
  // Each frame advances the clip by 0.125 s × speed. At speed 2 that is 0.25 s, so 0.5 s takes two
  // frames; at 0.5 it takes eight; at -1 the time runs from 0.5 down to 0 in four.
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    SceneObject& object = world.CreateObject("slider");
    ClipPlayer& player = PlayerOn(object);
    ClipState& state = *player.State("Slide");
    state.SetSpeed(c.speed);
    // Set before Play, which starts from this time. A backwards clip left at 0 would have nothing
    // to play.
    state.SetTime(c.startTime);
    // The effective length is a duration, so it stays positive for a negative speed.
    EXPECT_FLOAT_EQ(state.EffectiveLength(), 0.5f / std::abs(c.speed));
    player.Play("Slide");
    int frames = 0;
    // The limit turns a clip that never finishes into a failed expectation instead of a hang.
    while (player.IsPlaying() && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToFinish);
    // The final pose is the end the clip ran towards: the last key going forwards, the first going
    // backwards.
    EXPECT_FLOAT_EQ(object.LocalPosition().x, c.speed > 0 ? 8 : 0);
    world.Destroy(object);
  }
}

TEST_F(ClipPlayerTest, EachEventFiresOncePerCycle) {
  struct Case {
    const char* what;
    std::string clip;
    // Durations of the single frames in seconds, not a count, so that a case can use one frame
    // longer than its clip.
    std::vector<float> frames;
    Notes expected;
  };
  // The length is passed as text so that it enters the JSON exactly as written in the case.
  auto clip = [](const char* length, const char* wrap, const char* events) {
    return std::string(R"({"clips": [{"name": "C", "length": )") + length + R"(, "wrap": ")" +
           wrap + R"(", "events": [)" + events + "]}]}";
  };
  // The long loop frame is 0.3125 s over a 0.125 s clip, or two and a half cycles: a, b, a, b, and
  // the third a at 0.28125 s. The 0.0625 s frame then reaches 0.375 s and fires the third b. For
  // the event at 0, four frames make 0.5 s over a 0.25 s loop: the start and two wraps, hence
  // three notes.
  const Case cases[] = {
      {"once, an event at the start, middle and end",
       clip(
           "0.5", "once",
           R"({"time": 0, "routine": "Mark", "arg": "a"}, {"time": 0.25, "routine": "Mark", "arg": "b"},
               {"time": 0.5, "routine": "Mark", "arg": "c"})"),
       {kStep, kStep, kStep, kStep, kStep, kStep},
       {"a", "b", "c"}},
      {"one long frame crosses three events, which come in time order",
       clip(
           "0.25", "once",
           R"({"time": 0.1875, "routine": "Mark", "arg": "c"}, {"time": 0.0625, "routine": "Mark", "arg": "a"},
               {"time": 0.125, "routine": "Mark", "arg": "b"})"),
       {0.3125f},
       {"a", "b", "c"}},
      {"a loop meets its events again in every cycle a long frame crosses",
       clip(
           "0.125", "loop",
           R"({"time": 0.03125, "routine": "Mark", "arg": "a"}, {"time": 0.125, "routine": "Mark", "arg": "b"})"),
       {0.3125f, 0.0625f},
       {"a", "b", "a", "b", "a", "b"}},
      {"an event at 0 of a loop fires at the start and at every wrap",
       clip("0.25", "loop", R"({"time": 0, "routine": "Mark", "arg": "s"})"),
       {kStep, kStep, kStep, kStep},
       {"s", "s", "s"}},
      {"an event without an argument",
       clip("0.25", "once", R"({"time": 0.25, "routine": "Hit"})"),
       {kStep, kStep, kStep, kStep},
       {"hit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject& object = world.CreateObject("clip");
    // Sits on the same object as the player, where the clip's events find their routines.
    EventNotes& notes = object.AddBehaviour<EventNotes>();
    ClipPlayer& player = PlayerOn(object, c.clip);
    player.Play("C");
    for (float dt : c.frames)
      world.Frame(dt);
    EXPECT_EQ(notes.notes, c.expected);
    world.Destroy(object);
  }
}

TEST_F(ClipPlayerTest, AStoppedGameClockFreezesScaledAnimationButNotUnscaled) {
  SceneObject& scaledObject = world.CreateObject("scaled");
  SceneObject& realObject = world.CreateObject("unscaled");
  ClipPlayer& scaled = PlayerOn(scaledObject);
  ClipPlayer& real = PlayerOn(realObject);
  real.updateMode = AnimationUpdateMode::unscaled;
  for (ClipPlayer* player : {&scaled, &real}) {
    player->State("Slide")->SetWrapMode(WrapMode::loop);
    player->Play("Slide");
  }
  Frames(1);
  world.SetTimeScale(0);
  // With the game clock stopped the scaled player stays at 0.125 s, x = 2, while the unscaled one
  // goes on to 0.375 s, x = 6.
  Frames(2);
  EXPECT_FLOAT_EQ(scaledObject.LocalPosition().x, 2);
  EXPECT_FLOAT_EQ(realObject.LocalPosition().x, 6);
  world.SetTimeScale(1);
  // The scaled player continues from where it froze, to 0.25 s. The unscaled one reaches its full
  // 0.5 s length and so returns to x = 0.
  Frames(1);
  EXPECT_FLOAT_EQ(scaledObject.LocalPosition().x, 4);
  EXPECT_FLOAT_EQ(realObject.LocalPosition().x, 0);  // 1 s: the loop wrapped
}

TEST_F(ClipPlayerTest, TracksMoveTheDescendantsTheyName) {
  // A path is relative to the player's object, with names separated by slashes; a track without a
  // path drives that object itself. Tail does not exist yet when the clip starts, which must not
  // disturb the other tracks.
  constexpr std::string_view kWave = R"({"clips": [{"name": "Wave", "length": 0.5, "tracks": [
    {"path": "Body/Arm", "property": "position",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 4, 0]}]},
    {"path": "Body/Arm", "property": "scale",
     "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [3, 3, 3]}]},
    {"path": "Body", "property": "rotation",
     "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 0.5, "value": [0, 0.7071068, 0, 0.7071068]}]},
    {"property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 360, 0]}]},
    {"path": "Sparkle", "property": "active",
     "keys": [{"time": 0, "value": true}, {"time": 0.25, "value": false}]},
    {"path": "Tail", "property": "position",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 5]}]}
  ]}]})";
  SceneObject& hero = world.CreateObject("hero");
  SceneObject& body = world.CreateObject("Body", &hero);
  SceneObject& arm = world.CreateObject("Arm", &body);
  SceneObject& sparkle = world.CreateObject("Sparkle", &hero);
  hero.SetLocalPosition({1, 2, 3});
  ClipPlayer& player = PlayerOn(hero, kWave);
  player.Play("Wave");

  Frames(1);
  EXPECT_TRUE(sparkle.ActiveSelf());
  // A part that was missing is found once it is there.
  SceneObject& tail = world.CreateObject("Tail", &hero);
  // Two frames make 0.25 s, half of the clip, so the interpolated values below are midpoints of
  // their keys. The late Tail also gets 2.5, not a value counted from when it appeared.
  Frames(1);

  EXPECT_FLOAT_EQ(arm.LocalPosition().y, 2);
  EXPECT_FLOAT_EQ(arm.LocalScale().x, 2);
  // The second rotation key is a 90 degree turn about y.
  EXPECT_NEAR(body.LocalEulerAngles().y, 45, 1e-3);   // slerp half-way
  // As quaternions, 0 and 360 degrees are the same rotation and nothing would move, so euler keys
  // have to be interpolated as angles.
  EXPECT_NEAR(hero.LocalEulerAngles().y, 180, 1e-3);  // euler keys: half of a full turn
  // An active track steps instead of blending: still true at 0.125 s, false as soon as the key at
  // 0.25 s is reached.
  EXPECT_FALSE(sparkle.ActiveSelf());
  EXPECT_FLOAT_EQ(tail.LocalPosition().z, 2.5f);
  // What the clip does not key is left to code.
  EXPECT_EQ(hero.LocalPosition(), (Vector3{1, 2, 3}));
}

TEST_F(ClipPlayerTest, AnInstantiatedCopyAnimatesIndependently) {
  constexpr std::string_view kRaise = R"({"clips": [{"name": "Raise", "length": 0.5, "tracks": [
    {"path": "Arm", "property": "position",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 8, 0]}]}]}]})";
  SceneObject& model = world.CreateTemplate("hero");
  world.CreateObject("Arm", &model);
  ClipPlayer& original = PlayerOn(model, kRaise);
  original.State("Raise")->SetSpeed(2);
  original.Play("Raise");  // a template never plays; its copies start idle

  SceneObject& first = world.Instantiate(model);
  SceneObject& second = world.Instantiate(model);
  ClipPlayer& a = *first.GetBehaviour<ClipPlayer>();
  ClipPlayer& b = *second.GetBehaviour<ClipPlayer>();
  EXPECT_FALSE(a.IsPlaying());
  // The speed set on the template's state is carried over to the copies, although its playing is
  // not.
  EXPECT_FLOAT_EQ(a.State("Raise")->Speed(), 2);
  // Each copy has its own state. Back at speed 1, the first copy runs three frames, y = 16 × 0.375
  // = 6, and the second only one, y = 2. Bones shared with the template would move its arm too.
  a.State("Raise")->SetSpeed(1);
  b.State("Raise")->SetSpeed(1);

  a.Play("Raise");
  Frames(2);
  b.Play("Raise");
  Frames(1);
  EXPECT_FLOAT_EQ(first.FindChild("Arm")->LocalPosition().y, 6);
  EXPECT_FLOAT_EQ(second.FindChild("Arm")->LocalPosition().y, 2);
  EXPECT_FLOAT_EQ(model.FindChild("Arm")->LocalPosition().y, 0);

  world.Destroy(first);
  Frames(1);
  EXPECT_FLOAT_EQ(second.FindChild("Arm")->LocalPosition().y, 4);
  // Just the second copy is counted: the destroyed one has gone and the template never was live.
  EXPECT_EQ(animation.LiveCount(), 1u);
}

// Closes its box from an animation event, or switches its player to another clip.
class BoxEvents final : public BehaviourOf<BoxEvents> {
 public:
  // Binds the routine names used in the clip JSON to these methods; the strings on both sides must
  // match.
  static void DeclareRoutines(RoutinesOf<BoxEvents>& routines) {
    routines.Add("DeactiveBox", &BoxEvents::DeactiveBox).Add("PlayOther", &BoxEvents::PlayOther);
  }
  // Runs while the player is still stepping through its events, so the player is switched off in
  // the middle of its own update.
  void DeactiveBox() { Object().SetActive(false); }
  // Expects a player on the same object, since the result is used without a null check.
  void PlayOther() { Object().GetBehaviour<ClipPlayer>()->Play("Other"); }
};

TEST_F(ClipPlayerTest, AnEventThatSwitchesOffOrReplacesItsClipEndsTheStepThere) {
  // Two events share the time 0.125 and run in the order listed, so "before" is noted ahead of the
  // deactivation.
  constexpr std::string_view kClips = R"({"clips": [
    {"name": "Close", "length": 0.25, "events": [
      {"time": 0.125, "routine": "Mark", "arg": "before"}, {"time": 0.125, "routine": "DeactiveBox"},
      {"time": 0.25, "routine": "Mark", "arg": "after"}]},
    {"name": "Swap", "length": 0.25, "events": [
      {"time": 0.125, "routine": "PlayOther"}, {"time": 0.25, "routine": "Mark", "arg": "swap end"}]},
    {"name": "Other", "length": 0.25, "events": [{"time": 0, "routine": "Mark", "arg": "other"}]}
  ]})";
  SceneObject& box = world.CreateObject("box");
  EventNotes& notes = box.AddBehaviour<EventNotes>();
  box.AddBehaviour<BoxEvents>();
  ClipPlayer& player = PlayerOn(box, kClips);

  player.Play("Close");
  // One frame covers the whole clip, so the event at 0.25 is due in the same step and is dropped
  // only because the box went inactive at 0.125.
  world.Frame(0.25f);
  EXPECT_EQ(notes.notes, (Notes{"before"}));
  EXPECT_FALSE(box.ActiveSelf());
  EXPECT_EQ(animation.LiveCount(), 0u);

  box.SetActive(true);
  notes.notes.clear();
  player.Play("Swap");
  // Again the whole clip in one frame: the switch at 0.125 must discard "swap end" and leave the
  // new clip playing.
  world.Frame(0.25f);
  EXPECT_TRUE(player.IsPlaying("Other"));
  world.Frame(kStep);
  // Exactly one note shows that Other's event at 0 neither got lost in the switch nor fired twice.
  EXPECT_EQ(notes.notes, (Notes{"other"}));
}

TEST_F(ClipPlayerTest, APlayerIsSampledOnlyWhileLive) {
  SceneObject& parent = world.CreateObject("parent");
  SceneObject& object = world.CreateObject("slider", &parent);
  ClipPlayer& player = PlayerOn(object);
  player.playOnEnable = "Slide";
  // Live means enabled on an active object, not playing: nothing has been started yet. The clip
  // name was set after the player was added, so it takes an off and on again to start it.
  EXPECT_EQ(animation.LiveCount(), 1u);

  player.SetEnabled(false);
  EXPECT_EQ(animation.LiveCount(), 0u);
  player.SetEnabled(true);  // plays its clip on enable
  Frames(1);
  EXPECT_FLOAT_EQ(object.LocalPosition().x, 2);

  parent.SetActive(false);
  Frames(1);
  EXPECT_EQ(animation.LiveCount(), 0u);
  EXPECT_FLOAT_EQ(object.LocalPosition().x, 2);
  // Reactivation must continue the clip: x goes from 2 to 4, whereas a restart would give 2 again.
  parent.SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(object.LocalPosition().x, 4);

  world.Destroy(parent);
  Frames(1);
  EXPECT_EQ(animation.LiveCount(), 0u);
}

TEST(ClipPlayerService, WithoutAServiceAPlayerSaysSoAndStaysStill) {
  // Must exist before the player is added, because the warning is expected by then, ahead of any
  // frame.
  test_support::WarningCapture warnings;
  World world;
  SceneObject& object = world.CreateObject("lonely");
  object.AddBehaviour<ClipPlayer>();
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("\"lonely\" will not animate"), std::string::npos);
  world.Frame(kStep);
}

TEST(ClipPlayerService, ServiceAndWorldMayEndInEitherOrder) {
  // Pointers let the test choose the order of destruction, which local variables would fix as the
  // reverse of their declaration.
  for (bool serviceFirst : {true, false}) {
    auto world = std::make_unique<World>();
    auto animation = std::make_unique<AnimationSystem>(*world);
    SceneObject& object = world->CreateObject("slider");
    object.AddBehaviour<ClipPlayer>();
    world->Frame(kStep);
    if (serviceFirst) {
      // The player is now torn down by the world after its service has gone, so it must not reach
      // for it.
      animation.reset();
      world.reset();
    } else {
      world.reset();
      // The world's players must have left the service's list, or it would be holding destroyed
      // objects.
      EXPECT_EQ(animation->LiveCount(), 0u);
      animation.reset();
    }
  }
}

}  // namespace
}  // namespace tramvolta::platform::animation_test
