/*
 * Decides whether the effective user could write a database file and everything the engine creates
 * beside it, and renders the answer as sentences. CheckWriteAccess follows links to the real file,
 * then checks the file, its folder and each existing -journal, -wal or -shm file. It records every
 * obstacle as a Reason rather than stopping at the first. When a refused file sits beside the
 * database and the WAL marker is held, those reasons are flagged as belonging to a run in
 * progress. Thai() and English() share Sentences, differing only in the head and per-reason text
 * they pass.
 */
#include "ado/write_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ado/sqlite_wal_marker.h"

namespace ado {

namespace {

// The files the engine makes beside a database file.
const char* const kEngineSuffixes[] = {"-journal", "-wal", "-shm"};

// 0 when the effective ids may do `mode` on `path`, else the errno.
int AccessError(const std::string& path, int mode) {
  // AT_EACCESS makes the check use the effective user and group ids, not the real ones.
  if (::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return 0;
  // Falls back to EACCES when errno is 0, so a failed check can never read as allowed.
  return errno ? errno : EACCES;
}

// lstat does not follow links, so a dangling link beside the file counts as existing. Its access
// check then gives ENOENT and is skipped by the caller.
bool Exists(const std::string& path) {
  struct stat st = {};
  return ::lstat(path.c_str(), &st) == 0;
}

// EROFS is deliberately not a refusal here; both reason texts test for it first and give it its
// own sentence.
bool Refused(int error) { return error == EACCES || error == EPERM; }

std::string ThaiHead(const WriteRefusal& r) {
  std::string head = "ไม่สามารถเขียนไฟล์ " + r.file;
  if (r.realFile != r.file) head += " (ซึ่งชี้ไปยัง " + r.realFile + ")";
  return head + " ได้: ";
}

std::string EnglishHead(const WriteRefusal& r) {
  std::string head = "Cannot write " + r.file;
  if (r.realFile != r.file) head += " (a link to " + r.realFile + ")";
  return head + ": ";
}

std::string ThaiReason(const WriteRefusal::Reason& reason) {
  using What = WriteRefusal::What;
  // `thing` is only used by the read-only and the could-not-check sentences; a refusal gets a
  // sentence specific to its kind.
  std::string thing = reason.what == What::kFile     ? std::string("ไฟล์นี้")
                      : reason.what == What::kFolder ? "โฟลเดอร์ " + reason.path
                                                     : "ไฟล์ " + reason.path + " ที่อยู่ข้างไฟล์นี้";
  if (reason.error == EROFS) return thing + " อยู่ในระบบไฟล์ที่อ่านได้อย่างเดียว";
  // Any error other than EACCES, EPERM or EROFS (ELOOP or EIO, for example) is reported with its
  // strerror text as a check that failed.
  if (!Refused(reason.error)) return "ตรวจสิทธิ์เขียน" + thing + "ไม่ได้ (" + std::strerror(reason.error) + ")";
  switch (reason.what) {
    case What::kFile:
      return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์นี้";
    case What::kFolder:
      return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนโฟลเดอร์ " + reason.path +
             " ซึ่งเป็นที่ที่โปรแกรมต้องสร้างไฟล์ journal ของฐานข้อมูลไว้ข้างไฟล์นี้";
    case What::kBeside:
      break;
  }
  if (reason.ofARunGoingOn)
    return "การทำงานอีกรายการหนึ่งของโปรแกรมกำลังเขียนไฟล์นี้อยู่ในขณะนี้ (ไฟล์ " + reason.path +
           " ที่อยู่ข้างไฟล์นี้ ซึ่งผู้ใช้นี้ไม่มีสิทธิ์เขียน เป็นของการทำงานนั้น) ให้ลองใหม่เมื่อการทำงานนั้นเสร็จแล้ว";
  return "ผู้ใช้นี้ไม่มีสิทธิ์เขียนไฟล์ " + reason.path +
         " ที่อยู่ข้างไฟล์นี้ (อาจค้างจากการทำงานของผู้ใช้อื่น) ให้ผู้ใช้ที่เป็นเจ้าของไฟล์นั้นเปิดโปรแกรมทำงานกับไฟล์นี้"
         "หนึ่งครั้ง หรือให้ผู้ดูแลระบบเปลี่ยนเจ้าของไฟล์นั้นเป็นผู้ใช้นี้";
}

std::string EnglishReason(const WriteRefusal::Reason& reason) {
  using What = WriteRefusal::What;
  std::string thing = reason.what == What::kFile     ? std::string("the file")
                      : reason.what == What::kFolder ? "its folder " + reason.path
                                                     : reason.path + " beside it";
  if (reason.error == EROFS) return thing + " is on a read-only file system.";
  if (!Refused(reason.error))
    return "the write access of " + thing + " could not be checked (" + std::strerror(reason.error) + ").";
  switch (reason.what) {
    case What::kFile:
      return "this user may not write the file.";
    case What::kFolder:
      return "this user may not write its folder " + reason.path +
             ", where the database engine makes the file's journal.";
    case What::kBeside:
      break;
  }
  if (reason.ofARunGoingOn)
    return "another run of the program is writing the file now (" + reason.path +
           " beside it, which this user may not write, is that run's): try again when it has finished.";
  return "this user may not write " + reason.path +
         " beside it (left, it may be, by a run of another user): have the user who owns it run the program on "
         "the file once, or have the administrator make this user its owner.";
}

// Repeats the same head on every line and joins the lines with "\n", so two reasons give two full
// sentences. No reasons give "", which CheckWriteAccess never returns.
template <class ReasonText>
std::string Sentences(const WriteRefusal& r, const std::string& head, ReasonText text) {
  std::string out;
  for (const auto& reason : r.reasons) out += (out.empty() ? "" : "\n") + head + text(reason);
  return out;
}

}  // namespace

std::string WriteRefusal::Thai() const { return Sentences(*this, ThaiHead(*this), ThaiReason); }

std::string WriteRefusal::English() const { return Sentences(*this, EnglishHead(*this), EnglishReason); }

std::optional<WriteRefusal> CheckWriteAccess(const std::string& path) {
  std::error_code ec;
  // canonical fails for a path that does not exist, and nothing is returned so that opening the
  // file reports it.
  const auto real = std::filesystem::canonical(path, ec);
  if (ec) return std::nullopt;
  WriteRefusal refusal;
  refusal.file = path;
  refusal.realFile = real.string();
  auto note = [&](WriteRefusal::What what, const std::string& p, int error) {
    if (error) refusal.reasons.push_back({what, p, error});
  };
  note(WriteRefusal::What::kFile, refusal.realFile, AccessError(refusal.realFile, W_OK));
  const std::string folder = real.parent_path().string();
  // Creating the journal files needs both write and search permission on the folder.
  note(WriteRefusal::What::kFolder, folder, AccessError(folder, W_OK | X_OK));
  bool besideRefused = false;
  for (const char* suffix : kEngineSuffixes) {
    const std::string beside = refusal.realFile + suffix;
    // Absent files are skipped because the engine would create them under the folder permission
    // already checked.
    if (!Exists(beside)) continue;
    const int error = AccessError(beside, W_OK);
    // ENOENT covers a file removed since the Exists check, or a dangling link.
    if (error == ENOENT || error == 0) continue;
    note(WriteRefusal::What::kBeside, beside, error);
    besideRefused = true;
  }
  if (refusal.reasons.empty()) return std::nullopt;
  // The marker is looked up only when a file beside the database was refused, since only those
  // reasons can be flagged.
  if (besideRefused && detail::WalMarker::Held(refusal.realFile))
    for (auto& reason : refusal.reasons)
      if (reason.what == WriteRefusal::What::kBeside) reason.ofARunGoingOn = true;
  return refusal;
}

}  // namespace ado
