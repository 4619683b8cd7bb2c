// Lookups that only ask whether a row is there, the end of a lookup that
// failed, and writes that must be seen again: a row is written, then looked for, and written again while it is
// not there.
#include "frame/frame.h"

namespace corrisel {

void CloseFindQuietly(frmBrisvale& f) {
  try {
    f.rsFind->Close();
  } catch (...) {
  }
}

bool FindsRow(frmBrisvale& f, ado::AutoNew<ado::Recordset>& rs, ado::Connection& cn, const std::string& sql) {
  f.strSQL = sql;
  rs->Open(f.strSQL, cn);
  const bool found = !rs->Eof();
  rs->Close();
  return found;
}

bool WriteUntilReadBack(frmBrisvale& f, ado::Connection& cn, const std::string& write,
                        const std::string& readBack) {
  // A database that keeps losing the row would otherwise hold the transfer or
  // the tool forever: a few attempts at most, and the caller says what failed.
  for (int attempt = 0; attempt < kReadBackAttempts; ++attempt) {
    f.strSQL = write;
    cn.Execute(f.strSQL);
    if (FindsRow(f, f.rsCheck, cn, readBack)) return true;
  }
  return false;
}

}  // namespace corrisel
