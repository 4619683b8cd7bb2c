// The click of cmdUpDate: checks, connections, label and brand, the passes,
// and the one error handler that ends every failed transfer.
#include <exception>
#include <filesystem>
#include <iostream>

#include "frame/frame.h"
#include "frame/groups/groups.h"
#include "helpers/helpers.h"
#include "staging/staging.h"
#include "transfer/transfer.h"

namespace corrisel {

namespace {

bool NormalFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

void Stop(frmBrisvale& f) {
  SetMousePointer(f, 1);
  f.cmdUpDate.Enabled = true;
  EnableTransferInputs(f, true);
}

template <class Action>
void IgnoringErrors(Action&& action) {
  try {
    action();
  } catch (...) {
  }
}

void CloseIfOpen(ado::AutoNew<ado::Recordset>& rs) {
  if (rs.peek() && rs->State() == 1) rs->Close();
}

void CloseIfOpen(ado::AutoNew<ado::Connection>& cn) {
  if (cn.peek() && cn->State() == 1) cn->Close();
}

// What went wrong, for the error box's details and standard error: the
// error's own text (which names the table and part number where a row failed)
// and the statement last built.
std::string TransferErrorDetails(const frmBrisvale& f, const std::string& error) {
  std::string details = error;
  if (!f.strSQL.empty()) details += "\n\nStatement: " + f.strSQL;
  return details;
}

// Ends a transfer after any run-time error: undo the open transaction, close
// what the transfer held open, and tell the user once, the reason (with any
// loss of entries already committed that undoing and closing found) in the
// box's details and on standard error.
void HandleTransferError(frmBrisvale& f, LossReport report) {
  report.UndoIgnoringAllButLoss([&] { f.cnADO2->RollbackTrans(); });
  IgnoringErrors([&] { f.rsList->Close(); });
  IgnoringErrors([&] { f.rsFind->Close(); });
  // Also release what the failed step left open, so the next click starts clean.
  IgnoringErrors([&] { CloseIfOpen(f.rsCheck); });
  report.UndoIgnoringAllButLoss([&] { CloseIfOpen(f.cnADO1); });
  report.UndoIgnoringAllButLoss([&] { CloseIfOpen(f.cnADO2); });
  const std::string details = TransferErrorDetails(f, report.text());
  IgnoringErrors([&] { std::cerr << "Corrisel: the transfer failed: " << details << std::endl; });
  IgnoringErrors([&] { MsgBoxWithDetails(f, "ไม่สามรถบันทึกได้", 0, details); });
  Stop(f);
}

// Ends a click refused before it changed anything: the reasons in Thai in
// the box, with the English in its details and on standard error.
void Refuse(frmBrisvale& f, const WriteRefusals& refusals) {
  const std::string details = refusals.Details();
  IgnoringErrors([&] { std::cerr << "Corrisel: the transfer was refused: " << details << std::endl; });
  MsgBoxWithDetails(f, refusals.ThaiMessage(), 48, details);
  Stop(f);
}

// The steps of a click after the error handler is in place. Returns after
// any of the ends but the error handler's.
void RunClick(frmBrisvale& f, PriceListHold& hold) {
  SetMousePointer(f, 13);
  f.cmdUpDate.Enabled = false;
  EnableTransferInputs(f, false);

  const std::string priceListPath = Trim(f.txtPriceList.Text);
  if (priceListPath.empty()) {
    MsgBox(f, "ยังมิได้กำหนดที่อยู่ข้อมูล  PriceList_" + f.strBrandName + ".mdb", 48);
    return Stop(f);
  }
  if (!NormalFileExists(priceListPath)) {
    MsgBox(f, "ที่จัดเก็บข้อมูล  PriceList_" + f.strBrandName + ".mdb  หาไม่พบ", 48);
    return Stop(f);
  }
  if (f.optAccess.Value) {
    const std::string parvexPath = Trim(f.txtDataParvex.Text);
    if (parvexPath.empty()) {
      MsgBox(f, "ยังมิได้กำหนดที่อยู่ข้อมูล", 48);
      return Stop(f);
    }
    if (!NormalFileExists(parvexPath)) {
      if (Right(parvexPath, 5) == "accdb")
        MsgBox(f, "ที่จัดเก็บข้อมูล  Parvex.accdb  หาไม่พบ", 48);
      else
        MsgBox(f, "ที่จัดเก็บข้อมูล  Parvex.mdb  หาไม่พบ", 48);
      return Stop(f);
    }
  } else {
    f.txtDataParvex.Text.clear();
  }
  if (!hold.Take(priceListPath)) {
    MsgBoxWithDetails(f, PriceListInUseBoxText(f.strBrandName), 48, PriceListInUseMessage(priceListPath));
    return Stop(f);
  }

  // The transfer starts here: no earlier result may stand as its own.
  ClearDetailGridBody(f);
  f.txtQTY.Text = "กำลังย้าน  Price " + f.strBrandName + "  ชั่วคราว";
  DoEvents(f);

  // A file that the database layer will not open as it found it (the log of
  // a file that a restored backup replaced beside it) is refused as one this
  // user cannot write is, in Thai and English.
  try {
    OpenPriceListConnection(f);
    OpenParvexConnection(f);
  } catch (const ado::Refusal& refusal) {
    IgnoringErrors([&] { CloseIfOpen(f.cnADO1); });
    return Refuse(f, WriteRefusals::Of(refusal));
  }

  // The transfer writes both files (the price list gets an index): a file
  // this user cannot write is named now, before either is changed, rather
  // than met half-way by the engine.
  if (const WriteRefusals refusals = CheckWritable({&*f.cnADO1, &*f.cnADO2}); !refusals.empty()) {
    f.cnADO1->Close();
    f.cnADO2->Close();
    return Refuse(f, refusals);
  }

  if (CheckSchemaLabel(f) == 0) {
    f.cnADO1->Close();
    f.cnADO2->Close();
    MsgBox(f, "กำหนด Vertion ของฐานข้อมูลผิด  ให้ติดต่อผู้ติดตั้งระบบ  หรือ  ผู้จำหน่าย Tamberline", 32);
    return Stop(f);
  }

  GetBrandID(f);
  if (f.lngBrandID == 0) {
    f.cnADO1->Close();
    f.cnADO2->Close();
    MsgBox(f, "ไม่สามารถหา Files " + f.strBrandName + "ในฐานข้อมูล ไม่สามารถบันทึกได้", 32);
    return Stop(f);
  }

  RunTransfer(f);
  f.cnADO1->Close();
  f.cnADO2->Close();
  MsgBox(f, "เสร็จแล้วจ้า", 0);
  Stop(f);
}

}  // namespace

void cmdUpDate_Click(frmBrisvale& f) {
  // Released when the click ends, after the error handler closed the connections.
  PriceListHold hold;
  try {
    RunClick(f, hold);
  } catch (const std::exception&) {
    HandleTransferError(f, LossReport::OfCurrentError());
  }
}

void RunTransfer(frmBrisvale& f) {
  if (f.chkCreateTable.Value == 1) {
    if (f.optAccess.Value)
      CreatePriceListTable_Access(f);
    else
      CreatePriceListTable_SQL(f);
  } else {
    f.strSQL = "Delete From PriceList Where BrandID = " + ado::SqlNumber(std::int64_t{f.lngBrandID});
    f.cnADO2->Execute(f.strSQL);
    // A staging table made before the (BrandID, PartNO) index existed gets it now.
    AddStagingBrandPartIndex(f);
  }
  EnsureLookupIndexes(f);
  TransferChunkTables(f);
  CollectPriceDifferences(f);
  if (HasPriceListAll(f) == 1) {
    TransferPriceDifferences(f);
    ShowPriceDifferences(f);
  }
  if (f.chkLikelAt.Value == 1) ReorganizeAltGroups(f);
}

std::int16_t HasPriceListAll(frmBrisvale& f) {
  f.strSQL = "Select PartNO From PriceListAll";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const std::int16_t result = f.rsList->Eof() ? 0 : 1;
  f.rsList->Close();
  return result;
}

}  // namespace corrisel
