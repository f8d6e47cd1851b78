// The showroom, headless: after the loading it shows every gallery and then every scene of
// the track pool, in order, and comes round to the first station again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace tramvolta {
namespace {

using test_support::RunTramvolta;
using test_support::TempDir;

// The stations the log names, in the order they were shown.
std::vector<std::string> StationsInLog(const std::filesystem::path& log) {
  std::vector<std::string> stations;
  std::ifstream in(log);
  const std::string mark = "showroom: ";
  for (std::string line; std::getline(in, line);) {
    if (auto at = line.find(mark); at != std::string::npos)
      stations.push_back(line.substr(at + mark.size()));
  }
  return stations;
}

TEST(Showroom, ShowsEveryGalleryThenEverySceneAndStartsAgain) {
  TempDir data;
  auto result = RunTramvolta({"--headless", "--showroom", "--data-dir", data.path().string(),
                              "--seed", "3", "--run-for", "160"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;

  const std::vector<std::string> shown = StationsInLog(data.path() / "tramvolta.log");
  ASSERT_FALSE(shown.empty());
  // The galleries first, each with all its pages in order ("Heroes 1/3" … "Heroes 3/3").
  std::size_t i = 0;
  int galleries = 0;
  while (i < shown.size() && shown[i].rfind("Scene ", 0) != 0) {
    const std::string& station = shown[i];
    const auto slash = station.rfind('/');
    const auto space = station.rfind(' ', slash);
    if (slash != std::string::npos && space != std::string::npos) {
      const int pages = std::stoi(station.substr(slash + 1));
      const std::string name = station.substr(0, space);
      for (int page = 1; page <= pages; ++page, ++i) {
        ASSERT_LT(i, shown.size());
        EXPECT_EQ(shown[i], name + " " + std::to_string(page) + "/" + std::to_string(pages));
      }
    } else {
      ++i;
    }
    ++galleries;
  }
  EXPECT_GE(galleries, 6);  // heroes, chaser and car, boards, models, obstacles, items
  // Then the three scenes of the pool, and round again to the first station.
  for (const char* scene : {"Scene 0", "Scene 1", "Scene 2"}) {
    ASSERT_LT(i, shown.size());
    EXPECT_EQ(shown[i++], scene);
  }
  ASSERT_LT(i, shown.size());
  EXPECT_EQ(shown[i], shown[0]);
}

}  // namespace
}  // namespace tramvolta
