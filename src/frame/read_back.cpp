// Writes that must be seen again: a row is written, then looked for, and
// written again while it is not there.
#include "frame/frame.h"

namespace corrisel {

bool WriteUntilReadBack(frmBrisvale& f, ado::Connection& cn, const std::string& write,
                        const std::string& readBack) {
  // A database that keeps losing the row would otherwise hold the transfer or
  // the tool forever: a few attempts at most, and the caller says what failed.
  for (int attempt = 0; attempt < kReadBackAttempts; ++attempt) {
    f.strSQL = write;
    cn.Execute(f.strSQL);
    f.strSQL = readBack;
    f.rsCheck->Open(f.strSQL, cn);
    const bool seen = !f.rsCheck->Eof();
    f.rsCheck->Close();
    if (seen) return true;
  }
  return false;
}

}  // namespace corrisel
