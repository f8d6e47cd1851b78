// A broken language file in an install stops the game before anything shows: exit code 1 and
// the file's problem, never a crash and never a game with half a table. The install is a copy
// of the game beside a copy of its data with one language file broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace tramvolta {
namespace {

namespace fs = std::filesystem;

TEST(LanguageStartUpTest, ABrokenLanguageFileStopsTheGameWithItsProblem) {
  if (!fs::exists(TRAMVOLTA_EXE)) GTEST_SKIP() << "the game is not built: " << TRAMVOLTA_EXE;
  test_support::TempDir install("tramvolta-install");
  // The game finds its data beside itself, so it runs from a copy.
  fs::copy_file(TRAMVOLTA_EXE, install / "tramvolta");
  const fs::path shipped = TRAMVOLTA_ASSETS_DIR;
  fs::create_directories(install / "assets");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() == "languages") continue;
    fs::create_directory_symlink(entry.path(), install / "assets" / entry.path().filename());
  }
  fs::copy(shipped / "languages", install / "assets/languages");
  const fs::path russian = install / "assets/languages/ru.json";
  nlohmann::json file = nlohmann::json::parse(test_support::ReadBytes(russian));
  file.erase("menuTapToPlay");
  std::ofstream(russian, std::ios::trunc) << file.dump(2);

  test_support::ProcessResult result = test_support::RunProcess(
      (install / "tramvolta").string(), {"--headless", "--run-for", "0", "--data-dir",
                                         (install / "data").string(), "--device-id", "Device1"});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("tramvolta: " + russian.string() +
                            ": menuTapToPlay: expected a text, found nothing\n"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace tramvolta
