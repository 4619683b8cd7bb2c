// A stand-in for the file systems where SQLite's WAL cannot work, preloaded
// into a test's processes (LD_PRELOAD) and aimed at one folder of the test's
// by the environment, which every child process inherits:
//
//   CORRISEL_STANDIN_NO_SHARED_MAPPINGS=FOLDER
//       a shared mapping (mmap with MAP_SHARED) of a file in FOLDER fails with
//       EOPNOTSUPP, as on a Windows drive seen from WSL, a VirtualBox shared
//       folder or a FUSE mount in direct-I/O mode: SQLite's own mapping of a
//       "-shm" there fails as it does on such a file system;
//   CORRISEL_STANDIN_FS_TYPE=TYPE:FOLDER
//       statfs and fstatfs of a path or file in FOLDER give the file system
//       type TYPE (a number, 0x6969 for NFS, say); where TYPE is NFS's or
//       SMB's, flock on a file there is also what the NFS and SMB clients
//       make of it: a lock of every byte of the file, held by its open file
//       description, which meets the byte-range locks of every other holder
//       (a program's own included) and, exclusive, needs a descriptor open
//       for writing;
//   CORRISEL_STANDIN_STATFS_FAILS=FOLDER
//       statfs and fstatfs of a path or file in FOLDER fail with EIO.
//
// Everything else goes to the kernel unchanged. The calls are made with
// syscall() rather than through the C library's own functions, which need
// no lookup (a lookup may allocate memory, and allocating may map it).
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

static_assert(sizeof(long) == 8 && sizeof(struct statfs) == sizeof(struct statfs64),
              "the stand-in passes calls on as a 64-bit kernel takes them");

namespace {

// Whether `path` is `folder` or inside it.
bool Under(const char* path, const char* folder) {
  if (!path || !folder || !*folder) return false;
  size_t n = strlen(folder);
  while (n > 1 && folder[n - 1] == '/') --n;
  return strncmp(path, folder, n) == 0 && (path[n] == '\0' || path[n] == '/');
}

// The path of an open descriptor, as the kernel names it (a removed file
// keeps its folder, with " (deleted)" after its name).
bool PathOfDescriptor(int fd, char* out, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, out, size - 1);
  if (n <= 0) return false;
  out[n] = '\0';
  return true;
}

bool DescriptorUnder(int fd, const char* folder) {
  char path[PATH_MAX];
  return folder && *folder && PathOfDescriptor(fd, path, sizeof path) && Under(path, folder);
}

bool PathUnder(const char* path, const char* folder) {
  if (!folder || !*folder || !path) return false;
  char real[PATH_MAX];
  return Under(realpath(path, real) ? real : path, folder);
}

// The folder of CORRISEL_STANDIN_FS_TYPE, and its type in `type`.
const char* TypedFolder(long* type) {
  const char* spec = getenv("CORRISEL_STANDIN_FS_TYPE");
  if (!spec) return nullptr;
  char* end = nullptr;
  *type = static_cast<long>(strtoul(spec, &end, 0));
  return end && *end == ':' ? end + 1 : nullptr;
}

// statfs of what `in` says lies in a folder: failing in the folder that
// fails, the type given in the typed folder, else the kernel's answer, which
// `ask` gets.
template <class In, class Ask>
int StatfsStandingIn(In in, Ask ask, struct statfs* buf) {
  if (in(getenv("CORRISEL_STANDIN_STATFS_FAILS"))) {
    errno = EIO;
    return -1;
  }
  const long rc = ask();
  long type = 0;
  const char* folder = TypedFolder(&type);
  if (rc == 0 && folder && in(folder)) buf->f_type = type;
  return static_cast<int>(rc);
}

}  // namespace

extern "C" {

// Whether the stand-in is loaded: tests look this name up.
int corrisel_fs_standin_loaded = 1;

void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) noexcept {
  if ((flags & MAP_SHARED) && !(flags & MAP_ANONYMOUS) && fd >= 0 &&
      DescriptorUnder(fd, getenv("CORRISEL_STANDIN_NO_SHARED_MAPPINGS"))) {
    errno = EOPNOTSUPP;
    return MAP_FAILED;
  }
  return reinterpret_cast<void*>(syscall(SYS_mmap, addr, length, prot, flags, fd, offset));
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off64_t offset) noexcept {
  return mmap(addr, length, prot, flags, fd, offset);
}

// flock as an NFS or SMB client carries it to the server, on a file of the
// folder that stands for one.
int flock(int fd, int operation) noexcept {
  long type = 0;
  const char* folder = TypedFolder(&type);
  const bool network = type == 0x6969 || type == 0x517B || type == 0xFF534D42L || type == 0xFE534D42L;
  if (!network || !DescriptorUnder(fd, folder)) return static_cast<int>(syscall(SYS_flock, fd, operation));
  struct flock whole = {};
  whole.l_type = (operation & LOCK_UN) ? F_UNLCK : (operation & LOCK_EX) ? F_WRLCK : F_RDLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;  // to the end of the file, however long it grows
  long rc;
  do {
    rc = syscall(SYS_fcntl, fd, (operation & LOCK_NB) ? F_OFD_SETLK : F_OFD_SETLKW, &whole);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 && errno == EAGAIN) errno = EWOULDBLOCK;
  return static_cast<int>(rc);
}

int statfs(const char* path, struct statfs* buf) noexcept {
  return StatfsStandingIn([&](const char* folder) { return PathUnder(path, folder); },
                          [&] { return syscall(SYS_statfs, path, buf); }, buf);
}

// A 64-bit kernel's statfs is the large-file one: the two structures agree.
int statfs64(const char* path, struct statfs64* buf) noexcept {
  return statfs(path, reinterpret_cast<struct statfs*>(buf));
}

int fstatfs(int fd, struct statfs* buf) noexcept {
  return StatfsStandingIn([&](const char* folder) { return DescriptorUnder(fd, folder); },
                          [&] { return syscall(SYS_fstatfs, fd, buf); }, buf);
}

int fstatfs64(int fd, struct statfs64* buf) noexcept { return fstatfs(fd, reinterpret_cast<struct statfs*>(buf)); }

}  // extern "C"
