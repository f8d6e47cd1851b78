// The protected preference store and its cipher.
#include "state/save_load_data.h"

#include <cstdint>

#include "platform/core/services.h"
#include "platform/store/preference_store.h"

namespace tramvolta {

namespace {

constexpr std::string_view kShadowSuffix = "mh";
constexpr std::size_t kDeviceKeyLength = 5;

// Every character a stored value may hold, each exactly once and one character long.
constexpr bool AlphabetIsComplete() {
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
constexpr std::array<std::int8_t, 256> kPositions = [] {
  std::array<std::int8_t, 256> positions{};
  positions.fill(-1);
  for (int i = 0; i < SaveLoadData::kAlphabetSize; ++i) {
    positions[static_cast<unsigned char>(SaveLoadData::banKyTu[i][0])] =
        static_cast<std::int8_t>(i);
  }
  return positions;
}();

int PositionOf(char c) {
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
}

void SaveLoadData::SaveData(std::string_view varName, std::string_view data, bool MaHoa) {
  platform::PreferenceStore& store = platform::Services::Store();
  store.SetString(varName, data);
  if (MaHoa) store.SetString(ShadowKey(varName), MaHoaVigenere(data, khoaBiMat));
  store.Flush();
}

std::string SaveLoadData::LoadData(std::string_view varName, bool MaHoa) {
  const platform::PreferenceStore& store = platform::Services::Store();
  std::string plain = store.GetString(varName, "");
  if (!MaHoa) return plain;
  std::string shadow = store.GetString(ShadowKey(varName), "");
  if (plain.empty() || shadow.empty()) return "";
  return GiaiMaVigenere(shadow, khoaBiMat) == plain ? plain : "";
}

void SaveLoadData::DeleteVar(std::string_view varName) {
  platform::PreferenceStore& store = platform::Services::Store();
  store.DeleteKey(varName);
  store.DeleteKey(ShadowKey(varName));
  store.Flush();
}

void SaveLoadData::DeleteAllVar(std::string_view /*ignored*/) {
  platform::PreferenceStore& store = platform::Services::Store();
  store.DeleteAll();
  store.Flush();
}

std::vector<int> SaveLoadData::ViTriPhanTuKhoa(std::string_view text, std::string_view key) {
  // An empty key (an empty device identifier) would leave nothing to repeat.
  if (key.empty()) key = defaultKey;
  std::vector<int> positions(text.size(), 0);
  if (key.empty()) return positions;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int position = PositionOf(key[i % key.size()]);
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
    if (d < 0) d += kAlphabetSize;
    out += banKyTu[d];
  }
  return out;
}

}  // namespace tramvolta
