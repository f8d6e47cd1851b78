// The preference store kept in one SQLite file in the data folder. Every Flush() is durable;
// a FlushInBackground() is committed by the store's writer thread moments later; a damaged
// file is moved aside, never overwritten, and the game starts afresh; a file that only
// cannot be written is read and left as it is.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
  bool FlushInBackground() override;
  std::string FlushError() const override;
  std::vector<Entry> Entries() const override;

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<std::string, std::int64_t>;
  // Changes not yet committed: a value to write, or nothing for a deletion, after wiping
  // everything first when deleteAll is set.
  struct Changes {
    std::map<std::string, std::optional<Value>, std::less<>> entries;
    bool deleteAll = false;
    bool Empty() const { return entries.empty() && !deleteAll; }
    // Adds changes made after these; the later ones win.
    void Then(Changes&& later);
  };

  SqlitePreferenceStore(std::filesystem::path file, sqlite3* db);
  bool Prepare();
  bool Load();
  // Hands pending_ to the writer; returns the number the writer's done_ reaches with it.
  std::uint64_t HandOver();
  void WriterLoop();
  // On the writer's thread: one transaction of every change in `changes`.
  bool Commit(const Changes& changes);
  void WarnWriteFailure(const std::string& what);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;  // the writer's alone once it runs
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  // Every value as the game sees it, unflushed writes included; the game's thread only.
  std::map<std::string, Value, std::less<>> values_;
  // Changes made since the last flush; the game's thread only.
  Changes pending_;
  std::string readOnlyReason_;  // why nothing can be written, for a store opened read-only

  // Shared with the writer, under mutex_. Handed-over changes stay in handed_ until a commit
  // of them succeeds, so that a failed one is tried again with the next flush.
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the writer: work, or the end
  std::condition_variable done_;  // the waiters: a commit has ended
  Changes handed_;
  std::uint64_t requested_ = 0;  // hand-overs so far
  std::uint64_t finished_ = 0;   // of which the writer has tried all
  bool lastCommitKept_ = true;
  bool stopping_ = false;
  std::string flushError_;  // why the last commit failed
  bool writeFailureWarned_ = false;
  std::thread writer_;
};

}  // namespace tramvolta::platform
