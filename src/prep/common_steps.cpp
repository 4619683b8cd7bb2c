// Steps that nearly every preparation tool repeats: the table-number lists,
// the Null clean-up, the insert that must read back, the progress line.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {

namespace {

// With PartNew the list holds 34 columns (2 + 2 + 10 + 2 + 12 + 6); without it, 32. These match
// the selects of the staging and split steps.
std::vector<std::string> MakePriceColumns(bool withPartNew) {
  std::vector<std::string> c = {"Kind", "PartNO"};
  if (withPartNew) {
    c.push_back("PartNew");
    c.push_back("FPartNew");
  }
  for (int i = 1; i <= 5; ++i) {
    c.push_back("AKind_" + std::to_string(i));
    c.push_back("AltNO_" + std::to_string(i));
  }
  c.push_back("EName");
  c.push_back("TName");
  for (int i = 1; i <= 12; ++i) c.push_back("Model_" + std::to_string(i));
  for (const char* n : {"Description", "Import", "Price", "DisPrice", "Sale", "DisSale"}) c.push_back(n);
  return c;
}

// In NullCleanup only these two columns get 0 instead of ''.
bool IsAmountColumn(const std::string& column) { return column == "Price" || column == "Sale"; }

std::string Quoted(const std::string& s) { return "'" + ado::Quote(s) + "'"; }

// A State of 1 is ADO's open state. Errors are swallowed because this runs from a destructor while
// an exception is already unwinding.
void CloseQuietly(ado::AutoNew<ado::Recordset>& rs) {
  try {
    if (rs.peek() && rs->State() == 1) rs->Close();
  } catch (...) {
  }
}

}  // namespace

const std::vector<std::string>& PriceColumns() {
  // Built once, on the first call, and shared after that.
  static const std::vector<std::string> columns = MakePriceColumns(true);
  return columns;
}

const std::vector<std::string>& RawPriceColumns() {
  static const std::vector<std::string> columns = MakePriceColumns(false);
  return columns;
}

bool ReadTableNumbers(frmBrisvale& f, const std::string& countTable, std::vector<std::int16_t>& list,
                      std::int32_t& count) {
  // Rows are ordered by Count. When none are found, false is returned and both list and count keep
  // their old values.
  f.strSQL = "Select Count From " + countTable + " Order By Count";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  if (f.rsList->Eof()) {
    f.rsList->Close();
    return false;
  }
  count = static_cast<std::int32_t>(f.rsList->RecordCount());
  // One slot more than the count; the extra slot stays 0.
  list.assign(static_cast<std::size_t>(count) + 1, 0);
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    list[i] = TableNumberOf(f.rsList->Fields("Count").value(), countTable);
    f.rsList->MoveNext();
  }
  f.rsList->Close();
  return true;
}

void NullCleanup(frmBrisvale& f, const std::string& table, const std::vector<std::string>& columns) {
  for (const std::string& column : columns) {
    StopIfRequested();
    const std::string empty = IsAmountColumn(column) ? "0" : "''";
    f.strSQL = "Update " + table + " Set " + column + " = " + empty + " Where " + column + " Is Null";
    f.cnADO1->Execute(f.strSQL);
  }
}

void ThrowNotConfirmed(const std::string& table, const std::string& partNo) {
  throw ado::Error(table + ": the row of part number " + partNo + " was not read back after " +
                   std::to_string(kConfirmAttempts) + " attempts");
}

void ConfirmedInsert(frmBrisvale& f, const std::string& insertSql, const std::string& table,
                     const std::string& kind, const std::string& partNo) {
  const std::string k = Trim(kind);
  const std::string p = Trim(partNo);
  // A blank kind reads back by part number alone, and the trimmed values are used both here and in
  // the error message.
  std::string readBack = "Select PartNO From " + table + " ";
  if (!k.empty())
    readBack += "Where Kind = " + Quoted(k) + " And PartNO = " + Quoted(p);
  else
    readBack += "Where PartNO = " + Quoted(p);
  if (WriteUntilReadBack(f, *f.cnADO1, insertSql, readBack)) return;
  ThrowNotConfirmed(table, KindAndPartNo(k, p));
}

std::vector<std::int16_t> ListedNumbers(frmBrisvale& f, const std::string& countTable) {
  std::vector<std::int16_t> numbers;
  // Unordered, read through rsCheck so rsList is left alone, and an empty table gives an empty
  // vector rather than false.
  f.strSQL = "Select Count From " + countTable;
  f.rsCheck->Open(f.strSQL, *f.cnADO1);
  for (; !f.rsCheck->Eof(); f.rsCheck->MoveNext())
    numbers.push_back(TableNumberOf(f.rsCheck->Fields("Count").value(), countTable));
  f.rsCheck->Close();
  return numbers;
}

CheckedWriteResult CheckedWrite(frmBrisvale& f, const std::string& checkSql, const std::string& writeSql) {
  // The check runs up to kConfirmAttempts + 1 times and the write up to kConfirmAttempts times.
  // With 3 attempts the sequence is check, write, check, write, check, write, check. A row found
  // before any write gives kFound; one found after a write gives kWritten.
  for (int attempt = 0; attempt <= kConfirmAttempts; ++attempt) {
    if (FindsRow(f, f.rsCheck, *f.cnADO1, checkSql)) return attempt > 0 ? CheckedWriteResult::kWritten : CheckedWriteResult::kFound;
    if (attempt == kConfirmAttempts) break;
    f.strSQL = writeSql;
    f.cnADO1->Execute(f.strSQL);
  }
  return CheckedWriteResult::kNotFound;
}

// Returns false when the row was already present and true when this call wrote it; otherwise it
// throws.
bool CheckedInsert(frmBrisvale& f, const std::string& checkSql, const std::string& insertSql,
                   const std::string& table, const std::string& partNo) {
  switch (CheckedWrite(f, checkSql, insertSql)) {
    case CheckedWriteResult::kFound:
      return false;
    case CheckedWriteResult::kWritten:
      return true;
    case CheckedWriteResult::kNotFound:
      break;
  }
  ThrowNotConfirmed(table, partNo);
}

void EnsureIndex(frmBrisvale& f, const std::string& table, const std::string& columns) {
  std::string suffix;
  // Spaces are dropped and commas become underscores, so "Kind, PartNO" on PriceList gives the
  // index PriceList_Kind_PartNO.
  for (char c : columns)
    if (c != ' ') suffix += c == ',' ? '_' : c;
  f.strSQL = "Create Index " + table + "_" + suffix + " On " + table + " (" + columns + ")";
  (void)RunsWithoutStatementError([&] { f.cnADO1->Execute(f.strSQL); });
}

// DatabaseFailure's handler comes first, so it is rethrown before the ado::Error handler can take
// it. Any other ado::Error, such as a Create Index on an index that already exists, yields false.
bool RunsWithoutStatementError(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const ado::DatabaseFailure&) {
    // The database failed (a full disk, an I/O error, a lock that was not
    // given up): its own error says why the run stops.
    throw;
  } catch (const ado::Error&) {
    return false;
  }
}

namespace {
// Set from a signal handler: lock-free, so the store is safe there. 0: no
// request; -1: a request without a signal; else the signal that asked.
std::atomic<int> stopRequest{0};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace

// A signal of 0 or below is stored as -1, so a request never reads as 0.
void RequestToolStop(int signal) noexcept { stopRequest.store(signal > 0 ? signal : -1); }
void ClearToolStop() noexcept { stopRequest.store(0); }
bool ToolStopRequested() noexcept { return stopRequest.load() != 0; }
// A request without a signal, stored as -1, reports 0.
int ToolStopSignal() noexcept { return std::max(stopRequest.load(), 0); }

// Called at each NullCleanup column and each progress line, so a stop lands between statements.
void StopIfRequested() {
  if (ToolStopRequested()) throw ToolInterrupted();
}

void ProgressLine(frmBrisvale& f, const std::string& head, std::int32_t total, std::int32_t& done,
                  const std::string& item) {
  // Adds "  (" so the count of remaining items appears in parentheses.
  ProgressLineFrom(f, head + "  (", total, done, item);
}

void ProgressLineFrom(frmBrisvale& f, const std::string& stepText, std::int32_t total, std::int32_t& done,
                      const std::string& item) {
  StopIfRequested();
  ++done;
  // Rounds down: with total 3 and done now 2, the line reads head + "  (1)  66 %".
  const double percent = std::floor(static_cast<double>(done) * 100.0 / static_cast<double>(total));
  f.txtQTY.Text = stepText + std::to_string(total - done) + ")  " +
                  std::to_string(static_cast<long long>(percent)) + " %";
  f.txtPartNO.Text = item;
  DoEvents(f);
}

// Gives "K-P", or P alone for a blank kind.
std::string KindAndPartNo(const std::string& kind, const std::string& partNo) {
  if (Trim(kind).empty()) return partNo;
  return kind + "-" + partNo;
}

// 30 quoted texts, then Price, DisPrice, Sale and DisSale, 34 values in PriceColumns order.
std::string PriceRowValues(const PriceRow& r) {
  std::string v;
  for (const std::string* s :
       {&r.Kind, &r.PartNO, &r.PartNew, &r.FPartNew, &r.AKind_1, &r.AltNO_1, &r.AKind_2, &r.AltNO_2,
        &r.AKind_3, &r.AltNO_3, &r.AKind_4, &r.AltNO_4, &r.AKind_5, &r.AltNO_5, &r.EName, &r.TName,
        &r.Model_1, &r.Model_2, &r.Model_3, &r.Model_4, &r.Model_5, &r.Model_6, &r.Model_7, &r.Model_8,
        &r.Model_9, &r.Model_10, &r.Model_11, &r.Model_12, &r.Description, &r.Import}) {
    if (!v.empty()) v += ", ";
    v += Quoted(*s);
  }
  v += ", " + ado::SqlNumber(r.Price) + ", " + Quoted(r.DisPrice) + ", " + ado::SqlNumber(r.Sale) + ", " +
       Quoted(r.DisSale);
  return v;
}

// Stores the count of exceptions in flight at construction.
ToolRecordsets::ToolRecordsets(frmBrisvale& f) : f_(f), exceptions_(std::uncaught_exceptions()) {}

ToolRecordsets::~ToolRecordsets() {
  // The three recordsets are closed only while a newer exception is unwinding; a normal exit
  // leaves them as the code left them.
  if (std::uncaught_exceptions() <= exceptions_) return;
  CloseQuietly(f_.rsList);
  CloseQuietly(f_.rsCheck);
  CloseQuietly(f_.rsFind);
}

}  // namespace corrisel
