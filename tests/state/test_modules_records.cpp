// The save record: the start-up load, the writers' texts and the cooldown dates.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "localisation/all_languages.h"
#include "state/state_test.h"

namespace tramvolta {
namespace {

using platform::LocalDateTime;
using platform::SystemLanguage;
using test_support::StateTest;

// Exercises the way between the registry's fields and the stored entries in both directions. Most
// tests prepare entries, run `LoadDataSave` and check the fields; others set fields, run a writer
// and read the text back. The load also changes the store: it stamps the version, notes the day
// and may save a language taken from the device, so tests with several cases store their entries
// again before each load. Tests that write before any load must call `UseDeviceKey` themselves.
// The fixed clock and device language make the results repeatable.
class RecordsTest : public StateTest {
 protected:
  RecordsTest() {
    // The load compares `SaveOldDay` with this date, so an entry of "17;5;2024" means today.
    device.clock.now = {2024, 5, 17, 10, 30, 15};
    // A record of the current version, so that the resume entries survive the load.
    store.SetInt("SaveVersionCode", 2);
  }
};

TEST_F(RecordsTest, FirstLaunchStartsFromTheDefaults) {
  // This also removes the version entry written by the constructor, so the store is empty as on a
  // new device.
  store.DeleteAll();
  Modules::LoadDataSave();

  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::totalKey, 0);
  EXPECT_EQ(Modules::totalSkis, 5);
  EXPECT_EQ(Modules::totalHeadStart, 3);
  EXPECT_EQ(Modules::totalScoreBooster, 0);
  EXPECT_FLOAT_EQ(Modules::totalScore, 100);
  EXPECT_EQ(Modules::codeHeroUse, "001");
  EXPECT_EQ(Modules::codeSkisUse, "001");
  EXPECT_EQ(Modules::listHeroUnlock, (StringList{"001"}));
  EXPECT_EQ(Modules::listSkisUnlock, (StringList{"001"}));
  EXPECT_EQ(Modules::levelUpgradeMagnet, 0);
  EXPECT_EQ(Modules::bonusFacebook, "No");
  EXPECT_EQ(Modules::indexLanguage, 0);
  EXPECT_EQ(Modules::fbName, "No name");
  EXPECT_EQ(Modules::volumeBackground, 1);
  EXPECT_EQ(Modules::volumeAction, 1);
  EXPECT_EQ(Modules::reducedEffect, 0);
  EXPECT_EQ(Modules::valueSensitivity, 60);
  EXPECT_EQ(Modules::countryEnemy, 1);
  EXPECT_EQ(Modules::curvedWorld, 1);
  EXPECT_EQ(Modules::clickRate, 0);
  EXPECT_EQ(Modules::coinMaxInvite, 5000);
  EXPECT_EQ(Modules::indexTypeTerrain, 0);
  EXPECT_EQ(Modules::indexRunTerrain, 0);
  EXPECT_FLOAT_EQ(Modules::pointRunTerrain, 0);
  EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, 0);
  EXPECT_EQ(Modules::listCodeTerrain, "");
  EXPECT_EQ(Modules::gameGuide, "YES");
  EXPECT_TRUE(Modules::newMissions);
  EXPECT_TRUE(Modules::newChallenge);
  EXPECT_EQ(Modules::dataMissionsUse, "");
  EXPECT_EQ(Modules::dataChallengeOld, "");
  EXPECT_EQ(Modules::bonusFirst, 0);
  EXPECT_EQ(Modules::totalWin, 0);
  // The number after the prefix is generated, so only the prefix can be compared.
  EXPECT_TRUE(Modules::namePlayOnline.starts_with("Play"));
  EXPECT_TRUE(Modules::nameRoomOnline.starts_with("Room"));

  EXPECT_EQ(store.GetInt("SaveVersionCode"), 2);
  EXPECT_EQ(ReadProtected("SaveOldDay"), "17;5;2024");
  EXPECT_EQ(ReadProtected("SaveCheckInviteFB"), "5000");
  // Neither generated lobby name is written back by the load.
  EXPECT_FALSE(store.HasKey("NetworkNamePlay"));
}

TEST_F(RecordsTest, HandEditedEntriesFallBackToTheirDefaults) {
  // `StoreProtected` writes each value together with a companion entry, and the later `SetString`
  // changes the text alone. Coins and skis no longer match and fall back to 0 and 5, while the
  // untouched 12 keys stay.
  StoreProtected("SaveCoin", "250");
  StoreProtected("SaveSkis", "9");
  StoreProtected("SaveKey", "12");
  store.SetString("SaveCoin", "999999");
  store.SetString("SaveSkis", "99");

  Modules::LoadDataSave();
  EXPECT_EQ(Modules::totalCoin, 0);
  EXPECT_EQ(Modules::totalSkis, 5);
  EXPECT_EQ(Modules::totalKey, 12);
}

// One value of the record: how it is set, the writer that stores it and how it is checked
// after the next start's load.
struct RoundTrip {
  std::function<void()> set;
  void (*writer)();
  std::function<void()> expect;
};

// `type_identity_t` keeps the second parameter out of deduction, so T comes from the field alone
// and plain literals or brace lists convert to it. The field is captured by reference, because the
// check must see what the load put there, and the value by copy, because the argument is gone by
// then.
template <class T>
RoundTrip Value(T& field, std::type_identity_t<T> value, void (*writer)()) {
  return {[&field, value] { field = value; }, writer,
          [&field, value] {
            if constexpr (std::is_same_v<T, float>) {
              EXPECT_FLOAT_EQ(field, value);
            } else {
              EXPECT_EQ(field, value);
            }
          }};
}

TEST_F(RecordsTest, EveryWrittenValueComesBackAtTheNextStart) {
  using M = Modules;
  // The 0 in `autoCheckLang` also protects the language: with 1 the load would ask the device
  // first, and index 4 could be lost.
  const RoundTrip values[] = {
      Value(M::totalScore, 8120, M::SaveScore),
      Value(M::totalCoin, 4321, M::SaveCoin),
      Value(M::totalKey, 17, M::SaveKey),
      Value(M::totalSkis, 2, M::SaveSkis),
      Value(M::totalHeadStart, 6, M::SaveHeadStart),
      Value(M::totalScoreBooster, 4, M::SaveScoreBooster),
      Value(M::codeHeroUse, "003", M::SaveBodyHero),
      Value(M::codeSkisUse, "005", M::SaveSkisHero),
      Value(M::levelUpgradeRocket, 1, M::SaveLevelRocket),
      Value(M::levelUpgradePower, 2, M::SaveLevelPower),
      Value(M::levelUpgradeMagnet, 3, M::SaveLevelMagnet),
      Value(M::levelUpgradeXPoint, 4, M::SaveLevelXPoint),
      Value(M::levelUpgradeCable, 5, M::SaveLevelCable),
      Value(M::levelUpgradeSkis, 6, M::SaveLevelSkis),
      Value(M::listHeroUnlock, {"001", "003"}, M::SaveListHeroUnlock),
      Value(M::listSkisUnlock, {"001", "002", "005"}, M::SaveListSkisUnlock),
      Value(M::bonusFacebook, "Yes", M::SaveBonusFacebook),
      Value(M::autoCheckLang, 0, M::SaveCheckLanguage),
      Value(M::indexLanguage, 4, M::SaveSettingValue),
      Value(M::volumeBackground, 0, M::SaveSettingValue),
      Value(M::volumeAction, 0, M::SaveSettingValue),
      Value(M::reducedEffect, 2, M::SaveSettingValue),
      Value(M::valueSensitivity, 85, M::SaveSettingValue),
      Value(M::countryEnemy, 0, M::SaveSettingValue),
      Value(M::curvedWorld, 0, M::SaveSettingValue),
      Value(M::clickRate, 1, M::SaveRateGame),
      Value(M::coinMaxInvite, 4700, M::SaveCheckInviteFB),
      Value(M::indexTypeTerrain, 2, M::SaveIndexTypeTerrain),
      Value(M::indexRunTerrain, 9, M::SaveIndexRunTerrain),
      Value(M::pointRunTerrain, -12.5f, M::SavePointRunTerrain),
      Value(M::pointHeroTerrain, 3.25f, M::SavePointHeroTerrain),
      Value(M::listCodeTerrain, "A01;B07;C03", M::SaveCodeRunTerrain),
      Value(M::gameGuide, "NO", M::SaveGameGuide),
      Value(M::dataMissionsUse, "m1;x;2;40;1;500", M::SaveDataMissions),
      Value(M::dataChallengeUse, "c1;x;RUN;0;300", M::SaveDataChallenge),
      Value(M::dataMissionsOld, "m0;x;1;20;0;100", M::SaveDataMissionsOld),
      Value(M::dataChallengeOld, "c0;x;GO;1;2", M::SaveDataChallengeOld),
      Value(M::namePlayOnline, "Ann", M::SaveNetworkNamePlay),
      Value(M::nameRoomOnline, "Attic", M::SaveNetworkNameRoom),
      Value(M::bonusFirst, 1, M::SaveBonusWinFirst),
      Value(M::bonusWin, 3, M::SaveBonusWinFirst),
      Value(M::totalWin, 11, M::SaveBonusWinFirst),
  };
  // Every value is set before any is written: a writer of several values stores them all.
  for (const RoundTrip& value : values)
    value.set();
  // The writers run before any load in this test, so the key must be set here.
  SaveLoadData::UseDeviceKey(device.identifier);
  for (const RoundTrip& value : values)
    value.writer();
  // Today's date keeps the load from seeing a new day, which would put `coinMaxInvite` back to
  // 5000 instead of 4700 and announce new missions.
  StoreProtected("SaveOldDay", "17;5;2024");

  // The fields go back to their initial values first, so what was set above can only return from
  // the store.
  Modules::RestoreInitialValues();
  Modules::LoadDataSave();

  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE("value " + std::to_string(i));
    values[i].expect();
  }
  // No row covers the player's name: the load fills it with the no-name text of the loaded
  // language, index 4.
  EXPECT_EQ(Modules::fbName, "Sin nombre");
  EXPECT_FALSE(Modules::newMissions);
}

// A row sets fields, runs one writer and names one entry to read back. A writer of several entries
// takes a row for each entry of interest.
struct WriterCase {
  std::function<void()> set;
  void (*writer)();
  const char* key;
  const char* text;
};

TEST_F(RecordsTest, WritersStoreTheirTextUnderTheirKey) {
  using M = Modules;
  // Scores are rounded half to even, so 2.5 gives 2 and 3.5 gives 4. Track points are multiplied
  // by 1000 first: 12.3456 becomes 12345.6 and is stored as 12346. Results beyond an int, such as
  // 5e9, stop at its limits, and the language index 42, which has no language, is stored as EN.
  const WriterCase cases[] = {
      {[] { M::totalScore = 1234.4f; }, M::SaveScore, "SaveScore", "1234"},
      {[] { M::totalScore = 2.5f; }, M::SaveScore, "SaveScore", "2"},
      {[] { M::totalScore = 3.5f; }, M::SaveScore, "SaveScore", "4"},
      {[] { M::totalScore = 3e9f; }, M::SaveScore, "SaveScore", "2147483647"},
      {[] { M::totalCoin = 250; }, M::SaveCoin, "SaveCoin", "250"},
      {[] { M::totalKey = 0; }, M::SaveKey, "SaveKey", "0"},
      {[] { M::totalHeadStart = 10; }, M::SaveHeadStart, "SaveHeadStart", "10"},
      {[] { M::codeHeroUse = "004"; }, M::SaveBodyHero, "SaveBodyHero", "004"},
      {[] { M::levelUpgradeXPoint = 7; }, M::SaveLevelXPoint, "SaveLevelXPoint", "7"},
      {[] {
         M::listHeroUnlock = {"001", "003"};
       },
       M::SaveListHeroUnlock, "SaveHeroUnlock", "001;003"},
      {[] { M::listSkisUnlock = {"002"}; }, M::SaveListSkisUnlock, "SaveSkisUnlock", "002"},
      {[] { M::autoCheckLang = 0; }, M::SaveCheckLanguage, "SaveCheckLanguage", "0"},
      {[] { M::clickRate = 1; }, M::SaveRateGame, "SaveRateGame", "1"},
      {[] { M::coinMaxInvite = 5000; }, M::SaveCheckInviteFB, "SaveCheckInviteFB", "5000"},
      {[] { M::indexRunTerrain = 12; }, M::SaveIndexRunTerrain, "SaveIndexRunTerrain", "12"},
      {[] { M::pointRunTerrain = 12.3456f; }, M::SavePointRunTerrain, "SavePointRunTerrain",
       "12346"},
      {[] { M::pointRunTerrain = -2.5f; }, M::SavePointRunTerrain, "SavePointRunTerrain", "-2500"},
      // Exact halves of a thousandth go to the even neighbour.
      {[] { M::pointHeroTerrain = 1.0625f; }, M::SavePointHeroTerrain, "SavePointHeroTerrain",
       "1062"},
      {[] { M::pointHeroTerrain = 1.1875f; }, M::SavePointHeroTerrain, "SavePointHeroTerrain",
       "1188"},
      {[] { M::pointHeroTerrain = 5e6f; }, M::SavePointHeroTerrain, "SavePointHeroTerrain",
       "2147483647"},
      {[] { M::pointHeroTerrain = -5e6f; }, M::SavePointHeroTerrain, "SavePointHeroTerrain",
       "-2147483648"},
      {[] { M::listCodeTerrain = "A;B"; }, M::SaveCodeRunTerrain, "SaveCodeRunTerrain", "A;B"},
      {[] { M::gameGuide = "NO"; }, M::SaveGameGuide, "SaveGameGuide", "NO"},
      {[] { M::dataChallengeUse = "c;x;GO;1;2"; }, M::SaveDataChallenge, "SaveDataChallenge",
       "c;x;GO;1;2"},
      {[] { M::namePlayOnline = "Ann"; }, M::SaveNetworkNamePlay, "NetworkNamePlay", "Ann"},
      {[] { M::nameRoomOnline = "Den"; }, M::SaveNetworkNameRoom, "NetworkNameRoom", "Den"},
      {[] {
         // Three counters share one entry in the order first, win, total, and the load splits it
         // again by position.
         M::bonusFirst = 1;
         M::bonusWin = 0;
         M::totalWin = 7;
       },
       M::SaveBonusWinFirst, "SaveBonusWinFirst", "1;0;7"},
      {[] { M::indexLanguage = 6; }, M::SaveSettingValue, "SaveSetLanguage", "SA"},
      {[] { M::indexLanguage = 42; }, M::SaveSettingValue, "SaveSetLanguage", "EN"},
      {[] { M::valueSensitivity = 85; }, M::SaveSettingValue, "SaveSensitivity", "85"},
      {[] { M::skyEffect = 0; }, M::SaveSettingValue, "SaveSkyEffect", "0"},
  };
  SaveLoadData::UseDeviceKey(device.identifier);
  for (const WriterCase& c : cases) {
    // Each row starts from the initial values, so nothing set by an earlier row can show up in
    // this one.
    Modules::RestoreInitialValues();
    c.set();
    c.writer();
    EXPECT_EQ(ReadProtected(c.key), c.text) << c.key << " = " << c.text;
  }
}

// `skyEffect` is not set here, and its "0" shows that the writer stores it along with the seven
// settings given. The language goes in as a short code, not as its index.
TEST_F(RecordsTest, SettingsAreWrittenAsEightProtectedEntries) {
  Modules::indexLanguage = 2;
  Modules::volumeBackground = 0;
  Modules::volumeAction = 1;
  Modules::reducedEffect = 1;
  Modules::valueSensitivity = 30;
  Modules::countryEnemy = 0;
  Modules::curvedWorld = 1;
  SaveLoadData::UseDeviceKey(device.identifier);
  Modules::SaveSettingValue();

  const std::pair<const char*, const char*> expected[] = {
      {"SaveSetLanguage", "FR"},  {"SaveSetVolumeBG", "0"}, {"SaveSetVolumeAT", "1"},
      {"SaveReducedEffect", "1"}, {"SaveSkyEffect", "0"},   {"SaveSensitivity", "30"},
      {"SaveCountryEnemy", "0"},  {"SaveCurvedWorld", "1"},
  };
  for (auto [key, text] : expected)
    EXPECT_EQ(ReadProtected(key), text) << key;
}

TEST_F(RecordsTest, TrackPointsLoadFromMilliTextWithTheirSign) {
  // The text is a whole number of thousandths: -2500 / 1000 = -2.5. Near the lowest int a float
  // moves in steps of 0.25, so the comparison has to allow for rounding.
  const std::pair<const char*, float> cases[] = {
      {"-2500", -2.5f},
      {"750", 0.75f},
      {"0", 0.0f},
      {"-2147483648", -2147483.648f},
  };
  for (auto [text, value] : cases) {
    StoreProtected("SavePointRunTerrain", text);
    StoreProtected("SavePointHeroTerrain", text);
    Modules::LoadDataSave();
    EXPECT_FLOAT_EQ(Modules::pointRunTerrain, value) << text;
    EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, value) << text;
  }
}

TEST_F(RecordsTest, AResumeRecordOfAnotherVersionLosesItsPlaceOnTheTrack) {
  // These four entries together say where the run stood, and they are dropped together. The hero's
  // height is not among them, because it has to survive a change of version.
  const char* place[] = {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain",
                         "SaveCodeRunTerrain"};
  // Version 1 is the outdated record and loses its place. Version 2 is the control case, in which
  // "3" loads as index 3 and as track point 0.003.
  for (int version : {1, 2}) {
    store.SetInt("SaveVersionCode", version);
    for (const char* key : place)
      StoreProtected(key, "3");
    StoreProtected("SavePointHeroTerrain", "3");
    StoreProtected("SaveCoin", "40");

    Modules::LoadDataSave();
    EXPECT_EQ(store.GetInt("SaveVersionCode"), 2);
    for (const char* key : place) {
      EXPECT_EQ(store.HasKey(key), version == 2) << key << ", version " << version;
      EXPECT_EQ(store.HasKey(std::string(key) + "mh"), version == 2) << key;
    }
    EXPECT_EQ(Modules::indexRunTerrain, version == 2 ? 3 : 0);
    EXPECT_FLOAT_EQ(Modules::pointRunTerrain, version == 2 ? 0.003f : 0.0f);
    // The hero's ground height and everything else stay.
    EXPECT_EQ(ReadProtected("SavePointHeroTerrain"), "3") << "version " << version;
    EXPECT_FLOAT_EQ(Modules::pointHeroTerrain, 0.003f);
    EXPECT_EQ(Modules::totalCoin, 40);
  }
}

TEST_F(RecordsTest, TheSkyEffectIsWrittenWithTheSettingsButNeverReadBack) {
  // The entry holds 1, yet the field stays 0, so a stored sky effect does not reach the next
  // start.
  StoreProtected("SaveSkyEffect", "1");
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::skyEffect, 0);
}

TEST_F(RecordsTest, ANewCalendarDayBringsNewTasksAndTheInviteCounter) {
  struct DayCase {
    const char* stored;
    bool newDay;
  };
  // Day, month and year must all match, and one difference is enough for a new day. A surplus
  // fourth piece is ignored.
  const DayCase cases[] = {
      {"17;5;2024", false}, {"16;5;2024", true},    {"17;6;2024", true},
      {"17;5;2023", true},  {"17;5", true},  // too few pieces: the missing year reads as 0
      {"17", true},         {"17;5;2024;9", false},
  };
  for (const DayCase& c : cases) {
    // Both entries are stored anew for each case, because a load that finds a new day rewrites
    // them.
    StoreProtected("SaveOldDay", c.stored);
    StoreProtected("SaveCheckInviteFB", "1200");
    Modules::LoadDataSave();

    EXPECT_EQ(Modules::newMissions, c.newDay) << c.stored;
    EXPECT_EQ(Modules::newChallenge, c.newDay) << c.stored;
    EXPECT_EQ(Modules::coinMaxInvite, c.newDay ? 5000 : 1200) << c.stored;
    // On the same day the entry is left as it was, surplus piece included.
    EXPECT_EQ(ReadProtected("SaveOldDay"), c.newDay ? "17;5;2024" : c.stored);
    EXPECT_EQ(ReadProtected("SaveCheckInviteFB"), c.newDay ? "5000" : "1200") << c.stored;
  }
}

TEST_F(RecordsTest, LobbyNamesWithASpaceAreReplacedByGeneratedOnes) {
  // The fields hold names in memory, but the load goes by the store, finds nothing there and
  // generates new ones.
  Modules::namePlayOnline = "Ann Lee";
  Modules::nameRoomOnline = "Blue Room";
  SaveLoadData::UseDeviceKey(device.identifier);
  Modules::SaveNetworkNamePlay();
  Modules::SaveNetworkNameRoom();
  // Refused: a protected value with a space could never be read back.
  EXPECT_FALSE(store.HasKey("NetworkNamePlay"));

  Modules::LoadDataSave();
  for (auto [name, prefix] :
       {std::pair{Modules::namePlayOnline, "Play"}, std::pair{Modules::nameRoomOnline, "Room"}}) {
    ASSERT_TRUE(name.starts_with(prefix)) << name;
    // Both prefixes have four letters. The digits are checked before `stoi`, which would throw on
    // empty or non-numeric text.
    std::string number = name.substr(4);
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
    EXPECT_LT(std::stoi(number), 1000);
  }
}

TEST_F(RecordsTest, BonusCountersSplitWithMissingPiecesAsZero) {
  struct BonusCase {
    const char* stored;
    int first, win, total;
  };
  // An empty piece counts as 0 but still holds its place, so "1;;9" puts 9 in the third counter.
  const BonusCase cases[] = {
      {"1;2;3", 1, 2, 3},
      {"4;5", 4, 5, 0},
      {"1", 1, 0, 0},
      {"1;;9", 1, 0, 9},
  };
  for (const BonusCase& c : cases) {
    StoreProtected("SaveBonusWinFirst", c.stored);
    Modules::LoadDataSave();
    EXPECT_EQ(Modules::bonusFirst, c.first) << c.stored;
    EXPECT_EQ(Modules::bonusWin, c.win) << c.stored;
    EXPECT_EQ(Modules::totalWin, c.total) << c.stored;
  }
}

TEST_F(RecordsTest, UnlockListsKeepAnEmptyPieceAfterATrailingSeparator) {
  // Two separators make three pieces, the last one empty, so code that walks the list has to
  // expect an empty code.
  StoreProtected("SaveHeroUnlock", "001;003;");
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::listHeroUnlock, (StringList{"001", "003", ""}));
}

struct LanguageCase {
  SystemLanguage device;
  const char* storedCheck;  // nullptr: no entry
  const char* storedCode;
  int index;
  // 1 leaves the check on, so the next start asks the device again; 0 ends it.
  int autoCheck;
};

TEST_F(RecordsTest, LanguageComesFromTheDeviceOnceThenFromTheStoredChoice) {
  // Three paths are covered. A Japanese device wins over the stored DE and gives 7. An unknown one
  // matches nothing, so DE decides and gives 3. With a stored "0" even a French device gives DE's
  // 3.
  const LanguageCase cases[] = {
      {SystemLanguage::french, nullptr, nullptr, 2, 0},
      {SystemLanguage::japanese, nullptr, "DE", 7, 0},
      {SystemLanguage::vietnamese, "1", nullptr, 10, 0},
      // No language of the game: the stored choice, and the next start tries again.
      {SystemLanguage::italian, nullptr, nullptr, 0, 1},
      {SystemLanguage::unknown, nullptr, "DE", 3, 1},
      // Already chosen once: the device no longer counts.
      {SystemLanguage::french, "0", "DE", 3, 0},
      {SystemLanguage::english, "0", "KR", 8, 0},
      {SystemLanguage::english, "0", "XX", 0, 0},  // an unknown code is the first language
      {SystemLanguage::italian, nullptr, "ZH", 0, 1},
  };
  for (const LanguageCase& c : cases) {
    store.DeleteAll();
    store.SetInt("SaveVersionCode", 2);
    if (c.storedCheck) StoreProtected("SaveCheckLanguage", c.storedCheck);
    if (c.storedCode) StoreProtected("SaveSetLanguage", c.storedCode);
    device.language = c.device;
    Modules::RestoreInitialValues();

    Modules::LoadDataSave();
    SCOPED_TRACE(std::string(platform::SystemLanguageName(c.device)) + ", stored " +
                 (c.storedCode ? c.storedCode : "nothing"));
    EXPECT_EQ(Modules::indexLanguage, c.index);
    EXPECT_EQ(Modules::autoCheckLang, c.autoCheck);
    EXPECT_EQ(Modules::fbName, AllLanguages::topNoName()[c.index]);
    // A pick took place if the check was still on, with no entry or "1", and the load turned it
    // off. In that case both the flag and the language code must have been written.
    bool picked =
        (c.storedCheck == nullptr || std::string(c.storedCheck) == "1") && c.autoCheck == 0;
    if (picked) {
      EXPECT_EQ(ReadProtected("SaveCheckLanguage"), "0");
      EXPECT_EQ(ReadProtected("SaveSetLanguage"), AllLanguages::listLangShort[c.index]);
    } else {
      // Without a pick the flag is left alone, and an absent entry reads as empty text.
      EXPECT_EQ(ReadProtected("SaveCheckLanguage"), c.storedCheck ? c.storedCheck : "");
    }
  }
}

TEST_F(RecordsTest, ALanguagePickedFromTheDeviceKeepsTheStoredSettings) {
  // The device had no language of the game until now; the player set up the game meanwhile.
  StoreProtected("SaveCheckLanguage", "1");
  // A pick saves the other settings too, which is why `SaveSetVolumeAT` exists afterwards with its
  // default 1. The stored settings must be loaded before that write, or defaults would replace
  // them, such as 60 in place of 85.
  StoreProtected("SaveSetVolumeBG", "0");
  StoreProtected("SaveSensitivity", "85");
  StoreProtected("SaveCurvedWorld", "0");
  device.language = SystemLanguage::german;

  Modules::LoadDataSave();
  EXPECT_EQ(Modules::indexLanguage, 3);
  EXPECT_EQ(Modules::volumeBackground, 0);
  EXPECT_EQ(Modules::valueSensitivity, 85);
  EXPECT_EQ(Modules::curvedWorld, 0);
  EXPECT_EQ(ReadProtected("SaveSetLanguage"), "DE");
  EXPECT_EQ(ReadProtected("SaveSetVolumeBG"), "0");
  EXPECT_EQ(ReadProtected("SaveSensitivity"), "85");
  EXPECT_EQ(ReadProtected("SaveSetVolumeAT"), "1");
}

TEST_F(RecordsTest, AStoredPlayerNameIsKeptOverTheNoNameText) {
  // The initial "Null" gives way to the no-name text, but a real name in memory must not.
  Modules::fbName = "Ann";
  Modules::LoadDataSave();
  EXPECT_EQ(Modules::fbName, "Ann");
}

// A date is kept as six ints, each under the prefix plus the name of its part. Missing parts are
// filled from the clock, and a part that cannot belong to a date must never reach the result.
TEST_F(RecordsTest, CooldownDatesRoundTripAndBadOnesReadAsNow) {
  device.clock.now = {2023, 12, 31, 23, 59, 58};
  int flushes = store.flushCount;
  Modules::SaveNewDateTime("GetSkis");
  EXPECT_GT(store.flushCount, flushes);
  EXPECT_EQ(store.GetInt("GetSkisYear"), 2023);
  EXPECT_EQ(store.GetInt("GetSkisSecond"), 58);

  device.clock.now = {2024, 5, 17, 10, 30, 15};
  EXPECT_EQ(Modules::LoadOldDateTime("GetSkis"), (LocalDateTime{2023, 12, 31, 23, 59, 58}));
  EXPECT_EQ(Modules::LoadOldDateTime("GetKey"), device.clock.now);  // nothing stored

  store.SetInt("GetKeyYear", 2022);  // a half-written record takes the rest from now
  EXPECT_EQ(Modules::LoadOldDateTime("GetKey"), (LocalDateTime{2022, 5, 17, 10, 30, 15}));

  struct BadDate {
    const char* part;
    int value;
  };
  for (BadDate bad : {BadDate{"Month", 13}, BadDate{"Month", 0}, BadDate{"Hour", 24},
                      BadDate{"Minute", -1}, BadDate{"Second", 60}}) {
    // Writes the six parts again, so that only one of them is bad in each case.
    Modules::SaveNewDateTime("GetKey");
    store.SetInt(std::string("GetKey") + bad.part, bad.value);
    EXPECT_EQ(Modules::LoadOldDateTime("GetKey"), device.clock.now) << bad.part << bad.value;
  }
  const LocalDateTime impossibleDays[] = {{2024, 4, 31, 8, 0, 0}, {2023, 2, 29, 8, 0, 0}};
  for (const LocalDateTime& day : impossibleDays) {
    device.clock.now = day;
    // The clock stands on day 1 of that month. Left at the impossible day, it would equal the
    // stored date, and the check would pass without testing anything.
    device.clock.now.day = 1;
    Modules::SaveNewDateTime("GetKey");
    store.SetInt("GetKeyDay", day.day);
    EXPECT_EQ(Modules::LoadOldDateTime("GetKey"), device.clock.now) << day.month << "/" << day.day;
  }
}

}  // namespace
}  // namespace tramvolta
