// The save record: the start-up load, one writer per stored entry, the settings writer and
// the cooldown dates. Every protected entry goes through SaveLoadData, which flushes on
// each write, so a change is durable the moment its writer returns.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "localisation/all_languages.h"
#include "online/get_country_player.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"
#include "state/modules.h"
#include "state/save_load_data.h"

namespace tramvolta {

namespace {

using platform::Services;

// What a first launch (or an unreadable entry) starts with.
constexpr int kDefaultBestScore = 100;
constexpr int kDefaultHoverboards = 5;
constexpr int kDefaultHeadStarts = 3;
constexpr std::string_view kDefaultCode = "001";
constexpr std::string_view kDefaultLanguageCode = "EN";
constexpr int kDefaultSensitivity = 60;
constexpr std::string_view kDefaultOldDay = "1;1;2000";
constexpr std::string_view kDefaultBonusWinFirst = "0;0;0";
// The invite counter given back on every new calendar day.
constexpr int kInviteCoinsPerDay = 5000;
// Generated lobby names are the prefix and a number below this.
constexpr int kGeneratedNameNumbers = 1000;

constexpr std::string_view kVersionKey = "SaveVersionCode";

std::string Join(const StringList& pieces) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += ';';
    text += pieces[i];
  }
  return text;
}

// Every ";" separates two pieces, so "" is one empty piece and "a;" ends with one.
StringList Split(std::string_view text) {
  StringList pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A piece that the text did not have reads as 0.
int PieceAsInt(const StringList& pieces, std::size_t index) {
  return index < pieces.size() ? Modules::IntParseFast(pieces[index]) : 0;
}

std::string LoadText(std::string_view key, std::string_view fallback = {}) {
  std::string text = SaveLoadData::LoadData(key, true);
  return text.empty() ? std::string(fallback) : text;
}

int LoadInt(std::string_view key, int fallback) {
  std::string text = SaveLoadData::LoadData(key, true);
  return text.empty() ? fallback : Modules::IntParseFast(text);
}

// Milli text back to the float; the sign is taken off first because the digit parser does
// not know it.
float LoadMilli(std::string_view key) {
  std::string text = LoadText(key, "0");
  if (!text.starts_with('-')) return static_cast<float>(Modules::IntParseFast(text)) / 1000.0f;
  std::erase(text, '-');
  // The magnitude of the most negative milli text only fits unsigned.
  auto magnitude = static_cast<std::uint32_t>(Modules::IntParseFast(text));
  return -static_cast<float>(magnitude) / 1000.0f;
}

void Write(std::string_view key, std::string_view text) {
  SaveLoadData::SaveData(key, text, true);
}
void WriteInt(std::string_view key, int value) {
  Write(key, std::to_string(value));
}
void WriteMilli(std::string_view key, float value) {
  WriteInt(key, Modules::RoundHalfToEven(static_cast<double>(value) * 1000.0));
}

std::string DayText(const platform::LocalDateTime& date) {
  return std::to_string(date.day) + ";" + std::to_string(date.month) + ";" +
         std::to_string(date.year);
}

// Position of a code in the language list, or -1.
int LanguagePosition(std::string_view code) {
  const auto& codes = AllLanguages::listLangShort;
  auto found = std::find(codes.begin(), codes.end(), code);
  return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

// indexLanguage for a table lookup: an index outside the tables reads as the first language.
int LanguageIndex() {
  int index = Modules::indexLanguage;
  return index >= 0 && index < AllLanguages::kLanguageCount ? index : 0;
}

std::string LoadName(std::string_view key, std::string_view prefix) {
  std::string name = LoadText(key);
  std::erase(name, ' ');
  if (name.empty()) {
    name =
        std::string(prefix) + std::to_string(Services::GetRandom().Range(0, kGeneratedNameNumbers));
  }
  return name;
}

}  // namespace

void Modules::LoadDataSave() {
  platform::Device& device = Services::GetDevice();

  SaveLoadData::UseDeviceKey(device.UniqueIdentifier());

  totalScore = static_cast<float>(LoadInt("SaveScore", kDefaultBestScore));
  totalCoin = LoadInt("SaveCoin", 0);
  totalKey = LoadInt("SaveKey", 0);
  totalSkis = LoadInt("SaveSkis", kDefaultHoverboards);
  totalHeadStart = LoadInt("SaveHeadStart", kDefaultHeadStarts);
  totalScoreBooster = LoadInt("SaveScoreBooster", 0);
  codeHeroUse = LoadText("SaveBodyHero", kDefaultCode);
  codeSkisUse = LoadText("SaveSkisHero", kDefaultCode);
  levelUpgradeRocket = LoadInt("SaveLevelRocket", 0);
  levelUpgradePower = LoadInt("SaveLevelPower", 0);
  levelUpgradeMagnet = LoadInt("SaveLevelMagnet", 0);
  levelUpgradeXPoint = LoadInt("SaveLevelXPoint", 0);
  levelUpgradeCable = LoadInt("SaveLevelCable", 0);
  levelUpgradeSkis = LoadInt("SaveLevelSkis", 0);

  listHeroUnlock = Split(LoadText("SaveHeroUnlock", kDefaultCode));
  listSkisUnlock = Split(LoadText("SaveSkisUnlock", kDefaultCode));

  bonusFacebook = LoadText("SaveBonusFacebook", "No");

  // The language: the device's own the first time it is one the game speaks, the stored
  // choice otherwise.
  autoCheckLang = LoadInt("SaveCheckLanguage", 1);
  bool pickedFromDevice = false;
  if (autoCheckLang == 1) {
    int position = LanguagePosition(GetCountryPlayer::ToCountryCode(device.Language()));
    if (position >= 0 && AllLanguages::listSupport[position]) {
      indexLanguage = position;
      autoCheckLang = 0;
      pickedFromDevice = true;
    }
  }
  if (!pickedFromDevice) {
    int position = std::max(0, LanguagePosition(LoadText("SaveSetLanguage", kDefaultLanguageCode)));
    if (AllLanguages::listSupport[position]) indexLanguage = position;
  }
  if (indexLanguage < 0) indexLanguage = 0;
  if (fbName == "Null") fbName = AllLanguages::topNoName[LanguageIndex()];

  volumeBackground = LoadInt("SaveSetVolumeBG", 1);
  volumeAction = LoadInt("SaveSetVolumeAT", 1);
  reducedEffect = LoadInt("SaveReducedEffect", 0);
  valueSensitivity = LoadInt("SaveSensitivity", kDefaultSensitivity);
  countryEnemy = LoadInt("SaveCountryEnemy", 1);
  curvedWorld = LoadInt("SaveCurvedWorld", 1);
  clickRate = LoadInt("SaveRateGame", 0);
  coinMaxInvite = LoadInt("SaveCheckInviteFB", kInviteCoinsPerDay);

  // A language picked from the device is stored with the other settings only now that they
  // are loaded: storing them earlier would write their initial values over the player's.
  // The choice goes first, so that a crash in between cannot leave the check switched off
  // with no language stored.
  if (pickedFromDevice) {
    SaveSettingValue();
    SaveCheckLanguage();
  }

  // A resume record of another version cannot be replayed; the whole record goes, the
  // hero's ground height with it, so the next run starts cleanly from the beginning.
  platform::PreferenceStore& store = Services::Store();
  if (store.GetInt(kVersionKey, 0) != versionCode) {
    for (std::string_view key :
         {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain",
          "SavePointHeroTerrain", "SaveCodeRunTerrain"}) {
      SaveLoadData::DeleteVar(key);
    }
    store.SetInt(kVersionKey, versionCode);
    store.Flush();
  }

  indexTypeTerrain = LoadInt("SaveIndexTypeTerrain", 0);
  indexRunTerrain = LoadInt("SaveIndexRunTerrain", 0);
  pointRunTerrain = LoadMilli("SavePointRunTerrain");
  pointHeroTerrain = LoadMilli("SavePointHeroTerrain");
  listCodeTerrain = LoadText("SaveCodeRunTerrain");

  gameGuide = LoadText("SaveGameGuide", "YES");

  // A new calendar day brings a new mission, a new challenge and a fresh invite counter.
  platform::LocalDateTime today = device.LocalClock().Now();
  StringList oldDay = Split(LoadText("SaveOldDay", kDefaultOldDay));
  bool sameDay = PieceAsInt(oldDay, 0) == today.day && PieceAsInt(oldDay, 1) == today.month &&
                 PieceAsInt(oldDay, 2) == today.year;
  newMissions = !sameDay;
  newChallenge = !sameDay;
  if (!sameDay) {
    Write("SaveOldDay", DayText(today));
    coinMaxInvite = kInviteCoinsPerDay;
    SaveCheckInviteFB();
  }

  dataMissionsUse = LoadText("SaveDataMissions");
  dataChallengeUse = LoadText("SaveDataChallenge");
  dataMissionsOld = LoadText("SaveDataMissionsOld");
  dataChallengeOld = LoadText("SaveDataChallengeOld");

  namePlayOnline = LoadName("NetworkNamePlay", "Play");
  nameRoomOnline = LoadName("NetworkNameRoom", "Room");

  StringList bonus = Split(LoadText("SaveBonusWinFirst", kDefaultBonusWinFirst));
  bonusFirst = PieceAsInt(bonus, 0);
  bonusWin = PieceAsInt(bonus, 1);
  totalWin = PieceAsInt(bonus, 2);
}

void Modules::SaveScore() {
  WriteInt("SaveScore", RoundHalfToEven(totalScore));
}
void Modules::SaveCoin() {
  WriteInt("SaveCoin", totalCoin);
}
void Modules::SaveKey() {
  WriteInt("SaveKey", totalKey);
}
void Modules::SaveSkis() {
  WriteInt("SaveSkis", totalSkis);
}
void Modules::SaveHeadStart() {
  WriteInt("SaveHeadStart", totalHeadStart);
}
void Modules::SaveScoreBooster() {
  WriteInt("SaveScoreBooster", totalScoreBooster);
}
void Modules::SaveBodyHero() {
  Write("SaveBodyHero", codeHeroUse);
}
void Modules::SaveSkisHero() {
  Write("SaveSkisHero", codeSkisUse);
}
void Modules::SaveLevelRocket() {
  WriteInt("SaveLevelRocket", levelUpgradeRocket);
}
void Modules::SaveLevelPower() {
  WriteInt("SaveLevelPower", levelUpgradePower);
}
void Modules::SaveLevelMagnet() {
  WriteInt("SaveLevelMagnet", levelUpgradeMagnet);
}
void Modules::SaveLevelXPoint() {
  WriteInt("SaveLevelXPoint", levelUpgradeXPoint);
}
void Modules::SaveLevelCable() {
  WriteInt("SaveLevelCable", levelUpgradeCable);
}
void Modules::SaveLevelSkis() {
  WriteInt("SaveLevelSkis", levelUpgradeSkis);
}
void Modules::SaveListHeroUnlock() {
  Write("SaveHeroUnlock", Join(listHeroUnlock));
}
void Modules::SaveListSkisUnlock() {
  Write("SaveSkisUnlock", Join(listSkisUnlock));
}
void Modules::SaveBonusFacebook() {
  Write("SaveBonusFacebook", bonusFacebook);
}
void Modules::SaveCheckLanguage() {
  WriteInt("SaveCheckLanguage", autoCheckLang);
}
void Modules::SaveRateGame() {
  WriteInt("SaveRateGame", clickRate);
}
void Modules::SaveCheckInviteFB() {
  WriteInt("SaveCheckInviteFB", coinMaxInvite);
}
void Modules::SaveIndexTypeTerrain() {
  WriteInt("SaveIndexTypeTerrain", indexTypeTerrain);
}
void Modules::SaveIndexRunTerrain() {
  WriteInt("SaveIndexRunTerrain", indexRunTerrain);
}
void Modules::SavePointRunTerrain() {
  WriteMilli("SavePointRunTerrain", pointRunTerrain);
}
void Modules::SavePointHeroTerrain() {
  WriteMilli("SavePointHeroTerrain", pointHeroTerrain);
}
void Modules::SaveCodeRunTerrain() {
  Write("SaveCodeRunTerrain", listCodeTerrain);
}
void Modules::SaveGameGuide() {
  Write("SaveGameGuide", gameGuide);
}
void Modules::SaveDataMissions() {
  Write("SaveDataMissions", dataMissionsUse);
}
void Modules::SaveDataChallenge() {
  Write("SaveDataChallenge", dataChallengeUse);
}
void Modules::SaveDataMissionsOld() {
  Write("SaveDataMissionsOld", dataMissionsOld);
}
void Modules::SaveDataChallengeOld() {
  Write("SaveDataChallengeOld", dataChallengeOld);
}
void Modules::SaveNetworkNamePlay() {
  Write("NetworkNamePlay", namePlayOnline);
}
void Modules::SaveNetworkNameRoom() {
  Write("NetworkNameRoom", nameRoomOnline);
}

void Modules::SaveBonusWinFirst() {
  Write("SaveBonusWinFirst", std::to_string(bonusFirst) + ";" + std::to_string(bonusWin) + ";" +
                                 std::to_string(totalWin));
}

void Modules::SaveSettingValue() {
  Write("SaveSetLanguage", AllLanguages::listLangShort[LanguageIndex()]);
  WriteInt("SaveSetVolumeBG", volumeBackground);
  WriteInt("SaveSetVolumeAT", volumeAction);
  WriteInt("SaveReducedEffect", reducedEffect);
  WriteInt("SaveSkyEffect", skyEffect);
  WriteInt("SaveSensitivity", valueSensitivity);
  WriteInt("SaveCountryEnemy", countryEnemy);
  WriteInt("SaveCurvedWorld", curvedWorld);
}

void Modules::UpdateValueSensitivity() {
  // The swipe thresholds belong to the main page; this applies them once that page exists.
}

void Modules::SaveNewDateTime(std::string_view prefix) {
  platform::LocalDateTime now = Services::GetDevice().LocalClock().Now();
  platform::PreferenceStore& store = Services::Store();
  std::string key(prefix);
  auto put = [&](std::string_view part, int value) {
    key.resize(prefix.size());
    key += part;
    store.SetInt(key, value);
  };
  put("Year", now.year);
  put("Month", now.month);
  put("Day", now.day);
  put("Hour", now.hour);
  put("Minute", now.minute);
  put("Second", now.second);
  store.Flush();
}

platform::LocalDateTime Modules::LoadOldDateTime(std::string_view prefix) {
  platform::LocalDateTime now = Services::GetDevice().LocalClock().Now();
  const platform::PreferenceStore& store = Services::Store();
  std::string key(prefix);
  auto get = [&](std::string_view part, int fallback) {
    key.resize(prefix.size());
    key += part;
    return store.GetInt(key, fallback);
  };
  platform::LocalDateTime stored{get("Year", now.year),     get("Month", now.month),
                                 get("Day", now.day),       get("Hour", now.hour),
                                 get("Minute", now.minute), get("Second", now.second)};
  // A record that is not a real date (edited, or half written) would break every cooldown
  // computed from it; it reads as now, like a missing one.
  return stored.IsValid() ? stored : now;
}

}  // namespace tramvolta
