// The hold of one run on a price-list file: a tool of corrisel-prep or a
// click of the window. A lock of the open file description (an OFD lock) on
// one byte of the file, taken on a descriptor kept open for the run; the
// system drops it with the process, however the process ends.
//
// A lock of the whole file (flock) would not do on a network drive: NFS and
// SMB clients carry it to the server as a lock of every byte of the file,
// which the engine's own locks on the file then meet (the engine waits and
// fails as if another program wrote the file; a Windows server even refuses
// the engine's reads). The byte held here is in the page that SQLite keeps
// for its own locks at 1 GiB and never fills with data, beyond the 512
// bytes it locks there: no lock or read of the engine's meets it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ado/error.h"
#include "frame/frame.h"

namespace corrisel {

namespace {

constexpr off_t kHeldByte = 0x40000000 + 512;

}  // namespace

PriceListHold::~PriceListHold() { Release(); }

bool PriceListHold::Take(const std::string& path) {
  Release();
  // A lock that keeps out every other run needs a descriptor that may write.
  // A user who may not write the file (whose run is refused before its first
  // write) takes a shared one, which keeps out the runs that may.
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) throw ado::Error("cannot open the price list " + path + ": " + std::strerror(errno));
  struct flock byte = {};
  byte.l_type = writable ? F_WRLCK : F_RDLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = kHeldByte;
  byte.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &byte);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EAGAIN || error == EACCES) return false;
    throw ado::Error("cannot hold the price list " + path + ": " + std::strerror(error));
  }
  fd_ = fd;
  return true;
}

void PriceListHold::Release() {
  if (fd_ < 0) return;
  // Closing the descriptor ends the hold (and, as with any descriptor of the
  // file, the process's fcntl locks on it: hence no open connection now).
  ::close(fd_);
  fd_ = -1;
}

std::string PriceListInUseMessage(const std::string& path) {
  return "The price list " + path +
         " is in use by a preparation tool or a transfer; nothing was changed. Try again when it has finished.";
}

std::string PriceListInUseBoxText(const std::string& brandName) {
  return "ข้อมูล  PriceList_" + brandName +
         ".mdb  กำลังถูกใช้งานโดยโปรแกรมเตรียมข้อมูลหรือการย้ายข้อมูลอื่น  ยังไม่ได้บันทึกข้อมูลใด ๆ  "
         "ให้ลองใหม่เมื่อโปรแกรมนั้นทำงานเสร็จแล้ว";
}

}  // namespace corrisel
