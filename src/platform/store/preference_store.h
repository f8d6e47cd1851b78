// The platform's key-value preference store: strings and integers by key.
// Writes may be held back until Flush(); once Flush() has returned they survive a crash.
// FlushInBackground() hands them to be written without waiting for the disk, in order: what
// a crash keeps is always every change up to some point, never a later one without an
// earlier one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tramvolta::platform {

class PreferenceStore {
 public:
  enum class Kind { string, integer };
  struct Entry {
    std::string key;
    Kind kind;
    std::string text;  // the string value, or the integer as decimal text
  };

  virtual ~PreferenceStore() = default;

  // A key holds either a string or an integer; reading it as the other kind gives the default.
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // True when every change so far is kept; false when they live for this session only, and
  // then FlushError() says why.
  virtual bool Flush() = 0;
  // Starts keeping every change so far and returns at once; a later Flush() waits for it.
  // False when the store already knows that they live for this session only.
  virtual bool FlushInBackground() = 0;
  virtual std::string FlushError() const = 0;
  // Every entry, ordered by key.
  virtual std::vector<Entry> Entries() const = 0;
};

}  // namespace tramvolta::platform
