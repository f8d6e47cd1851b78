// The track streamer: the score text, the speed ramp and its clamp, the bonus road backwards
// and its turn, a replayed order, the restart point and its replay, no segment twice in the
// row, the track's own random stream, a stale restart point, an empty scene, the push-back
// at the end of a run and the panel of the next score to beat; and the shipped track as the
// main scene sets it up.
#include "world/terrain_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "localisation/all_languages.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/web/web_client.h"
#include "track_test.h"
#include "world/create_pool_terrains.h"
#include "world/terrain_information.h"

namespace tramvolta {
namespace {

using platform::ObjectHandle;
using platform::SceneObject;
using Codes = std::vector<std::string>;

// The plan for one pool segment, which Scene copies into a TerrainInformation. ran lists the codes
// that may take its place and percent is the chance of that. With the default of 0 a substitute
// can come only from a replayed order. The field order matters, because the tests fill it by
// position.
struct Segment {
  std::string code;
  std::vector<std::string> ran = {};
  int percent = 0;
  bool menu = true;
  float length = 60;
};

// Segments <prefix>0, <prefix>1, ... of 60 units, without substitutes.
std::vector<Segment> Plain(const std::string& prefix, int count) {
  std::vector<Segment> made;
  for (int i = 0; i < count; ++i)
    made.push_back({prefix + std::to_string(i)});
  return made;
}

class TerrainControllerTest : public test_support::TrackTest {
 protected:
  TerrainControllerTest() {
    // FindTerrainController looks for the main camera, so the tag has to be in place before a test
    // relies on that lookup.
    camera.SetTag(std::string(platform::kMainCameraTag));
    Modules::poolTerrains = poolObject.Handle();
    Modules::panelFakeCity = fakeCity.Handle();
    track.numEditSpeed = 25;
    // The first scene a test creates counts as normal. Scenes added later do not, unless the test
    // lists them, as the restart point test does.
    track.listIndexScenesNormal = {0};
  }

  // A scene of the pool, its instances inactive as the build leaves them; its index.
  int Scene(const std::vector<Segment>& segments) {
    // The two lists run in parallel: position i names the code in one and the inactive instance
    // carrying it in the other.
    std::vector<std::string> codes;
    std::vector<ObjectHandle> uses;
    for (const Segment& s : segments) {
      SceneObject& o = world.CreateObject("Terrain" + s.code, &poolObject);
      auto& info = o.AddBehaviour<TerrainInformation>();
      info.codeTerrain = s.code;
      info.lengthTerrain = s.length;
      info.listTerrainRan = s.ran;
      info.percentRan = s.percent;
      info.supportMenu = s.menu;
      o.SetActive(false);
      codes.push_back(s.code);
      uses.push_back(o.Handle());
    }
    // Both lists grow together, so one scene index is valid in each of them. The returned index is
    // that of the scene just added.
    pool.listSceneTerrain.emplace_back(codes);
    pool.listUseTerrain.emplace_back(uses);
    return static_cast<int>(pool.listUseTerrain.size()) - 1;
  }

  // The track from a restart point, as the main page's reset lays it.
  void ResetAt(int scene, int step, float z = 0, const std::string& replay = "") {
    // ResetTerrain takes its starting point and its replay order from these four globals, so they
    // have to be written before the call.
    Modules::indexTypeTerrain = scene;
    Modules::indexRunTerrain = step;
    Modules::pointRunTerrain = z;
    Modules::listCodeTerrain = replay;
    track.ResetTerrain();
  }

  static std::string CodeOf(const ObjectHandle& segment) {
    const SceneObject* o = segment.Get();
    // A handle whose object is gone gives a readable placeholder, so a comparison of rows fails
    // with a clear text instead of a crash.
    return o != nullptr ? o->GetBehaviour<TerrainInformation>()->codeTerrain : "(gone)";
  }
  Codes RowCodes() const {
    Codes codes;
    for (const ObjectHandle& h : track.listShowTerrain)
      codes.push_back(CodeOf(h));
    return codes;
  }
  std::vector<float> RowZ() const {
    std::vector<float> z;
    for (const ObjectHandle& h : track.listShowTerrain)
      z.push_back(h->Position().z);
    return z;
  }
  // Every segment of the row shown, none twice, each touching the next.
  void ExpectSoundRow() const {
    // Identity is tracked by object and not by code, because a scene may hold two instances with
    // the same code.
    std::set<const SceneObject*> seen;
    const SceneObject* previous = nullptr;
    for (const ObjectHandle& h : track.listShowTerrain) {
      const SceneObject* segment = h.Get();
      // A fatal assertion leaves only this helper, not the calling test, so a caller that loops
      // has to look at HasFailure itself.
      ASSERT_NE(segment, nullptr);
      EXPECT_TRUE(segment->ActiveSelf()) << CodeOf(h);
      EXPECT_TRUE(seen.insert(segment).second) << CodeOf(h) << " is in the row twice";
      if (previous != nullptr) {
        const float gap = segment->Position().z - previous->Position().z;
        // Positions are segment centres, so two neighbours touch when their distance is half the
        // sum of their lengths: 60 for two segments of 60. The gap is signed, so the check fits a
        // row that runs forwards and would fail on the bonus road while it runs backwards.
        const float touching = 0.5f * (previous->GetBehaviour<TerrainInformation>()->lengthTerrain +
                                       segment->GetBehaviour<TerrainInformation>()->lengthTerrain);
        EXPECT_NEAR(gap, touching, 0.01f) << "after " << previous->Name();
      }
      previous = segment;
    }
  }

  // The order of these members matters: pool is added to poolObject and track to camera, and
  // members are initialised in the order of their declaration.
  SceneObject& poolObject = world.CreateObject("PoolTerrains");
  CreatePoolTerrains& pool = poolObject.AddBehaviour<CreatePoolTerrains>();
  SceneObject& fakeCity = world.CreateObject("FakeCity");
  SceneObject& camera = world.CreateObject("Main Camera");
  TerrainController& track = camera.AddBehaviour<TerrainController>();
};

TEST_F(TerrainControllerTest, IsFoundOnTheMainCamera) {
  EXPECT_EQ(FindTerrainController(), &track);
  EXPECT_EQ(FindTrackRow(world), &track);
}

// Halves go to the even neighbour: 0.5 shows 0, while 1.5 and 2.5 both show 2. Shorter numbers are
// padded with zeros to seven digits, and an eight-digit score is shown whole.
TEST_F(TerrainControllerTest, TheScoreShowsRoundedHalvesToEvenWithSevenDigitsAtLeast) {
  auto& label = world.CreateObject("TextScorePlay").AddBehaviour<platform::Text>();
  Modules::textScorePlay = TextRef(label);
  ResetAt(Scene(Plain("S", 6)), 0);
  Modules::speedGame = 0;  // the score stays where each case puts it
  struct Case {
    float score;
    const char* shown;
  };
  const Case cases[] = {{123.4f, "0000123"}, {12345678, "12345678"}, {0.5f, "0000000"},
                        {1.5f, "0000002"},   {2.5f, "0000002"},      {9999999, "9999999"}};
  for (const Case& c : cases) {
    Modules::scorePlayer = c.score;
    Steps(1);
    EXPECT_EQ(label.text, c.shown) << c.score;
  }
}

// The clamp comes one tick late. 1.499 is below the maximum of 1.5, so a full 0.002 is added and
// gives 1.501. The next tick finds the speed above the maximum, sets it to 1.5 and ends the timer.
TEST_F(TerrainControllerTest, TheSpeedRampOvershootsByOneStepThenClampsAndStops) {
  track.timeChangeSpeed = 0.95f;  // one step inside each second below
  track.stepSpeedMove = 0.002f;
  Modules::maxSpeedGame = 1.5f;
  Modules::speedGame = 1.499f;
  const int scene = Scene(Plain("S", 6));
  ResetAt(scene, 0);
  // Ticks fall at 0.95, 1.9, 2.85 and 3.8 s, so each of the four seconds has room for exactly one.
  for (float expected : {1.501f, 1.5f, 1.5f, 1.5f}) {
    Seconds(1);
    EXPECT_FLOAT_EQ(Modules::speedGame, expected);
  }
  EXPECT_FALSE(track.IsInvoking("UpdateSpeedMap"));

  // Outside play the ramp only waits, and a new run starts it again.
  Modules::statusGame = StatusGame::menu;
  Modules::speedGame = 0.78f;
  // The timer ended itself at the maximum above, so the reset has to start it again. Three seconds
  // in the menu then leave the speed alone without ending the timer.
  ResetAt(scene, 0);
  Seconds(3);
  EXPECT_FLOAT_EQ(Modules::speedGame, 0.78f);
  EXPECT_TRUE(track.IsInvoking("UpdateSpeedMap"));
}

TEST_F(TerrainControllerTest, TheBonusRoadRunsBackToItsFirstCodeThenTurnsForwards) {
  const int normal = Scene(Plain("A", 6));
  const int bonus = Scene(Plain("C", 10));
  track.listIndexScenesBonus = {bonus};
  track.maxShowTerrainBack = 4;
  Modules::statusGame = StatusGame::bonusEffect;
  // The normal scene is laid first because the bonus road has to remember where it was entered
  // from. SetNewScene at the end of the test depends on it.
  ResetAt(normal, 0);
  // This is the speed the road has to give back. It is set before SetBonusScene, which puts the
  // speed to 0.
  Modules::speedGame = 0.9f;
  track.SetBonusScene();
  // The road starts at the scene's last code and counts down. Five segments are laid with
  // maxShowTerrainBack at 4, each 60 units further towards negative z.
  EXPECT_EQ(RowCodes(), (Codes{"C9", "C8", "C7", "C6", "C5"}));
  EXPECT_EQ(RowZ(), (std::vector<float>{0, -60, -120, -180, -240}));
  EXPECT_EQ(Modules::speedGame, 0) << "the track stands still while the chest shows";
  EXPECT_EQ(track.RunFront(), -1);
  EXPECT_FALSE(fakeCity.ActiveSelf());

  std::vector<Codes> rows{RowCodes()};
  std::vector<float> speeds;
  // RunFront is -1 while the road runs backwards, and the loop ends when it turns. The limit of
  // 1500 steps keeps a road that does not turn from hanging the test.
  for (int step = 0; step < 1500 && track.RunFront() < 0; ++step) {
    Steps(1);
    // Only changes are recorded, so the lists show the sequence of rows and speeds without
    // depending on how many steps each one lasted.
    if (RowCodes() != rows.back()) rows.push_back(RowCodes());
    if (speeds.empty() || speeds.back() != Modules::speedGame) speeds.push_back(Modules::speedGame);
  }
  // Each backward move drops the nearest code and adds the next lower one. Once C0 is in the row
  // the same five segments are turned round, so C4 to C0 becomes C0 to C4.
  const std::vector<Codes> expectedRows{
      {"C9", "C8", "C7", "C6", "C5"}, {"C8", "C7", "C6", "C5", "C4"},
      {"C7", "C6", "C5", "C4", "C3"}, {"C6", "C5", "C4", "C3", "C2"},
      {"C5", "C4", "C3", "C2", "C1"}, {"C4", "C3", "C2", "C1", "C0"},
      {"C0", "C1", "C2", "C3", "C4"}};
  EXPECT_EQ(rows, expectedRows);
  // The speeds climb from 0 to 14 * 0.75 = 10.5 and then fall straight to 0.9. Multiples of 0.75
  // in this range are exact in a float, so the lists can be compared for equality.
  std::vector<float> expectedSpeeds{0};
  for (int k = 1; k <= 14; ++k)
    expectedSpeeds.push_back(0.75f * static_cast<float>(k));
  expectedSpeeds.push_back(0.9f);
  EXPECT_EQ(speeds, expectedSpeeds) << "fourteen steps of 0.75, then the speed from before";
  EXPECT_EQ(track.RunFront(), 1);
  EXPECT_TRUE(Modules::startBonusRoad);
  ExpectSoundRow();  // code 4 beyond code 3

  Seconds(2);
  EXPECT_FLOAT_EQ(Modules::speedGame, 0.9f) << "the rush backwards is over";
  EXPECT_FALSE(track.IsInvoking("UpdateSpeedBack"));
  // The argument -1 names no scene; it asks for the one that was active before the bonus road.
  track.SetNewScene(-1);
  EXPECT_EQ(track.indexScenesNow, normal) << "back to the scene the road was entered from";
  EXPECT_TRUE(fakeCity.ActiveSelf());
}

TEST_F(TerrainControllerTest, AReplayedOrderLaysItsCodesOnePerStep) {
  // A0 and A1 may both be replaced by A5, but with a percent of 0. An A5 in the row can therefore
  // come only from the replayed order.
  const int scene =
      Scene({{"A0", {"A5"}}, {"A1", {"A5"}}, {"A2"}, {"A3"}, {"A4"}, {"A5"}, {"A6"}, {"A7"}});
  struct Case {
    const char* replay;
    Codes row;
    const char* left;
  };
  // Each step takes one code from the order, whether it can use it or not. In the second row A9 is
  // unknown, so step 0 lays its default A0, and A5 still goes to step 1. In the third row the four
  // steps use A5, A1, A2 and A3, and A4;A6 stays for the steps to come.
  const Case cases[] = {
      // A step's own code is not one of its substitutes: the default, and the code is used up.
      {"A0;A5;A2;A3", {"A0", "A5", "A2", "A3"}, ""},
      {"A9;A5", {"A0", "A5", "A2", "A3"}, ""},
      {"A5;A1;A2;A3;A4;A6", {"A5", "A1", "A2", "A3"}, "A4;A6"},
  };
  for (const Case& c : cases) {
    ResetAt(scene, 0, 0, c.replay);
    EXPECT_EQ(RowCodes(), c.row) << c.replay;
    EXPECT_EQ(track.listCodeTerrain, c.left) << c.replay;
  }
}

// A restart must open on a segment that supports the menu. If the first one does, its step, place
// and row codes are kept. If not, the point goes back to an earlier step at z 0 and the codes are
// dropped, since they belong to a row that began elsewhere. An index of -1 says that no earlier
// step qualifies.
TEST_F(TerrainControllerTest, TheRestartPointStartsWhereTheMenuMayOpen) {
  struct Case {
    const char* name;
    std::vector<bool> menu;  // per step of a scene of six
    int step;
    float z;
    RestartPoint expected;
    const char* codes;
  };
  // The last two rows differ only in distance. The next segment lies 60 further on, at 40 for z
  // -20 and at 70 for z 10. At 40 it is too near for the menu, so the current segment restarts
  // from z 0; at 70 the place is kept.
  const Case cases[] = {
      {"the first segment may open the menu",
       {true, true, true, true, true, true},
       2,
       10,
       {0, 2, 10, 0},
       "S2;S3;S4;S5"},
      {"the row has wrapped past the scene's end",
       {true, true, true, true, true, true},
       4,
       0,
       {0, 4, 0, 0},
       "S4;S5;S0;S1"},
      {"back to the last earlier step that may",
       {true, true, false, true, true, true},
       2,
       10,
       {0, 1, 0, 0},
       ""},
      {"no earlier step may", {false, false, false, true, true, true}, 2, 10, {0, -1, 0, 0}, ""},
      {"the next segment may not and is near: this one from its start",
       {true, true, true, false, true, true},
       2,
       -20,
       {0, 2, 0, 0},
       "S2;S3;S4;S5"},
      {"the next segment may not but is far",
       {true, true, true, false, true, true},
       2,
       10,
       {0, 2, 10, 0},
       "S2;S3;S4;S5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Segment> segments = Plain("S", 6);
    for (std::size_t i = 0; i < segments.size(); ++i)
      segments[i].menu = c.menu[i];
    // Each case adds another scene to the pool, so its index rises from case to case. It has to be
    // listed as normal here, or the restart point would treat it like the bonus scene at the end
    // of this test.
    track.listIndexScenesNormal = {Scene(segments)};
    ResetAt(track.listIndexScenesNormal[0], c.step, c.z);
    const RestartPoint p = track.GetPointRunTerrain();
    // The scene in the expected point is only a filler; the real index is known once the scene has
    // been created.
    EXPECT_EQ(p.scene, static_cast<float>(track.listIndexScenesNormal[0]));
    EXPECT_EQ(p.index, c.expected.index);
    EXPECT_EQ(p.z, c.expected.z);
    EXPECT_EQ(p.ground, c.expected.ground);
    EXPECT_EQ(track.listCodeTerrain, c.codes);
  }

  // With no normal scene listed, the current one no longer counts as normal. The point is then the
  // default, and the stored order must survive untouched.
  track.listIndexScenesNormal = {};
  track.listCodeTerrain = "kept";
  const RestartPoint bonus = track.GetPointRunTerrain();
  EXPECT_EQ(bonus.index, 0) << "not a normal scene";
  EXPECT_EQ(track.listCodeTerrain, "kept");
}

TEST_F(TerrainControllerTest, ARecordedRestartPointLaysTheSameSegmentsAtTheSamePlaces) {
  std::vector<Segment> segments = Plain("S", 8);
  for (int i = 0; i < 8; ++i) {
    // Step i may be replaced by the segment four steps on, for example S1 by S5, in about half of
    // the draws. A second draw would probably give another row, so an equal row speaks for the
    // recorded codes.
    segments[static_cast<std::size_t>(i)].ran = {"S" + std::to_string((i + 4) % 8)};
    segments[static_cast<std::size_t>(i)].percent = 50;
  }
  const int scene = Scene(segments);
  ResetAt(scene, 0);
  Modules::speedGame = 3;
  // Run until the row holds a substitute, so that only the replay can lay it again.
  const auto defaults = [&] {
    Codes codes;
    // RunCodeTerrain is the step to be laid next, so the row's four steps are the ones before it.
    // Adding 8 keeps the remainder from going negative: with 1 as the next step, the first is (1 -
    // 4 + 0 + 8) % 8 = 5.
    for (int k = 0; k < 4; ++k)
      codes.push_back("S" + std::to_string((track.RunCodeTerrain() - 4 + k + 8) % 8));
    return codes;
  };
  for (int step = 0; step < 3000 && RowCodes() == defaults(); ++step)
    Steps(1);
  // A row of defaults would be laid again even if the codes were ignored, so the test is worth
  // something only with a substitute in it.
  ASSERT_NE(RowCodes(), defaults());
  Steps(3);  // somewhere inside a segment
  const Codes codes = RowCodes();
  const std::vector<float> places = RowZ();

  const RestartPoint p = track.GetPointRunTerrain();
  // RestartPoint holds its scene and index as floats, hence the casts. The codes are handed over
  // separately, as GetPointRunTerrain leaves them in listCodeTerrain.
  ResetAt(static_cast<int>(p.scene), static_cast<int>(p.index), p.z, track.listCodeTerrain);
  EXPECT_EQ(RowCodes(), codes);
  const std::vector<float> replayed = RowZ();
  ASSERT_EQ(replayed.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i)
    EXPECT_NEAR(replayed[i], places[i], 0.01f) << codes[i];
  EXPECT_EQ(track.listCodeTerrain, "") << "every recorded code was laid";
}

TEST_F(TerrainControllerTest, NoSegmentIsEverInTheRowTwice) {
  // Every segment may be replaced by any other, always.
  const auto mixed = [](int count) {
    std::vector<Segment> segments = Plain("S", count);
    for (Segment& s : segments) {
      for (const Segment& other : Plain("S", count)) {
        // A segment is not listed as its own substitute, so with a percent of 100 each step asks
        // for a different segment from its own.
        if (other.code != s.code) s.ran.push_back(other.code);
      }
      s.percent = 100;
    }
    return segments;
  };
  struct Case {
    const char* name;
    std::vector<Segment> scene;
    const char* tutorial;
    std::size_t rowLength;
    bool inOrder;  // every step lays its own segment
  };
  // The scenes are small so that most segments are already in the row when a new one is chosen.
  // With three segments the row shrinks to three and the order stays fixed. The scene with X twice
  // holds two instances of one code, which may both be in the row because they are different
  // objects.
  const Case cases[] = {
      {"one segment longer than the row", mixed(5), "NO", 4, false},
      // The first segment is the default of a step just after the wrap: it stays free for it.
      {"the last segment asks for the first",
       {{"S0"}, {"S1"}, {"S2"}, {"S3"}, {"S4", {"S0"}, 100}},
       "NO",
       4,
       true},
      {"the tutorial's short cycle", mixed(6), "YES", 4, false},
      {"shorter than the row", mixed(3), "NO", 3, true},
      {"one code twice",
       {{"X", {"Y"}, 100}, {"Y", {"X"}, 100}, {"X"}, {"Z", {"X"}, 100}, {"W"}},
       "NO",
       4,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // HasFailure covers the whole test. Comparing it with its earlier value stops the loop at a
    // new failure in this case, while a failure in a previous case does not skip this one.
    const bool failedBefore = HasFailure();
    Modules::gameGuide = c.tutorial;
    ResetAt(Scene(c.scene), 0);
    // Both values are raised together, because a speed above the maximum would be clamped by the
    // ramp.
    Modules::speedGame = Modules::maxSpeedGame = 8;
    ExpectSoundRow();
    const SceneObject* last = track.LastSegment();
    int retired = 0;
    for (int step = 0; step < 600 && HasFailure() == failedBefore; ++step) {
      Steps(1);
      ExpectSoundRow();
      EXPECT_EQ(track.listShowTerrain.size(), c.rowLength);
      // The far end changes only when a new segment has been laid, so the steps in between need no
      // further check.
      if (track.LastSegment() == last) continue;
      last = track.LastSegment();
      ++retired;
      const int count = static_cast<int>(c.scene.size());
      // RunCodeTerrain already points past the step just laid. Adding count covers the wrap: with
      // five segments and a value of 0, the step laid was (0 - 1 + 5) % 5 = 4.
      const int laid = (track.RunCodeTerrain() - 1 + count) % count;
      if (c.inOrder) {
        EXPECT_EQ(last->Name(), "Terrain" + c.scene[static_cast<std::size_t>(laid)].code);
      }
    }
    // Guards against a track that stands still, for which the checks above would pass without
    // testing anything.
    EXPECT_GT(retired, 30);
  }
}

TEST_F(TerrainControllerTest, TheSameTrackSeedLaysTheSameTrackWhateverElseIsDrawn) {
  std::vector<Segment> segments = Plain("S", 10);
  for (int i = 0; i < 10; ++i) {
    segments[static_cast<std::size_t>(i)].ran = {"S" + std::to_string((i + 5) % 10),
                                                 "S" + std::to_string((i + 7) % 10)};
    segments[static_cast<std::size_t>(i)].percent = 50;
  }
  const int scene = Scene(segments);
  const auto run = [&](std::uint64_t seed, bool drawOthers) {
    platform::Random trackRandom{seed};
    // The current services are copied and only the track's generator is exchanged. The scoped
    // object puts the previous set back when the run ends, before the local generator is
    // destroyed.
    platform::ServiceSet services = platform::Services::Current();
    services.trackRandom = &trackRandom;
    platform::ScopedServices scoped(services);
    ResetAt(scene, 0);
    Modules::speedGame = Modules::maxSpeedGame = 8;
    Codes laid = RowCodes();
    const SceneObject* last = track.LastSegment();
    for (int step = 0; step < 500; ++step) {
      // Draws from the fixture's own generator between the steps. If the track shared that stream,
      // these draws would shift its choices and the two runs with seed 99 would differ.
      if (drawOthers) random.Range(0, 100);
      Steps(1);
      if (track.LastSegment() != last) {
        last = track.LastSegment();
        laid.push_back(CodeOf(last->Handle()));
      }
    }
    return laid;
  };
  const Codes first = run(99, false);
  // The run must be long enough to hold many choices, or equal lists would prove little.
  EXPECT_GT(first.size(), 30u);
  EXPECT_EQ(run(99, true), first);
  EXPECT_NE(run(100, false), first) << "the track does draw from its own stream";
}

TEST_F(TerrainControllerTest, AStaleRestartPointStartsTheFirstSceneFromItsStart) {
  Scene(Plain("A", 6));
  struct Case {
    int scene;
    int step;
  };
  // The pool has one scene, so 5 and -1 name none, and in the last case the scene is valid but the
  // step is negative. One bad value is enough to discard the whole point.
  for (const Case& c : {Case{5, 3}, Case{-1, 2}, Case{0, -4}}) {
    SCOPED_TRACE(c.scene);
    // The place 40 and the order B1;B2 belong to the stale point. Passing them in shows that they
    // are dropped too: the row must begin at 0 and no code may be left over.
    ResetAt(c.scene, c.step, 40, "B1;B2");
    EXPECT_EQ(track.indexScenesNow, 0);
    EXPECT_EQ(RowCodes(), (Codes{"A0", "A1", "A2", "A3"}));
    EXPECT_EQ(RowZ().front(), 0);
    EXPECT_EQ(track.listCodeTerrain, "");
  }
}

TEST_F(TerrainControllerTest, AnEmptySceneLaysNothing) {
  const int normal = Scene(Plain("A", 6));
  const int empty = Scene({});
  ResetAt(normal, 0);
  // The empty scene replaces a row that is already laid, so this also checks that the old segments
  // leave the row. The steps that follow have to cope with a LastSegment of null.
  track.SetNewScene(empty);
  EXPECT_TRUE(track.listShowTerrain.empty());
  EXPECT_EQ(track.LastSegment(), nullptr);
  Steps(5);
  EXPECT_TRUE(track.listShowTerrain.empty());
}

TEST_F(TerrainControllerTest, TheEndOfARunPushesTheTrackBackThenLetsTheEndGoOn) {
  const int normal = Scene(Plain("A", 6));
  const int empty = Scene({});
  struct Case {
    int scene;
    int frames;  // until the push-back is over
  };
  // With a row the push-back takes 13 frames of 0.25 units, 3.25 in all. An empty row has nothing
  // to push, so the end of the run may go on after a single frame.
  for (const Case& c : {Case{normal, 13}, Case{empty, 1}}) {
    SCOPED_TRACE(c.scene);
    Modules::statusGame = StatusGame::play;
    Modules::getPointFirst = false;
    // The case before ended with this flag set; left as it is, the first check in the loop would
    // fail at once.
    Modules::runGameOverEffect = false;
    ResetAt(normal, 0);
    if (c.scene == empty) track.SetNewScene(empty);
    const std::vector<float> before = RowZ();
    Modules::statusGame = StatusGame::over;
    for (int frame = 1; frame <= c.frames; ++frame) {
      // Looking before each step fixes the exact frame: the flag is still down ahead of the last
      // one and up right after it.
      EXPECT_FALSE(Modules::runGameOverEffect) << frame;
      Steps(1);
    }
    EXPECT_TRUE(Modules::runGameOverEffect);
    // Five more frames must not move the track any further, so the distance stays at 13 * 0.25.
    Steps(5);
    if (!before.empty()) {
      EXPECT_FLOAT_EQ(RowZ().front(), before.front() + 13 * 0.25f);
    }
  }
}

TEST_F(TerrainControllerTest, BeatingAScoreShowsTheAvatarAndTheNextOpponent) {
  // The effect for the player's own best takes its text from the language files, so they have to
  // be loaded before the table below is filled.
  ASSERT_EQ(AllLanguages::Load(std::string(TRAMVOLTA_ASSETS_DIR) + "/languages"), "");
  SceneObject& panel = world.CreateObject("PanelHighScoreNow");
  auto& avatar = world.CreateObject("Avatar", &panel).AddBehaviour<platform::Image>();
  auto& name = world.CreateObject("TextHighScore", &panel).AddBehaviour<platform::Text>();
  auto& missing = world.CreateObject("TextMissing").AddBehaviour<platform::Text>();
  // The template uses the same child names as the panel, since the streamer fills the effect's
  // texts and pictures by finding those children. It is spawned under effects, where the test can
  // count it.
  SceneObject& effect = world.CreateTemplate("EffectAvatar");
  world.CreateObject("Avatar", &effect).AddBehaviour<platform::Image>();
  world.CreateObject("TextHighScore", &effect).AddBehaviour<platform::Text>();
  SceneObject& effects = world.CreateObject("Effects");
  track.effectAvatar = effect.Handle();
  track.containEffectAvatar = effects.Handle();
  Modules::panelHighScoreNow = panel.Handle();
  Modules::textHighScore = TextRef(missing);
  Modules::iconAvatarNull = std::make_shared<platform::Sprite>();
  ResetAt(Scene(Plain("S", 6)), 0);

  struct Case {
    const char* name;
    FloatList scores;
    StringList names;
    bool panelStays;
    std::string effectText;
  };
  // The effect names the score just beaten, so it shows BOB, the name on the panel at that moment,
  // and not the next opponent. The opponents are used up from the back: of 900 and 500 the 500
  // goes, and 900 with its name is next.
  const Case cases[] = {
      {"the player's own best",
       {},
       {},
       false,
       AllLanguages::Current(AllLanguages::playHighScore())},
      {"the last opponent", {500}, {"ann"}, false, "BOB"},
      {"one of two opponents", {900, 500}, {"zoë", "ann"}, true, "BOB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::statusGame = StatusGame::menu;
    Seconds(0.3f);  // past the throttle of the effect
    Modules::statusGame = StatusGame::play;
    panel.SetActive(true);
    avatar.sprite = std::make_shared<platform::Sprite>();
    name.text = "BOB";
    Modules::fbHighScore = c.scores;
    Modules::fbNameEnemy = c.names;
    // The text Null stands for an opponent without a picture, and the panel then has to show
    // iconAvatarNull. No download is needed in this test.
    Modules::fbAvatarEnemy = StringList(c.names.size(), "Null");
    Modules::totalScoreNow = 100;
    Modules::scorePlayer = 90;
    Modules::speedGame = 0;
    // The first step runs at 90 of 100 points, so the label shows the missing 10 and nothing is
    // beaten yet. Reaching 100 exactly is enough to beat the score in the next step.
    Steps(1);
    EXPECT_EQ(missing.text, "10") << "points still to make";
    Modules::scorePlayer = 100;
    Steps(1);
    ASSERT_EQ(effects.ChildCount(), 1u);
    SceneObject* shown = effects.Child(0);
    EXPECT_EQ(shown->FindChild("TextHighScore")->GetBehaviour<platform::Text>()->text,
              c.effectText);
    EXPECT_EQ(panel.ActiveSelf(), c.panelStays);
    // The empty list is handled apart because size() is unsigned: 0 - 1 would wrap round to a huge
    // number.
    EXPECT_EQ(Modules::fbHighScore.size(), c.scores.empty() ? 0 : c.scores.size() - 1);
    if (c.panelStays) {
      EXPECT_EQ(name.text, "ZOë") << "Latin letters in upper case";
      EXPECT_EQ(Modules::totalScoreNow, 900);
      EXPECT_EQ(avatar.sprite, Modules::iconAvatarNull);
    }
    Modules::statusGame = StatusGame::menu;
    Seconds(1.1f);
    EXPECT_EQ(effects.ChildCount(), 0u) << "the effect is gone after a second";
  }
  // An empty language text would let the first case pass by comparing nothing with nothing.
  EXPECT_FALSE(AllLanguages::Current(AllLanguages::playHighScore()).empty());
}

TEST_F(TerrainControllerTest, AFailedAvatarDownloadLeavesThePlaceholderAndDownloadsAreThrottled) {
  platform::WebClient web;
  platform::ServiceSet services = platform::Services::Current();
  // The copied service set points to this test's own web client, so its requests can be counted
  // and moved on by hand.
  services.web = &web;
  platform::ScopedServices scoped(services);
  SceneObject& panel = world.CreateObject("PanelHighScoreNow");
  auto& avatar = world.CreateObject("Avatar", &panel).AddBehaviour<platform::Image>();
  Modules::panelHighScoreNow = panel.Handle();
  const auto placeholder = std::make_shared<platform::Sprite>();
  avatar.sprite = placeholder;
  Modules::statusGame = StatusGame::menu;
  // Lets the time since any earlier download grow beyond the throttle, so that the first request
  // below is accepted.
  Seconds(0.3f);

  // Nothing listens on port 1: the request fails at once.
  track.StartRoutine(track.LoadImage("http://127.0.0.1:1/avatar.png"));
  track.StartRoutine(track.LoadImage("http://127.0.0.1:1/other.png"));
  // The count is read before any step has run: StartRoutine already carries a routine as far as
  // its request, and the second one has been turned away by then.
  EXPECT_EQ(web.ActiveCount(), 1u) << "a second download within 0.2 s is not started";
  // The client delivers its results only when pumped, and the waiting routine goes on in the
  // world's steps, so the loop alternates the two. The limit of 100 rounds ends the test even if a
  // routine does not finish.
  for (int frame = 0; frame < 100 && world.RunningRoutineCount() > 0; ++frame) {
    web.Pump();
    Steps(5);
  }
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
  // The same sprite object must still be there: a failed download may neither clear the picture
  // nor put another in its place.
  EXPECT_EQ(avatar.sprite, placeholder);
}

// The shipped segments with the streamer as the main scene configures it.
class ShippedTrackTest : public test_support::TrackTest {
 protected:
  // The setup is done here and not in a constructor, because fatal assertions need a function
  // returning void. It runs in stages that build on each other: content, pool, then the camera
  // with the streamer.
  void SetUp() override {
    content::DefineGameLayers(world);
    for (const std::string& problem : content.LoadResources())
      ADD_FAILURE() << problem;
    platform::SceneLoadResult read = content.Loader().LoadTemplate("PoolTerrains");
    ASSERT_TRUE(read.Ok()) << read.Text();
    ASSERT_EQ(read.roots.size(), 1u);
    // What was read is a template; the track works on the instance created from it, and
    // poolTerrains has to refer to that instance.
    SceneObject& holder = world.Instantiate(*read.roots.front().Get());
    Modules::poolTerrains = holder.Handle();
    pool = holder.GetBehaviour<CreatePoolTerrains>();
    ASSERT_NE(pool, nullptr);
    pool->CallStart();
    // The pool builds its segments over many steps and GetPercent reaches 1 when it is done. The
    // streamer is created only after that, so that it finds a full pool.
    for (int step = 0; step < 1000 && pool->GetPercent() < 1; ++step)
      Steps(1);
    ASSERT_EQ(pool->GetPercent(), 1);

    std::ifstream file(std::string(TRAMVOLTA_ASSETS_DIR) + "/scenes/MainGame.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    nlohmann::json entry;
    // Only the streamer's own entry and the fog distance are taken from the main scene. A small
    // scene is then made from them, so the test uses the shipped settings without loading
    // everything else.
    for (const nlohmann::json& object : scene.at("objects")) {
      if (object.value("name", "") != "Main Camera") continue;
      for (const nlohmann::json& b : object.at("behaviours")) {
        if (b.value("type", "") == "TerrainController") entry = b;
        if (b.value("type", "") == "RenderSettings") fogEnd = b.at("fogEnd").get<float>();
      }
    }
    ASSERT_TRUE(entry.is_object()) << "no TerrainController on the main camera";
    // The HUD it spawns avatars under is not part of this world.
    entry.erase("containEffectAvatar");
    entry.erase("effectAvatar");
    nlohmann::json camera = {{"name", "Main Camera"},
                             {"tag", std::string(platform::kMainCameraTag)},
                             {"behaviours", nlohmann::json::array({entry})}};
    nlohmann::json objects = {{"objects", nlohmann::json::array({camera})}};
    // Parsing creates the camera in the world, and its tag lets FindTerrainController find the
    // streamer below.
    platform::SceneLoadResult made = content.Loader().ParseScene(objects.dump(), "camera.json");
    ASSERT_TRUE(made.Ok()) << made.Text();
    track = FindTerrainController();
    ASSERT_NE(track, nullptr);
  }

  content::GameContent content{world, TRAMVOLTA_ASSETS_DIR};
  CreatePoolTerrains* pool = nullptr;
  TerrainController* track = nullptr;
  // Stays 0 if the camera has no RenderSettings entry, which the first assertion of the test turns
  // into a clear failure.
  float fogEnd = 0;
};

TEST_F(ShippedTrackTest, TheRowReachesPastTheFogAndTheSpeedTopsOutInAFewMinutes) {
  ASSERT_GT(fogEnd, 0);
  for (int scene : track->listIndexScenesNormal) {
    SCOPED_TRACE(scene);
    // The scene before left the speed at or near its top, so each scene has to start again from
    // the same low value.
    Modules::speedGame = 0.78f;
    Modules::indexTypeTerrain = scene;
    Modules::indexRunTerrain = 0;
    track->ResetTerrain();
    float nearest = 1e9f;  // the nearest the row's far end ever came
    double topSpeedAt = -1;
    // The world's clock runs on from scene to scene, so the climb is measured from here.
    const double start = world.GetTime().time;
    // 60 * 300 frames of 1/60 s make five minutes of play, a minute beyond the latest moment
    // allowed for the top speed.
    for (int frame = 0; frame < 60 * 300; ++frame) {
      world.Frame(1.0f / 60);
      const SceneObject* end = track->LastSegment();
      ASSERT_NE(end, nullptr);
      const float length = end->GetBehaviour<TerrainInformation>()->lengthTerrain;
      // The far edge is the centre plus half the length: a segment of 60 centred at 100 ends at
      // 130. The smallest value over all frames counts, as the edge comes nearest just before the
      // next segment is laid.
      nearest = std::min(nearest, end->Position().z + 0.5f * length);
      // Only the first frame at the top speed is recorded. If it is not reached at all the value
      // stays -1, and the lower limit of 180 s reports it.
      if (topSpeedAt < 0 && Modules::speedGame >= Modules::maxSpeedGame)
        topSpeedAt = world.GetTime().time - start;
    }
    EXPECT_GE(nearest, fogEnd) << "a segment would appear before the fog hides it";
    EXPECT_GT(topSpeedAt, 180) << "the top speed comes after three to four minutes of play";
    EXPECT_LT(topSpeedAt, 240) << "the top speed comes after three to four minutes of play";
  }
}

}  // namespace
}  // namespace tramvolta
