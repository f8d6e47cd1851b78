// Recording the input a game saw, and setting a replay up from a record's header.
#include "app/input_record.h"

#include "platform/device/device_facilities.h"

namespace tramvolta::app {

namespace {

// The word has to read back through the parser's "language" line, which tests for
// kUnknownLanguageWord before it tries the language names.
std::string LanguageWord(platform::SystemLanguage language) {
  return language == platform::SystemLanguage::unknown
             ? std::string(kUnknownLanguageWord)
             : std::string(platform::SystemLanguageName(language));
}

// Leaves the option alone when the script is silent, fills it from the script when the command
// line is silent, and otherwise keeps the command line's value. Only a real difference warns:
// --seed 7 against "# seed 9" gives "--seed 7 overrides the script's seed 9; ...", while --seed 9
// adds no warning.
template <class T>
void Merge(const std::optional<T>& fromScript, std::optional<T>& fromCommandLine,
           std::string_view option, const std::string& scriptText,
           const std::string& commandLineText, ReplaySetUp& setUp) {
  if (!fromScript) return;
  if (!fromCommandLine) {
    fromCommandLine = fromScript;
  } else if (!(*fromCommandLine == *fromScript)) {
    setUp.warnings.push_back(std::string(option) + " " + commandLineText +
                             " overrides the script's " + scriptText +
                             "; the replay may differ from the recorded game");
  }
}

}  // namespace

// The mark has to come first, because the parser knows a record by the start of its text. The
// "Replay:" line is for people: the parser meets it as an unknown header word and skips it.
std::string FormatRecordHeader(const RecordHeader& header) {
  std::string text(kRecordMark);
  text += "\n# Replay: tramvolta --headless --input THIS_FILE\n";
  text += "# seed " + std::to_string(header.seed) + "\n";
  text += "# now " + platform::FormatIsoDateTime(header.now) + "\n";
  text += "# device-id " + header.deviceId + "\n";
  text += "# language " + LanguageWord(header.language) + "\n";
  if (header.frameDeltaTime) text += "# frame-dt " + FormatNumber(*header.frameDeltaTime) + "\n";
  // An empty store still gets a line, so that the parser sets hasStore; without it
  // MergeScriptHeader would not ask for a fresh data folder.
  if (header.store.empty()) text += "# store fresh\n";
  for (const platform::PreferenceStore::Entry& entry : header.store) {
    const bool integer = entry.kind == platform::PreferenceStore::Kind::integer;
    text += std::string("# store ") + (integer ? "int " : "text ") + EscapeWord(entry.key) + " " +
            EscapeWord(entry.text) + "\n";
  }
  return text;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& file,
                                                   const RecordHeader& header, std::string* error) {
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<InputRecorder> recorder(new InputRecorder());
  recorder->file_ = file;
  recorder->out_.open(file, std::ios::binary | std::ios::trunc);
  if (recorder->out_) recorder->out_ << FormatRecordHeader(header);
  // One test covers a failed open and a failed header write. Bytes still in the stream's buffer
  // can fail later, which Close reports.
  if (!recorder->out_) {
    if (error != nullptr) *error = "--record: cannot write " + file.string();
    return nullptr;
  }
  return recorder;
}

// A recorder destroyed without Close leaves no end line, and the parser refuses such a record.
InputRecorder::~InputRecorder() = default;

void InputRecorder::Write(const ScriptEvent& event) {
  // The parser refuses an event after the end line, so whatever arrives once the record is closed
  // is dropped.
  if (closed_) return;
  out_ << FormatEvent(event) << '\n';
}

// The first call writes the end line and flushes, so that errors held back by buffering show in
// the result. Later calls ignore `clock` and only return the stream's state.
bool InputRecorder::Close(double clock) {
  if (closed_) return static_cast<bool>(out_);
  closed_ = true;
  out_ << "# end " << FormatNumber(clock) << '\n';
  out_.flush();
  return static_cast<bool>(out_);
}

ReplaySetUp MergeScriptHeader(const ScriptHeader& header, Options& options) {
  ReplaySetUp setUp;
  auto text = [](const auto& value) -> std::string {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::uint64_t>) {
      return std::to_string(value);
    } else if constexpr (std::is_same_v<T, platform::LocalDateTime>) {
      return platform::FormatIsoDateTime(value);
    } else if constexpr (std::is_same_v<T, platform::SystemLanguage>) {
      return LanguageWord(value);
    } else {
      return value;
    }
  };
  auto merge = [&](const auto& fromScript, auto& fromCommandLine, std::string_view option,
                   std::string_view what) {
    // An empty header value has to leave here, since text() below dereferences it.
    if (!fromScript) return;
    std::string commandLineText = fromCommandLine ? text(*fromCommandLine) : std::string();
    Merge(fromScript, fromCommandLine, option, std::string(what) + " " + text(*fromScript),
          commandLineText, setUp);
  };
  merge(header.seed, options.seed, "--seed", "seed");
  merge(header.now, options.now, "--now", "clock");
  merge(header.deviceId, options.deviceId, "--device-id", "device identifier");
  merge(header.language, options.language, "--language", "language");
  // The frame time is a plain value with a separate "given" flag, not an optional, so the shared
  // merge cannot take it; the rules are the same.
  if (header.frameDeltaTime) {
    if (!options.frameDeltaTimeGiven) {
      options.frameDeltaTime = *header.frameDeltaTime;
    } else if (options.frameDeltaTime != *header.frameDeltaTime) {
      setUp.warnings.push_back("--frame-dt " + FormatNumber(options.frameDeltaTime) +
                               " overrides the script's frame time " +
                               FormatNumber(*header.frameDeltaTime) +
                               "; the replay may differ from the recorded game");
    }
  }
  if (header.end && !options.runFor) options.runFor = *header.end;
  setUp.needsFreshDataDir = header.hasStore && !options.dataDir;
  return setUp;
}

std::optional<std::string> ApplyStartingStore(const ScriptHeader& header,
                                              platform::PreferenceStore& store) {
  if (!header.hasStore) return std::nullopt;
  if (!store.Entries().empty()) {
    return std::string(
        "the data folder's store is used, not the script's starting store; the "
        "replay may differ from the recorded game");
  }
  for (const platform::PreferenceStore::Entry& entry : header.store) {
    if (entry.kind == platform::PreferenceStore::Kind::integer) {
      // std::stoi does not throw on a parsed header: the parser has already refused "int" entries
      // whose text is not a whole number in int's range.
      store.SetInt(entry.key, std::stoi(entry.text));
    } else {
      store.SetString(entry.key, entry.text);
    }
  }
  if (!store.Flush()) return "the starting store could not be written: " + store.FlushError();
  return std::nullopt;
}

}  // namespace tramvolta::app
