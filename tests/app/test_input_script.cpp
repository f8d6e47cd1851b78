// Scripted input: the lines the parser takes and refuses, the player's timing on the loop's
// float clock, a record read back as it was written, and a record's header taken into the
// options with the command line winning.
#include <gtest/gtest.h>

#include <fstream>

#include "app/command_line.h"
#include "app/input_record.h"
#include "app/input_script.h"
#include "support/temp_dir.h"

namespace tramvolta::app {
namespace {

using test_support::TempDir;

// Script text goes through ParseInputScript, which yields either an InputScript or a ScriptError,
// and the two helpers here each unwrap one side: Parsed for text that must be taken, RefusedLine
// for text that must not. The parsed events then feed a ScriptPlayer, which hands those that are
// due to a target each time its clock is updated. The recorder is tested in the other direction:
// it writes a header, frames and events to a temporary file, closes it with an end time, and the
// loaded script must match. The last tests merge a record's header into parsed command-line
// options. Parsed reports a refusal without stopping the test and returns an empty script, so
// callers check sizes before indexing.
InputScript Parsed(std::string_view text) {
  auto result = ParseInputScript(text);
  if (const auto* error = std::get_if<ScriptError>(&result)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->message << "\nin:\n" << text;
    return {};
  }
  return std::get<InputScript>(result);
}

// The number of the refused line, or 0 when the text was taken.
int RefusedLine(std::string_view text, std::string* message = nullptr) {
  auto result = ParseInputScript(text);
  const auto* error = std::get_if<ScriptError>(&result);
  // Zero can stand for success because refused lines are counted from 1.
  if (error == nullptr) return 0;
  if (message != nullptr) *message = error->message;
  return error->line;
}

TEST(InputScript, ReadsEveryActionAPersonPlays) {
  struct Case {
    std::string line;
    ScriptAction action;
    std::string name;
  };
  // The odd cases pin the splitting rules: a trailing # comment is dropped, tabs and doubled
  // blanks separate words, a carriage return is not part of the key name, and a button name keeps
  // its inner spaces. Text is percent-decoded byte by byte, so %C3%AD becomes the two UTF-8 bytes
  // c3 ad.
  const Case cases[] = {
      {"0 tap", ScriptAction::tap, ""},
      {"0.5 swipe left", ScriptAction::swipeLeft, ""},
      {"1 swipe right", ScriptAction::swipeRight, ""},
      {"1 swipe up   # jump the barrier", ScriptAction::swipeUp, ""},
      {"\t2.25  swipe  down", ScriptAction::swipeDown, ""},
      {"3 doubletap", ScriptAction::doubleTap, ""},
      {"4 back", ScriptAction::back, ""},
      {"5 button ButtonPlay", ScriptAction::button, "ButtonPlay"},
      {"5 button Button Pause Game", ScriptAction::button, "Button Pause Game"},
      {"6 key Left", ScriptAction::key, "Left"},
      {"6 key Escape", ScriptAction::key, "Escape"},
      {"6 key Space\r", ScriptAction::key, "Space"},
      {"7 focus lost", ScriptAction::focusLost, ""},
      {"8 text Ana%20Lu%C3%ADsa", ScriptAction::text, "Ana Lu\xc3\xadsa"},
  };
  for (const Case& c : cases) {
    InputScript script = Parsed(c.line + "\n");
    // This must stop the test on a mismatch, since the next lines index events[0].
    ASSERT_EQ(script.events.size(), 1u) << c.line;
    EXPECT_EQ(script.events[0].action, c.action) << c.line;
    EXPECT_EQ(script.events[0].name, c.name) << c.line;
  }
}

TEST(InputScript, RefusesABadLineWithItsNumber) {
  struct Case {
    // Counted from 1 with blank lines and comments included: in "# a comment", an empty line, "2
    // swipe", the refused line is 3.
    std::string text;
    int line;
    std::string says;  // a part of the message
  };
  // Being a number is not enough for a time: 1e9 parses but lies past the limit, while nan and inf
  // are turned away as no time at all. Equal times are allowed elsewhere in these tests, but 1
  // after 2 is refused at the later line.
  const Case cases[] = {
      {"0 tap\n1 jump\n", 2, "unknown action \"jump\""},
      {"# a comment\n\n2 swipe\n", 3, "left, right, up or down"},
      {"1 swipe sideways\n", 1, "left, right, up or down"},
      {"2 tap\n1 tap\n", 2, "never go back"},
      {"-1 tap\n", 1, "from 0 up"},
      {"tap\n", 1, "is not a time"},
      {"1e9 tap\n", 1, "past the limit"},
      {"nan tap\n", 1, "is not a time"},
      {"inf tap\n", 1, "is not a time"},
      {"1.5\n", 1, "needs an action"},
      {"1 tap now\n", 1, "takes nothing"},
      {"1 button\n", 1, "needs the name"},
      {"1 key\n", 1, "SDL key name"},
      {"1 key NoSuchKey\n", 1, "not an SDL key name"},
      {"1 focus gained\n", 1, "focus needs lost"},
      {"1 press 0 10\n", 1, "X Y"},
      {"1 press 0 10 1e30\n", 1, "X Y"},
      {"1 screen 0 800\n", 1, "width and a height"},
      {"1 frame 0\n", 1, "frame time"},
      {"1 frame 5\n", 1, "frame time"},
      {"1 text a b\n", 1, "one %-escaped word"},
      {"1 text %zz\n", 1, "one %-escaped word"},
      {"# seed twelve\n", 1, "# seed"},
      {"# now tomorrow\n", 1, "# now"},
      {"# device-id no-dashes!\n", 1, "# device-id"},
      {"# language Klingon\n", 1, "# language"},
      {"# frame-dt 2\n", 1, "# frame-dt"},
      {"# store int SaveCoin lots\n", 1, "# store int"},
      {"# store text\n", 1, "# store"},
      {"0 tap\n" + std::string(5000, ' ') + "x\n", 2, "longer than"},
  };
  for (const Case& c : cases) {
    std::string message;
    // If the text is wrongly taken, message stays empty and the search below fails as well.
    EXPECT_EQ(RefusedLine(c.text, &message), c.line) << c.text;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << " said: " << message;
  }
}

TEST(InputScript, HeaderLinesCountOnlyBeforeTheFirstAction) {
  // Later comments are the script writer's own words, whatever they begin with.
  InputScript script = Parsed("# seed 7\n0 tap\n# seed is what the level designer chose\n");
  // "# seed twelve" is refused as a header in the table above, so the third line passes only
  // because "0 tap" has already closed the header.
  EXPECT_EQ(script.header.seed, 7u);
  EXPECT_EQ(script.events.size(), 1u);
  EXPECT_FALSE(script.header.isRecord);
  // A plain script needs no end line and may lack the last line break.
  EXPECT_EQ(Parsed("0 tap\n1 swipe left").events.size(), 2u);
}

TEST(InputScript, ARecordCutShortIsRefused) {
  const std::string whole =
      std::string(kRecordMark) + "\n# seed 3\n# store fresh\n0.5 tap\n1 swipe up\n# end 2.5\n";
  InputScript script = Parsed(whole);
  EXPECT_TRUE(script.header.isRecord);
  EXPECT_EQ(script.header.end, 2.5);
  EXPECT_TRUE(script.header.hasStore);
  // Cut anywhere before its last line break, a record is refused at its last line.
  for (std::size_t cut :
       {whole.size() - 1, whole.size() - 6, whole.find("1 swipe"), whole.find("swipe up") + 3}) {
    // The four cuts leave "# end 2.5" without its line break, "# en", a whole "0.5 tap" line with
    // no end after it, and "1 swi". The first matters because a number cut in the middle can still
    // read as a number. The last must be reported as cut short and not as an unknown action.
    const std::string part = whole.substr(0, cut);
    std::string message;
    EXPECT_GT(RefusedLine(part, &message), 0) << part;
    EXPECT_NE(message.find("cut short"), std::string::npos) << part << " said: " << message;
  }
  EXPECT_EQ(RefusedLine(whole + "3 tap\n"), 7);  // nothing after the end
  EXPECT_EQ(RefusedLine(std::string(kRecordMark) + "\n2 tap\n# end 1\n"), 3);  // end too early
}

TEST(InputScript, WordsAreEscapedSoThatAnyValueReadsBack) {
  for (std::string value :
       {std::string(), std::string("plain"), std::string("a b#c%d"), std::string("001;002;003"),
        std::string("line\nbreak\t\x01"), std::string("\xe6\x97\xa5\xe6\x9c\xac")}) {
    const std::string word = EscapeWord(value);
    // A blank would split the word in two, a line break would end the line and # would start a
    // comment, so none of them may survive escaping.
    EXPECT_EQ(word.find_first_of(" \t\n#"), std::string::npos) << word;
    // UnescapeWord gives an optional, and an empty one equals no string, so a refused word fails
    // here too.
    EXPECT_EQ(UnescapeWord(word), value) << word;
  }
  // A percent sign needs two hex digits, and a bare # is something EscapeWord does not leave in a
  // word.
  EXPECT_FALSE(UnescapeWord("%4"));
  EXPECT_FALSE(UnescapeWord("a#b"));
}

// Collects what the player hands on, and when.
struct Collector : ScriptTarget {
  void PlayEvent(const ScriptEvent& event) override { played.push_back({event.action, frame}); }
  std::vector<std::pair<ScriptAction, int>> played;
  // The test's loop moves this on before each Update; PlayEvent only reads it.
  int frame = 0;
};

TEST(ScriptPlayer, PlaysEachLineInTheFirstFrameThatReachesItsTime) {
  InputScript script = Parsed(
      "0 tap\n"
      "0.5 swipe left\n"   // frame 30 at 1/60 s, though the float clock reads a hair under
      "0.5 swipe right\n"  // the same frame, after the line above
      "0.51 swipe up\n"    // frame 31 (0.5167)
      "1.5 doubletap\n"    // frame 90
      "100 back\n");       // never reached
  ScriptPlayer player(script.events);
  Collector collector;
  double clock = 0;
  // The clock as the world keeps it: float frame times added to a double.
  for (collector.frame = 1; collector.frame <= 120; ++collector.frame) {
    // As a float, 1/60 is about 0.0166666675, so 30 frames sum to about 0.50000003 and reach 0.5,
    // while 0.51 has to wait for frame 31 at about 0.5167. After 120 frames the clock is near 2,
    // far from the line at 100.
    clock += 1.0f / 60.0f;
    player.Update(clock, collector);
  }
  const std::vector<std::pair<ScriptAction, int>> expected{{ScriptAction::tap, 1},
                                                           {ScriptAction::swipeLeft, 30},
                                                           {ScriptAction::swipeRight, 30},
                                                           {ScriptAction::swipeUp, 31},
                                                           {ScriptAction::doubleTap, 90}};
  EXPECT_EQ(collector.played, expected);
  // The line at 100 is still waiting, so the player is not done although five events have been
  // handed on.
  EXPECT_FALSE(player.Done());
  EXPECT_EQ(player.Played(), 5u);
}

TEST(ScriptPlayer, ABurstOfLinesIsPlayedInOneFrameWithoutLoss) {
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += "0.0001 swipe left\n";
  // The parsed script is a temporary that is gone after this statement, so the test relies on the
  // player owning its events.
  ScriptPlayer player(Parsed(text).events);
  Collector collector;
  // A single Update has to drain every due event: all 5000 share the time 0.0001, well below 1/60.
  player.Update(1.0 / 60.0, collector);
  EXPECT_EQ(collector.played.size(), 5000u);
  EXPECT_TRUE(player.Done());
}

RecordHeader SomeHeader() {
  RecordHeader header;
  // The largest unsigned 64-bit value. Reading it through a double would round it up to 2 to the
  // power 64, so it must be parsed as an integer.
  header.seed = 18446744073709551615ULL;
  header.now = {2026, 12, 22, 18, 30, 5};
  header.deviceId = "Xy7Qa9Zt3";
  header.language = platform::SystemLanguage::french;
  // Values are held as text whatever their kind, and the kind must be read back as well. The
  // second value holds a blank, # and %, so it survives only if escaped.
  header.store = {{"SaveCoin", platform::PreferenceStore::Kind::integer, "-12"},
                  {"SaveListHero", platform::PreferenceStore::Kind::string, "001;002 #x%"},
                  {"SaveName", platform::PreferenceStore::Kind::string, ""}};
  return header;
}

TEST(InputRecorder, ARecordReadsBackAsItWasWritten) {
  TempDir dir;
  std::vector<ScriptEvent> events;
  // The returned reference points into the vector and may dangle after the next call, which can
  // move the elements.
  auto event = [&events](double time, ScriptAction action) -> ScriptEvent& {
    events.push_back({});
    events.back().time = time;
    events.back().action = action;
    return events.back();
  };
  event(1.0166666666666666, ScriptAction::screen).at = {1080, 1920};
  event(1.1, ScriptAction::tap);
  event(1.3000000119209290, ScriptAction::swipeLeft);
  // 4.0 / 3.0 has no exact decimal form, so it reads back equal only if enough digits are written
  // to single out one double; 17 significant digits always suffice.
  event(4.0 / 3.0, ScriptAction::button).name = "ButtonPause";
  event(1.5, ScriptAction::key).name = "Backspace";
  event(1.5, ScriptAction::text).name = "Zoë 7#";
  // Both fields are filled before event is called again, while the reference is still good.
  ScriptEvent& press = event(1.6, ScriptAction::press);
  press.pointer = 2;
  // 799.99994f is the float just below 800; written with only six digits it would come back as
  // 800.
  press.at = {0.1f, 799.99994f};
  event(1.7, ScriptAction::focusLost);
  std::vector<float> frames{1.0f / 60.0f, 0.0331f, 0.3333f};

  {
    std::string error;
    auto recorder = InputRecorder::Open(dir / "run.rec", SomeHeader(), &error);
    ASSERT_NE(recorder, nullptr) << error;
    double clock = 0;
    // Frame lines come first, and their clock ends near 0.383, before the first event at 1.0167,
    // so the times in the file never go back. On loading they land in script.frames and not among
    // the events.
    for (float frame : frames) {
      clock += frame;
      ScriptEvent line;
      line.time = clock;
      line.action = ScriptAction::frame;
      line.frameTime = frame;
      recorder->Write(line);
    }
    for (const ScriptEvent& e : events)
      recorder->Write(e);
    // The end time must not lie before the last event, here at 1.7, and a record without its end
    // is refused as cut short.
    EXPECT_TRUE(recorder->Close(2.25));
  }
  auto loaded = LoadInputScript(dir / "run.rec");
  // The streamed message is evaluated only on failure, so std::get for the error string does not
  // throw when the script has loaded.
  ASSERT_TRUE(std::holds_alternative<InputScript>(loaded)) << std::get<std::string>(loaded);
  const InputScript& script = std::get<InputScript>(loaded);
  EXPECT_EQ(script.events, events);  // times and places to the last bit
  EXPECT_EQ(script.frames, frames);
  const ScriptHeader& header = script.header;
  const RecordHeader written = SomeHeader();
  EXPECT_TRUE(header.isRecord);
  EXPECT_EQ(header.seed, written.seed);
  EXPECT_EQ(header.now, written.now);
  EXPECT_EQ(header.deviceId, written.deviceId);
  EXPECT_EQ(header.language, written.language);
  // SomeHeader sets no frame time, and that absence has to survive the round trip too.
  EXPECT_FALSE(header.frameDeltaTime);
  EXPECT_TRUE(header.hasStore);
  ASSERT_EQ(header.store.size(), written.store.size());
  for (std::size_t i = 0; i < written.store.size(); ++i) {
    EXPECT_EQ(header.store[i].key, written.store[i].key);
    EXPECT_EQ(header.store[i].kind, written.store[i].kind);
    EXPECT_EQ(header.store[i].text, written.store[i].text);
  }
  EXPECT_EQ(header.end, 2.25);
}

TEST(InputRecorder, AnUnknownLanguageAndAFreshStoreReadBack) {
  RecordHeader written;
  written.deviceId = "Abc1";
  written.language = platform::SystemLanguage::unknown;
  written.frameDeltaTime = 0.02f;
  // With no events, an end at 0 is not too early.
  InputScript script = Parsed(FormatRecordHeader(written) + "# end 0\n");
  EXPECT_EQ(script.header.language, platform::SystemLanguage::unknown);
  EXPECT_EQ(script.header.frameDeltaTime, 0.02f);
  // An empty store is still a recorded store: hasStore tells it apart from a script that says
  // nothing about one.
  EXPECT_TRUE(script.header.hasStore);
  EXPECT_TRUE(script.header.store.empty());
}

Options OptionsOf(const std::vector<std::string>& args) {
  auto parsed = ParseCommandLine(args);
  EXPECT_TRUE(std::holds_alternative<Options>(parsed));
  // ASSERT macros cannot be used in a function that returns a value, so a failed parse is reported
  // above and default options are returned.
  return std::holds_alternative<Options>(parsed) ? std::get<Options>(parsed) : Options{};
}

TEST(ReplaySetUp, TheHeaderFillsWhatTheCommandLineLeavesOutAndLosesToWhatItSays) {
  InputScript script = Parsed(FormatRecordHeader(SomeHeader()) + "0.5 tap\n# end 9.5\n");
  struct Case {
    std::vector<std::string> args;
    std::size_t warnings;
    std::string warned;  // a part of the first warning
  };
  const Case cases[] = {
      {{"--headless"}, 0, ""},
      // Saying what the record says is no override.
      {{"--seed", "18446744073709551615", "--language", "French"}, 0, ""},
      {{"--seed", "5"}, 1, "--seed 5 overrides the script's seed 18446744073709551615"},
      {{"--now", "2027-01-01"}, 1, "--now 2027-01-01T00:00:00 overrides the script's clock"},
      {{"--device-id", "Other1"}, 1, "--device-id Other1 overrides"},
      {{"--language", "German", "--seed", "1"}, 2, "--seed 1"},
  };
  for (const Case& c : cases) {
    Options options = OptionsOf(c.args);
    // The merge fills options in place, so each case needs a freshly parsed set.
    ReplaySetUp setUp = MergeScriptHeader(script.header, options);
    ASSERT_EQ(setUp.warnings.size(), c.warnings) << c.args[0];
    if (!c.warned.empty()) {
      // In the last case --language comes before --seed on the command line, yet the seed's
      // warning is expected first.
      EXPECT_NE(setUp.warnings[0].find(c.warned), std::string::npos) << setUp.warnings[0];
    }
    ASSERT_TRUE(options.seed && options.now && options.deviceId && options.language);
    if (c.warnings == 0) {
      EXPECT_EQ(*options.seed, 18446744073709551615ULL);
      EXPECT_EQ(*options.deviceId, "Xy7Qa9Zt3");
    }
    EXPECT_EQ(options.runFor, 9.5);  // to the record's end
    // The record brings its own store and no --data-dir was given, so the run needs a new folder.
    EXPECT_TRUE(setUp.needsFreshDataDir);
  }
  Options own = OptionsOf({"--data-dir", "/tmp/mine", "--run-for", "2", "--frame-dt", "0.02"});
  // SomeHeader leaves the frame time unset, so one is put in here to give --frame-dt something to
  // override.
  script.header.frameDeltaTime = 0.01f;
  ReplaySetUp setUp = MergeScriptHeader(script.header, own);
  EXPECT_FALSE(setUp.needsFreshDataDir);  // the player's folder, with its store, as asked
  EXPECT_EQ(own.runFor, 2.0);
  EXPECT_EQ(own.frameDeltaTime, 0.02f);
  // Only the frame time warns: --run-for 2 replaces the record's end of 9.5 and --data-dir sets
  // the store aside without a word.
  ASSERT_EQ(setUp.warnings.size(), 1u);
  EXPECT_NE(setUp.warnings[0].find("--frame-dt 0.02 overrides"), std::string::npos);
}

}  // namespace
}  // namespace tramvolta::app
