// The input step of a play: what the window, a script and the autopilot's kind of caller put
// in is recorded once each, at the frame it entered, and a replay of the record records the
// same record again.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/game_input.h"
#include "app/input_record.h"
#include "app/input_script.h"
#include "platform/core/world.h"
#include "platform/input/input_mapper.h"
#include "platform/ui/user_interface.h"
#include "support/temp_dir.h"

namespace tramvolta::app {
namespace {

using test_support::TempDir;

// Plays a small world for a few frames with scripted and window input, then reads back the record
// that was written and compares it line by line. Play::Run sets up the interface, the mapper, the
// recorder and GameInput, and a turn in the input phase calls GameInput::Frame, where the window
// events of that frame are handed in. Feeding one run's events to a second run as its script shows
// that a record replays to itself. Each frame lasts the same 1/60 s, so the expected times can be
// computed.
constexpr float kFrame = 1.0f / 60.0f;

SDL_Event Key(SDL_Scancode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = key;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

// A world with the interface and the input model, played for some frames with a script and,
// in chosen frames, window events; the record it wrote, read back.
struct Play {
  std::vector<ScriptEvent> script;
  std::function<void(std::uint64_t frame, platform::InputMapper&)> window;
  int frames = 10;
  bool recordFrames = true;

  // The recorder is closed only after the frames are over, and the file is read after that. A
  // record that cannot be loaded fails the test and gives an empty script.
  InputScript Run(const std::filesystem::path& file) {
    platform::World world;
    platform::UserInterface ui(world);
    platform::InputMapper mapper(ui);
    RecordHeader header;
    header.deviceId = "Test1";
    std::string error;
    auto recorder = InputRecorder::Open(file, header, &error);
    EXPECT_NE(recorder, nullptr) << error;
    {
      GameInput input(world, ui, mapper, recorder.get(), recordFrames);
      input.SetScript(script);
      // Declared after input, the link is destroyed before it; its function holds input by
      // reference.
      platform::ServiceLink turn = world.AddTurn(platform::Phase::input, "test", [&] {
        input.Frame([&] {
          if (window) window(world.GetTime().frameCount, mapper);
        });
      });
      for (int i = 0; i < frames; ++i)
        world.Frame(kFrame);
      // The frames must last beyond the latest script time: 10 frames reach about 0.167 s, and the
      // last event of the first test is due at 0.1.
      EXPECT_TRUE(input.ScriptDone());
    }
    EXPECT_TRUE(recorder->Close(world.GetTime().unscaledTime));
    auto loaded = LoadInputScript(file);
    if (const auto* fault = std::get_if<std::string>(&loaded)) {
      ADD_FAILURE() << *fault;
      return {};
    }
    return std::get<InputScript>(loaded);
  }
};

std::vector<std::string> Lines(const InputScript& script) {
  std::vector<std::string> lines;
  for (const ScriptEvent& event : script.events)
    lines.push_back(FormatEvent(event));
  return lines;
}

TEST(GameInput, RecordsEachInputOnceAtItsFrame) {
  TempDir dir;
  Play play;
  // An event enters in the first frame whose clock has reached its time: 0 in frame 1, 0.05 in
  // frame 3 and 0.1 in frame 6.
  play.script = std::get<InputScript>(ParseInputScript("0 tap\n"
                                                       "0.05 key Left\n"
                                                       "0.05 key Escape\n"
                                                       "0.05 key F5\n"  // does nothing
                                                       "0.1 button NoSuchButton\n"
                                                       "0.1 back\n"))
                    .events;
  play.window = [](std::uint64_t frame, platform::InputMapper& mapper) {
    if (frame == 2) {
      // Row 20 from the top of 800 becomes 800 - 20 - 0.5 = 779.5, and column 10 becomes 10.5.
      mapper.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
      mapper.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
      mapper.HandleEvent(Key(SDL_SCANCODE_DOWN));
    }
  };
  InputScript record = play.Run(dir / "a.rec");
  const std::string f1 = FormatNumber(double{kFrame});
  const std::string f2 = FormatNumber(double{kFrame} + double{kFrame});
  // Adds the float step in double, frame by frame; a product could round differently and give
  // another text.
  auto at = [&](int frame) {
    double clock = 0;
    for (int i = 0; i < frame; ++i)
      clock += kFrame;
    return FormatNumber(clock);
  };
  // The mouse's place is the interface's: the middle of the pixel, counted from the bottom.
  const std::vector<std::string> expected{
      f1 + " screen 480 800",
      f1 + " tap",
      f2 + " press 0 10.5 779.5",
      f2 + " release 0 10.5 779.5",
      f2 + " swipe down",
      at(3) + " swipe left",
      at(3) + " back",
      at(6) + " button NoSuchButton",
      at(6) + " back",
  };
  EXPECT_EQ(Lines(record), expected);
  EXPECT_EQ(record.frames, std::vector<float>(10, kFrame));
  EXPECT_TRUE(record.header.isRecord);
}

TEST(GameInput, AReplayOfARecordRecordsTheSameRecord) {
  TempDir dir;
  Play first;
  first.script =
      std::get<InputScript>(ParseInputScript("0.02 swipe up\n0.03 doubletap\n0.04 key Space\n"))
          .events;
  first.window = [](std::uint64_t frame, platform::InputMapper& mapper) {
    if (frame == 4) mapper.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    if (frame == 5) mapper.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 300, 200));
    if (frame == 6) mapper.HandleEvent(Key(SDL_SCANCODE_ESCAPE));
  };
  first.frames = 20;
  InputScript record = first.Run(dir / "first.rec");
  // Two empty records would also compare equal, so the first must hold something.
  ASSERT_FALSE(record.events.empty());

  Play again;
  // No window function is set now: the mouse and Escape input comes from the record alone. Its
  // screen line is replayed too and must not be written twice.
  again.script = record.events;
  again.frames = 20;
  InputScript replayed = again.Run(dir / "again.rec");
  EXPECT_EQ(Lines(replayed), Lines(record));
}

TEST(GameInput, AHeadlessRecordHasNoFrameLines) {
  TempDir dir;
  Play play;
  play.recordFrames = false;
  play.script = std::get<InputScript>(ParseInputScript("0 tap\n")).events;
  InputScript record = play.Run(dir / "h.rec");
  EXPECT_TRUE(record.frames.empty());
  EXPECT_EQ(record.events.size(), 2u);  // the screen and the tap
}

}  // namespace
}  // namespace tramvolta::app
