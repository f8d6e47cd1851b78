// Moving files aside and replacing them atomically, with POSIX calls so that every step that
// matters for a crash (no-replace rename, fsync of file and folder) is explicit.
#include "platform/core/file_util.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>

namespace tramvolta::platform {

namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::string ErrnoText(int code) {
  return std::strerror(code);
}

// Only ENOENT counts as absent: a path that cannot be looked at, say for lack of rights, counts as
// taken and is not offered as a free name. lstat looks at a link itself, so a dangling one exists
// too.
bool Exists(const std::filesystem::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "00000000-000000";
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without ever replacing an existing target. Returns 0 or the errno of the failure
// (EEXIST when the target is taken).
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS mean that the flag or the call is not supported; any other code, EEXIST
  // included, is the answer itself.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot do a no-replace rename: check first, then rename. Only another
  // process racing for the same fresh name could slip in between.
  if (Exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  out += std::string(suffix);
  return out;
}

bool SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which open would refuse; it stands for the working
  // folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               const std::vector<std::string>& companionSuffixes,
                                               std::string* error) {
  if (!Exists(file)) {
    SetError(error, "cannot move " + file.string() + " aside: it does not exist");
    return std::nullopt;
  }
  std::vector<std::string> companions;
  std::copy_if(companionSuffixes.begin(), companionSuffixes.end(), std::back_inserter(companions),
               [&](const std::string& suffix) { return Exists(WithSuffix(file, suffix)); });

  // One stamp serves all attempts, so they differ only in the number: none for the first, then
  // "-2" up to "-1000".
  const std::string base = file.string() + ".corrupt-" + LocalStamp();
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    std::filesystem::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    // The name must be free for the companions as well; otherwise `file` would already have moved
    // when a companion met a taken name.
    bool free = true;
    for (const std::string& suffix : companions)
      free = free && !Exists(WithSuffix(target, suffix));
    if (!free) continue;

    int code = RenameNoReplace(file, target);
    if (code == EEXIST) continue;
    if (code != 0) {
      SetError(error, "cannot rename " + file.string() + " to " + target.string() + ": " +
                          ErrnoText(code));
      return std::nullopt;
    }
    // A companion left behind would be taken for part of the new file that replaces this one
    // (a stale "-wal" would be replayed into it), so failing to move one is a failure.
    for (const std::string& suffix : companions) {
      code = RenameNoReplace(WithSuffix(file, suffix), WithSuffix(target, suffix));
      if (code != 0) {
        SetError(error, "moved " + file.string() + " to " + target.string() + " but cannot move " +
                            WithSuffix(file, suffix).string() + ": " + ErrnoText(code));
        return std::nullopt;
      }
    }
    SyncFolder(file.parent_path());
    return target;
  }
  SetError(error, "cannot move " + file.string() + " aside: no free name beside it");
  return std::nullopt;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text,
                         std::string* error, bool replaceExisting) {
  // Beside `file` because a rename cannot cross file systems. mkostemp writes the name it chose
  // over the X's in this string, so from then on tempName names the real file.
  std::string tempName = file.string() + ".tmp-XXXXXX";
  int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error,
             "cannot create a temporary file beside " + file.string() + ": " + ErrnoText(errno));
    return false;
  }
  // Takes the errno as a value because close and unlink may change it. Works before and after the
  // descriptor is closed, as fd is -1 by then.
  auto fail = [&](const std::string& what, int code) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.c_str());
    SetError(error, what + " " + tempName + ": " + ErrnoText(code));
    return false;
  };

  std::size_t written = 0;
  // write may take fewer bytes than offered: if 4096 of 10000 go through, the next round offers
  // the 5904 from offset 4096. A call interrupted before it wrote anything is repeated.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot write", errno);
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the new name on an empty or
  // partial file.
  if (::fsync(fd) != 0) return fail("cannot sync", errno);
  int closeResult = ::close(fd);
  // Cleared even when close failed: Linux has released the descriptor by then, and closing it
  // again could hit one that another thread just opened.
  fd = -1;
  if (closeResult != 0) return fail("cannot close", errno);
  int renameCode = replaceExisting ? (std::rename(tempName.c_str(), file.c_str()) == 0 ? 0 : errno)
                                   : RenameNoReplace(tempName, file);
  if (renameCode != 0) {
    ::unlink(tempName.c_str());
    SetError(error,
             "cannot rename " + tempName + " to " + file.string() + ": " + ErrnoText(renameCode));
    return false;
  }
  // Makes the rename itself survive a power cut. Some file systems cannot sync a folder; the
  // file is in place all the same, so that is no failure.
  SyncFolder(file.parent_path());
  return true;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string* error) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    SetError(error, "cannot open " + file.string() + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  struct stat info;
  // Asks about the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetError(error, file.string() + " is not a regular file");
    return std::nullopt;
  }
  std::string content;
  char buffer[4096];
  while (true) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      SetError(error, "cannot read " + file.string() + ": " + ErrnoText(code));
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    // Counts what was really read, as a file can grow after fstat. Exactly maxBytes bytes pass;
    // content goes over the limit by one buffer at most.
    if (content.size() > maxBytes) {
      ::close(fd);
      SetError(error, file.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    }
  }
  ::close(fd);
  return content;
}

std::string LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::filesystem::path FindDataFolderNearExecutable(std::string_view name) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // From /opt/game/bin/run it tries /opt/game/bin, /opt/game, /opt and /, in that order.
    for (std::filesystem::path at = exe.parent_path(); !at.empty(); at = at.parent_path()) {
      std::filesystem::path candidate = at / name;
      if (std::filesystem::is_directory(candidate, error)) return candidate;
      // The parent path of the root is the root itself, so without this the walk would never end.
      if (at == at.root_path()) break;
    }
  }
  return std::filesystem::path(name);
}

}  // namespace tramvolta::platform
