// The protected preference store: the tamper check, the cipher and the device-bound key.
#include <functional>
#include <string>

#include "state/state_test.h"
#include "support/warning_capture.h"

namespace tramvolta {
namespace {

using test_support::StateTest;
using test_support::WarningCapture;

// Checks how SaveLoadData keeps a protected value as two entries, the clear text under its key and
// an enciphered copy under the key with "mh" added, and returns it only while the two agree. The
// secret in khoaBiMat is shared state that every protected save and load depends on, so a value
// saved under one secret reads as empty under another; tests that rely on a particular secret set
// it first. Later tests cover the key stream, refused characters, stores that cannot keep a write
// and the report of values that failed the check.
constexpr std::string_view kWholeAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz,-./;";

struct ProtectedCase {
  const char* what;
  const char* written;
  // Changes the store between the save and the load; null leaves it as saved.
  std::function<void(platform::MemoryPreferenceStore&)> meddle;
  const char* expected;
};

// The secret is five characters long, so the values cover both a text shorter than it and one of
// 23 characters, for which it must repeat. A change to either copy, or the loss of one, gives an
// empty result.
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
    // Without this, a copy left by the case before could stand in for one the current case lacks.
    store.DeleteAll();
    SaveLoadData::SaveData("Entry", c.written, true);
    if (c.meddle) c.meddle(store);
    EXPECT_EQ(SaveLoadData::LoadData("Entry", true), c.expected) << c.what;
  }
}

TEST_F(StateTest, ProtectedWriteKeepsAClearAndAScrambledCopyAndFlushes) {
  SaveLoadData::khoaBiMat = "k3Y9q";
  // Taken before the save, so the check asks only that at least one flush followed, not how many.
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

// The second entry shows that DeleteVar touches only the name it is given.
TEST_F(StateTest, DeleteVarRemovesBothCopiesAndDeleteAllVarEverything) {
  SaveLoadData::SaveData("SaveKey", "4", true);
  SaveLoadData::SaveData("SaveSkis", "5", true);
  int flushes = store.flushCount;

  SaveLoadData::DeleteVar("SaveKey");
  EXPECT_FALSE(store.HasKey("SaveKey"));
  EXPECT_FALSE(store.HasKey("SaveKeymh"));
  EXPECT_TRUE(store.HasKey("SaveSkis"));
  EXPECT_GT(store.flushCount, flushes);

  // Written straight to the store, so DeleteAllVar must clear entries it did not create as well.
  store.SetInt("SaveTotalUseGame", 3);
  SaveLoadData::DeleteAllVar("");
  EXPECT_TRUE(store.Entries().empty());
}

// The keys include one with characters outside the alphabet and an empty one. All are shorter than
// the text of 67 characters, so each has to repeat.
TEST_F(StateTest, ScrambleAndUnscrambleRoundTripOverTheWholeAlphabet) {
  for (std::string_view key : {"k3Y9q", "f", "Tv7q2K", "a_b c", "0123456789abcdefghijXYZ", ""}) {
    std::string scrambled = SaveLoadData::MaHoaVigenere(kWholeAlphabet, key);
    EXPECT_EQ(scrambled.size(), kWholeAlphabet.size()) << key;
    EXPECT_EQ(SaveLoadData::GiaiMaVigenere(scrambled, key), kWholeAlphabet) << key;
  }
  // A cipher that changed nothing would pass the round trips above, so this asks that the text
  // really differs.
  EXPECT_NE(SaveLoadData::MaHoaVigenere(kWholeAlphabet, "k3Y9q"), kWholeAlphabet);
  // Characters outside the alphabet are dropped, not kept in clear.
  EXPECT_EQ(SaveLoadData::MaHoaVigenere("a b:c", "k3Y9q").size(), 3u);
}

TEST_F(StateTest, KeyStreamRepeatsTheKeyAndSkipsItsForeignCharacters) {
  // Looks the positions up in the table, so the expected streams do not depend on the order of its
  // characters.
  auto position = [](char c) {
    for (int i = 0; i < SaveLoadData::kAlphabetSize; ++i) {
      if (SaveLoadData::banKyTu[i][0] == c) return i;
    }
    return -1;
  };
  int a = position('a'), b = position('b'), c = position('c');

  // The stream is as long as the text, not the key: two characters use only a and b, and seven run
  // through abc twice and begin again.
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

  // A device without an identifier falls back on the default key, and values still save and load
  // under it.
  SaveLoadData::UseDeviceKey("");
  EXPECT_EQ(SaveLoadData::khoaBiMat, "Zq81Lm");
  SaveLoadData::SaveData("SaveCoin", "310", true);
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "310");

  // Even with no default key left there is nothing to divide by zero.
  SaveLoadData::defaultKey.clear();
  EXPECT_EQ(SaveLoadData::GiaiMaVigenere(SaveLoadData::MaHoaVigenere("abc", ""), ""), "abc");
}

// Only the first five characters of the identifier count, and a shorter one is used whole. Under
// "Q9" the clear copy still says 4100, but the enciphered one no longer matches, so the value
// reads as empty.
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

TEST_F(StateTest, AProtectedValueOutsideTheAlphabetIsRefusedAndReadsAsItsDefault) {
  struct Case {
    const char* value;
    const char* named;  // how the warning names the first bad character
  };
  // Positions count from 1 and in bytes: the two-byte letter after "Zo" is reported by its first
  // byte, 0xc3 = 195, at position 3.
  const Case cases[] = {
      {"a b", "a space at position 2"},
      {"12:30", "\":\" at position 3"},
      {"Zo\xc3\xab", "the byte 195 at position 3"},
      {"tab\there", "the byte 9 at position 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    store.DeleteAll();
    // A good value goes in first, so the checks below can show that a refused write also removes
    // what was there.
    ASSERT_TRUE(SaveLoadData::SaveData("NetworkNamePlay", "Play12", true));
    // Made afresh in each pass, so the single line expected belongs to this case alone.
    WarningCapture warnings;
    EXPECT_FALSE(SaveLoadData::SaveData("NetworkNamePlay", c.value, true));
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find(c.named), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[0].find("NetworkNamePlay"), std::string::npos) << warnings.lines[0];
    // Neither the refused value nor the older one is read back.
    EXPECT_FALSE(store.HasKey("NetworkNamePlay"));
    EXPECT_FALSE(store.HasKey("NetworkNamePlaymh"));
    EXPECT_EQ(SaveLoadData::LoadData("NetworkNamePlay", true), "");
    EXPECT_FALSE(SaveLoadData::ProtectedValueProblem(c.value).empty());
  }
  EXPECT_EQ(SaveLoadData::ProtectedValueProblem(kWholeAlphabet), "");
  EXPECT_EQ(SaveLoadData::ProtectedValueProblem(""), "");
  // Unprotected values are kept as they are.
  EXPECT_TRUE(SaveLoadData::SaveData("Plain", "a b", false));
  EXPECT_EQ(SaveLoadData::LoadData("Plain", false), "a b");
}

TEST_F(StateTest, WritesSayWhenTheStoreCannotKeepThem) {
  platform::MemoryPreferenceStore unkept("the disk is full");
  // Puts the failing store in place of the fixture's for this scope; being declared after it, the
  // replacement ends before that store is destroyed.
  platform::ScopedServices services({&world, &random, &unkept, &device});
  // False means the value was not made lasting, not that it was rejected: the next load still
  // finds it in memory.
  EXPECT_FALSE(SaveLoadData::SaveData("SaveCoin", "5", true));
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "5");  // the session still has it
  EXPECT_FALSE(SaveLoadData::DeleteVar("SaveCoin"));
  EXPECT_FALSE(SaveLoadData::DeleteAllVar());
  EXPECT_EQ(unkept.FlushError(), "the disk is full");
}

TEST_F(StateTest, ValuesThatDoNotVerifyAreCountedAndReportedOnce) {
  SaveLoadData::UseDeviceKey("Ab3dE");
  SaveLoadData::SaveData("SaveCoin", "4100", true);
  SaveLoadData::SaveData("SaveKey", "7", true);
  SaveLoadData::SaveData("SaveSkis", "3", true);
  store.SetString("SaveKey", "999");  // a hand edit

  // With the new key all three saved values fail, not only the edited one, which gives the count
  // of 3.
  SaveLoadData::UseDeviceKey("Q9zzz");  // the store seen from another device
  WarningCapture warnings;
  for (const char* key : {"SaveCoin", "SaveKey", "SaveSkis", "SaveMissing"})
    EXPECT_EQ(SaveLoadData::LoadData(key, true), "") << key;
  EXPECT_EQ(SaveLoadData::UnverifiedCount(), 3);  // a missing value is no failure
  SaveLoadData::ReportUnverified();
  SaveLoadData::ReportUnverified();
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("3 saved values do not verify"), std::string::npos)
      << warnings.lines[0];

  // Back under the first key SaveCoin verifies again and the count is 0, although the edited
  // SaveKey is still in the store: only values that are read get counted.
  SaveLoadData::UseDeviceKey("Ab3dE");
  EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "4100");
  EXPECT_EQ(SaveLoadData::UnverifiedCount(), 0);
  SaveLoadData::ReportUnverified();
  EXPECT_EQ(warnings.lines.size(), 1u);  // nothing to say
}

}  // namespace
}  // namespace tramvolta
