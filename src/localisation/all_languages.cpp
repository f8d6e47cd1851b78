// The contents of the language tables. They are constant-initialised, so they can be read
// from anywhere, even during the start-up of other statics.
#include "localisation/all_languages.h"

namespace tramvolta {

constinit const AllLanguages::Table<std::string_view> AllLanguages::listLanguage{
    "English", "Русский", "Français", "Deutsche", "Español",   "Português",
    "عربى",    "日本語",  "한국어",   "中文",     "Tiếng Việt"};

// The codes follow the device-language table, which gives country-like codes: Arabic is
// "SA", Japanese "JP", Korean "KR", Chinese "CN", Vietnamese "VN".
constinit const AllLanguages::Table<std::string_view> AllLanguages::listLangShort{
    "EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"};

constinit const AllLanguages::Table<std::string_view> AllLanguages::listLangTag{
    "en", "ru", "fr", "de", "es", "pt", "ar", "ja", "ko", "zh-Hans", "vi"};

constinit const AllLanguages::Table<bool> AllLanguages::listSupport{
    true, true, true, true, true, true, true, true, true, true, true};

constinit const AllLanguages::Table<std::string_view> AllLanguages::topNoName{
    "No name",  "Без имени", "Sans nom",  "Kein Name", "Sin nombre", "Sem nome",
    "بدون اسم", "名前なし",  "이름 없음", "无名氏",    "Không tên"};

}  // namespace tramvolta
