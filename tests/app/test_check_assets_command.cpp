// tramvolta check-assets: every problem of a data folder on a line of its own, and the exit
// code a script can act on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/check_assets_command.h"
#include "support/temp_dir.h"

namespace tramvolta::app {
namespace {

// Each case writes a small data folder into a temporary directory, runs the check-assets command
// on it with string streams in place of the console, and compares the exit code and the printed
// text. The codes told apart are 0 for good data, 1 for problems found in the data and 2 for a
// command line the command refuses. Further tests count the output lines and run the check on the
// game's own assets.
struct Folder {
  const char* what;
  const char* scene;  // assets/scenes/Level.json, or none
  const char* tmpl;   // assets/templates/Gem.json, or none
  int exitCode;
  const char* expected;  // a fragment of the output
};

class CheckAssetsTest : public ::testing::TestWithParam<Folder> {};

TEST_P(CheckAssetsTest, PrintsEveryProblemAndSaysWhetherAllIsGood) {
  const Folder& folder = GetParam();
  test_support::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::filesystem::create_directories(dir / "templates");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the command reads it. A null text leaves the file out but keeps its folder.
  if (folder.scene != nullptr) std::ofstream(dir / "scenes/Level.json") << folder.scene;
  if (folder.tmpl != nullptr) std::ofstream(dir / "templates/Gem.json") << folder.tmpl;
  std::ostringstream out, err;
  EXPECT_EQ(RunCheckAssets({dir.path().string()}, out, err), folder.exitCode) << out.str();
  EXPECT_NE(out.str().find(folder.expected), std::string::npos) << out.str();
}

const Folder kFolders[] = {
    {"good", R"({"objects": [{"name": "A"}, {"template": "Gem"}]})",
     R"({"objects": [{"name": "Gem"}]})", 0, "2 files in"},
    {"bad scene", R"({"objects": [{"name": "A", "layer": "Sky"}, {"name": ""}]})", nullptr, 1,
     "Level.json: objects/A/layer: expected a layer the game defines"},
    {"bad template", nullptr, R"({"objects": [{"name": "Gem", "behaviours": [{"type": "Nope"}]}]})",
     1, "Gem.json: objects/Gem/behaviours/Nope/type: expected a behaviour type"},
};

INSTANTIATE_TEST_SUITE_P(Folders, CheckAssetsTest, ::testing::ValuesIn(kFolders),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest takes only letters, digits and underscores in a parameter
                           // name, so "bad scene" becomes bad_scene.
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST(CheckAssetsCommandTest, PrintsEachProblemOnALineOfItsOwn) {
  test_support::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes/Level.json")
      << R"({"objects": [{"name": "A", "layer": "Sky"}, {"name": ""}]})";
  std::ostringstream out, err;
  EXPECT_EQ(RunCheckAssets({dir.path().string()}, out, err), 1);
  std::string text = out.str();
  // The unknown layer and the empty name make one line each; a summary line in this output would
  // raise the count to 3.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST(CheckAssetsCommandTest, RefusesABadCommandLine) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCheckAssets({"/nonexistent/assets"}, out, err), 2);
  EXPECT_EQ(RunCheckAssets({"a", "b"}, out, err), 2);
  EXPECT_EQ(RunCheckAssets({"--fast"}, out, err), 2);
}

TEST(CheckAssetsCommandTest, TheGameShipsGoodData) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCheckAssets({TRAMVOLTA_ASSETS_DIR}, out, err), 0) << out.str();
}

}  // namespace
}  // namespace tramvolta::app
