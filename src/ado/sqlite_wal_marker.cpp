#include "ado/sqlite_wal_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace ado::detail {

namespace {

constexpr const char kText[] =
    "Corrisel switched the database beside this file from rollback-journal mode to WAL to write it.\n"
    "Its next run that writes the database puts it back in rollback-journal mode and removes this file.\n";

// Closes a descriptor when it goes, unless it was let go.
struct Descriptor {
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Release() {
    const int out = fd;
    fd = -1;
    return out;
  }
  int fd;
};

int FlockRetrying(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

int FsyncRetrying(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Whether `fd` is the file that `path` names now (not one removed meanwhile).
bool StillNamed(int fd, const std::string& path) {
  struct stat held = {}, named = {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// Gives the marker open as `fd` the database file's permission bits, and as
// root its owner, as SQLite gives its journal and log: the umask of whoever
// made it does not decide who of the group may write it. Only its owner (or
// root) may change a file's mode; a marker of another user is left as it is.
void TakeModeOf(int fd, const struct stat& database) {
  struct stat marker = {};
  if (::fstat(fd, &marker) != 0) return;
  if (::geteuid() == 0 && (marker.st_uid != database.st_uid || marker.st_gid != database.st_gid))
    (void)!::fchown(fd, database.st_uid, database.st_gid);
  const mode_t bits = database.st_mode & 0777;
  if ((marker.st_mode & 0777) != bits && (marker.st_uid == ::geteuid() || ::geteuid() == 0))
    (void)!::fchmod(fd, bits);
}

// The marker opened to be locked alone: for writing where this user may, as
// NFS and SMB clients lock a file alone (they carry flock to the server as a
// lock of every byte) only through a descriptor that may write it; else for
// reading, which a local file system takes as well.
int OpenToLockAlone(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  return fd >= 0 ? fd : ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder's entry of a file newly made is on disk only once the folder is.
bool SyncFolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.fd >= 0 && FsyncRetrying(dir.fd) == 0;
}

}  // namespace

std::string WalMarker::PathOf(const std::string& database) { return database + "-corrisel-wal"; }

std::unique_ptr<WalMarker> WalMarker::Write(const std::string& database) {
  const std::string path = PathOf(database);
  struct stat file = {};
  if (::stat(database.c_str(), &file) != 0) return nullptr;
  // A marker removed between its opening and its hold is made anew.
  for (;;) {
    Descriptor marker(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, file.st_mode & 0777));
    if (marker.fd < 0 || FlockRetrying(marker.fd, LOCK_SH) != 0) return nullptr;
    if (!StillNamed(marker.fd, path)) continue;
    TakeModeOf(marker.fd, file);
    if (::ftruncate(marker.fd, 0) != 0 || !WriteAll(marker.fd, kText, sizeof kText - 1) ||
        FsyncRetrying(marker.fd) != 0 || !SyncFolderOf(path))
      return nullptr;
    return std::unique_ptr<WalMarker>(new WalMarker(marker.Release()));
  }
}

std::unique_ptr<WalMarker> WalMarker::Hold(const std::string& database) {
  const std::string path = PathOf(database);
  Descriptor marker(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (marker.fd < 0 || FlockRetrying(marker.fd, LOCK_SH) != 0 || !StillNamed(marker.fd, path)) return nullptr;
  return std::unique_ptr<WalMarker>(new WalMarker(marker.Release()));
}

bool WalMarker::Held(const std::string& database) {
  const Descriptor marker(OpenToLockAlone(PathOf(database)));
  if (marker.fd < 0) return false;
  // Taken only to ask, and let go at once with the descriptor.
  return FlockRetrying(marker.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool WalMarker::Exists(const std::string& database) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(PathOf(database), ec));
}

void WalMarker::Remove(const std::string& database, const std::function<bool()>& inWal) {
  const std::string path = PathOf(database);
  const Descriptor marker(OpenToLockAlone(path));
  if (marker.fd < 0 || FlockRetrying(marker.fd, LOCK_EX | LOCK_NB) != 0) return;
  if (StillNamed(marker.fd, path) && !inWal()) ::unlink(path.c_str());
}

WalMarker::~WalMarker() { ::close(fd_); }

}  // namespace ado::detail
