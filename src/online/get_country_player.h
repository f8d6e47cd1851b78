// The player's country. For now: the table from the device's system language to a
// two-letter code, which is both the first guess of the country and the language code
// tried at the first launch.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/device/device.h"

namespace tramvolta {

class GetCountryPlayer {
 public:
  using SystemLanguage = platform::SystemLanguage;

  // One entry per system language, the unknown one included. Some codes are not the usual
  // country of the language (Basque "US", Bulgarian "BJ", Czech "HK", Faroese "FU", Greek
  // "JR", Serbo-Croatian "SP"); stored records and the server know them in this form.
  static constexpr std::array<std::pair<SystemLanguage, std::string_view>,
                              platform::kSystemLanguageCount>
      COUTRY_CODES{{
          {SystemLanguage::afrikaans, "ZA"},
          {SystemLanguage::arabic, "SA"},
          {SystemLanguage::basque, "US"},
          {SystemLanguage::belarusian, "BY"},
          {SystemLanguage::bulgarian, "BJ"},
          {SystemLanguage::catalan, "ES"},
          {SystemLanguage::chinese, "CN"},
          {SystemLanguage::czech, "HK"},
          {SystemLanguage::danish, "DK"},
          {SystemLanguage::dutch, "BE"},
          {SystemLanguage::english, "US"},
          {SystemLanguage::estonian, "EE"},
          {SystemLanguage::faroese, "FU"},
          {SystemLanguage::finnish, "FI"},
          {SystemLanguage::french, "FR"},
          {SystemLanguage::german, "DE"},
          {SystemLanguage::greek, "JR"},
          {SystemLanguage::hebrew, "IL"},
          {SystemLanguage::hungarian, "HU"},
          {SystemLanguage::icelandic, "IS"},
          {SystemLanguage::indonesian, "ID"},
          {SystemLanguage::italian, "IT"},
          {SystemLanguage::japanese, "JP"},
          {SystemLanguage::korean, "KR"},
          {SystemLanguage::latvian, "LV"},
          {SystemLanguage::lithuanian, "LT"},
          {SystemLanguage::norwegian, "NO"},
          {SystemLanguage::polish, "PL"},
          {SystemLanguage::portuguese, "PT"},
          {SystemLanguage::romanian, "RO"},
          {SystemLanguage::russian, "RU"},
          {SystemLanguage::serboCroatian, "SP"},
          {SystemLanguage::slovak, "SK"},
          {SystemLanguage::slovenian, "SI"},
          {SystemLanguage::spanish, "ES"},
          {SystemLanguage::swedish, "SE"},
          {SystemLanguage::thai, "TH"},
          {SystemLanguage::turkish, "TR"},
          {SystemLanguage::ukrainian, "UA"},
          {SystemLanguage::vietnamese, "VN"},
          {SystemLanguage::chineseSimplified, "CN"},
          {SystemLanguage::chineseTraditional, "CN"},
          {SystemLanguage::unknown, "Null"},
      }};

  // The code of a language; "Null", the unknown language's, for a value without an entry.
  static std::string ToCountryCode(SystemLanguage language);
};

}  // namespace tramvolta
