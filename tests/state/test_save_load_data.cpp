// The protected preference store: the tamper check, the cipher and the device-bound key.
#include <functional>
#include <string>

#include "state/state_test.h"

namespace tramvolta {
namespace {

using test_support::StateTest;

constexpr std::string_view kWholeAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz,-./;";

struct ProtectedCase {
  const char* what;
  const char* written;
  std::function<void(platform::MemoryPreferenceStore&)> meddle;
  const char* expected;
};

TEST_F(StateTest, ProtectedReadGivesTheValueOnlyWhileBothCopiesAgree) {
  SaveLoadData::khoaBiMat = "k3Y9q";
  const ProtectedCase cases[] = {
      {"round trip", "120", nullptr, "120"},
      {"clear copy edited", "120", [](auto& s) { s.SetString("Entry", "999"); }, ""},
      {"shadow deleted", "120", [](auto& s) { s.DeleteKey("Entrymh"); }, ""},
      {"clear copy deleted", "120", [](auto& s) { s.DeleteKey("Entry"); }, ""},
      {"empty value", "", nullptr, ""},
      {"value with a space", "Ann Lee", nullptr, ""},
      {"accented letter", "Zoë", nullptr, ""},
      {"shorter than the key", "7", nullptr, "7"},
      {"longer than the key", "001;002;003;004;005;006", nullptr, "001;002;003;004;005;006"},
      {"every alphabet character", kWholeAlphabet.data(), nullptr, kWholeAlphabet.data()},
  };
  for (const ProtectedCase& c : cases) {
    store.DeleteAll();
    SaveLoadData::SaveData("Entry", c.written, true);
    if (c.meddle) c.meddle(store);
    EXPECT_EQ(SaveLoadData::LoadData("Entry", true), c.expected) << c.what;
  }
}

TEST_F(StateTest, ProtectedWriteKeepsAClearAndAScrambledCopyAndFlushes) {
  SaveLoadData::khoaBiMat = "k3Y9q";
  int flushes = store.flushCount;
  SaveLoadData::SaveData("SaveCoin", "2500", true);

  EXPECT_EQ(store.GetString("SaveCoin"), "2500");
  EXPECT_EQ(store.GetString("SaveCoinmh"), SaveLoadData::MaHoaVigenere("2500", "k3Y9q"));
  EXPECT_NE(store.GetString("SaveCoinmh"), "2500");
  EXPECT_GT(store.flushCount, flushes);
}

TEST_F(StateTest, UnprotectedValuesHaveNoShadow) {
  SaveLoadData::SaveData("Plain", "a b", false);
  EXPECT_FALSE(store.HasKey("Plainmh"));
  EXPECT_EQ(SaveLoadData::LoadData("Plain", false), "a b");
  EXPECT_EQ(SaveLoadData::LoadData("Missing", false), "");
}

TEST_F(StateTest, DeleteVarRemovesBothCopiesAndDeleteAllVarEverything) {
  SaveLoadData::SaveData("SaveKey", "4", true);
  SaveLoadData::SaveData("SaveSkis", "5", true);
  int flushes = store.flushCount;

  SaveLoadData::DeleteVar("SaveKey");
  EXPECT_FALSE(store.HasKey("SaveKey"));
  EXPECT_FALSE(store.HasKey("SaveKeymh"));
  EXPECT_TRUE(store.HasKey("SaveSkis"));
  EXPECT_GT(store.flushCount, flushes);

  store.SetInt("SaveTotalUseGame", 3);
  SaveLoadData::DeleteAllVar("");
  EXPECT_TRUE(store.Entries().empty());
}

TEST_F(StateTest, ScrambleAndUnscrambleRoundTripOverTheWholeAlphabet) {
  for (std::string_view key : {"k3Y9q", "f", "Tv7q2K", "a_b c", "0123456789abcdefghijXYZ", ""}) {
    std::string scrambled = SaveLoadData::MaHoaVigenere(kWholeAlphabet, key);
    EXPECT_EQ(scrambled.size(), kWholeAlphabet.size()) << key;
    EXPECT_EQ(SaveLoadData::GiaiMaVigenere(scrambled, key), kWholeAlphabet) << key;
  }
  EXPECT_NE(SaveLoadData::MaHoaVigenere(kWholeAlphabet, "k3Y9q"), kWholeAlphabet);
  // Characters outside the alphabet are dropped, not kept in clear.
  EXPECT_EQ(SaveLoadData::MaHoaVigenere("a b:c", "k3Y9q").size(), 3u);
}

TEST_F(StateTest, KeyStreamRepeatsTheKeyAndSkipsItsForeignCharacters) {
  auto position = [](char c) {
    for (int i = 0; i < SaveLoadData::kAlphabetSize; ++i) {
      if (SaveLoadData::banKyTu[i][0] == c) return i;
    }
    return -1;
  };
  int a = position('a'), b = position('b'), c = position('c');

  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("12", "abc"), (std::vector<int>{a, b}));
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("1234567", "abc"),
            (std::vector<int>{a, b, c, a, b, c, a}));
  // "a_b" repeated over five places is "a_ba_": the two "_" are skipped, the tail stays 0.
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("12345", "a_b"), (std::vector<int>{a, b, a, 0, 0}));
  EXPECT_TRUE(SaveLoadData::ViTriPhanTuKhoa("", "abc").empty());
}

TEST_F(StateTest, AnEmptyKeyStandsForTheDefaultKey) {
  SaveLoadData::defaultKey = "Zq81Lm";
  EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa("123456789", ""),
            SaveLoadData::ViTriPhanTuKhoa("123456789", "Zq81Lm"));

  SaveLoadData::UseDeviceKey("");
  EXPECT_EQ(SaveLoadData::khoaBiMat, "Zq81Lm");
  SaveLoadData::SaveData("SaveCoin", "310", true);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "310");

  // Even with no default key left there is nothing to divide by zero.
  SaveLoadData::defaultKey.clear();
  EXPECT_EQ(SaveLoadData::GiaiMaVigenere(SaveLoadData::MaHoaVigenere("abc", ""), ""), "abc");
}

TEST_F(StateTest, ValuesAreBoundToTheDevicesIdentifier) {
  SaveLoadData::UseDeviceKey("Ab3dEfGh");
  EXPECT_EQ(SaveLoadData::khoaBiMat, "Ab3dE");
  SaveLoadData::SaveData("SaveCoin", "4100", true);

  SaveLoadData::UseDeviceKey("Ab3dEzzzz");  // same first five characters
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "4100");
  SaveLoadData::UseDeviceKey("Q9");  // a store copied to another device
  EXPECT_EQ(SaveLoadData::khoaBiMat, "Q9");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "");
}

}  // namespace
}  // namespace tramvolta
