// Replaying a game: the executable plays a run from the menu with scripted swipes, and the same
// seed and input give the same dump, byte for byte; what it records plays back headless to the
// same game; a record made of varying frames, as a window's are, is followed frame by frame;
// a broken script stops the game before it starts.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace tramvolta {
namespace {

using nlohmann::json;
using test_support::ReadBytes;
using test_support::RunTramvolta;
using test_support::TempDir;

// A player's first seconds: tap to play once the menu is up, then swipes of every kind, the
// back key and a double tap.
constexpr const char* kScript =
    "# a run from the menu\n"
    "6 tap\n"
    "9 swipe left\n"
    "9.5 swipe up\n"
    "10 swipe right\n"
    "10.5 swipe right\n"
    "11 swipe down\n"
    "11.2 doubletap\n"
    "12 key Left\n"
    "12.5 key Up\n"
    "13 swipe left\n";

class Replay : public ::testing::Test {
 protected:
  void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  // A run on a fresh data folder of its own, pinned but for what `more` adds.
  test_support::ProcessResult Run(const std::string& folder, std::vector<std::string> more) {
    std::vector<std::string> args{"--headless", "--data-dir", (dir / folder).string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunTramvolta(args);
  }

  std::vector<std::string> Pinned(std::vector<std::string> more) {
    std::vector<std::string> args{"--seed",      "23",     "--now", "2026-12-22T10:00:00",
                                  "--device-id", "Replay7"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  TempDir dir;
};

TEST_F(Replay, TheSameSeedAndInputGiveTheSameDump) {
  Write(dir / "input.txt", kScript);
  for (const char* folder : {"a", "b"}) {
    auto result = Run(folder, Pinned({"--input", (dir / "input.txt").string(), "--run-for", "16",
                                      "--dump", (dir / (std::string(folder) + ".json")).string()}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The seed is told at the start, so that any game can be played again.
    EXPECT_NE(result.err.find("tramvolta: seed 23\n"), std::string::npos) << result.err;
  }
  const std::string first = ReadBytes(dir / "a.json");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, ReadBytes(dir / "b.json"));
  json dump = json::parse(first);
  // The script was played, into a run.
  EXPECT_EQ(dump["run"]["scriptLinesPlayed"], 10);
  EXPECT_EQ(dump["run"]["runsStarted"], 1);
  EXPECT_EQ(dump["run"]["seed"], "23");
  ASSERT_TRUE(dump["hero"].is_object());
  EXPECT_TRUE(dump["hero"]["lane"].is_number_integer());
  EXPECT_TRUE(dump["hero"]["position"].is_object());
  EXPECT_NE(dump["statusGame"], 0);  // no longer on the menu
}

TEST_F(Replay, ARecordPlaysBackToTheSameGame) {
  Write(dir / "input.txt", kScript);
  auto recorded =
      Run("played", Pinned({"--input", (dir / "input.txt").string(), "--run-for", "15", "--record",
                            (dir / "run.rec").string(), "--dump", (dir / "played.json").string()}));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  const std::string record = ReadBytes(dir / "run.rec");
  EXPECT_NE(record.find("# seed 23\n"), std::string::npos) << record;
  EXPECT_NE(record.find("# device-id Replay7\n"), std::string::npos);
  EXPECT_NE(record.find("# store fresh\n"), std::string::npos);
  EXPECT_NE(record.find(" swipe left\n"), std::string::npos);

  // Nothing but the record: its header gives the seed, clock and device, and its end the
  // length; the replay runs in a data folder of its own.
  auto replayed = RunTramvolta({"--headless", "--input", (dir / "run.rec").string(), "--dump",
                                (dir / "replayed.json").string()});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  json played = json::parse(ReadBytes(dir / "played.json"));
  json again = json::parse(ReadBytes(dir / "replayed.json"));
  // The lines played differ (the record holds the screen too); the game does not.
  played["run"].erase("scriptLinesPlayed");
  again["run"].erase("scriptLinesPlayed");
  EXPECT_EQ(played, again);
}

TEST_F(Replay, AWindowRecordIsFollowedFrameByFrame) {
  // A window's frames, uneven and with a stall, then swipes on the frames' own clock.
  std::ostringstream text;
  text << "# tramvolta input record\n# seed 5\n# now 2026-12-22T10:00:00\n"
          "# device-id Window1\n# language English\n# store fresh\n";
  double clock = 0;
  int frames = 0;
  const float lengths[] = {0.016f, 0.021f, 0.0125f, 0.3f, 0.017f};
  while (clock < 12) {
    const float dt = lengths[frames % 5];
    clock += dt;
    ++frames;
    text.precision(17);
    text << clock << " frame " << dt << "\n";
    if (frames == 100) text << clock << " tap\n";
  }
  text << "# end " << clock << "\n";
  Write(dir / "window.rec", text.str());
  auto result = RunTramvolta({"--headless", "--input", (dir / "window.rec").string(), "--dump",
                              (dir / "window.json").string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  json dump = json::parse(ReadBytes(dir / "window.json"));
  EXPECT_EQ(dump["run"]["frames"], frames);  // one frame a line, not the fixed frame time
  EXPECT_NEAR(dump["run"]["clock"].get<double>(), clock, 1e-3);
  EXPECT_EQ(dump["run"]["scriptLinesPlayed"], 1);
}

TEST_F(Replay, ABrokenScriptStopsTheGameBeforeItStarts) {
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"1 tap\n2 fly away\n", "input.txt:2: unknown action"},
      {"2 tap\n1 tap\n", "input.txt:2: the time 1 is before"},
      {"# tramvolta input record\n# seed 1\n1 tap\n1.5 swi", "input.txt:4: the record stops"},
      {"99999999 tap\n", "input.txt:1: the time 99999999 is past the limit"},
  };
  for (const Case& c : cases) {
    Write(dir / "input.txt", c.text);
    auto result = Run("broken", {"--input", (dir / "input.txt").string(), "--run-for", "1"});
    EXPECT_EQ(result.exitCode, 2) << c.text;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
  auto missing = Run("broken", {"--input", (dir / "nothing.txt").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("nothing.txt"), std::string::npos) << missing.err;
}

TEST_F(Replay, TheCommandLineWinsOverTheRecordWithAWarning) {
  Write(dir / "run.rec",
        "# tramvolta input record\n# seed 5\n# device-id Window1\n# store fresh\n1 tap\n"
        "# end 2\n");
  auto result = Run("own", {"--input", (dir / "run.rec").string(), "--seed", "6", "--dump", "-"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("warning: --seed 6 overrides the script's seed 5"), std::string::npos)
      << result.err;
  json dump = json::parse(result.out);
  EXPECT_EQ(dump["run"]["seed"], "6");
  EXPECT_NEAR(dump["run"]["clock"].get<double>(), 2, 1e-3);  // to the record's end
}

// The object a page field names in the dump (a path such as "CanvasMainGame/MessagePauseGame").
const json* ObjectAt(const json& dump, const std::string& path) {
  const json* objects = &dump["scene"];
  const json* found = nullptr;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string name = path.substr(at, end - at);
    found = nullptr;
    for (const json& object : *objects) {
      if (object["name"] == name) found = &object;
    }
    if (found == nullptr) return nullptr;
    objects = &(*found)["children"];
    at = end + 1;
  }
  return found;
}

std::string PageField(const json& dump, const std::string& field) {
  for (const json& object : dump["scene"]) {
    if (object["name"] != "Main Camera") continue;
    for (const json& behaviour : object["behaviours"]) {
      if (behaviour["type"] == "PageMainGame") return behaviour["fields"][field];
    }
  }
  return {};
}

TEST_F(Replay, ALostFocusPausesARunAndNothingElse) {
  // On the menu a lost focus does nothing; in a run it opens the pause box and the game clock
  // stops, though the loop's clock runs on; a second loss leaves the box as it is.
  Write(dir / "input.txt", "3 focus lost\n6 tap\n12 focus lost\n12.5 focus lost\n");
  auto result = Run(
      "focus", Pinned({"--input", (dir / "input.txt").string(), "--run-for", "14", "--dump", "-"}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  json dump = json::parse(result.out);
  EXPECT_EQ(dump["statusGame"], 2);
  EXPECT_NEAR(dump["run"]["gameTime"].get<double>(), 12, 0.05);
  EXPECT_NEAR(dump["run"]["clock"].get<double>(), 14, 0.05);
  const json* box = ObjectAt(dump, PageField(dump, "mesPauseGame"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((*box)["active"], true);

  Write(dir / "menu.txt", "3 focus lost\n");
  auto onMenu = Run(
      "menu", Pinned({"--input", (dir / "menu.txt").string(), "--run-for", "8", "--dump", "-"}));
  ASSERT_EQ(onMenu.exitCode, 0) << onMenu.err;
  json menu = json::parse(onMenu.out);
  EXPECT_EQ(menu["statusGame"], 0);
  const json* menuBox = ObjectAt(menu, PageField(menu, "mesPauseGame"));
  ASSERT_NE(menuBox, nullptr);
  EXPECT_EQ((*menuBox)["active"], false);
}

// A whole run by script: the hero keeps to its lane until it crashes, the first save-me is
// paid with the one key there is, the second cannot be, and the run ends through the
// first-game-over bonus back on the menu. Played twice, it is the same game byte for byte.
TEST_F(Replay, ACrashASaveMeAndTheEndOfTheRunPlayTheSameTwice) {
  std::ostringstream script;
  script << "5 tap\n";
  // A person presses whatever is offered as soon as it shows; presses of a button that is not
  // on screen do nothing.
  for (int tenth = 80; tenth <= 1190; tenth += 5) {
    const double at = tenth / 10.0;
    script << at << " button ButtonSaveMe\n"
           << at << " button ButtonCancel\n"
           << at << " button ButtonClose\n";
  }
  Write(dir / "input.txt", script.str());
  for (const char* folder : {"a", "b"}) {
    auto prefs = Run(folder, Pinned({"prefs", "set", "SaveKey", "1", "--protected"}));
    ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
    prefs = Run(folder, Pinned({"prefs", "set", "SaveGameGuide", "NO", "--protected"}));
    ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
    auto result = Run(folder, Pinned({"--input", (dir / "input.txt").string(), "--run-for", "120",
                                      "--dump", (dir / (std::string(folder) + ".json")).string()}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  const std::string first = ReadBytes(dir / "a.json");
  EXPECT_EQ(first, ReadBytes(dir / "b.json"));
  json dump = json::parse(first);
  EXPECT_EQ(dump["run"]["runsStarted"], 1);
  EXPECT_EQ(dump["run"]["crashes"], 2);
  EXPECT_EQ(dump["totalKey"], 0);      // the first save-me took the only key
  EXPECT_EQ(dump["timeSaveMe"], 0);    // the menu's reset
  EXPECT_EQ(dump["statusGame"], 0);    // back on the menu
  EXPECT_GE(dump["totalCoin"], 5000);  // the first-game-over bonus
  EXPECT_GT(dump["totalScore"], 100);  // the run's score is the best
}

// A game played in a real window, with its uneven frames, plays again headless from its record
// to the same end.
TEST_F(Replay, AWindowRecordReplaysHeadlessToTheSameGame) {
  test_support::KeepGraphicsDriverLoaded();
  test_support::VirtualDisplay display;
  if (!display.Ok()) GTEST_SKIP() << display.Problem();
  Write(dir / "input.txt", kScript);
  auto played = RunTramvolta(
      {"--data-dir", (dir / "window").string(), "--seed", "23", "--now", "2026-12-22T10:00:00",
       "--device-id", "Replay7", "--input", (dir / "input.txt").string(), "--run-for", "15",
       "--record", (dir / "window.rec").string(), "--dump", (dir / "window.json").string()},
      {"DISPLAY=" + display.Name(), "LIBGL_ALWAYS_SOFTWARE=1", "WAYLAND_DISPLAY="});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string record = ReadBytes(dir / "window.rec");
  ASSERT_NE(record.find(" frame "), std::string::npos) << "not a window's record";
  auto replayed = RunTramvolta({"--headless", "--input", (dir / "window.rec").string(), "--dump",
                                (dir / "replayed.json").string()});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  json window = json::parse(ReadBytes(dir / "window.json"));
  json again = json::parse(ReadBytes(dir / "replayed.json"));
  // The window's labels have their fonts, which a headless game has no use for; the record
  // holds the screen's size as a line of its own.
  for (json* dump : {&window, &again}) {
    (*dump).erase("scene");
    (*dump)["run"].erase("scriptLinesPlayed");
  }
  EXPECT_EQ(window["run"]["runsStarted"], 1);
  EXPECT_EQ(window, again);
}

}  // namespace
}  // namespace tramvolta
