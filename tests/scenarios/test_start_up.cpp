// Whole-game stories: the executable starts headless on a data folder, and its dump and
// its store tell what happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace tramvolta {
namespace {

using nlohmann::json;
using test_support::RunTramvolta;
using test_support::TempDir;

// Game seconds that take a start past the title into the loading scene, which counts the
// launch and loads the save as it opens.
constexpr const char* kIntoLoading = "1.5";

// GoogleTest builds a new fixture for each test, so a story starts on its own data folder. Within
// one story all runs share that folder, and what one run saves the next one loads.
class StartUp : public ::testing::Test {
 protected:
  // The options every story pins, so that a run is the same run every time.
  std::vector<std::string> Pinned(std::vector<std::string> more = {}) const {
    // The order matters: TheSameSeedGivesTheSameRun replaces the data folder by its position,
    // args[2], so an option put in before it would break that story.
    std::vector<std::string> args{"--headless",          "--data-dir", data.path().string(),
                                  "--device-id",         "Xy7Qa9Zt3",  "--now",
                                  "2026-12-22T10:00:00", "--seed",     "11"};
    // The story's own words come last, so that a second --device-id takes the place of the pinned
    // one; the stories with OtherDevice1 rely on this.
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  // Each call is one counted launch, because the run goes on into the loading scene. The dump must
  // be the whole of the standard output, or the parse throws and the test fails. The exit code is
  // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
  json Launch(std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--run-for", kIntoLoading, "--dump", "-"});
    auto result = RunTramvolta(Pinned(more));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return json::parse(result.out);
  }

  // Runs the prefs command on the story's store, with the pinned options ahead of the command
  // word. A failed ASSERT leaves only this helper; the story itself goes on.
  void Prefs(std::vector<std::string> words) {
    words.insert(words.begin(), "prefs");
    auto result = RunTramvolta(Pinned(words));
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }

  TempDir data;
};

TEST_F(StartUp, FirstLaunchGivesTheStartingTotals) {
  json dump = Launch({"--language", "French"});
  EXPECT_EQ(dump["totalCoin"], 0);
  EXPECT_EQ(dump["totalKey"], 0);
  EXPECT_EQ(dump["totalSkis"], 5);
  EXPECT_EQ(dump["totalHeadStart"], 3);
  EXPECT_EQ(dump["totalScoreBooster"], 0);
  EXPECT_EQ(dump["totalScore"], 100);
  EXPECT_EQ(dump["codeHeroUse"], "001");
  EXPECT_EQ(dump["codeSkisUse"], "001");
  EXPECT_EQ(dump["listHeroUnlock"], json::array({"001"}));
  EXPECT_EQ(dump["indexLanguage"], 2);  // French
  EXPECT_EQ(dump["autoCheckLang"], 0);
  EXPECT_EQ(dump["totalUseGame"], 1);
  EXPECT_EQ(dump["statusGame"], 0);
  EXPECT_EQ(dump["mainCharacter"], nullptr);
  // A list of pairs that each begin with a string becomes a JSON object, here with the members x
  // and y.
  EXPECT_EQ(dump["timeUseSkis"], json({{"x", 10}, {"y", 12}}));
  // An exact comparison of doubles: a float 0.78 widened on its way to the dump would read
  // 0.77999997 and fail.
  EXPECT_EQ(dump["speedGame"], 0.78);
}

// The names of the world's top objects in a dump.
std::vector<std::string> Roots(const json& dump) {
  // Only the top level of the scene is read, so an object that is a child of another is not found
  // by its name here.
  std::vector<std::string> names;
  for (const json& object : dump["scene"])
    names.push_back(object["name"]);
  return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(StartUp, OpensTheTitleThenTheLoadingSceneThenTheMainScene) {
  struct Stage {
    const char* runFor;
    const char* present;  // a top object of the scene open then
    const char* absent;   // one of the scene before or after it
  };
  // Title 1 s; loading: 1 s wait, 36 segments a physics step each, 1.2 s closing.
  const Stage stages[] = {
      {"0", "SplashManager", "LoadController"},   {"0.9", "SplashManager", "LoadController"},
      {"1.5", "LoadController", "SplashManager"}, {"3.5", "LoadController", "Main Camera"},
      {"6", "Main Camera", "LoadController"},
  };
  // The loading scene ends at about 1 + 1 + 36 × 0.02 + 1.2 = 3.92 s, so 3.5 s is still inside it
  // and 6 s is well past it. Each stage is a new process that plays from the title again, on the
  // same data folder.
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.runFor);
    auto result = RunTramvolta(Pinned({"--run-for", stage.runFor, "--dump", "-"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> roots = Roots(json::parse(result.out));
    EXPECT_TRUE(Has(roots, stage.present));
    EXPECT_FALSE(Has(roots, stage.absent));
  }

  auto whole = RunTramvolta(Pinned({"--run-for", "6", "--dump", "-"}));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  json dump = json::parse(whole.out);
  // What the loading scene registered outlives it, with the main scene's backdrop.
  for (const char* kept : {"ResourcesGame", "ListCharacterUse", "PoolTerrains", "PoolOthers"})
    EXPECT_TRUE(Has(Roots(dump), kept)) << kept;
  // References to objects appear in the dump as the name of the object.
  EXPECT_EQ(dump["poolTerrains"], "PoolTerrains");
  EXPECT_EQ(dump["poolOthers"], "PoolOthers");
  EXPECT_EQ(dump["listResources"], "ResourcesGame");
  EXPECT_EQ(dump["panelFakeCity"], "FakeCity");
  // The lists the state holds must be those of the kept object. The loop would pass silently if
  // that object were missing, which is why its presence is checked above.
  for (const json& object : dump["scene"]) {
    if (object["name"] != "ListCharacterUse") continue;
    const json& lists = object["behaviours"][0]["fields"];
    EXPECT_EQ(dump["listHeroUse"], lists["listHeroUse"]);
    EXPECT_EQ(dump["listSkisUse"], lists["listSkisUse"]);
  }
  // The sizes are pinned as well, since two empty lists would also have compared equal.
  EXPECT_EQ(dump["listHeroUse"].size(), 7u);
  EXPECT_EQ(dump["audioSource"].size(), 8u);
  EXPECT_EQ(dump["audioButton"], "audioButton");
}

TEST_F(StartUp, ALanguageTheGameDoesNotSpeakFallsBackToEnglish) {
  json dump = Launch({"--language", "Finnish"});
  // Index 0 is English.
  EXPECT_EQ(dump["indexLanguage"], 0);
  EXPECT_EQ(dump["autoCheckLang"], 1);  // it tries again next time
}

TEST_F(StartUp, AProtectedWriteLoadsAndAHandEditDoesNot) {
  Launch();
  Prefs({"set", "SaveCoin", "120", "--protected"});
  json dump = Launch();
  EXPECT_EQ(dump["totalCoin"], 120);
  // The second launch of this story; the prefs command between them does not count as one.
  EXPECT_EQ(dump["totalUseGame"], 2);

  // The entry that verifies the value still belongs to 120, so 999 does not match it and the game
  // takes the coins as 0. The launch count goes on, so the rest of the save is kept.
  Prefs({"set", "SaveCoin", "999"});  // the clear copy only
  dump = Launch();
  EXPECT_EQ(dump["totalCoin"], 0);
  EXPECT_EQ(dump["totalUseGame"], 3);
}

TEST_F(StartUp, ProtectedValuesAreBoundToTheDevice) {
  Prefs({"set", "SaveKey", "7", "--protected"});
  EXPECT_EQ(Launch()["totalKey"], 7);
  EXPECT_EQ(Launch({"--device-id", "OtherDevice1"})["totalKey"], 0);
}

TEST_F(StartUp, PrefsCommandsShowAndChangeTheStore) {
  Prefs({"set", "SaveTotalUseGame", "41", "--int"});
  // The value holds a real tab. The list below must print it as a backslash and a t, because tabs
  // separate its columns of name, type and value.
  Prefs({"set", "Greeting", "hello\tworld"});
  Prefs({"set", "SaveKey", "3", "--protected"});

  auto list = RunTramvolta(Pinned({"prefs", "list"}));
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.out.find("Greeting\tstring\thello\\tworld\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("SaveTotalUseGame\tint\t41\n"), std::string::npos);
  // A protected write makes two entries: the clear copy under the key itself, and one under the
  // key with "mh" added, which verifies it.
  EXPECT_NE(list.out.find("SaveKeymh\tstring\t"), std::string::npos);

  EXPECT_EQ(RunTramvolta(Pinned({"prefs", "get", "SaveKey", "--protected"})).out, "3\n");
  // Without its second entry the value no longer verifies: the protected read fails with exit code
  // 1, while the plain read still gives the clear copy.
  Prefs({"delete", "SaveKeymh"});
  auto unverified = RunTramvolta(Pinned({"prefs", "get", "SaveKey", "--protected"}));
  EXPECT_EQ(unverified.exitCode, 1);
  EXPECT_EQ(RunTramvolta(Pinned({"prefs", "get", "SaveKey"})).out, "3\n");
  // A protected delete takes the clear copy too, even with the other entry already gone.
  Prefs({"delete", "SaveKey", "--protected"});
  EXPECT_EQ(RunTramvolta(Pinned({"prefs", "get", "SaveKey"})).exitCode, 1);

  // The launch adds one to the 41 set above, so an integer written by the command is the one the
  // game reads.
  EXPECT_EQ(Launch()["totalUseGame"], 42);
}

TEST_F(StartUp, TheSameSeedGivesTheSameRun) {
  TempDir other;
  json first = Launch();
  auto args = Pinned({"--run-for", kIntoLoading, "--dump", "-"});
  args[2] = other.path().string();
  auto second = RunTramvolta(args);
  ASSERT_EQ(second.exitCode, 0);
  // The whole dumps are compared, so nothing that depends on the data folder or on the machine's
  // clock may appear in them.
  EXPECT_EQ(first, json::parse(second.out));
  EXPECT_EQ(first["namePlayOnline"].get<std::string>().rfind("Play", 0), 0u);
}

TEST_F(StartUp, ACorruptStoreIsMovedAsideAndTheGameStartsFresh) {
  {
    // The inner block closes the stream, so the bytes are on disk before the game opens the store.
    std::ofstream garbage(data / "prefs.sqlite3", std::ios::binary);
    garbage << "this is not a database, only some bytes that were once a save";
  }
  // No game time is needed: the store is opened and the starting totals are set even in a run of
  // zero seconds.
  auto result = RunTramvolta(Pinned({"--run-for", "0", "--dump", "-"}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(json::parse(result.out)["totalSkis"], 5);
  EXPECT_NE(result.err.find((data / "prefs.sqlite3").string()), std::string::npos) << result.err;
  int asideFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
    if (entry.path().filename().string().find("corrupt") != std::string::npos) ++asideFiles;
  }
  EXPECT_EQ(asideFiles, 1);
}

TEST_F(StartUp, ProtectedValuesSavedUnderAnotherIdentifierAreCountedOnce) {
  Prefs({"set", "SaveCoin", "120", "--protected"});
  Prefs({"set", "SaveKey", "4", "--protected"});
  auto result = RunTramvolta(Pinned({"--device-id", "OtherDevice1", "--run-for", kIntoLoading}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // Records that were never written are not counted, only the two that are there and fail under
  // the other identifier.
  EXPECT_NE(result.err.find("2 saved values do not verify"), std::string::npos) << result.err;
}

// The day of the last launch is read after the other records, and counts all the same.
TEST_F(StartUp, AnUnverifiedLastDayIsCountedToo) {
  Prefs({"set", "SaveOldDay", "22;12;2026", "--protected"});
  auto result = RunTramvolta(Pinned({"--device-id", "OtherDevice1", "--run-for", kIntoLoading}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("1 saved values do not verify"), std::string::npos) << result.err;
}

TEST_F(StartUp, PrefsSaysWhenAChangeIsNotSavedOrCouldNeverBeRead) {
  Prefs({"set", "SaveCoin", "120", "--protected"});
  auto refused = RunTramvolta(Pinned({"prefs", "set", "Name", "a b", "--protected"}));
  // Exit code 2 is for a request refused as it stands; the failed writes below give 1. The
  // position in the message counts from one, so the space in "a b" is at 2.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("a space at position 2"), std::string::npos) << refused.err;

  // A folder in the place of the store's log: the store is read, but cannot be written.
  std::filesystem::create_directory(data / "prefs.sqlite3-wal");
  const std::vector<std::vector<std::string>> changes = {
      {"prefs", "set", "SaveCoin", "5", "--protected"},
      {"prefs", "set", "Plain", "5"},
      {"prefs", "set", "Count", "5", "--int"},
      {"prefs", "delete", "SaveCoin", "--protected"},
      {"prefs", "delete", "SaveCoin"},
  };
  for (const auto& words : changes) {
    auto result = RunTramvolta(Pinned(words));
    SCOPED_TRACE(words[1] + " " + words[2]);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("nothing was saved"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Is a directory"), std::string::npos) << result.err;
  }
  // A protected read needs both entries to agree, so this shows that none of the failed changes
  // left half of itself behind.
  auto kept = RunTramvolta(Pinned({"prefs", "get", "SaveCoin", "--protected"}));
  EXPECT_EQ(kept.out, "120\n") << kept.err;
  std::filesystem::remove(data / "prefs.sqlite3-wal");
  EXPECT_EQ(Launch()["totalCoin"], 120);
}

TEST_F(StartUp, DumpGoesToAFile) {
  auto result =
      RunTramvolta(Pinned({"--run-for", kIntoLoading, "--dump", (data / "state.json").string()}));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::ifstream file(data / "state.json");
  EXPECT_EQ(json::parse(file)["totalUseGame"], 1);
}

TEST_F(StartUp, WithoutAnEndItRunsUntilInterruptedAndStillDumps) {
  // Interrupted once the loading scene has counted the launch, a second after the title opens;
  // the margin is for a slow, busy or instrumented build, whose start-up alone takes seconds.
  auto result = RunTramvolta(Pinned({"--dump", "-"}), {}, {SIGINT, 6000});
  // Shows that the signal ended the run; a game that had stopped by itself would also give exit
  // code 0 and a dump.
  EXPECT_TRUE(result.runningWhenInterrupted);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(json::parse(result.out)["totalUseGame"], 1);
}

TEST(CommandLine, BadOptionsAreRefusedWithOneLineAndExitCode2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--seed", "abc"},
      {"--frame-dt", "0"},
      {"--run-for", "-1"},
      {"--bogus"},
      {"--language", "Klingon"},
      {"--now", "2026-13-01"},
      {"--device-id", "bad_id"},
      {"--dump"},
      {"prefs", "set", "K"},
      {"prefs", "frob"},
      {"play"},
      {"prefs", "set", "K", "x", "--int"},
      {"--frame-dt", "1e-45", "--run-for", "0.01"},  // would never end
      {"--data-dir", "--headless"},
  };
  for (const auto& args : cases) {
    auto result = RunTramvolta(args);
    SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
    // The refusal comes before any play: one line on the error output, and nothing on the standard
    // output that could be taken for a dump.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_TRUE(result.out.empty());
  }
  // Help that was asked for is no error: it goes to the standard output with exit code 0.
  auto help = RunTramvolta({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--run-for S"), std::string::npos);
}

}  // namespace
}  // namespace tramvolta
