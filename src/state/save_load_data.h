// The protected preference store: a value written in protected mode is stored in clear
// under its key and scrambled (Vigenère over a 67-character alphabet, with a key bound to
// the device) under its key + "mh". A protected read gives the value only while the two
// still agree, so a total edited by hand reads back as missing and its default applies.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tramvolta {

// The cipher key used until the device's own is known, and whenever that one is empty.
inline constexpr std::string_view kDefaultCipherKey = "Tv7q2K";

class SaveLoadData {
 public:
  SaveLoadData() = delete;

  static constexpr int kAlphabetSize = 67;
  // The cipher alphabet: digits, Latin letters of both cases and ",-./;", each once. The
  // order is part of the stored format: changing it invalidates every protected value.
  static constexpr std::array<std::string_view, kAlphabetSize> banKyTu{
      "f", "j", "V", "2", "3", "s", "n", "S", "T", "z", "8", "c", "y", "x", "D", "e", "4",
      "N", "O", "0", "u", "w", "H", "9", "h", "7", ".", "k", "d", "G", "r", "M", "Z", "i",
      "W", "v", "q", ";", "b", "L", "-", "5", "Y", "P", "1", "l", "X", "F", "R", "t", "B",
      "I", ",", "p", "U", "C", "o", "m", "g", "Q", "a", "J", "6", "/", "E", "A", "K"};

  // A setting: the configuration may replace it before the start-up load.
  static inline std::string defaultKey{kDefaultCipherKey};
  // The key of every protected read and write; the start-up load binds it to the device.
  static inline std::string khoaBiMat{kDefaultCipherKey};

  // Binds protected values to a device: the key becomes the first five characters of its
  // identifier, or defaultKey when the identifier is empty.
  static void UseDeviceKey(std::string_view deviceIdentifier);

  // Writes `data` under `varName` (and its scrambled copy when `MaHoa`), then flushes in the
  // background (the frame never waits for the disk). False when the store already knows that
  // the value cannot be kept. A protected value with a character outside the alphabet could
  // never verify, so it is refused with a warning, and the key's old copies are deleted so
  // that it reads as its default, as the refused value would have.
  static bool SaveData(std::string_view varName, std::string_view data, bool MaHoa);
  // The value under `varName`; in protected mode "" unless the scrambled copy matches.
  static std::string LoadData(std::string_view varName, bool MaHoa);
  // Deletes the value and its scrambled copy, then flushes in the background; false when
  // the store knows that cannot be kept.
  static bool DeleteVar(std::string_view varName);
  // Deletes every entry of the store, then flushes in the background; as DeleteVar.
  static bool DeleteAllVar(std::string_view ignored = {});

  // Why `data` cannot be kept as a protected value (it names the first character outside the
  // alphabet); empty when it can.
  static std::string ProtectedValueProblem(std::string_view data);

  // Protected values present in the store whose copies disagree, counted since the key was
  // last set: edited by hand, or written on another device or under another identifier.
  static int UnverifiedCount() { return unverifiedCount_; }
  // Logs one warning with that count, once per key, when it is not 0.
  static void ReportUnverified();

  // The key stream for a text: the key repeated to the text's length, as alphabet
  // positions; key characters outside the alphabet are skipped and the tail stays 0.
  // An empty key stands for defaultKey.
  static std::vector<int> ViTriPhanTuKhoa(std::string_view text, std::string_view key);
  // Scrambles; characters outside the alphabet are dropped.
  static std::string MaHoaVigenere(std::string_view plain, std::string_view key);
  // Unscrambles; characters outside the alphabet are dropped.
  static std::string GiaiMaVigenere(std::string_view cipher, std::string_view key);

 private:
  static inline int unverifiedCount_ = 0;
  static inline bool unverifiedReported_ = false;
};

}  // namespace tramvolta
