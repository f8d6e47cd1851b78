// The system-language code table.
#include "online/get_country_player.h"

#include <gtest/gtest.h>

#include <set>

namespace tramvolta {
namespace {

using platform::SystemLanguage;

// Checks the table that turns a system language into a text code, first by sample lookups and then
// by a walk through its rows. Values outside the enum, such as 1000 and -1, must give the same
// "Null" as the unknown language, so a lookup has an answer even for a bad cast. The walk looks
// for repeated, empty and absent entries.
TEST(GetCountryPlayerTest, ToCountryCodeGivesTheListedCodes) {
  const std::pair<SystemLanguage, const char*> cases[] = {
      {SystemLanguage::french, "FR"},
      {SystemLanguage::english, "US"},
      {SystemLanguage::vietnamese, "VN"},
      {SystemLanguage::afrikaans, "ZA"},
      {SystemLanguage::arabic, "SA"},
      {SystemLanguage::japanese, "JP"},
      // Not the usual country codes, but the ones stored records and the server know.
      {SystemLanguage::czech, "HK"},
      {SystemLanguage::basque, "US"},
      {SystemLanguage::greek, "JR"},
      {SystemLanguage::bulgarian, "BJ"},
      {SystemLanguage::faroese, "FU"},
      {SystemLanguage::serboCroatian, "SP"},
      {SystemLanguage::chinese, "CN"},
      {SystemLanguage::chineseSimplified, "CN"},
      {SystemLanguage::chineseTraditional, "CN"},
      {SystemLanguage::unknown, "Null"},
      {static_cast<SystemLanguage>(1000), "Null"},
      {static_cast<SystemLanguage>(-1), "Null"},
  };
  for (auto [language, code] : cases) {
    EXPECT_EQ(GetCountryPlayer::ToCountryCode(language), code) << static_cast<int>(language);
  }
}

TEST(GetCountryPlayerTest, EveryLanguageHasExactlyOneEntry) {
  std::set<int> seen;
  for (const auto& [language, code] : GetCountryPlayer::COUTRY_CODES) {
    EXPECT_TRUE(seen.insert(static_cast<int>(language)).second) << static_cast<int>(language);
    EXPECT_FALSE(code.empty());
  }
  // Repeats were refused above, so this is the number of distinct languages listed. With the
  // lowest at 0 and the highest at unknown, a matching count leaves no gap between them.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(platform::kSystemLanguageCount));
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), static_cast<int>(SystemLanguage::unknown));
}

}  // namespace
}  // namespace tramvolta
