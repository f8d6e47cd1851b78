/*
 * Answers reads and writes from one ordered map whose values are either a string or an int, so a
 * write shows in the next read without a flush.
 */
#include "platform/store/memory_preference_store.h"

namespace tramvolta::platform {

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view fallback) const {
  auto it = values_.find(key);
  // The kind is tested before std::get, which would throw on a mismatch: after SetInt("a", 5),
  // GetString("a", "x") gives "x".
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
    return std::string(fallback);
  }
  return std::get<std::string>(it->second);
}

int MemoryPreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return fallback;
  return std::get<int>(it->second);
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  // True for either kind, so GetInt may still return its fallback for a key found here.
  return values_.contains(key);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  // Replaces the kind along with the value, so an earlier string under this key is gone.
  values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() {
  values_.clear();
}

std::vector<PreferenceStore::Entry> MemoryPreferenceStore::Entries() const {
  std::vector<Entry> out;
  for (const auto& [key, value] : values_) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      out.push_back({key, Kind::string, *text});
    } else {
      // The text "7" and the integer 7 both come out as "7"; only the kind tells them apart.
      out.push_back({key, Kind::integer, std::to_string(std::get<int>(value))});
    }
  }
  return out;
}

}  // namespace tramvolta::platform
