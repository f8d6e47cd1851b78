// The play command in a window: the executable on a private X server draws the viewer and
// writes the screenshots asked for; without a display it says so and plays headless; and in
// the viewer a swipe on the keyboard moves the box a lane.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "app/window_play.h"
#include "localisation/all_languages.h"
#include "platform/core/main_loop.h"
#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/text/text_system.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"
#include "platform/web/picture_decode.h"
#include "support/run_process.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace tramvolta {
namespace {

using nlohmann::json;
using platform::Picture;
using test_support::RunTramvolta;
using test_support::TempDir;

// ---- The viewer in the process ---------------------------------------------------------

class ViewerScene : public ::testing::Test {
 protected:
  ViewerScene() : ui(world), input(ui) { viewer = app::BuildViewer(world); }

  void Press(SDL_Scancode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = key;
    input.HandleEvent(event);
  }
  // The main loop's input step and frame, for `seconds` of game time.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      input.Update();
      world.Frame(1.0f / 60.0f);
    }
  }
  app::ViewerRunner& Runner() { return *viewer.runner.Get(); }

  platform::World world;
  platform::UserInterface ui;
  platform::InputMapper input;
  app::Viewer viewer;
};

TEST_F(ViewerScene, KeyboardSwipesMoveTheBoxALaneAtATime) {
  const std::pair<SDL_Scancode, int> steps[] = {
      {SDL_SCANCODE_RIGHT, 1}, {SDL_SCANCODE_RIGHT, 1},  // no lane beyond the right one
      {SDL_SCANCODE_A, 0},     {SDL_SCANCODE_LEFT, -1},
      {SDL_SCANCODE_LEFT, -1}, {SDL_SCANCODE_D, 0},
  };
  for (const auto& [key, lane] : steps) {
    Press(key);
    Run(0.5f);
    EXPECT_EQ(Runner().Lane(), lane) << SDL_GetScancodeName(key);
    EXPECT_FLOAT_EQ(Runner().Object().Position().x, lane * app::ViewerRunner::kLaneWidth);
  }
  // Up jumps and lands again; space (a double tap) takes the board, and again puts it away.
  Press(SDL_SCANCODE_UP);
  Run(0.2f);
  EXPECT_GT(Runner().Object().Position().y, app::ViewerRunner::kStandingHeight + 1);
  Run(0.6f);
  EXPECT_FLOAT_EQ(Runner().Object().Position().y, app::ViewerRunner::kStandingHeight);
  Press(SDL_SCANCODE_SPACE);
  Run(0.2f);
  EXPECT_TRUE(Runner().OnBoard());
  Press(SDL_SCANCODE_SPACE);
  Run(0.2f);
  EXPECT_FALSE(Runner().OnBoard());
  EXPECT_EQ(Runner().Lane(), 0);
}

// ---- The executable in a window ----------------------------------------------------------

struct Colours {
  std::size_t distinct = 0;
  double commonestShare = 0;  // of the pixels, the one colour seen most
};

Colours CountColours(const Picture& picture) {
  std::map<std::uint32_t, std::size_t> seen;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    ++seen[(std::uint32_t{picture.rgba[i]} << 16) | (std::uint32_t{picture.rgba[i + 1]} << 8) |
           picture.rgba[i + 2]];
  }
  std::size_t most = 0;
  for (const auto& [colour, count] : seen)
    most = std::max(most, count);
  const auto pixels = static_cast<double>(picture.width) * picture.height;
  return {seen.size(), pixels > 0 ? static_cast<double>(most) / pixels : 1};
}

platform::ResourceRef<Picture> ReadPng(const std::filesystem::path& file) {
  auto decoded = platform::DecodePicture(test_support::ReadBytes(file), {1024, 1024});
  EXPECT_TRUE(decoded.picture) << file << ": " << decoded.error;
  return decoded.picture;
}

// Pixels of the viewer's orange box in a part of the picture.
int OrangePixels(const Picture& picture, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      if (p[0] > 180 && p[1] > 60 && p[1] < 160 && p[2] < 80) ++count;
    }
  }
  return count;
}

class WindowPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = new test_support::VirtualDisplay(); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (!display_->Ok()) {
      GTEST_SKIP() << "no X server could be started for the window tests: " << display_->Problem();
    }
  }

  std::vector<std::string> Args(std::vector<std::string> more) const {
    std::vector<std::string> args{"--data-dir", (data / "data").string(), "--seed", "5"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // The display comes from the X server of the suite; sound goes nowhere, whatever the
  // machine has.
  static std::vector<std::string> Environment() {
    return {"ALSOFT_DRIVERS=null", "WAYLAND_DISPLAY=",
            // A sanitizer build of the game unloads Mesa's driver at exit, whose allocations
            // would then read as leaks of its own (the window's leaks are watched in the
            // process, above); and its sanitizer misreads Mesa's thread-local blocks.
            "ASAN_OPTIONS=intercept_tls_get_addr=0:detect_leaks=0"};
  }

  TempDir data;

 private:
  static inline test_support::VirtualDisplay* display_ = nullptr;
};

TEST_F(WindowPlay, AKeyPressedInTheWindowMovesTheBoxAndTheFrameIsWritten) {
  test_support::KeepGraphicsDriverLoaded();
  platform::World world;
  platform::UserInterface ui(world);
  std::string error;
  std::unique_ptr<app::GameWindow> window = app::GameWindow::Open(&error);
  ASSERT_NE(window, nullptr) << error;
  window->Connect(ui);
  app::Viewer viewer = app::BuildViewer(world);
  window->ScheduleScreenshots({{data / "moved.png", 0.5}});
  platform::MainLoop loop(world);
  loop.SetInput([&] { window->Input(loop); });
  loop.SetDraw([&] { window->Draw(world); });

  // The key goes through the window's own event queue.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_LEFT;
  ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  platform::LoopSettings settings;
  settings.runFor = 0.6;
  loop.Run(settings);
  EXPECT_EQ(viewer.runner->Lane(), -1);
  EXPECT_FLOAT_EQ(viewer.runner->Object().Position().x, -app::ViewerRunner::kLaneWidth);
  auto picture = ReadPng(data / "moved.png");
  ASSERT_TRUE(picture);
  // The box has left the middle lane for the one on the left.
  EXPECT_LT(OrangePixels(*picture, 200, 400, 280, 620), 500);
  EXPECT_GT(OrangePixels(*picture, 40, 400, 200, 620), 2000);
}

TEST_F(WindowPlay, TheViewerIsDrawnAndTheScreenshotsArePictures) {
  auto result =
      RunTramvolta(Args({"--run-for", "1", "--screenshot", (data / "a.png").string() + "@0.5",
                         "--screenshot", (data / "first.png").string() + "@0"}),
                   Environment());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err.find("running headless"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("screenshot"), std::string::npos) << result.err;
  for (const char* name : {"a.png", "first.png"}) {
    SCOPED_TRACE(name);
    auto picture = ReadPng(data / name);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 480);
    EXPECT_EQ(picture->height, 800);
    const Colours colours = CountColours(*picture);
    EXPECT_GT(colours.distinct, 500u);
    EXPECT_LT(colours.commonestShare, 0.7);  // the ground in front is the most of one colour
    // The box stands in the middle lane, in the lower half of the picture.
    EXPECT_GT(OrangePixels(*picture, 180, 400, 300, 620), 2000);
  }
}

TEST_F(WindowPlay, AScreenshotThatCannotBeWrittenIsOneWarningNamingTheFile) {
  const std::string file = (data / "no-such-folder" / "shot.png").string();
  auto result =
      RunTramvolta(Args({"--run-for", "0.2", "--screenshot", file + "@0"}), Environment());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto line = result.err.find(file);
  ASSERT_NE(line, std::string::npos) << result.err;
  EXPECT_EQ(result.err.find(file, line + 1), std::string::npos) << "one line only";

  // A time the game never reaches is one warning as well.
  result =
      RunTramvolta(Args({"--run-for", "0.2", "--screenshot", (data / "late.png").string() + "@5"}),
                   Environment());
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("late.png"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(data / "late.png"));
}

TEST_F(WindowPlay, ItPlaysUntilTerminatedAndStillDumps) {
  auto result = RunTramvolta(Args({"--dump", "-"}), Environment(), {SIGTERM, 2000});
  EXPECT_TRUE(result.runningWhenInterrupted);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(json::parse(result.out)["totalUseGame"], 1);
}

// ---- Without a window ---------------------------------------------------------------------

TEST(PlayWithoutWindow, NoDisplayIsOneWarningAndTheHeadlessGame) {
  TempDir data;
  auto result = RunTramvolta({"--data-dir", data.path().string(), "--run-for", "0.5", "--dump", "-",
                              "--screenshot", (data / "a.png").string() + "@0"},
                             {"DISPLAY=", "WAYLAND_DISPLAY="});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(json::parse(result.out)["totalUseGame"], 1);
  EXPECT_NE(result.err.find("there is no display"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("no screenshot \"" + (data / "a.png").string()), std::string::npos)
      << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  EXPECT_FALSE(std::filesystem::exists(data / "a.png"));
}

TEST(PlayWithoutWindow, ScreenshotsAreRefusedWithHeadless) {
  auto result = RunTramvolta({"--headless", "--screenshot", "a.png@1"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.err,
            "tramvolta: --screenshot needs the window and cannot be used with --headless\n");
  EXPECT_TRUE(result.out.empty());
}

}  // namespace
}  // namespace tramvolta
