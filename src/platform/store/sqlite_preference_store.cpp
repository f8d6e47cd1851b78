// SQLite back end of the preference store.
//
// The whole table is read into memory when the file is opened; reads come from there, so they
// see unflushed writes and keep working if the disk fails later. Writes are remembered as
// pending changes. A flush hands them to the store's one writer thread, which writes all that
// it has been handed in one transaction; WAL with synchronous=FULL syncs the log on every
// commit. So the game never waits for the disk in a frame, and what it gets:
//   - Flush() returns once every change so far is committed: that survives a killed process
//     and a power cut. The end of a run, quitting and closing the store flush so.
//   - FlushInBackground() returns at once; its changes are on the disk a commit later (some
//     milliseconds). A crash or a power cut before then loses them, and only them: commits
//     keep the order of the changes, so what survives is every change up to some point.
//   - A failed commit keeps its changes handed over and the next flush tries them again, with
//     one warning for the whole outage.
#include "platform/store/sqlite_preference_store.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/log.h"
#include "platform/store/memory_preference_store.h"

namespace tramvolta::platform {

namespace {

constexpr int kBusyTimeoutMs = 1000;
constexpr int kSchemaVersion = 1;
constexpr const char* kKindString = "string";
constexpr const char* kKindInteger = "integer";

// The value column has no declared type, so SQLite keeps each value as it was bound: the
// text "120" stays text and an integer stays an integer.
constexpr const char* kCreateSchema =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('string', 'integer')),"
    " value NOT NULL,"
    " CHECK ((kind = 'string' AND typeof(value) = 'text')"
    " OR (kind = 'integer' AND typeof(value) = 'integer'))"
    ") WITHOUT ROWID";

const std::vector<std::string> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Only a file SQLite itself finds damaged, or one that holds something else, is moved aside;
// a file that merely cannot be opened or written now (permissions, a full disk, a folder in
// the way) is left where it is and read if it can be read.
enum class OpenStatus { ok, corrupt, cannotOpen, unavailable };

// How the file is opened: normally; read-only; or read-only without the log and the shared
// memory beside it, for a folder that cannot hold them when there is no log to read anyway.
enum class OpenMode { readWrite, readOnly, immutable };

struct OpenAttempt {
  OpenStatus status = OpenStatus::cannotOpen;
  sqlite3* db = nullptr;
  std::string reason;
  bool readOnly = false;
};

OpenStatus Classify(int code) {
  const int primary = code & 0xff;
  // "Not now": a file another process holds locked must not be moved aside.
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM) {
    return OpenStatus::unavailable;
  }
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return OpenStatus::corrupt;
  return OpenStatus::cannotOpen;
}

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepared() const { return code_ == SQLITE_OK; }
  int code() const { return code_; }
  // True while a row is there; afterwards code() tells whether the end was reached cleanly.
  bool Step() {
    if (!Prepared()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    code_ = rc == SQLITE_DONE ? SQLITE_OK : rc;
    return false;
  }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }
  int Int(int column) const { return sqlite3_column_int(stmt_, column); }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

std::string ErrorText(sqlite3* db, int code) {
  if (db && sqlite3_errcode(db) != SQLITE_OK) return sqlite3_errmsg(db);
  return sqlite3_errstr(code);
}

int Execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The content check gives SQLITE_CORRUPT for a file that is intact but holds something else.
OpenAttempt Fail(OpenAttempt attempt, int code, std::string reason) {
  attempt.status = Classify(code);
  if (attempt.status == OpenStatus::cannotOpen && attempt.db != nullptr &&
      sqlite3_system_errno(attempt.db) != 0) {
    reason += std::string(": ") + std::strerror(sqlite3_system_errno(attempt.db));
  }
  sqlite3_close_v2(attempt.db);
  attempt.db = nullptr;
  attempt.reason = std::move(reason);
  return attempt;
}

// Checks the file before anything is written to it: readable, intact, and holding nothing but
// our table. Returns an empty text when it is ours, or why it is not.
std::string CheckContent(sqlite3* db, int* code, bool* fresh) {
  {
    Statement check(db, "PRAGMA quick_check");
    std::vector<std::string> rows;
    while (check.Step())
      rows.push_back(check.Text(0));
    *code = check.code();
    if (*code != SQLITE_OK) return ErrorText(db, *code);
    if (rows.size() != 1 || rows[0] != "ok") {
      *code = SQLITE_CORRUPT;
      return "the integrity check fails (" + (rows.empty() ? std::string("no answer") : rows[0]) +
             ")";
    }
  }
  std::vector<std::pair<std::string, std::string>> objects;
  {
    // An index on our table changes nothing it holds (someone looking into the file may
    // have added one), so it is not something foreign.
    Statement list(db,
                   "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE "
                   "'\\' AND NOT (type = 'index' AND tbl_name = 'preferences') ORDER BY name");
    while (list.Step())
      objects.emplace_back(list.Text(0), list.Text(1));
    *code = list.code();
    if (*code != SQLITE_OK) return ErrorText(db, *code);
  }
  *fresh = objects.empty();
  if (*fresh) return {};
  for (const auto& [type, name] : objects) {
    if (type != "table" || name != "preferences") {
      *code = SQLITE_CORRUPT;
      std::string why = "it holds a ";
      why += type;
      why += " \"";
      why += name;
      why += "\" that is not ours";
      return why;
    }
  }
  std::vector<std::string> columns;
  bool keyIsPrimary = false;
  {
    Statement info(db, "PRAGMA table_info(preferences)");
    while (info.Step()) {
      columns.push_back(info.Text(1));
      if (info.Text(1) == "key" && info.Int(5) == 1) keyIsPrimary = true;
    }
    *code = info.code();
    if (*code != SQLITE_OK) return ErrorText(db, *code);
  }
  if (columns != std::vector<std::string>{"key", "kind", "value"} || !keyIsPrimary) {
    *code = SQLITE_CORRUPT;
    return "its preferences table has the wrong columns";
  }
  return {};
}

// The file as a URI that opens it immutable: every byte of the path that is not plainly safe
// is percent-encoded, so no folder name can add an option.
std::string ImmutableUri(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : file.string()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0x0f];
    }
  }
  return uri + "?immutable=1";
}

// Whether the log beside the file can hold no change the file lacks: it is missing, empty or
// not a file at all. Only then may the file be read without it.
bool LogHoldsNothing(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path wal = std::filesystem::path(file) += "-wal";
  const auto status = std::filesystem::symlink_status(wal, error);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (status.type() != std::filesystem::file_type::regular) return true;
  return std::filesystem::file_size(wal, error) == 0 && !error;
}

OpenAttempt TryOpen(const std::filesystem::path& file, OpenMode mode) {
  OpenAttempt attempt;
  int code = SQLITE_OK;
  if (mode == OpenMode::readWrite) {
    code = sqlite3_open_v2(file.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  } else if (mode == OpenMode::readOnly) {
    code = sqlite3_open_v2(file.c_str(), &attempt.db, SQLITE_OPEN_READONLY, nullptr);
  } else {
    code = sqlite3_open_v2(ImmutableUri(file).c_str(), &attempt.db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  }
  if (code != SQLITE_OK) return Fail(attempt, code, ErrorText(attempt.db, code));
  sqlite3_extended_result_codes(attempt.db, 1);
  sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
  // Until the file is known to be ours, closing must not fold its log into it: a bad file is
  // moved aside exactly as it was found.
  sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool fresh = false;
  std::string problem = CheckContent(attempt.db, &code, &fresh);
  if (!problem.empty()) return Fail(attempt, code, problem);

  attempt.readOnly = sqlite3_db_readonly(attempt.db, "main") == 1;
  if (fresh && attempt.readOnly) {
    return Fail(attempt, SQLITE_READONLY, "it is empty and cannot be written");
  }
  if (!attempt.readOnly) {
    // A file system without shared memory keeps the rollback journal; with synchronous=FULL
    // that is just as durable, so the answer is not checked.
    Execute(attempt.db, "PRAGMA journal_mode=WAL");
  }
  code = Execute(attempt.db, "PRAGMA synchronous=FULL");
  if (code != SQLITE_OK) return Fail(attempt, code, ErrorText(attempt.db, code));
  if (fresh) {
    code = Execute(attempt.db, kCreateSchema);
    if (code == SQLITE_OK) {
      code = Execute(attempt.db, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    }
    if (code != SQLITE_OK) {
      return Fail(attempt, code, "cannot create the table: " + ErrorText(attempt.db, code));
    }
  }
  sqlite3_db_config(attempt.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  attempt.status = OpenStatus::ok;
  return attempt;
}

std::unique_ptr<PreferenceStore> InMemory(const std::string& warning) {
  Log::Warning(warning + "; playing with defaults, progress will not be kept");
  return std::make_unique<MemoryPreferenceStore>(warning);
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& given) {
  // SQLite reads a name that starts with "file:" as a URI with options; an absolute path
  // never does, whatever folder name the player chose.
  std::error_code ignored;
  std::filesystem::path file = std::filesystem::absolute(given, ignored);
  if (!file.is_absolute()) file = std::filesystem::path(".") / given;

  const bool existed = std::filesystem::symlink_status(file, ignored).type() !=
                       std::filesystem::file_type::not_found;
  OpenAttempt attempt = TryOpen(file, OpenMode::readWrite);
  std::string notice;  // said once the store is running, in the same single warning line
  std::string readOnlyReason;

  if (attempt.status == OpenStatus::unavailable) {
    return InMemory("cannot use the preference store " + Quoted(file) + " now (" + attempt.reason +
                    ")");
  }
  if (attempt.status != OpenStatus::ok && !existed) {
    return InMemory("cannot create the preference store " + Quoted(file) + " (" + attempt.reason +
                    ")");
  }
  if (attempt.status == OpenStatus::cannotOpen) {
    // Left where it is; what can be read of it still loads.
    const std::string why = attempt.reason;
    attempt = TryOpen(file, OpenMode::readOnly);
    if (attempt.status != OpenStatus::ok && LogHoldsNothing(file)) {
      attempt = TryOpen(file, OpenMode::immutable);
    }
    if (attempt.status != OpenStatus::ok) {
      return InMemory("cannot open the preference store " + Quoted(file) + " (" + why +
                      "), so it is left as it is");
    }
    readOnlyReason = "the preference store " + Quoted(file) + " cannot be written (" + why + ")";
  } else if (attempt.status == OpenStatus::corrupt) {
    std::string moveError;
    std::optional<std::filesystem::path> movedTo = MoveAside(file, kCompanionSuffixes, &moveError);
    if (!movedTo) {
      return InMemory("the preference store " + Quoted(file) + " is damaged or not ours (" +
                      attempt.reason + ") and cannot be moved aside (" + moveError +
                      "), so it is left as it is");
    }
    std::string firstReason = attempt.reason;
    attempt = TryOpen(file, OpenMode::readWrite);
    if (attempt.status != OpenStatus::ok) {
      return InMemory("the preference store " + Quoted(file) + " was damaged or not ours (" +
                      firstReason + ") and is moved aside to " + Quoted(*movedTo) +
                      ", but a new one cannot be created (" + attempt.reason + ")");
    }
    notice = "the preference store " + Quoted(file) + " was damaged or not ours (" + firstReason +
             "); moved it aside to " + Quoted(*movedTo) + " and started with an empty store";
  } else if (attempt.readOnly) {
    readOnlyReason = "the preference store " + Quoted(file) + " is read-only";
  }

  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, attempt.db));
  if (!store->Prepare() || !store->Load()) {
    std::string reason = ErrorText(store->db_, sqlite3_errcode(store->db_));
    return InMemory("cannot read the preference store " + Quoted(file) + " (" + reason + ")" +
                    (notice.empty() ? "" : " after " + notice));
  }
  if (!readOnlyReason.empty()) {
    notice += (notice.empty() ? "" : "; ") + readOnlyReason +
              ": saved progress loads, but progress will not be kept";
    std::lock_guard lock(store->mutex_);
    store->readOnlyReason_ = readOnlyReason;
    store->writeFailureWarned_ = true;
  }
  if (!notice.empty()) Log::Warning(notice);
  return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, sqlite3* db)
    : file_(std::move(file)), db_(db), writer_([this] { WriterLoop(); }) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  Flush();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(deleteAll_);
  sqlite3_close_v2(db_);
}

bool SqlitePreferenceStore::Prepare() {
  return sqlite3_prepare_v2(db_,
                            "INSERT OR REPLACE INTO preferences (key, kind, value) "
                            "VALUES (?1, ?2, ?3)",
                            -1, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM preferences WHERE key = ?1", -1, &delete_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM preferences", -1, &deleteAll_, nullptr) == SQLITE_OK;
}

bool SqlitePreferenceStore::Load() {
  Statement rows(db_, "SELECT key, kind, value FROM preferences");
  int ignored = 0;
  while (rows.Step()) {
    std::string kind = rows.Text(1);
    int type = sqlite3_column_type(rows.get(), 2);
    if (kind == kKindString && type == SQLITE_TEXT) {
      values_.insert_or_assign(rows.Text(0), rows.Text(2));
    } else if (kind == kKindInteger && type == SQLITE_INTEGER) {
      values_.insert_or_assign(rows.Text(0),
                               static_cast<std::int64_t>(sqlite3_column_int64(rows.get(), 2)));
    } else {
      ++ignored;  // left in the file untouched: only keys the game writes are ever changed
    }
  }
  if (rows.code() != SQLITE_OK) return false;
  if (ignored > 0) {
    Log::Warning("the preference store " + Quoted(file_) + " has " + std::to_string(ignored) +
                 " entries of an unknown kind; they are ignored");
  }
  return true;
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
    return std::string(fallback);
  }
  return std::get<std::string>(it->second);
}

int SqlitePreferenceStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::int64_t>(it->second)) return fallback;
  std::int64_t value = std::get<std::int64_t>(it->second);
  // Only a hand-edited file can hold more than an int; such a value is not one of ours.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return fallback;
  }
  return static_cast<int>(value);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  return values_.contains(key);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  pending_.entries.insert_or_assign(std::string(key), Value(std::string(value)));
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  values_.insert_or_assign(std::string(key), static_cast<std::int64_t>(value));
  pending_.entries.insert_or_assign(std::string(key), Value(static_cast<std::int64_t>(value)));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  pending_.entries.insert_or_assign(std::string(key), std::nullopt);
}

void SqlitePreferenceStore::DeleteAll() {
  values_.clear();
  pending_.entries.clear();
  pending_.deleteAll = true;
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::Entries() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      out.push_back({key, Kind::string, *text});
    } else {
      out.push_back({key, Kind::integer, std::to_string(std::get<std::int64_t>(value))});
    }
  }
  return out;
}

void SqlitePreferenceStore::Changes::Then(Changes&& later) {
  if (later.deleteAll) {
    *this = std::move(later);
    return;
  }
  while (!later.entries.empty()) {
    auto node = later.entries.extract(later.entries.begin());
    auto at = entries.find(node.key());
    if (at != entries.end()) {
      at->second = std::move(node.mapped());
    } else {
      entries.insert(std::move(node));
    }
  }
}

std::uint64_t SqlitePreferenceStore::HandOver() {
  std::uint64_t ticket = 0;
  {
    std::lock_guard lock(mutex_);
    // Nothing new and nothing failed waiting for a retry: only a commit under way, if any,
    // to wait for.
    if (pending_.Empty() && handed_.Empty()) return requested_;
    handed_.Then(std::move(pending_));
    pending_ = Changes{};
    ticket = ++requested_;
  }
  wake_.notify_one();
  return ticket;
}

bool SqlitePreferenceStore::Flush() {
  const std::uint64_t ticket = HandOver();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return finished_ >= ticket; });
  // Only a failed commit leaves changes handed over once the writer has caught up.
  return handed_.Empty();
}

bool SqlitePreferenceStore::FlushInBackground() {
  HandOver();
  std::lock_guard lock(mutex_);
  return readOnlyReason_.empty() && lastCommitKept_;
}

std::string SqlitePreferenceStore::FlushError() const {
  std::lock_guard lock(mutex_);
  if (pending_.Empty() && handed_.Empty()) return {};
  return readOnlyReason_.empty() ? flushError_ : readOnlyReason_;
}

void SqlitePreferenceStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || finished_ < requested_; });
    if (finished_ == requested_) return;  // stopping, with everything tried
    const std::uint64_t upTo = requested_;
    Changes changes = std::move(handed_);
    handed_ = Changes{};
    lock.unlock();
    const bool kept = Commit(changes);
    lock.lock();
    lastCommitKept_ = kept;
    if (kept) {
      writeFailureWarned_ = false;
      flushError_.clear();
    } else {
      // Kept for the next flush, under whatever was handed over meanwhile.
      changes.Then(std::move(handed_));
      handed_ = std::move(changes);
    }
    finished_ = upTo;
    done_.notify_all();
  }
}

bool SqlitePreferenceStore::Commit(const Changes& changes) {
  int code = Execute(db_, "BEGIN IMMEDIATE");
  if (code != SQLITE_OK) {
    WarnWriteFailure(ErrorText(db_, code));
    return false;
  }
  auto run = [](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  if (changes.deleteAll) code = run(deleteAll_);
  for (auto it = changes.entries.begin(); code == SQLITE_OK && it != changes.entries.end(); ++it) {
    const auto& [key, change] = *it;
    if (!change) {
      BindText(delete_, 1, key);
      code = run(delete_);
    } else if (const auto* text = std::get_if<std::string>(&*change)) {
      BindText(upsert_, 1, key);
      BindText(upsert_, 2, kKindString);
      BindText(upsert_, 3, *text);
      code = run(upsert_);
    } else {
      BindText(upsert_, 1, key);
      BindText(upsert_, 2, kKindInteger);
      sqlite3_bind_int64(upsert_, 3, std::get<std::int64_t>(*change));
      code = run(upsert_);
    }
  }
  if (code == SQLITE_OK) code = Execute(db_, "COMMIT");
  if (code != SQLITE_OK) {
    std::string reason = ErrorText(db_, code);
    if (!sqlite3_get_autocommit(db_)) Execute(db_, "ROLLBACK");
    WarnWriteFailure(reason);
    return false;
  }
  return true;
}

void SqlitePreferenceStore::WarnWriteFailure(const std::string& what) {
  std::lock_guard lock(mutex_);
  flushError_ = "cannot save preferences to " + Quoted(file_) + " (" + what + ")";
  if (writeFailureWarned_) return;
  writeFailureWarned_ = true;
  Log::Warning("cannot save preferences to " + Quoted(file_) + " (" + what +
               "); the changes are kept for this session and saved with the next flush that "
               "succeeds");
}

}  // namespace tramvolta::platform
