// The system-language code table's lookup.
#include "online/get_country_player.h"

namespace tramvolta {

std::string GetCountryPlayer::ToCountryCode(SystemLanguage language) {
  std::string_view unknown;
  // Notes the unknown entry's code in passing, so that the fallback comes from the table wherever
  // that entry stands.
  for (const auto& [entry, code] : COUTRY_CODES) {
    if (entry == language) return std::string(code);
    if (entry == SystemLanguage::unknown) unknown = code;
  }
  return std::string(unknown);
}

}  // namespace tramvolta
