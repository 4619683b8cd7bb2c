/*
 * Registers, once, an SQLite file layer that passes every call to the default layer, except that
 * it wraps each write-ahead log file the default layer opens in a LogFile header placed in front
 * of it in the same allocation. LogWrite copies contiguous writes into a 64 KB buffer and writes
 * them as one. Every other call that reads, syncs, locks or closes the log flushes the buffer
 * first. A commit ends a run: the write after a commit frame's header is appended and the buffer
 * written at once.
 */
#include "ado/sqlite_log_writes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ado::detail {

namespace {

// The name the layer is registered under; connections reach the layer only by this name.
constexpr const char* kVfsName = "corrisel-log";
constexpr int kFrameHeaderBytes = 24;     // the header before each log page
// A larger transaction is written in parts. The default layer writes at most
// 128 KB in one call and reports a longer write as a full disk.
constexpr int kMaxGathered = 1 << 16;

// Set by Register to the default layer found at that time; every call of this layer ends up there.
sqlite3_vfs* gBase = nullptr;  // the default layer underneath
sqlite3_vfs gVfs;

// A log file: the default layer's file follows this header in the same memory.
struct LogFile {
  // First member, so the LogFile and the sqlite3_file SQLite holds share one address; its pMethods
  // picks this layer's methods.
  sqlite3_file base;
  // Points into the same allocation, RealOffset bytes after the start.
  sqlite3_file* real;
  char* buf;               // gathered writes, contiguous from `start`
  int len;
  // File offset of buf[0]; meaningful only while len is above zero.
  sqlite3_int64 start;
  bool commitPageNext;     // the last write was the header of a commit page
};

LogFile* AsLog(sqlite3_file* f) { return reinterpret_cast<LogFile*>(f); }

// The buffer counts as empty, and no commit page is awaited any more, whatever xWrite returns; its
// result is passed up, and an empty buffer makes no write at all.
int Flush(LogFile* f) {
  if (f->len == 0) return SQLITE_OK;
  const int len = f->len;
  f->len = 0;
  f->commitPageNext = false;
  return f->real->pMethods->xWrite(f->real, f->buf, len, f->start);
}

// A page header whose "database size after commit" field is set ends a
// transaction: its page is the last one of the commit.
bool IsCommitFrameHeader(const void* p, int n) {
  // Only a write of exactly 24 bytes is taken for a header; SQLite pages are at least 512 bytes,
  // so a page is never mistaken for one.
  if (n != kFrameHeaderBytes) return false;
  const auto* b = static_cast<const unsigned char*>(p);
  return (b[4] | b[5] | b[6] | b[7]) != 0;
}

int LogWrite(sqlite3_file* file, const void* p, int n, sqlite3_int64 offset) {
  LogFile* f = AsLog(file);
  // Read before the flush below, which clears the flag, so the commit page still ends the run when
  // a gap forced a flush.
  const bool endsCommit = f->commitPageNext;
  // A write that does not continue the buffer, or would take it past 64 KB, sends the buffered
  // bytes first. With 4096-byte pages a frame is 4120 bytes: 15 frames and the 16th header fill
  // 61824 bytes, the 16th page would make 65920, so the 61824 bytes are written and the page
  // starts a new run.
  if (f->len > 0 && (offset != f->start + f->len || f->len + n > kMaxGathered)) {
    if (int rc = Flush(f)) return rc;
  }
  // A single write over 64 KB goes through as it is, after the flush above.
  if (n > kMaxGathered) return f->real->pMethods->xWrite(f->real, p, n, offset);
  if (!f->buf) {
    f->buf = static_cast<char*>(std::malloc(kMaxGathered));
    // Without a buffer each write goes straight through, as without this layer.
    if (!f->buf) return f->real->pMethods->xWrite(f->real, p, n, offset);
  }
  if (f->len == 0) f->start = offset;
  std::memcpy(f->buf + f->len, p, static_cast<std::size_t>(n));
  f->len += n;
  // The commit page joins its header and everything before it in one write, so the transaction is
  // in the file when SQLite goes on to mark it committed.
  if (endsCommit) return Flush(f);
  // Set on every write, so any write that is not a commit header clears it.
  f->commitPageNext = IsCommitFrameHeader(p, n);
  return SQLITE_OK;
}

int LogClose(sqlite3_file* file) {
  LogFile* f = AsLog(file);
  // Flushes before the real close and frees the buffer even when either fails; the flush's error
  // wins over the close's.
  int rc = Flush(f);
  int rc2 = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  std::free(f->buf);
  f->buf = nullptr;
  return rc ? rc : rc2;
}

// Every other call sees the file with all gathered writes in it.
#define LOG_PASS(call)                \
  LogFile* f = AsLog(file);           \
  if (int rc = Flush(f)) return rc;   \
  return f->real->pMethods->call

int LogRead(sqlite3_file* file, void* p, int n, sqlite3_int64 offset) { LOG_PASS(xRead(f->real, p, n, offset)); }
int LogTruncate(sqlite3_file* file, sqlite3_int64 size) { LOG_PASS(xTruncate(f->real, size)); }
int LogSync(sqlite3_file* file, int flags) { LOG_PASS(xSync(f->real, flags)); }
int LogFileSize(sqlite3_file* file, sqlite3_int64* size) { LOG_PASS(xFileSize(f->real, size)); }
int LogLock(sqlite3_file* file, int level) { LOG_PASS(xLock(f->real, level)); }
int LogUnlock(sqlite3_file* file, int level) { LOG_PASS(xUnlock(f->real, level)); }
int LogCheckReservedLock(sqlite3_file* file, int* out) { LOG_PASS(xCheckReservedLock(f->real, out)); }
int LogFileControl(sqlite3_file* file, int op, void* arg) { LOG_PASS(xFileControl(f->real, op, arg)); }
int LogShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
  LOG_PASS(xShmMap(f->real, page, size, extend, out));
}
int LogShmLock(sqlite3_file* file, int offset, int n, int flags) { LOG_PASS(xShmLock(f->real, offset, n, flags)); }
int LogShmUnmap(sqlite3_file* file, int deleteFlag) { LOG_PASS(xShmUnmap(f->real, deleteFlag)); }
int LogFetch(sqlite3_file* file, sqlite3_int64 offset, int n, void** out) { LOG_PASS(xFetch(f->real, offset, n, out)); }
int LogUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* p) { LOG_PASS(xUnfetch(f->real, offset, p)); }
#undef LOG_PASS

// Sector size and device characteristics do not depend on the file's content, so these two do not
// flush.
int LogSectorSize(sqlite3_file* file) { return AsLog(file)->real->pMethods->xSectorSize(AsLog(file)->real); }
int LogDeviceCharacteristics(sqlite3_file* file) {
  return AsLog(file)->real->pMethods->xDeviceCharacteristics(AsLog(file)->real);
}
// xShmBarrier gives no result, so a failed flush goes unreported here.
void LogShmBarrier(sqlite3_file* file) {
  LogFile* f = AsLog(file);
  Flush(f);
  f->real->pMethods->xShmBarrier(f->real);
}

// The methods of a log file, of the version of the layer underneath.
sqlite3_io_methods MakeLogMethods(int version) {
  // Zero-initialised, so methods beyond the version stay null.
  sqlite3_io_methods m{};
  m.iVersion = version;
  m.xClose = LogClose;
  m.xRead = LogRead;
  m.xWrite = LogWrite;
  m.xTruncate = LogTruncate;
  m.xSync = LogSync;
  m.xFileSize = LogFileSize;
  m.xLock = LogLock;
  m.xUnlock = LogUnlock;
  m.xCheckReservedLock = LogCheckReservedLock;
  m.xFileControl = LogFileControl;
  m.xSectorSize = LogSectorSize;
  m.xDeviceCharacteristics = LogDeviceCharacteristics;
  // Methods are set only up to the given version, so SQLite never reaches a wrapper whose real
  // method the default layer lacks.
  if (version >= 2) {
    m.xShmMap = LogShmMap;
    m.xShmLock = LogShmLock;
    m.xShmBarrier = LogShmBarrier;
    m.xShmUnmap = LogShmUnmap;
  }
  if (version >= 3) {
    m.xFetch = LogFetch;
    m.xUnfetch = LogUnfetch;
  }
  return m;
}

// Rounds the header up to a multiple of 8 so the real file behind it is aligned: a 44-byte header
// would give 48.
constexpr int RealOffset() { return (static_cast<int>(sizeof(LogFile)) + 7) & ~7; }

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  // Database files and journals are the default layer's files as they are.
  if (!(flags & SQLITE_OPEN_WAL)) return gBase->xOpen(gBase, name, file, flags, outFlags);
  LogFile* f = AsLog(file);
  // Zeroes len, buf and commitPageNext; the buffer itself is made on the first write.
  std::memset(f, 0, sizeof(LogFile));
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset());
  int rc = gBase->xOpen(gBase, name, f->real, flags, outFlags);
  // On failure, or when the default layer set no methods, the wrapper keeps null methods and the
  // default layer's code is returned.
  if (rc != SQLITE_OK || !f->real->pMethods) {
    f->base.pMethods = nullptr;
    return rc;
  }
  // One table per version, made on first use and shared by every log file.
  static sqlite3_io_methods methods[3] = {MakeLogMethods(1), MakeLogMethods(2), MakeLogMethods(3)};
  const int version = f->real->pMethods->iVersion;
  // The default layer's version picks the table, clamped to 1..3: version 2 uses methods[1],
  // version 4 uses methods[2].
  f->base.pMethods = &methods[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return gBase->xDelete(gBase, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gBase->xAccess(gBase, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gBase->xFullPathname(gBase, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void DlError(sqlite3_vfs*, int n, char* out) { gBase->xDlError(gBase, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return gBase->xDlSym(gBase, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { gBase->xDlClose(gBase, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gBase->xRandomness(gBase, n, out); }
int Sleep(sqlite3_vfs*, int us) { return gBase->xSleep(gBase, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return gBase->xCurrentTime(gBase, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) {
  return gBase->xGetLastError ? gBase->xGetLastError(gBase, n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gBase->xCurrentTimeInt64(gBase, out); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr p) { return gBase->xSetSystemCall(gBase, name, p); }
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return gBase->xGetSystemCall(gBase, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return gBase->xNextSystemCall(gBase, name); }

const char* Register() {
  gBase = sqlite3_vfs_find(nullptr);
  // This layer declares version 3 and forwards the int64 time and system-call methods unchecked,
  // so the default layer must have them.
  if (!gBase || gBase->iVersion < 3) return nullptr;
  gVfs = sqlite3_vfs{};
  gVfs.iVersion = 3;
  // SQLite allocates this many bytes per open file: room for the header and for the real file
  // behind it.
  gVfs.szOsFile = RealOffset() + gBase->szOsFile;
  gVfs.mxPathname = gBase->mxPathname;
  gVfs.zName = kVfsName;
  gVfs.xOpen = Open;
  gVfs.xDelete = Delete;
  gVfs.xAccess = Access;
  gVfs.xFullPathname = FullPathname;
  gVfs.xDlOpen = DlOpen;
  gVfs.xDlError = DlError;
  gVfs.xDlSym = DlSym;
  gVfs.xDlClose = DlClose;
  gVfs.xRandomness = Randomness;
  gVfs.xSleep = Sleep;
  gVfs.xCurrentTime = CurrentTime;
  gVfs.xGetLastError = GetLastError;
  gVfs.xCurrentTimeInt64 = CurrentTimeInt64;
  gVfs.xSetSystemCall = SetSystemCall;
  gVfs.xGetSystemCall = GetSystemCall;
  gVfs.xNextSystemCall = NextSystemCall;
  // Registered with 0, not as the default, so only connections that name the layer use it.
  if (sqlite3_vfs_register(&gVfs, 0) != SQLITE_OK) return nullptr;
  return kVfsName;
}

}  // namespace

const char* LogGatheringVfs() {
  // A function-local static: Register runs once, even with several threads calling, and a failure
  // stays nullptr for later calls.
  static const char* name = Register();
  return name;
}

}  // namespace ado::detail
