// The recorder of --record, and the replay's set-up from a script's header: the record holds
// every input the game saw, in the scripted-input format, with the header a replay needs
// (seed, clock, device, language, starting store) and, when the frames varied, the length of
// each frame; --input FILE takes that header back, where the command line does not say
// otherwise.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/input_script.h"
#include "platform/store/preference_store.h"

namespace tramvolta::app {

// What a record starts with.
struct RecordHeader {
  std::uint64_t seed = 0;
  platform::LocalDateTime now;
  std::string deviceId;
  platform::SystemLanguage language = platform::SystemLanguage::unknown;
  std::optional<float> frameDeltaTime;  // a fixed frame time; none when frame lines follow
  std::vector<platform::PreferenceStore::Entry> store;  // empty: a fresh store
};

// The header's lines, each with its line break, starting with the record mark.
std::string FormatRecordHeader(const RecordHeader& header);

class InputRecorder {
 public:
  // Creates the file and writes the header; nothing, with `error` set, when it cannot.
  static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& file,
                                             const RecordHeader& header, std::string* error);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  void Write(const ScriptEvent& event);
  // The end line with the loop's clock when the game stopped; a record without it reads as cut
  // short. False when the file could not be written.
  bool Close(double clock);
  const std::filesystem::path& File() const { return file_; }

 private:
  InputRecorder() = default;

  std::filesystem::path file_;
  std::ofstream out_;
  bool closed_ = false;
};

// Takes a script's header into the options: what the command line gave wins, with a warning
// when it differs. A script with a starting store and no --data-dir replays in a new folder
// (`needsFreshDataDir`), so that a replay never touches the player's own progress.
struct ReplaySetUp {
  std::vector<std::string> warnings;
  bool needsFreshDataDir = false;
};
ReplaySetUp MergeScriptHeader(const ScriptHeader& header, Options& options);

// Writes the record's starting entries into `store` when it is fresh; a store that already
// holds entries is kept as it is, with a warning (the replay may then differ).
std::optional<std::string> ApplyStartingStore(const ScriptHeader& header,
                                              platform::PreferenceStore& store);

}  // namespace tramvolta::app
