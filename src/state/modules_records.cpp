// The save record: one table of every protected entry (its key, the registry field it
// fills, the form of its text and the text an unreadable entry reads as) serves both the
// start-up load and the writers. Three rules sit beside the table: the language choice,
// the reset of a resume record of another version and the new calendar day. Every
// protected entry goes through SaveLoadData, which flushes on each write, so a change is
// durable the moment its writer returns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "localisation/all_languages.h"
#include "online/get_country_player.h"
#include "pages/page_main_game.h"
#include "platform/core/random.h"
#include "platform/core/services.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"
#include "state/modules.h"
#include "state/save_load_data.h"

namespace tramvolta {

namespace {

using platform::Services;

// How a value is written as text.
enum class Form {
  integer,       // integer text; a float is rounded to the nearest, halves to even
  milli,         // integer text of the float times 1000
  text,          // the text as it is
  codeList,      // the codes joined with ";"
  lobbyName,     // text without spaces; a generated name when nothing is left
  counters,      // three integers joined with ";"
  languageCode,  // the short code of the language at the index
};

// The three counters that share one entry, in the order of the text.
struct Counters {
  int* first;
  int* second;
  int* third;
};

using FieldRef = std::variant<int*, float*, std::string*, StringList*, Counters>;

struct SaveEntry {
  std::string_view key;
  FieldRef field;
  Form form;
  // The text an unreadable entry reads as; for a lobby name, the prefix of a generated one.
  std::string_view fallback;
  // False for the entries the table pass does not read: the language code, which the
  // language choice reads when the device does not decide, and the sky effect, which is
  // written with the settings but never read back.
  bool readAtStart = true;
};

using M = Modules;

// In the order of the start-up load.
constexpr std::array kSaveEntries{
    SaveEntry{"SaveScore", &M::totalScore, Form::integer, "100"},
    SaveEntry{"SaveCoin", &M::totalCoin, Form::integer, "0"},
    SaveEntry{"SaveKey", &M::totalKey, Form::integer, "0"},
    SaveEntry{"SaveSkis", &M::totalSkis, Form::integer, "5"},
    SaveEntry{"SaveHeadStart", &M::totalHeadStart, Form::integer, "3"},
    SaveEntry{"SaveScoreBooster", &M::totalScoreBooster, Form::integer, "0"},
    SaveEntry{"SaveBodyHero", &M::codeHeroUse, Form::text, "001"},
    SaveEntry{"SaveSkisHero", &M::codeSkisUse, Form::text, "001"},
    SaveEntry{"SaveLevelRocket", &M::levelUpgradeRocket, Form::integer, "0"},
    SaveEntry{"SaveLevelPower", &M::levelUpgradePower, Form::integer, "0"},
    SaveEntry{"SaveLevelMagnet", &M::levelUpgradeMagnet, Form::integer, "0"},
    SaveEntry{"SaveLevelXPoint", &M::levelUpgradeXPoint, Form::integer, "0"},
    SaveEntry{"SaveLevelCable", &M::levelUpgradeCable, Form::integer, "0"},
    SaveEntry{"SaveLevelSkis", &M::levelUpgradeSkis, Form::integer, "0"},
    SaveEntry{"SaveHeroUnlock", &M::listHeroUnlock, Form::codeList, "001"},
    SaveEntry{"SaveSkisUnlock", &M::listSkisUnlock, Form::codeList, "001"},
    SaveEntry{"SaveBonusFacebook", &M::bonusFacebook, Form::text, "No"},
    SaveEntry{"SaveCheckLanguage", &M::autoCheckLang, Form::integer, "1"},
    SaveEntry{"SaveSetLanguage", &M::indexLanguage, Form::languageCode, "EN", false},
    SaveEntry{"SaveSetVolumeBG", &M::volumeBackground, Form::integer, "1"},
    SaveEntry{"SaveSetVolumeAT", &M::volumeAction, Form::integer, "1"},
    SaveEntry{"SaveReducedEffect", &M::reducedEffect, Form::integer, "0"},
    SaveEntry{"SaveSkyEffect", &M::skyEffect, Form::integer, "0", false},
    SaveEntry{"SaveSensitivity", &M::valueSensitivity, Form::integer, "60"},
    SaveEntry{"SaveCountryEnemy", &M::countryEnemy, Form::integer, "1"},
    SaveEntry{"SaveCurvedWorld", &M::curvedWorld, Form::integer, "1"},
    SaveEntry{"SaveRateGame", &M::clickRate, Form::integer, "0"},
    SaveEntry{"SaveCheckInviteFB", &M::coinMaxInvite, Form::integer, "5000"},
    SaveEntry{"SaveIndexTypeTerrain", &M::indexTypeTerrain, Form::integer, "0"},
    SaveEntry{"SaveIndexRunTerrain", &M::indexRunTerrain, Form::integer, "0"},
    SaveEntry{"SavePointRunTerrain", &M::pointRunTerrain, Form::milli, "0"},
    SaveEntry{"SavePointHeroTerrain", &M::pointHeroTerrain, Form::milli, "0"},
    SaveEntry{"SaveCodeRunTerrain", &M::listCodeTerrain, Form::text, ""},
    SaveEntry{"SaveGameGuide", &M::gameGuide, Form::text, "YES"},
    SaveEntry{"SaveDataMissions", &M::dataMissionsUse, Form::text, ""},
    SaveEntry{"SaveDataChallenge", &M::dataChallengeUse, Form::text, ""},
    SaveEntry{"SaveDataMissionsOld", &M::dataMissionsOld, Form::text, ""},
    SaveEntry{"SaveDataChallengeOld", &M::dataChallengeOld, Form::text, ""},
    SaveEntry{"NetworkNamePlay", &M::namePlayOnline, Form::lobbyName, "Play"},
    SaveEntry{"NetworkNameRoom", &M::nameRoomOnline, Form::lobbyName, "Room"},
    SaveEntry{"SaveBonusWinFirst", Counters{&M::bonusFirst, &M::bonusWin, &M::totalWin},
              Form::counters, "0;0;0"},
};

// Whether the form can read and write the field it is given.
constexpr bool FormFitsField(const SaveEntry& entry) {
  switch (entry.form) {
    case Form::integer:
      return std::holds_alternative<int*>(entry.field) ||
             std::holds_alternative<float*>(entry.field);
    case Form::milli:
      return std::holds_alternative<float*>(entry.field);
    case Form::text:
    case Form::lobbyName:
      return std::holds_alternative<std::string*>(entry.field);
    case Form::codeList:
      return std::holds_alternative<StringList*>(entry.field);
    case Form::counters:
      return std::holds_alternative<Counters>(entry.field);
    case Form::languageCode:
      return std::holds_alternative<int*>(entry.field);
  }
  return false;
}

constexpr bool TableIsSound() {
  for (std::size_t i = 0; i < kSaveEntries.size(); ++i) {
    if (!FormFitsField(kSaveEntries[i])) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kSaveEntries[i].key == kSaveEntries[j].key) return false;
    }
  }
  return true;
}
static_assert(TableIsSound(), "every save entry has its own key and a form that fits its field");

// The entry under `key`, found while compiling: a key that is not in the table does not
// compile.
consteval const SaveEntry& EntryFor(std::string_view key) {
  for (const SaveEntry& entry : kSaveEntries) {
    if (entry.key == key) return entry;
  }
  throw "no save entry has this key";
}

// The settings entries, in the order the settings writer stores them.
constexpr std::array<const SaveEntry*, 8> kSettingEntries{
    &EntryFor("SaveSetLanguage"),   &EntryFor("SaveSetVolumeBG"), &EntryFor("SaveSetVolumeAT"),
    &EntryFor("SaveReducedEffect"), &EntryFor("SaveSkyEffect"),   &EntryFor("SaveSensitivity"),
    &EntryFor("SaveCountryEnemy"),  &EntryFor("SaveCurvedWorld"),
};

// The day check's own entry, with no registry field behind it.
constexpr std::string_view kOldDayKey = "SaveOldDay";
constexpr std::string_view kDefaultOldDay = "1;1;2000";
// The invite counter given back on every new calendar day.
constexpr int kInviteCoinsPerDay = 5000;
// Generated lobby names are the prefix and a number below this.
constexpr int kGeneratedNameNumbers = 1000;

constexpr std::string_view kVersionKey = "SaveVersionCode";
// The resume entries that a record of another version gives up. The hero's ground height,
// "SavePointHeroTerrain", stays: it says how high the hero stood, not where on the old track.
constexpr std::array<std::string_view, 4> kResumeEntriesOfAVersion{
    "SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain", "SaveCodeRunTerrain"};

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

// The stored text, or `fallback` when the entry is missing or fails its check.
std::string LoadText(std::string_view key, std::string_view fallback) {
  std::string text = SaveLoadData::LoadData(key, true);
  return text.empty() ? std::string(fallback) : text;
}

// Milli text back to the float; the sign is taken off first because the digit parser does
// not know it.
float MilliToFloat(std::string text) {
  if (!text.starts_with('-')) return static_cast<float>(Modules::IntParseFast(text)) / 1000.0f;
  std::erase(text, '-');
  // The magnitude of the most negative milli text only fits unsigned.
  auto magnitude = static_cast<std::uint32_t>(Modules::IntParseFast(text));
  return -static_cast<float>(magnitude) / 1000.0f;
}

// Position of a code in the language list, or -1.
int LanguagePosition(std::string_view code) {
  const auto& codes = AllLanguages::listLangShort;
  const auto* found = std::find(codes.begin(), codes.end(), code);
  return found == codes.end() ? -1 : static_cast<int>(found - codes.begin());
}

// A language index for a table lookup: one outside the tables reads as the first language.
int TableIndex(int index) {
  return index >= 0 && index < AllLanguages::kLanguageCount ? index : 0;
}

std::string GeneratedName(std::string_view prefix) {
  return std::string(prefix) +
         std::to_string(Services::GetRandom().Range(0, kGeneratedNameNumbers));
}

void Load(const SaveEntry& entry) {
  std::string text = LoadText(entry.key, entry.form == Form::lobbyName ? "" : entry.fallback);
  switch (entry.form) {
    case Form::integer:
      if (int* const* whole = std::get_if<int*>(&entry.field)) {
        **whole = Modules::IntParseFast(text);
      } else {
        *std::get<float*>(entry.field) = static_cast<float>(Modules::IntParseFast(text));
      }
      return;
    case Form::milli:
      *std::get<float*>(entry.field) = MilliToFloat(std::move(text));
      return;
    case Form::text:
      *std::get<std::string*>(entry.field) = std::move(text);
      return;
    case Form::codeList:
      *std::get<StringList*>(entry.field) = Split(text);
      return;
    case Form::lobbyName:
      std::erase(text, ' ');
      *std::get<std::string*>(entry.field) = text.empty() ? GeneratedName(entry.fallback) : text;
      return;
    case Form::counters: {
      StringList pieces = Split(text);
      const Counters& counters = std::get<Counters>(entry.field);
      *counters.first = PieceAsInt(pieces, 0);
      *counters.second = PieceAsInt(pieces, 1);
      *counters.third = PieceAsInt(pieces, 2);
      return;
    }
    case Form::languageCode: {
      // A code the game does not know selects the first language; a language that may not
      // be chosen leaves the index as it was.
      int position = std::max(0, LanguagePosition(text));
      if (AllLanguages::listSupport[position]) *std::get<int*>(entry.field) = position;
      return;
    }
  }
}

std::string TextOf(const SaveEntry& entry) {
  switch (entry.form) {
    case Form::integer:
      if (int* const* whole = std::get_if<int*>(&entry.field)) return std::to_string(**whole);
      return std::to_string(Modules::RoundHalfToEven(*std::get<float*>(entry.field)));
    case Form::milli:
      return std::to_string(
          Modules::RoundHalfToEven(static_cast<double>(*std::get<float*>(entry.field)) * 1000.0));
    case Form::text:
    case Form::lobbyName:
      return *std::get<std::string*>(entry.field);
    case Form::codeList:
      return Join(*std::get<StringList*>(entry.field));
    case Form::counters: {
      const Counters& counters = std::get<Counters>(entry.field);
      return std::to_string(*counters.first) + ";" + std::to_string(*counters.second) + ";" +
             std::to_string(*counters.third);
    }
    case Form::languageCode:
      return std::string(AllLanguages::listLangShort[TableIndex(*std::get<int*>(entry.field))]);
  }
  return {};
}

void Write(const SaveEntry& entry) {
  SaveLoadData::SaveData(entry.key, TextOf(entry), true);
}

std::string DayText(const platform::LocalDateTime& date) {
  return std::to_string(date.day) + ";" + std::to_string(date.month) + ";" +
         std::to_string(date.year);
}

// A resume record of another version cannot be replayed: the place on the old track goes,
// so the next run starts from the beginning. Nothing else of the record is touched.
void DiscardResumeRecordOfAnotherVersion() {
  platform::PreferenceStore& store = Services::Store();
  if (store.GetInt(kVersionKey, 0) == Modules::versionCode) return;
  // The entries go before the version is written, so that a crash in between leaves a
  // record that is still discarded at the next start.
  for (std::string_view key : kResumeEntriesOfAVersion) {
    SaveLoadData::DeleteVar(key);
  }
  store.SetInt(kVersionKey, Modules::versionCode);
  store.FlushInBackground();
}

// The language: the device's own the first time it is one the game speaks, the stored
// choice otherwise. Runs once the settings are loaded, because storing a choice made from
// the device writes all of them: earlier, their initial values would replace the player's.
void ChooseLanguage(platform::SystemLanguage deviceLanguage) {
  bool pickedFromDevice = false;
  if (Modules::autoCheckLang == 1) {
    int position = LanguagePosition(GetCountryPlayer::ToCountryCode(deviceLanguage));
    if (position >= 0 && AllLanguages::listSupport[position]) {
      Modules::indexLanguage = position;
      Modules::autoCheckLang = 0;
      pickedFromDevice = true;
    }
  }
  if (!pickedFromDevice) Load(EntryFor("SaveSetLanguage"));
  if (Modules::indexLanguage < 0) Modules::indexLanguage = 0;
  if (Modules::fbName == "Null") {
    Modules::fbName = AllLanguages::topNoName()[TableIndex(Modules::indexLanguage)];
  }
  if (pickedFromDevice) {
    // The choice goes first, so that a crash in between cannot leave the check switched off
    // with no language stored.
    Modules::SaveSettingValue();
    Modules::SaveCheckLanguage();
  }
}

// A new calendar day brings a new mission, a new challenge and a fresh invite counter.
void CheckNewDay(const platform::LocalDateTime& today) {
  StringList oldDay = Split(LoadText(kOldDayKey, kDefaultOldDay));
  bool sameDay = PieceAsInt(oldDay, 0) == today.day && PieceAsInt(oldDay, 1) == today.month &&
                 PieceAsInt(oldDay, 2) == today.year;
  Modules::newMissions = !sameDay;
  Modules::newChallenge = !sameDay;
  if (sameDay) return;
  SaveLoadData::SaveData(kOldDayKey, DayText(today), true);
  Modules::coinMaxInvite = kInviteCoinsPerDay;
  Modules::SaveCheckInviteFB();
}

}  // namespace

void Modules::LoadDataSave() {
  platform::Device& device = Services::GetDevice();
  SaveLoadData::UseDeviceKey(device.UniqueIdentifier());

  // The version goes first, so that the table pass reads a resume record that fits.
  DiscardResumeRecordOfAnotherVersion();
  for (const SaveEntry& entry : kSaveEntries) {
    if (entry.readAtStart) Load(entry);
  }
  ChooseLanguage(device.Language());
  CheckNewDay(device.LocalClock().Now());
  // Last, so that the language and day entries read above are counted too.
  SaveLoadData::ReportUnverified();
}

void Modules::SaveScore() {
  Write(EntryFor("SaveScore"));
}
void Modules::SaveCoin() {
  Write(EntryFor("SaveCoin"));
}
void Modules::SaveKey() {
  Write(EntryFor("SaveKey"));
}
void Modules::SaveSkis() {
  Write(EntryFor("SaveSkis"));
}
void Modules::SaveHeadStart() {
  Write(EntryFor("SaveHeadStart"));
}
void Modules::SaveScoreBooster() {
  Write(EntryFor("SaveScoreBooster"));
}
void Modules::SaveBodyHero() {
  Write(EntryFor("SaveBodyHero"));
}
void Modules::SaveSkisHero() {
  Write(EntryFor("SaveSkisHero"));
}
void Modules::SaveLevelRocket() {
  Write(EntryFor("SaveLevelRocket"));
}
void Modules::SaveLevelPower() {
  Write(EntryFor("SaveLevelPower"));
}
void Modules::SaveLevelMagnet() {
  Write(EntryFor("SaveLevelMagnet"));
}
void Modules::SaveLevelXPoint() {
  Write(EntryFor("SaveLevelXPoint"));
}
void Modules::SaveLevelCable() {
  Write(EntryFor("SaveLevelCable"));
}
void Modules::SaveLevelSkis() {
  Write(EntryFor("SaveLevelSkis"));
}
void Modules::SaveListHeroUnlock() {
  Write(EntryFor("SaveHeroUnlock"));
}
void Modules::SaveListSkisUnlock() {
  Write(EntryFor("SaveSkisUnlock"));
}
void Modules::SaveBonusFacebook() {
  Write(EntryFor("SaveBonusFacebook"));
}
void Modules::SaveCheckLanguage() {
  Write(EntryFor("SaveCheckLanguage"));
}
void Modules::SaveRateGame() {
  Write(EntryFor("SaveRateGame"));
}
void Modules::SaveCheckInviteFB() {
  Write(EntryFor("SaveCheckInviteFB"));
}
void Modules::SaveIndexTypeTerrain() {
  Write(EntryFor("SaveIndexTypeTerrain"));
}
void Modules::SaveIndexRunTerrain() {
  Write(EntryFor("SaveIndexRunTerrain"));
}
void Modules::SavePointRunTerrain() {
  Write(EntryFor("SavePointRunTerrain"));
}
void Modules::SavePointHeroTerrain() {
  Write(EntryFor("SavePointHeroTerrain"));
}
void Modules::SaveCodeRunTerrain() {
  Write(EntryFor("SaveCodeRunTerrain"));
}
void Modules::SaveGameGuide() {
  Write(EntryFor("SaveGameGuide"));
}
void Modules::SaveDataMissions() {
  Write(EntryFor("SaveDataMissions"));
}
void Modules::SaveDataChallenge() {
  Write(EntryFor("SaveDataChallenge"));
}
void Modules::SaveDataMissionsOld() {
  Write(EntryFor("SaveDataMissionsOld"));
}
void Modules::SaveDataChallengeOld() {
  Write(EntryFor("SaveDataChallengeOld"));
}
void Modules::SaveNetworkNamePlay() {
  Write(EntryFor("NetworkNamePlay"));
}
void Modules::SaveNetworkNameRoom() {
  Write(EntryFor("NetworkNameRoom"));
}
void Modules::SaveBonusWinFirst() {
  Write(EntryFor("SaveBonusWinFirst"));
}

void Modules::SaveSettingValue() {
  for (const SaveEntry* entry : kSettingEntries)
    Write(*entry);
}

void Modules::UpdateValueSensitivity() {
  // The swipe thresholds belong to the main page; without one there is nothing to apply.
  if (PageMainGame* page = FindPageMainGame()) page->ApplySensitivity(valueSensitivity);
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
  store.FlushInBackground();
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
