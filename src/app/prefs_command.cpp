// The prefs commands: list, read, write and delete entries of the store by hand.
#include "app/prefs_command.h"

#include <charconv>
#include <string>

#include "platform/core/services.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"
#include "state/save_load_data.h"

namespace tramvolta::app {

namespace {

// One entry a line, so tabs, line breaks and backslashes in a value are written escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// 0 when the change is on disk; 1, saying why, when it lives only as long as this process.
int Kept(platform::PreferenceStore& store, const std::string& what, std::ostream& err) {
  if (store.Flush()) return 0;
  err << "tramvolta: " << what << ": nothing was saved: " << store.FlushError() << '\n';
  return 1;
}

}  // namespace

int RunPrefsCommand(const Options& options, std::ostream& out, std::ostream& err) {
  platform::PreferenceStore& store = platform::Services::Store();
  // Protected values are scrambled with a key bound to this device, as the game does it.
  SaveLoadData::UseDeviceKey(platform::Services::GetDevice().UniqueIdentifier());

  switch (options.command) {
    case Command::prefsList:
      for (const auto& entry : store.Entries()) {
        out << Escaped(entry.key) << '\t'
            << (entry.kind == platform::PreferenceStore::Kind::integer ? "int" : "string") << '\t'
            << Escaped(entry.text) << '\n';
      }
      return 0;

    case Command::prefsGet: {
      if (options.protectedValue) {
        std::string value = SaveLoadData::LoadData(options.key, true);
        if (value.empty()) {
          err << "tramvolta: " << options.key << " is missing or does not verify\n";
          return 1;
        }
        out << value << '\n';
        return 0;
      }
      for (const auto& entry : store.Entries()) {
        if (entry.key == options.key) {
          out << entry.text << '\n';
          return 0;
        }
      }
      err << "tramvolta: no entry " << options.key << '\n';
      return 1;
    }

    case Command::prefsSet: {
      if (options.protectedValue) {
        std::string problem = SaveLoadData::ProtectedValueProblem(options.value);
        if (!problem.empty()) {
          err << "tramvolta: prefs set " << options.key << ": " << problem << '\n';
          return 2;
        }
        SaveLoadData::SaveData(options.key, options.value, true);  // both copies, flushed
      } else if (options.integerValue) {
        int value = 0;
        std::from_chars(options.value.data(), options.value.data() + options.value.size(), value);
        store.SetInt(options.key, value);
      } else {
        store.SetString(options.key, options.value);
      }
      return Kept(store, "prefs set " + options.key, err);
    }

    case Command::prefsDelete:
      if (options.protectedValue) {
        SaveLoadData::DeleteVar(options.key);
      } else {
        store.DeleteKey(options.key);
      }
      return Kept(store, "prefs delete " + options.key, err);

    default:
      return 2;
  }
}

}  // namespace tramvolta::app
