// The SQLite preference store: values by kind, durability of a flush against a killed process,
// and what happens to files it cannot use.
#include "platform/store/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/memory_preference_store.h"
#include "support/temp_dir.h"
#include "support/warning_capture.h"

namespace tramvolta::platform {
namespace {

using test_support::ReadBytes;
using test_support::TempDir;
using test_support::WarningCapture;
namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

bool IsFileBacked(const PreferenceStore& store) {
  return dynamic_cast<const SqlitePreferenceStore*>(&store) != nullptr;
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      out.push_back(entry.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SqlitePreferenceStore, ValuesKeepTheirKindAcrossReopen) {
  struct Case {
    std::string key;
    PreferenceStore::Kind kind;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"SaveCoin", PreferenceStore::Kind::string, "120"},  // digits stay a string
      {"empty", PreferenceStore::Kind::string, ""},
      {"list", PreferenceStore::Kind::string, "1;0;0;2"},
      {"unicode", PreferenceStore::Kind::string, "Zoë 北京 مرحبا"},
      {std::string("nul\0inside", 10), PreferenceStore::Kind::string, std::string("a\0b", 3)},
      {"x'); DROP TABLE preferences; --", PreferenceStore::Kind::string, "'; DELETE FROM x; --"},
      {"zero", PreferenceStore::Kind::integer, "0"},
      {"negative", PreferenceStore::Kind::integer, "-42"},
      {"max", PreferenceStore::Kind::integer, std::to_string(INT_MAX)},
      {"min", PreferenceStore::Kind::integer, std::to_string(INT_MIN)},
  };
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  WarningCapture warnings;
  {
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_TRUE(IsFileBacked(*store));
    for (const Case& c : cases) {
      if (c.kind == PreferenceStore::Kind::string) {
        store->SetString(c.key, c.text);
      } else {
        store->SetInt(c.key, std::stoi(c.text));
      }
    }
    store->Flush();
  }
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(IsFileBacked(*store));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(store->HasKey(c.key));
    if (c.kind == PreferenceStore::Kind::string) {
      EXPECT_EQ(store->GetString(c.key, "fallback"), c.text);
      EXPECT_EQ(store->GetInt(c.key, -7), -7);  // a string read as an integer
    } else {
      EXPECT_EQ(store->GetInt(c.key, -7), std::stoi(c.text));
      EXPECT_EQ(store->GetString(c.key, "fallback"), "fallback");  // and the reverse
    }
  }
  EXPECT_EQ(store->Entries().size(), cases.size());
  EXPECT_FALSE(store->HasKey("missing"));
  EXPECT_EQ(store->GetString("missing", "d"), "d");
  EXPECT_EQ(store->GetInt("missing", 9), 9);
  EXPECT_TRUE(warnings.lines.empty());
}

TEST(SqlitePreferenceStore, OverwriteDeleteAndDeleteAllArePersisted) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    store->SetString("a", "first");
    store->SetString("b", "gone soon");
    store->SetString("c", "text");
    store->Flush();
    store->SetString("a", "second");
    store->SetInt("c", 3);  // an overwrite may change the kind
    store->DeleteKey("b");
    store->DeleteKey("never there");
    store->Flush();
  }
  {
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("a"), "second");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("c"), 3);
    EXPECT_EQ(store->GetString("c", "none"), "none");

    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("after", 1);  // written after the delete-all, so it must survive it
    store->Flush();
  }
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_EQ(store->Entries().size(), 1u);
  EXPECT_EQ(store->GetInt("after"), 1);
}

TEST(SqlitePreferenceStore, ReadsSeeUnflushedWritesAndClosingFlushes) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    store->SetString("b", "2");
    store->SetInt("a", 1);
    store->SetString("B", "upper");
    EXPECT_EQ(store->GetString("b"), "2");
    EXPECT_EQ(store->GetInt("a"), 1);
  }
  auto store = SqlitePreferenceStore::Open(file);
  std::vector<PreferenceStore::Entry> entries = store->Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "B");  // ordered by key, byte by byte
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].kind, PreferenceStore::Kind::integer);
  EXPECT_EQ(entries[1].text, "1");
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(entries[2].kind, PreferenceStore::Kind::string);
}

// Reads exactly one int from the pipe; false when the writer has gone.
bool ReadIndex(int fd, int* index) {
  char* out = reinterpret_cast<char*>(index);
  std::size_t got = 0;
  while (got < sizeof *index) {
    ssize_t n = read(fd, out + got, sizeof *index - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// A child process that opens the store on `file` and runs `work` with it, reporting step
// numbers to the parent through a pipe; it never returns into the test framework, ending by
// _exit or by the signal.
struct StoreChild {
  pid_t pid = -1;
  int reports = -1;  // the parent's end of the pipe

  using Report = std::function<void(int)>;
  using Work = std::function<void(PreferenceStore&, const Report&)>;

  static StoreChild Start(const fs::path& file, const Work& work) {
    StoreChild child;
    int fds[2];
    if (pipe(fds) != 0) return child;
    child.pid = fork();
    if (child.pid == 0) {
      close(fds[0]);
      auto store = SqlitePreferenceStore::Open(file);
      if (!IsFileBacked(*store)) _exit(3);
      work(*store, [&](int i) {
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
      });
      _exit(0);
    }
    close(fds[1]);
    child.reports = fds[0];
    return child;
  }
  // Kills it and waits for it: false when it cannot be waited for, else `status` says how it
  // ended. The pipe stays open for reports already in it.
  bool Kill(int* status) const {
    kill(pid, SIGKILL);
    return waitpid(pid, status, 0) == pid;
  }
};

TEST(SqlitePreferenceStore, EveryReportedFlushSurvivesSigkill) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  const StoreChild child = StoreChild::Start(file, [](PreferenceStore& store, const auto& report) {
    for (int i = 0; i < 1000000; ++i) {
      store.SetString("k" + std::to_string(i), "v" + std::to_string(i));
      store.SetInt("n" + std::to_string(i), i);
      store.Flush();
      report(i);
    }
  });
  ASSERT_GT(child.pid, 0);

  constexpr int kReportsBeforeKill = 100;
  int last = -1;
  int index = 0;
  for (int reports = 0; reports < kReportsBeforeKill; ++reports) {
    if (!ReadIndex(child.reports, &index)) break;
    last = index;
  }
  int status = 0;
  ASSERT_TRUE(child.Kill(&status));
  // Reports already in the pipe were made before the kill and count as well.
  while (ReadIndex(child.reports, &index))
    last = index;
  close(child.reports);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early with status " << status;
  ASSERT_GE(last, kReportsBeforeKill - 1);

  WarningCapture warnings;
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(IsFileBacked(*store));
  EXPECT_TRUE(warnings.lines.empty());
  for (int i = 0; i <= last; ++i) {
    ASSERT_EQ(store->GetString("k" + std::to_string(i)), "v" + std::to_string(i)) << i;
    ASSERT_EQ(store->GetInt("n" + std::to_string(i), -1), i) << i;
  }
}

// What another program reading the file sees of one key now: its value as text, or "-" when
// the file holds no such key.
std::string CommittedValue(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value = "-";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

// Flushes in the background do not wait for the disk, but a later Flush() waits for them, and
// closing the store waits for everything handed over.
TEST(SqlitePreferenceStore, BackgroundFlushesAreWaitedForByFlushAndByClosing) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_TRUE(IsFileBacked(*store));
    for (int i = 0; i < 50; ++i) {
      store->SetInt("SaveCoin", i);
      EXPECT_TRUE(store->FlushInBackground());
    }
    EXPECT_EQ(store->GetInt("SaveCoin"), 49);  // reads never wait either
    store->DeleteKey("SaveKey");
    store->SetString("SaveScore", "700");
    EXPECT_TRUE(store->FlushInBackground());
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(CommittedValue(file, "SaveCoin"), "49");
    EXPECT_EQ(CommittedValue(file, "SaveScore"), "700");
    EXPECT_EQ(store->FlushError(), "");

    store->SetString("SaveScore", "800");
    store->SetString("SaveSkis", "3");
    store->FlushInBackground();
    store->DeleteAll();
    store->SetString("SaveLanguage", "2");
    store->FlushInBackground();
  }
  auto store = SqlitePreferenceStore::Open(file);
  std::vector<PreferenceStore::Entry> entries = store->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].key, "SaveLanguage");
}

// Whenever the process dies, the file holds every change up to some point and none after it:
// a value set after another is never kept without it.
TEST(SqlitePreferenceStore, BackgroundFlushesKeepTheOrderOfTheChangesAcrossSigkill) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  const StoreChild child = StoreChild::Start(file, [](PreferenceStore& store, const auto& report) {
    for (int i = 0; i < 10000000; ++i) {
      store.SetInt("first", i);
      store.FlushInBackground();
      store.SetInt("second", i);
      store.DeleteKey("gone" + std::to_string(i));
      store.SetInt("gone" + std::to_string(i + 1), i);
      store.FlushInBackground();
      if (i == 200) {
        store.Flush();  // something is surely on the disk before the kill
        report(i);
      }
    }
  });
  ASSERT_GT(child.pid, 0);
  int index = 0;
  ASSERT_TRUE(ReadIndex(child.reports, &index));
  usleep(50 * 1000);  // the writer commits some more while the child goes on
  int status = 0;
  ASSERT_TRUE(child.Kill(&status));
  close(child.reports);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early with status " << status;

  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(IsFileBacked(*store));
  const int first = store->GetInt("first", -1);
  const int second = store->GetInt("second", -1);
  ASSERT_GE(second, 200);
  EXPECT_TRUE(first == second || first == second + 1) << first << " " << second;
  // Of the keys each step replaces, exactly the latest one is there.
  std::size_t gone = 0;
  for (const PreferenceStore::Entry& entry : store->Entries())
    gone += entry.key.starts_with("gone") ? 1 : 0;
  EXPECT_EQ(gone, 1u);
  EXPECT_EQ(store->GetInt("gone" + std::to_string(second + 1), -1), second);
}

// A background commit that fails keeps its changes: Flush() says so, and they are written by
// the first flush after the outage.
TEST(SqlitePreferenceStore, FailedBackgroundFlushKeepsItsChangesForTheNextFlush) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  WarningCapture warnings;
  auto store = SqlitePreferenceStore::Open(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetString("first", "1");
  EXPECT_TRUE(store->FlushInBackground());  // the disk has not answered yet
  store->SetString("second", "2");
  store->FlushInBackground();
  EXPECT_FALSE(store->Flush());
  EXPECT_NE(store->FlushError(), "");
  EXPECT_FALSE(store->FlushInBackground());  // the store knows now
  EXPECT_EQ(store->GetString("second"), "2");
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  store->SetString("second", "two");
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->FlushError(), "");
  EXPECT_EQ(CommittedValue(file, "first"), "1");
  EXPECT_EQ(CommittedValue(file, "second"), "two");
  EXPECT_EQ(warnings.lines.size(), 1u);  // one warning for the whole outage
}

// Writes a store with enough values to span many pages, then cuts the file short.
void WriteTruncatedStore(const fs::path& file) {
  {
    auto store = SqlitePreferenceStore::Open(file);
    for (int i = 0; i < 500; ++i) {
      store->SetString("key" + std::to_string(i),
                       std::string(200, static_cast<char>('a' + i % 26)));
    }
  }
  fs::resize_file(file, fs::file_size(file) / 2);
}

TEST(SqlitePreferenceStore, UnusableFileIsMovedAsideIntactAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"garbage bytes",
       [](const fs::path& file) {
         WriteBytes(file, "this is not a database, just some text\n");
         WriteBytes(fs::path(file) += "-wal", "and a log beside it");
       }},
      {"damaged header",
       [](const fs::path& file) {
         WriteBytes(file, std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a'));
       }},
      {"truncated store", WriteTruncatedStore},
      {"other tables",
       [](const fs::path& file) {
         RunSql(file, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)");
       }},
      {"wrong columns",
       [](const fs::path& file) {
         RunSql(file,
                "CREATE TABLE preferences(key TEXT PRIMARY KEY, value);"
                "INSERT INTO preferences VALUES('SaveCoin', '5')");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    c.make(file);
    const std::string before = ReadBytes(file);
    const fs::path wal = fs::path(file) += "-wal";
    const bool hadWal = fs::exists(wal);
    const std::string walBefore = hadWal ? ReadBytes(wal) : "";

    WarningCapture warnings;
    auto store = SqlitePreferenceStore::Open(file);
    ASSERT_TRUE(IsFileBacked(*store));
    EXPECT_TRUE(store->Entries().empty());

    // The database sorts before its companions; SQLite may have added an empty "-wal" or a
    // "-shm" while reading it, and those move along with it.
    std::vector<fs::path> aside = MovedAside(dir.path());
    ASSERT_FALSE(aside.empty());
    const fs::path moved = aside[0];
    auto companion = [&](const char* suffix) { return fs::path(moved) += suffix; };
    EXPECT_EQ(ReadBytes(moved), before);
    for (std::size_t i = 1; i < aside.size(); ++i) {
      EXPECT_TRUE(aside[i] == companion("-wal") || aside[i] == companion("-shm")) << aside[i];
    }
    if (hadWal) {
      EXPECT_EQ(ReadBytes(companion("-wal")), walBefore);
    }
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_NE(warnings.lines[0].find(file.string()), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[0].find(moved.string()), std::string::npos) << warnings.lines[0];

    store->SetString("SaveCoin", "7");
    store.reset();
    warnings.lines.clear();
    store = SqlitePreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("SaveCoin"), "7");
    EXPECT_TRUE(warnings.lines.empty());
  }
}

TEST(SqlitePreferenceStore, MovingAsideNeverReusesAName) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  WarningCapture warnings;
  for (int round = 0; round < 3; ++round) {
    WriteBytes(file, "garbage " + std::to_string(round));
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_TRUE(IsFileBacked(*store));
    store.reset();
    fs::remove(fs::path(file) += "-wal");
    fs::remove(fs::path(file) += "-shm");
  }
  std::vector<std::string> contents;
  for (const fs::path& path : MovedAside(dir.path()))
    contents.push_back(ReadBytes(path));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST(SqlitePreferenceStore, FailedFlushIsRetriedByTheNextOne) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  WarningCapture warnings;
  auto store = SqlitePreferenceStore::Open(file);

  // Another connection holds the write lock, as a second program writing the file would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetString("first", "1");
  store->Flush();
  store->SetString("second", "2");
  store->Flush();
  EXPECT_EQ(warnings.lines.size(), 1u);  // one warning for the whole outage
  EXPECT_EQ(store->GetString("first"), "1");
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  store->SetString("third", "3");
  store->Flush();
  store.reset();
  auto reopened = SqlitePreferenceStore::Open(file);
  EXPECT_EQ(reopened->GetString("first"), "1");
  EXPECT_EQ(reopened->GetString("second"), "2");
  EXPECT_EQ(reopened->GetString("third"), "3");
  EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST(SqlitePreferenceStore, FileLockedByAnotherProgramIsNotMovedAside) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    store->SetString("SaveCoin", "50");
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  WarningCapture warnings;
  {
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_FALSE(IsFileBacked(*store));
    EXPECT_EQ(warnings.lines.size(), 1u);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(MovedAside(dir.path()).empty());
  auto store = SqlitePreferenceStore::Open(file);
  EXPECT_TRUE(IsFileBacked(*store));
  EXPECT_EQ(store->GetString("SaveCoin"), "50");
}

TEST(SqlitePreferenceStore, RelativeNameIsNeverReadAsAnAddress) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  {
    // As a URI this would name a database in memory, and the values would vanish.
    auto store = SqlitePreferenceStore::Open("file:prefs?mode=memory");
    store->SetInt("SaveKey", 4);
  }
  auto store = SqlitePreferenceStore::Open("file:prefs?mode=memory");
  fs::current_path(previous);
  EXPECT_EQ(store->GetInt("SaveKey"), 4);
  EXPECT_TRUE(fs::exists(dir / "file:prefs?mode=memory"));
}

TEST(SqlitePreferenceStore, UnwritableFolderFallsBackToMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  TempDir dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  WarningCapture warnings;
  auto store = SqlitePreferenceStore::Open(folder / "prefs.sqlite3");
  ASSERT_NE(dynamic_cast<MemoryPreferenceStore*>(store.get()), nullptr);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("not be kept"), std::string::npos) << warnings.lines[0];
  store->SetString("SaveCoin", "3");
  store->Flush();
  EXPECT_EQ(store->GetString("SaveCoin"), "3");
}

TEST(SqlitePreferenceStore, ReadOnlyFileLoadsAndIsLeftUnchanged) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    store->SetString("SaveCoin", "50");
  }
  fs::permissions(file, fs::perms::owner_read);
  const std::string before = ReadBytes(file);
  WarningCapture warnings;
  {
    auto store = SqlitePreferenceStore::Open(file);
    EXPECT_EQ(store->GetString("SaveCoin"), "50");
    store->SetString("SaveCoin", "60");
    store->Flush();
    EXPECT_EQ(store->GetString("SaveCoin"), "60");  // the session goes on with its changes
  }
  EXPECT_EQ(warnings.lines.size(), 1u);
  EXPECT_TRUE(MovedAside(dir.path()).empty());
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(SqlitePreferenceStore, AnExtraIndexOnOurTableIsStillOurs) {
  TempDir dir;
  const fs::path file = dir / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    store->SetString("SaveCoin", "50");
  }
  RunSql(file, "CREATE INDEX by_kind ON preferences(kind)");
  WarningCapture warnings;
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(IsFileBacked(*store));
  EXPECT_EQ(store->GetString("SaveCoin"), "50");
  EXPECT_TRUE(warnings.lines.empty()) << warnings.lines[0];
  EXPECT_TRUE(MovedAside(dir.path()).empty());
  store->SetString("SaveCoin", "60");
  EXPECT_TRUE(store->Flush()) << store->FlushError();
}

TEST(SqlitePreferenceStore, AFolderNameNeverAddsOptionsWhenTheFileIsReadWithoutItsLog) {
  TempDir dir;
  // Read as a URI unescaped, this would name another file, in memory, with other options.
  const fs::path folder = dir / "a b?mode=memory&immutable=0#x%41";
  fs::create_directory(folder);
  const fs::path file = folder / "prefs.sqlite3";
  {
    auto store = SqlitePreferenceStore::Open(file);
    store->SetString("SaveCoin", "50");
  }
  fs::create_directory(fs::path(file) += "-wal");
  WarningCapture warnings;
  auto store = SqlitePreferenceStore::Open(file);
  ASSERT_TRUE(IsFileBacked(*store));
  EXPECT_EQ(store->GetString("SaveCoin"), "50");
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_NE(warnings.lines[0].find("not be kept"), std::string::npos) << warnings.lines[0];
}

constexpr uid_t kNobody = 65534;

// Runs `body` as a user without privileges, so that permissions hold even when the tests run
// as root: there, in a child process that gives up root after handing `dir` to that user.
// Gives what `body` gives: empty when all was as expected, else what was not.
std::string AsUnprivilegedUser(const fs::path& dir, const std::function<std::string()>& body) {
  if (geteuid() != 0) return body();
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return "cannot hand the files over";
  }
  if (chown(dir.c_str(), kNobody, kNobody) != 0) return "cannot hand the folder over";
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(fds[0]);
    std::string result = setgid(kNobody) == 0 && setuid(kNobody) == 0 ? body() : "cannot drop root";
    const char* at = result.data();
    std::size_t left = result.size();
    while (left > 0) {
      ssize_t n = write(fds[1], at, left);
      if (n <= 0) break;
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child process died: " + result;
  return result;
}

TEST(SqlitePreferenceStore, AFileThatCannotBeOpenedOrWrittenIsLeftWhereItIs) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
    bool unprivileged;         // needs permissions to hold
    const char* expectedCoin;  // what the store reads, "" when nothing can be read
    const char* reasonPart;    // a part of the warning that says why
  };
  const std::vector<Case> cases = {
      {"its log is a folder",
       [](const fs::path&, const fs::path& file) {
         fs::create_directory(fs::path(file) += "-wal");
       },
       false, "50", "Is a directory"},
      {"read-only data folder",
       [](const fs::path& dir, const fs::path&) {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       },
       true, "50", "cannot be written"},
      {"read-only file in a writable folder",
       [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::owner_read); },
       true, "50", "read-only"},
      {"a file nobody may read",
       [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::none); }, true,
       "", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    {
      auto store = SqlitePreferenceStore::Open(file);
      store->SetString("SaveCoin", "50");
    }
    const std::string before = ReadBytes(file);
    auto body = [&]() -> std::string {
      c.make(dir.path(), file);
      WarningCapture warnings;
      auto store = SqlitePreferenceStore::Open(file);
      std::string wrong;
      auto expect = [&wrong](bool ok, const std::string& what) {
        if (!ok) wrong += what + "; ";
      };
      expect(store->GetString("SaveCoin") == c.expectedCoin,
             "read \"" + store->GetString("SaveCoin") + "\"");
      expect(warnings.lines.size() == 1, std::to_string(warnings.lines.size()) + " warnings");
      const std::string warning = warnings.lines.empty() ? "" : warnings.lines[0];
      expect(warning.find(c.reasonPart) != std::string::npos, "warning: " + warning);
      expect(warning.find("not be kept") != std::string::npos, "warning: " + warning);
      expect(warning.find("no free name") == std::string::npos, "warning: " + warning);
      store->SetString("SaveCoin", "60");
      expect(!store->Flush(), "a flush said it kept the change");
      expect(!store->FlushError().empty(), "a failed flush without a reason");
      expect(store->GetString("SaveCoin") == "60", "the session lost its change");
      store.reset();
      expect(MovedAside(dir.path()).empty(), "the file was moved aside");
      // Give back what the case took away, so that the file can be compared and cleaned up.
      fs::permissions(dir.path(), fs::perms::owner_all);
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
      return wrong;
    };
    EXPECT_EQ(c.unprivileged ? AsUnprivilegedUser(dir.path(), body) : body(), "");
    EXPECT_EQ(ReadBytes(file), before);
  }
}

}  // namespace
}  // namespace tramvolta::platform
