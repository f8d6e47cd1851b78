// The command line: accepted forms and what each gives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/command_line.h"

namespace tramvolta::app {
namespace {

// Runs argument lists through ParseCommandLine, which gives back either the options or an error,
// and checks both outcomes. Parsed unwraps the options and fails the test on an error, while
// Refusal unwraps the error's message, so tests of accepted lines go through the first and tests
// of refused ones through the second. The last test ties the option table to the help text, the
// README and the parser, so an option added to the table must also appear in those.
Options Parsed(const std::vector<std::string>& args) {
  auto result = ParseCommandLine(args);
  if (auto* error = std::get_if<CommandLineError>(&result)) {
    // This marks the test failed without ending it, so default options go back and the caller's
    // own expectations still run.
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<Options>(result);
}

std::string Refusal(const std::vector<std::string>& args) {
  auto result = ParseCommandLine(args);
  auto* error = std::get_if<CommandLineError>(&result);
  // The text for an accepted line holds none of the fragments expected below, so a line that
  // should be refused and is not fails the search.
  return error != nullptr ? error->message : "(accepted)";
}

TEST(CommandLine, ReadsEveryOption) {
  Options o =
      Parsed({"--headless", "--data-dir", "/tmp/x", "--seed", "18446744073709551615", "--frame-dt",
              "0.02", "--run-for", "2.5", "--dump", "-", "--now", "2026-02-28T23:59:59",
              "--language", "chinese (simplified)", "--device-id", "abc123"});
  EXPECT_EQ(o.command, Command::play);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/x"));
  // This is 2^64 - 1, the largest 64-bit seed; reading it through a signed or floating type would
  // not keep it.
  EXPECT_EQ(o.seed, 18446744073709551615ULL);
  EXPECT_FLOAT_EQ(o.frameDeltaTime, 0.02f);
  EXPECT_EQ(o.runFor, 2.5);
  EXPECT_EQ(o.dump, "-");
  EXPECT_EQ(o.now, (platform::LocalDateTime{2026, 2, 28, 23, 59, 59}));
  EXPECT_EQ(o.language, platform::SystemLanguage::chineseSimplified);
  EXPECT_EQ(o.deviceId, "abc123");

  Options defaults = Parsed({});
  EXPECT_FALSE(defaults.headless);
  EXPECT_FALSE(defaults.runFor);
  EXPECT_FLOAT_EQ(defaults.frameDeltaTime, 1.0f / 60.0f);
}

TEST(CommandLine, TakesSeveralScreenshotsInTheOrderGiven) {
  Options o = Parsed({"--screenshot", "start.png@0", "--run-for", "3", "--screenshot",
                      "/tmp/me@home/later.png@2.5"});
  // The time follows the last @, so the one inside me@home stays part of the path.
  EXPECT_EQ(o.screenshots,
            (std::vector<Screenshot>{{"start.png", 0}, {"/tmp/me@home/later.png", 2.5}}));
  EXPECT_TRUE(Parsed({}).screenshots.empty());
}

TEST(CommandLine, TheGalleryIsAskedForByItsOption) {
  EXPECT_TRUE(Parsed({"--gallery", "--run-for", "3"}).gallery);
  EXPECT_FALSE(Parsed({}).gallery);
}

TEST(CommandLine, ReadsThePrefsCommandsWithOptionsAnywhere) {
  // The prefs words are picked out from between the options, and -5 counts as the value although
  // it begins with a dash.
  Options set = Parsed({"prefs", "--data-dir", "d", "set", "SaveCoin", "-5", "--int"});
  EXPECT_EQ(set.command, Command::prefsSet);
  EXPECT_EQ(set.key, "SaveCoin");
  EXPECT_EQ(set.value, "-5");
  EXPECT_TRUE(set.integerValue);
  EXPECT_EQ(set.dataDir, std::filesystem::path("d"));

  Options get = Parsed({"--protected", "prefs", "get", "SaveKey"});
  EXPECT_EQ(get.command, Command::prefsGet);
  EXPECT_TRUE(get.protectedValue);
  EXPECT_EQ(Parsed({"prefs", "list"}).command, Command::prefsList);
  EXPECT_EQ(Parsed({"prefs", "delete", "K", "--protected"}).command, Command::prefsDelete);
  // Help wins here although the key and the value of set are absent.
  EXPECT_EQ(Parsed({"prefs", "set", "--help"}).command, Command::help);
}

TEST(CommandLine, RefusalsNameTheOption) {
  // Each pair is a command line and a fragment its message must hold. The value 1e-45 is above
  // zero even as a float, so only the lower limit of 0.0001 refuses it; --headless with
  // --screenshot is tried in both orders because the clash must not depend on which comes first.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--seed", "-1"}, "--seed"},
      {{"--frame-dt", "0.5"}, "--frame-dt"},
      {{"--run-for", "inf"}, "--run-for"},
      {{"--run-for"}, "--run-for needs a value"},
      {{"--now", "2026-02-30"}, "--now"},
      {{"--device-id", ""}, "--device-id"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"prefs", "set", "K", "V", "--protected", "--int"}, "cannot be used together"},
      {{"prefs", "get", "K", "--int"}, "--int belongs to prefs set"},
      {{"--protected"}, "belongs to a prefs command"},
      {{"prefs", "get", ""}, "key must not be empty"},
      {{"--screenshot", "shot.png"}, "--screenshot: \"shot.png\" is not FILE@TIME"},
      {{"--screenshot", "shot.png@"}, "--screenshot"},
      {{"--screenshot", "@2"}, "--screenshot"},
      {{"--screenshot", "shot.png@-1"}, "--screenshot"},
      {{"--screenshot", "shot.png@nan"}, "--screenshot"},
      {{"--screenshot", "shot.png@2s"}, "--screenshot"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--headless", "--screenshot", "a.png@1"}, "cannot be used with --headless"},
      {{"--screenshot", "a.png@1", "--headless"}, "cannot be used with --headless"},
      {{"--headless", "--gallery"}, "--gallery needs the window"},
      {{"--frame-dt", "1e-45"}, "--frame-dt: \"1e-45\" is not a frame time from 0.0001 s"},
      {{"--frame-dt", "0.00009"}, "--frame-dt"},
      {{"--data-dir", "--headless"}, "--data-dir needs a value, not the option --headless"},
      {{"--dump", "--run-for", "1"}, "--dump needs a value, not the option --run-for"},
      {{"prefs", "set", "K", "--device-id", "--int"}, "--device-id needs a value"},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_NE(Refusal(args).find(expected), std::string::npos)
        << args[0] << " gave: " << Refusal(args);
  }
}

TEST(CommandLine, ValuesAtTheEdgesAreTaken) {
  EXPECT_FLOAT_EQ(Parsed({"--frame-dt", "0.0001"}).frameDeltaTime, 0.0001f);
  EXPECT_EQ(Parsed({"--dump", "-"}).dump, "-");
  // A single dash does not make an option of a value: -d is taken here, while --headless in the
  // same place is refused above.
  EXPECT_EQ(Parsed({"--data-dir", "-d"}).dataDir, std::filesystem::path("-d"));
  EXPECT_EQ(Parsed({"prefs", "set", "K", "-", "--headless"}).value, "-");
}

// The options table is the one list: --help shows every option, and so does the README.
TEST(CommandLine, HelpAndReadmeListEveryOption) {
  std::ifstream file(std::string(TRAMVOLTA_ASSETS_DIR) + "/../README.md");
  const std::string readme((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty, so this stops the test before every README search
  // fails.
  ASSERT_FALSE(readme.empty());
  const std::string help = HelpText();
  for (const OptionInfo& option : OptionTable()) {
    std::string shown(option.name);
    if (!option.valueName.empty()) shown += " " + std::string(option.valueName);
    EXPECT_NE(help.find("  " + shown), std::string::npos) << shown;
    if (option.forPrefs) {
      EXPECT_NE(readme.find(std::string(option.name)), std::string::npos) << shown;
    } else {
      // The table cell escapes the | of FILE|-.
      std::string cell = shown;
      if (auto bar = cell.find('|'); bar != std::string::npos) cell.replace(bar, 1, "\\|");
      EXPECT_NE(readme.find("| `" + cell + "` |"), std::string::npos) << cell;
    }
    // And each is read: an option the table lists is never refused as unknown.
    std::vector<std::string> args{std::string(option.name)};
    // The value x may itself be refused, for instance as a seed; that passes, since only the words
    // "unknown option" count as a failure.
    if (!option.valueName.empty()) args.push_back("x");
    EXPECT_EQ(Refusal(args).find("unknown option"), std::string::npos) << Refusal(args);
  }
}

}  // namespace
}  // namespace tramvolta::app
