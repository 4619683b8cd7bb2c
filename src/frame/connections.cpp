// The two connections: the brand price list (cnADO1) and Parvex (cnADO2).
#include <exception>
#include <memory>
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
  } catch (const ado::Refusal&) {
    // A refusal is of the file, whatever the password: said at once.
    throw;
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
    LossReport report = LossReport::OfCurrentError();
    report.UndoIgnoringAllButLoss([&] { cn.RollbackTrans(); });
    report.Rethrow();
  }
}

LossReport LossReport::OfCurrentError() {
  LossReport report;
  try {
    throw;
  } catch (const ado::EntriesNotSaved& e) {
    report.text_ = e.what();
    report.lost_ = true;
  } catch (const std::exception& e) {
    report.text_ = ado::BothLanguages(e);
  } catch (...) {
    report.text_ = "an unknown error";
  }
  return report;
}

void LossReport::UndoIgnoringAllButLoss(const std::function<void()>& step) {
  try {
    step();
  } catch (const ado::EntriesNotSaved& e) {
    if (lost_) return;
    text_ += (text_.empty() ? "" : "\n") + std::string(e.what());
    stepCodes_ = e.codes();
    lost_ = lostByStep_ = true;
  } catch (...) {
  }
}

void LossReport::Rethrow() const {
  if (lostByStep_) throw ado::EntriesNotSaved(text_, stepCodes_);
  throw;
}

void ReopenParvexConnection(frmBrisvale& f) {
  // The file stays the program's until the new connection is open: its
  // journal mode is put back when the click ends, not at each reopening.
  std::shared_ptr<const void> held;
  if (f.cnADO2->State() == 1) {
    held = f.cnADO2->HoldFile();
    f.cnADO2->Close();
    f.cnADO2.reset();
  }
  OpenParvexConnection(f);
}

}  // namespace corrisel
