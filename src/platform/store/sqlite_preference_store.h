// The preference store kept in one SQLite file in the data folder. Every Flush() is durable;
// a damaged file is moved aside, never overwritten, and the game starts afresh; a file that
// only cannot be written is read and left as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/store/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tramvolta::platform {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  // Always gives a store: the file's; a fresh one after moving a damaged or foreign file
  // aside; the file's read-only when it cannot be written; or, when it cannot even be read,
  // one in memory (each but the first with a warning that progress will not be kept).
  // The folder of `given` must exist.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& given);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  int GetInt(std::string_view key, int fallback = 0) const override;
  bool HasKey(std::string_view key) const override;
  void SetString(std::string_view key, std::string_view value) override;
  void SetInt(std::string_view key, int value) override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  bool Flush() override;
  std::string FlushError() const override;
  std::vector<Entry> Entries() const override;

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<std::string, std::int64_t>;

  SqlitePreferenceStore(std::filesystem::path file, sqlite3* db);
  bool Prepare();
  bool Load();
  bool FlushPending();
  bool WritePending();
  void WarnWriteFailure(const std::string& what);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  // Every value as the game sees it, unflushed writes included.
  std::map<std::string, Value, std::less<>> values_;
  // Changes not yet committed: a value to write, or nothing for a deletion. They stay here
  // until a commit succeeds, so a failed flush is retried by the next one.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
  bool writeFailureWarned_ = false;
  std::string flushError_;      // why the last flush failed
  std::string readOnlyReason_;  // why nothing can be written, for a store opened read-only
};

}  // namespace tramvolta::platform
