// A preference store held in memory only: for tests, and the fallback when no file can be used.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "platform/store/preference_store.h"

namespace tramvolta::platform {

class MemoryPreferenceStore : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;
  // A store standing in for a file that cannot be used: every flush reports `whyNotKept`.
  explicit MemoryPreferenceStore(std::string whyNotKept) : whyNotKept_(std::move(whyNotKept)) {}

  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  int GetInt(std::string_view key, int fallback = 0) const override;
  bool HasKey(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  void SetInt(std::string_view key, int value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Flush() override {
    ++flushCount;
    return whyNotKept_.empty();
  }
  bool FlushInBackground() override { return Flush(); }
  std::string FlushError() const override { return whyNotKept_; }
  std::vector<Entry> Entries() const override;

  int flushCount = 0;  // lets tests see that a write was flushed

 private:
  std::string whyNotKept_;
  std::map<std::string, std::variant<std::string, int>, std::less<>> values_;
};

}  // namespace tramvolta::platform
