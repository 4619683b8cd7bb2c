// Named id counters in table LastID. Each member traps its own errors and
// gives 0 when no number could be obtained.
#include "frame/frame.h"

namespace corrisel {

namespace {

void CloseFindQuietly(frmBrisvale& f) {
  try {
    f.rsFind->Close();
  } catch (...) {
  }
}

void OpenCounter(frmBrisvale& f, const std::string& name) {
  f.strSQL = "Select NameID, LastID From LastID Where NameID = '" + ado::Quote(name) + "'";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
}

}  // namespace

std::int32_t GetNextID(frmBrisvale& f, const std::string& name) {
  if (f.optAccess.Value) return GetNextID_Access(f, name);
  return GetNextID_SQL(f, name);
}

std::int32_t GetNextID_SQL(frmBrisvale& f, const std::string& name) {
  try {
    OpenCounter(f, name);
    std::int32_t value;
    if (f.rsFind->Eof()) {
      f.rsFind->Close();
      f.strSQL = "Insert Into LastID Values( '" + ado::Quote(name) + "', 1 )";
      f.cnADO2->Execute(f.strSQL);
      value = 1;
    } else {
      value = ado::Value(std::int64_t{f.rsFind->Fields("LastID").ToLong()} + 1).ToLong();
      f.rsFind->Close();
      f.strSQL = "Update LastID Set LastID = " + ado::SqlNumber(std::int64_t{value}) +
                 " Where NameID = '" + ado::Quote(name) + "'";
      f.cnADO2->Execute(f.strSQL);
    }
    return value;
  } catch (const std::exception&) {
    CloseFindQuietly(f);
    return 0;
  }
}

std::int32_t GetNextID_Access(frmBrisvale& f, const std::string& name) {
  try {
    OpenCounter(f, name);
    std::int32_t value;
    if (f.rsFind->Eof()) {
      f.rsFind->AddNew();
      f.rsFind->Fields("NameID") = ado::Value(name);
      f.rsFind->Fields("LastID") = ado::Value(1);
      f.rsFind->Update();
      f.rsFind->Close();
      value = 1;
    } else {
      value = ado::Value(std::int64_t{f.rsFind->Fields("LastID").ToLong()} + 1).ToLong();
      f.rsFind->Fields("LastID") = ado::Value(std::int64_t{value});
      f.rsFind->Update();
      f.rsFind->Close();
    }
    return value;
  } catch (const std::exception&) {
    CloseFindQuietly(f);
    return 0;
  }
}

}  // namespace corrisel
