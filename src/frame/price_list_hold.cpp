// The hold of one run on a price-list file: a tool of corrisel-prep or a
// click of the window. flock() on a descriptor of the file, kept open for
// the run; the system drops it with the process, however the process ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ado/error.h"
#include "frame/frame.h"

namespace corrisel {

PriceListHold::~PriceListHold() { Release(); }

bool PriceListHold::Take(const std::string& path) {
  Release();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ado::Error("cannot open the price list " + path + ": " + std::strerror(errno));
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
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
