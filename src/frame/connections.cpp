// The two connections: the brand price list (cnADO1) and Parvex (cnADO2).
#include <exception>
#include <string>

#include "frame/frame.h"
#include "helpers/helpers.h"

namespace corrisel {

namespace {
const char* const kPriceListPassword = "GOR514";
const char* const kParvexPassword1 = "KBT384615";
const char* const kParvexPassword2 = "ZEL907352";

void OpenParvexAccessWith(frmBrisvale& f, const char* password) {
  ado::Connection& cn = *f.cnADO2;
  cn.SetConnectionString(AccessDriverText(f) + ado::ConnectionStringValue(Trim(f.txtDataParvex.Text)) +
                         ";UID=admin;PWD=" + password);
  cn.CommandTimeout = 20;
  cn.CursorLocation = 2;
  cn.Open();
}

// Called while the error that ended an entry is handled, after its rollback
// said that the entries before it were lost too: raises that error with the
// loss added, unless it says so already.
[[noreturn]] void RaiseWithLoss(const std::string& lost) {
  try {
    throw;
  } catch (const std::exception& e) {
    const std::string cause = e.what();
    if (cause.find(lost) != std::string::npos) throw;
    throw ado::EntriesNotSaved(WithLoss(cause, lost));
  } catch (...) {
    throw ado::EntriesNotSaved(lost);
  }
}

}  // namespace

std::string AccessDriverText(frmBrisvale& f) {
  const std::string path = Trim(f.txtDataParvex.Text);
  if (Right(path, 5) == "accdb") return "driver={Microsoft Access Driver (*.mdb, *.accdb)};dbq=";
  return "driver={Microsoft Access Driver (*.mdb)};dbq=";
}

void OpenPriceListConnection(frmBrisvale& f) {
  ado::Connection& cn = *f.cnADO1;
  cn.SetConnectionString(AccessDriverText(f) + ado::ConnectionStringValue(Trim(f.txtPriceList.Text)) +
                         ";UID=admin;PWD=" + kPriceListPassword);
  cn.CommandTimeout = 20;
  cn.CursorLocation = 2;
  cn.Open();
}

void OpenParvexConnection(frmBrisvale& f) {
  if (f.optAccess.Value) {
    OpenParvexConnection_Access(f);
    return;
  }
  ado::Connection& cn = *f.cnADO2;
  // The fields go in as typed; one holding ";" (a password, say) is braced
  // so that it is not cut there.
  using ado::ConnectionStringValue;
  cn.SetConnectionString("driver={SQL Server};server=" + ConnectionStringValue(f.txtServer.Text) +
                         ";uid=" + ConnectionStringValue(f.txtuid.Text) + ";pwd=" +
                         ConnectionStringValue(f.txtpwd.Text) + ";database=" +
                         ConnectionStringValue(f.txtdbq.Text) + ";");
  cn.CommandTimeout = 100;
  cn.CursorLocation = 2;
  cn.Mode = 3;
  cn.Open();
}

void OpenParvexConnection_Access(frmBrisvale& f) {
  try {
    OpenParvexAccessWith(f, kParvexPassword1);
    return;
  } catch (const ado::Error&) {
    // Any failure of the first attempt: one more with the second password.
  }
  OpenParvexAccessWith(f, kParvexPassword2);
}

void RunEntryTransaction(frmBrisvale& f, const std::function<void()>& work) {
  ado::Connection& cn = *f.cnADO2;
  cn.BeginTrans();
  try {
    work();
    cn.CommitTrans();
  } catch (...) {
    // The error being raised says what went wrong; a failed rollback leaves
    // the transaction to the connection's close.
    if (const auto lost = LossOf([&] { cn.RollbackTrans(); })) RaiseWithLoss(*lost);
    throw;
  }
}

std::optional<std::string> LossOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ado::EntriesNotSaved& e) {
    return std::string(e.what());
  } catch (...) {
  }
  return std::nullopt;
}

std::string WithLoss(const std::string& error, const std::string& lost) {
  if (error.find(lost) != std::string::npos) return error;
  return error + "\n" + lost;
}

void ReopenParvexConnection(frmBrisvale& f) {
  if (f.cnADO2->State() == 1) {
    f.cnADO2->Close();
    f.cnADO2.reset();
  }
  OpenParvexConnection(f);
}

}  // namespace corrisel
