// The protected preference store and its cipher.
#include "state/save_load_data.h"

#include <cstdint>

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/store/preference_store.h"

namespace tramvolta {

namespace {

// Part of the stored format: with another suffix LoadData would miss the existing scrambled
// copies, and their values would stop verifying.
constexpr std::string_view kShadowSuffix = "mh";
constexpr std::size_t kDeviceKeyLength = 5;

// Every character a stored value may hold, each exactly once and one character long.
constexpr bool AlphabetIsComplete() {
  // Listed in plain order, apart from the shuffled banKyTu. Equal sizes and exactly one match for
  // each member leave banKyTu no room for a repeated or foreign character.
  constexpr std::string_view kMembers =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz,-./;";
  if (kMembers.size() != SaveLoadData::banKyTu.size()) return false;
  for (char member : kMembers) {
    int count = 0;
    for (std::string_view entry : SaveLoadData::banKyTu) {
      if (entry.size() != 1) return false;
      if (entry[0] == member) ++count;
    }
    if (count != 1) return false;
  }
  return true;
}
static_assert(AlphabetIsComplete(), "the cipher alphabet must hold each member exactly once");

// Alphabet position of every byte, -1 for the bytes outside the alphabet.
constexpr std::array<std::int8_t, 256> AlphabetPositions() {
  std::array<std::int8_t, 256> positions{};
  positions.fill(-1);
  std::int8_t position = 0;
  for (std::string_view entry : SaveLoadData::banKyTu)
    positions[static_cast<unsigned char>(entry[0])] = position++;
  return positions;
}
constexpr std::array<std::int8_t, 256> kPositions = AlphabetPositions();

int PositionOf(char c) {
  // char may be signed; without the cast a byte above 127 could become a negative index.
  return kPositions[static_cast<unsigned char>(c)];
}

std::string ShadowKey(std::string_view varName) {
  std::string key(varName);
  key += kShadowSuffix;
  return key;
}

}  // namespace

void SaveLoadData::UseDeviceKey(std::string_view deviceIdentifier) {
  // An empty identifier keeps the built-in key rather than leaving the cipher without one.
  khoaBiMat = deviceIdentifier.empty() ? defaultKey
                                       : std::string(deviceIdentifier.substr(0, kDeviceKeyLength));
  // The count belongs to the key in force, so a new key starts from zero and may log its own
  // warning.
  unverifiedCount_ = 0;
  unverifiedReported_ = false;
}

std::string SaveLoadData::ProtectedValueProblem(std::string_view data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (PositionOf(data[i]) >= 0) continue;
    const auto byte = static_cast<unsigned char>(data[i]);
    // Bytes outside printable ASCII are shown as numbers, which keeps control characters out of
    // the log. "12 5" gives "a space at position 3", counted in bytes from 1.
    std::string shown = byte >= 0x21 && byte < 0x7f ? "\"" + std::string(1, data[i]) + "\""
                        : byte == ' '               ? std::string("a space")
                                                    : "the byte " + std::to_string(byte);
    return "a protected value may hold only letters, digits and , - . / ; but this one has " +
           shown + " at position " + std::to_string(i + 1);
  }
  return {};
}

bool SaveLoadData::SaveData(std::string_view varName, std::string_view data, bool MaHoa) {
  if (MaHoa) {
    std::string problem = ProtectedValueProblem(data);
    if (!problem.empty()) {
      platform::Log::Warning("not saving " + std::string(varName) + ": " + problem +
                             "; it reads as its default");
      // An older value must not come back in its place: the write said the value changed.
      DeleteVar(varName);
      return false;
    }
  }
  platform::PreferenceStore& store = platform::Services::Store();
  store.SetString(varName, data);
  // A save in unprotected mode leaves an older scrambled copy as it was, so a variable needs the
  // same mode for saving and loading.
  if (MaHoa) store.SetString(ShadowKey(varName), MaHoaVigenere(data, khoaBiMat));
  return store.FlushInBackground();
}

std::string SaveLoadData::LoadData(std::string_view varName, bool MaHoa) {
  const platform::PreferenceStore& store = platform::Services::Store();
  std::string plain = store.GetString(varName, "");
  if (!MaHoa) return plain;
  std::string shadow = store.GetString(ShadowKey(varName), "");
  // Nothing stored, or an empty text stored, does not count as unverified. With just one copy
  // present the check below fails and the read is counted.
  if (plain.empty() && shadow.empty()) return "";
  if (!plain.empty() && !shadow.empty() && GiaiMaVigenere(shadow, khoaBiMat) == plain) {
    return plain;
  }
  ++unverifiedCount_;
  return "";
}

void SaveLoadData::ReportUnverified() {
  // Once the warning is out, later failed reads still raise the count but stay unlogged until
  // UseDeviceKey clears the flag, so call this after the protected loads.
  if (unverifiedCount_ == 0 || unverifiedReported_) return;
  unverifiedReported_ = true;
  platform::Log::Warning(std::to_string(unverifiedCount_) +
                         " saved values do not verify on this device (edited, or saved under "
                         "another device identifier); their defaults are used");
}

bool SaveLoadData::DeleteVar(std::string_view varName) {
  platform::PreferenceStore& store = platform::Services::Store();
  store.DeleteKey(varName);
  // A scrambled copy left alone would make the next protected read count as unverified.
  store.DeleteKey(ShadowKey(varName));
  return store.FlushInBackground();
}

bool SaveLoadData::DeleteAllVar(std::string_view /*ignored*/) {
  platform::PreferenceStore& store = platform::Services::Store();
  store.DeleteAll();
  return store.FlushInBackground();
}

std::vector<int> SaveLoadData::ViTriPhanTuKhoa(std::string_view text, std::string_view key) {
  // An empty key (an empty device identifier) would leave nothing to repeat.
  if (key.empty()) key = defaultKey;
  std::vector<int> positions(text.size(), 0);
  // defaultKey can be replaced and may itself be empty; the modulo below would then divide by
  // zero.
  if (key.empty()) return positions;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int position = PositionOf(key[i % key.size()]);
    // Key "j_V" with a text of five characters: j gives 1, _ is skipped, V gives 2, j gives 1, _
    // is skipped, so the stream is 1, 2, 1, 0, 0.
    if (position >= 0) positions[count++] = position;
  }
  return positions;
}

std::string SaveLoadData::MaHoaVigenere(std::string_view plain, std::string_view key) {
  std::vector<int> stream = ViTriPhanTuKhoa(plain, key);
  std::string out;
  out.reserve(plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    int j = PositionOf(plain[i]);
    // With key "jV" the text "10" becomes "lw": 1 moves from position 44 to 45, 0 from 19 to 21. K
    // at 66 moved by 1 wraps round to f at 0.
    if (j >= 0) out += banKyTu[(stream[i] + j) % kAlphabetSize];
  }
  return out;
}

std::string SaveLoadData::GiaiMaVigenere(std::string_view cipher, std::string_view key) {
  std::vector<int> stream = ViTriPhanTuKhoa(cipher, key);
  std::string out;
  out.reserve(cipher.size());
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    int j = PositionOf(cipher[i]);
    if (j < 0) continue;
    int d = j - stream[i];
    // Both positions lie in 0 to 66, so one addition is enough: f moved back by 1 gives -1, then
    // 66, which is K.
    if (d < 0) d += kAlphabetSize;
    out += banKyTu[d];
  }
  return out;
}

}  // namespace tramvolta
