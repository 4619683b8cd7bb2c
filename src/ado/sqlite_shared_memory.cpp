/*
 * Decides whether WAL can work beside a database file and words, in Thai and in English, the
 * messages about it. WhyWalCannotWorkBeside first checks, on Linux, the folder's file system type
 * from statfs against a table of shared file systems, then tries a shared writable mapping of an
 * unlinked probe file in that folder, as SQLite maps its "-shm" file; it gives nothing when WAL
 * can work. WalFileOpenElsewhere turns such a reason into a refusal, and IsSharedMemoryError with
 * SharedMemoryErrorText words SQLite's own shared-memory failures.
 */
#include "ado/sqlite_shared_memory.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#if defined(__linux__)
#include <sys/vfs.h>
#endif

namespace ado::detail {

namespace {

#if defined(__linux__)
// File systems that computers share, by the type number statfs gives (the
// kernel's magic numbers), and FUSE, behind which any of them may be.
struct SharedKind {
  std::uint32_t magic;
  const char* name;
};
// Compared with statfs's f_type cast to 32 bits; only the name reaches the messages, and two
// numbers share one name.
constexpr SharedKind kSharedKinds[] = {
    {0x00006969, "NFS"},
    {0x0000517B, "SMB"},
    {0xFF534D42, "CIFS"},
    {0xFE534D42, "SMB2"},
    {0x01021997, "9P"},
    {0x00C36400, "Ceph"},
    {0x5346414F, "AFS"},
    {0x6B414653, "AFS"},
    {0x73757245, "Coda"},
    {0x0BD00BD0, "Lustre"},
    {0x47504653, "GPFS"},
    {0x786F4256, "VirtualBox shared folder"},
    {0x7C7C6673, "Parallels shared folder"},
    {0xBACBACBC, "VMware shared folder"},
    {0x0000564C, "NCP"},
    {0x7461636F, "OCFS2"},
    {0x01161970, "GFS2"},
    {0xAAD7AAEA, "PanFS"},
    {0x19830326, "BeeGFS"},
    {0x013111A8, "IBRIX"},
    {0x20030528, "OrangeFS"},
    {0xBEEFDEAD, "SNFS"},
    {0x65735546, "FUSE"},
};
#endif

// A bare file name has an empty parent, so "data.db" tests the current folder, ".".
std::string FolderOf(const std::string& realFile) {
  const std::string folder = std::filesystem::path(realFile).parent_path().string();
  return folder.empty() ? "." : folder;
}

// A file in `folder` for the test of a mapping, gone from the folder before
// it is used: an unnamed one where the file system makes them, else one
// named after the database, removed at once. -1 with `error` set when none
// can be made.
int OpenProbe(const std::string& folder, const std::string& realFile, int& error) {
#if defined(O_TMPFILE)
  // O_TMPFILE makes a file with no name in the folder; where that fails, the named file below is
  // tried and only its errno is reported.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  // The process id keeps two runs testing one folder at once from using one name.
  const std::string name = realFile + "-corrisel-probe-" + std::to_string(::getpid());
  // O_NOFOLLOW refuses a link at that name, and O_TRUNC empties a leftover file of that name.
  fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  ::unlink(name.c_str());
  // The descriptor keeps the unlinked file alive until it is closed.
  return fd;
}

// The step of the test of a mapping that failed, and its errno.
struct MappingFailure {
  enum class Step { kOpen, kTruncate, kMap };
  Step step;
  int error;
  // The system call of the step, for the messages.
  const char* name() const { return step == Step::kOpen ? "open" : step == Step::kTruncate ? "ftruncate" : "mmap"; }
};

// Nothing when a shared writable mapping of a file in `folder` can be made,
// as SQLite makes one of its "-shm"; else what failed.
std::optional<MappingFailure> TestMapping(const std::string& folder, const std::string& realFile) {
  using Step = MappingFailure::Step;
  int error = 0;
  const int fd = OpenProbe(folder, realFile, error);
  if (fd < 0) return MappingFailure{Step::kOpen, error};
  // One page, the unit mmap maps; 4096 when sysconf cannot tell.
  const long page = ::sysconf(_SC_PAGESIZE);
  const auto size = static_cast<std::size_t>(page > 0 ? page : 4096);
  std::optional<MappingFailure> failed;
  // The file is grown to that size first, so the mapping has file behind it.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    failed = MappingFailure{Step::kTruncate, errno};
  } else if (void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0); map == MAP_FAILED) {
    failed = MappingFailure{Step::kMap, errno};
  } else {
    ::munmap(map, size);
  }
  ::close(fd);
  // The probe is closed in every case once opened, and a mapping that was made is undone at once:
  // it only had to be possible.
  return failed;
}

}  // namespace

std::optional<NoSharedMemory> WhyWalCannotWorkBeside(const std::string& realFile) {
  const std::string folder = FolderOf(realFile);
#if defined(__linux__)
  struct statfs fs = {};
  // A statfs failure is a reason by itself, as the folder's kind cannot be ruled out.
  if (::statfs(folder.c_str(), &fs) != 0) {
    const std::string why = std::strerror(errno);
    return NoSharedMemory{"ไม่สามารถตรวจได้ว่าโฟลเดอร์ " + folder + " อยู่บนระบบไฟล์ชนิดใด (statfs: " + why + ")",
                          "the file system of its folder " + folder + " could not be told (statfs: " + why + ")"};
  }
  // A matching type is a reason even where a mapping would work, since programs on other computers
  // may share that file system.
  for (const SharedKind& kind : kSharedKinds) {
    if (static_cast<std::uint32_t>(fs.f_type) != kind.magic) continue;
    const std::string name = kind.name;
    return NoSharedMemory{"โฟลเดอร์ " + folder + " อยู่บนระบบไฟล์ " + name +
                              " ซึ่งอาจใช้ร่วมกันหลายเครื่อง แต่โหมด WAL ใช้ได้เฉพาะเมื่อทุกโปรแกรมที่ใช้ไฟล์"
                              "ทำงานอยู่บนเครื่องเดียวกัน",
                          "its folder " + folder + " is on a " + name +
                              " file system, which computers may share, and WAL works only where every program "
                              "that uses the file runs on one computer"};
  }
#endif
  // Reached at once on other systems, and on Linux when no type matched.
  const std::optional<MappingFailure> failed = TestMapping(folder, realFile);
  if (!failed) return std::nullopt;
  // A folder this user may not make files in says nothing of its file
  // system: a run that writes is refused there by name before its first
  // write, and one that reads uses the file as SQLite finds it.
  const int error = failed->error;
  if (failed->step == MappingFailure::Step::kOpen && (error == EACCES || error == EPERM || error == EROFS))
    return std::nullopt;
  // The failing step with the system's text for its errno, as "mmap: " followed by strerror's
  // words.
  const std::string why = std::string(failed->name()) + ": " + std::strerror(error);
  if (failed->step == MappingFailure::Step::kMap)
    return NoSharedMemory{"ระบบไฟล์ของโฟลเดอร์ " + folder + " แมปไฟล์แบบใช้ร่วมกัน (shared mapping) ไม่ได้ (" +
                              why + ")",
                          "the file system of its folder " + folder + " gives no shared mappings (" + why + ")"};
  // Any other failure to open, and a failed ftruncate, get this text; `why` names the step.
  return NoSharedMemory{"ไม่สามารถทดสอบได้ว่าระบบไฟล์ของโฟลเดอร์ " + folder +
                            " แมปไฟล์แบบใช้ร่วมกันได้หรือไม่ (สร้างไฟล์ทดสอบในโฟลเดอร์นั้นไม่ได้: " + why + ")",
                        "whether the file system of its folder " + folder +
                            " gives shared mappings could not be tested (no file for the test could be made "
                            "there: " + why + ")"};
}

Refusal WalFileOpenElsewhere(const std::string& path, const std::string& realFile, const NoSharedMemory& why) {
  // When `path` differs from `realFile`, both are shown.
  const bool link = realFile != path;
  const std::string thai =
      "ไฟล์ " + path + (link ? " (ซึ่งชี้ไปยัง " + realFile + ")" : "") +
      " อยู่ในโหมด WAL ซึ่งต้องใช้หน่วยความจำร่วม (shared memory) บนเครื่องเดียวกัน แต่โหมด WAL ใช้ในโฟลเดอร์นี้ไม่ได้ "
      "เพราะ" + why.thai + " และขณะนี้มีโปรแกรมอื่นเปิดไฟล์นี้อยู่ (บนเครื่องนี้หรือเครื่องอื่น) "
      "โปรแกรมจึงยังไม่อ่านไฟล์นี้\n"
      "ให้ปิดทุกโปรแกรมที่เปิดไฟล์นี้อยู่ในทุกเครื่อง แล้วจึงเริ่มใหม่ โปรแกรมจะเปลี่ยนไฟล์กลับเป็นโหมด rollback journal "
      "ซึ่งใช้ได้ในโฟลเดอร์นี้ และบันทึกข้อมูลในโหมดนั้น";
  const std::string english =
      "'" + path + "'" + (link ? " (a link to " + realFile + ")" : "") +
      " is in WAL journal mode, which needs shared memory on one computer, and WAL cannot work here: " +
      why.english +
      ". Another program has the file open now (on this computer or another), so it was not read. Close every "
      "program that has it open, on every computer, and try again: the program then puts the file back in "
      "rollback-journal mode, which works in this folder, and writes it in that mode.";
  return Refusal(thai, english);
}

// Expects the extended code: true only for the four shared-memory I/O errors, so a bare
// SQLITE_IOERR gives false.
bool IsSharedMemoryError(int extendedCode) {
  switch (extendedCode) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMLOCK:
      return true;
    default:
      return false;
  }
}

std::string SharedMemoryErrorText(int extendedCode, const std::string& file, const std::string& engineMessage) {
  // SQLite's shared memory for `file` is `file` with "-shm" appended.
  const std::string shm = file + "-shm";
  // The open wording is the default, used for SQLITE_IOERR_SHMOPEN and for any code outside the
  // three cases below.
  const char* thaiStep = "เปิดหรือเตรียม";
  const char* step = "open or prepare";
  const char* codeName = "SQLITE_IOERR_SHMOPEN";
  switch (extendedCode) {
    case SQLITE_IOERR_SHMSIZE:
      thaiStep = "ขยาย";
      step = "grow";
      codeName = "SQLITE_IOERR_SHMSIZE";
      break;
    case SQLITE_IOERR_SHMMAP:
      thaiStep = "แมป";
      step = "map";
      codeName = "SQLITE_IOERR_SHMMAP";
      break;
    case SQLITE_IOERR_SHMLOCK:
      thaiStep = "ล็อก";
      step = "lock";
      codeName = "SQLITE_IOERR_SHMLOCK";
      break;
    default:
      break;
  }
  const std::string thai =
      "SQLite " + std::string(thaiStep) + "ไฟล์หน่วยความจำร่วม " + shm + " ที่โหมด WAL ต้องใช้ข้างไฟล์ " + file +
      " ไม่ได้ (" + engineMessage + ", " + codeName + ")\n"
      "โหมด WAL ต้องใช้ระบบไฟล์ที่แมปไฟล์แบบใช้ร่วมกัน (shared mapping) ได้ และทุกโปรแกรมที่ใช้ไฟล์ต้องทำงานอยู่บนเครื่อง"
      "เดียวกัน ไดรฟ์เครือข่าย โฟลเดอร์ที่แชร์จากเครื่องเสมือนหรือจาก Windows และระบบไฟล์ FUSE ให้สิ่งนี้ไม่ได้ "
      "ส่วนดิสก์ที่เต็มก็ขยายไฟล์นี้ไม่ได้\n"
      "หากดิสก์เต็ม ให้เพิ่มพื้นที่ว่างก่อน มิฉะนั้นให้ย้ายฐานข้อมูลไปไว้ในโฟลเดอร์บนดิสก์ของเครื่องนี้ แล้วจึงเริ่มใหม่ "
      "ในโฟลเดอร์ที่โปรแกรมตรวจได้ว่าใช้หน่วยความจำร่วมไม่ได้ โปรแกรมจะบันทึกข้อมูลในโหมด rollback journal "
      "และเปลี่ยนไฟล์ที่พบในโหมด WAL กลับเป็นโหมดนั้นเอง";
  const std::string english =
      engineMessage + ": SQLite could not " + step + " the shared memory " + shm +
      " that WAL journal mode needs beside " + file + " (" + codeName +
      "). WAL needs a file system that gives shared mappings, with every program that uses the file on one "
      "computer: a network drive, a shared folder of a virtual machine or of Windows, or a FUSE mount cannot give "
      "it, and a full disk cannot grow it. If the disk is full, free some space; otherwise keep the database in a "
      "folder on a local disk of this computer, and try again. Where the program can tell that a folder cannot "
      "give shared memory, it writes there in rollback-journal mode and puts back a file it finds in WAL.";
  // Thai first, then English, joined by a newline; the engine's message leads the English part.
  return thai + "\n" + english;
}

}  // namespace ado::detail
