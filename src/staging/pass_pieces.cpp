// Pieces every pass uses: the list of numbered tables, the reading of a row
// by column name and the texts of the progress line; and the steps that the
// two transfer passes share.
#include <cmath>
#include <exception>

#include "ado/sql_literal.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel::staging {

// Model_1 to Model_12 in slot order. FetchRowModels and the price check's row reader both index
// this array.
const char* const kModelColumns[12] = {"Model_1", "Model_2", "Model_3",  "Model_4",
                                       "Model_5", "Model_6", "Model_7",  "Model_8",
                                       "Model_9", "Model_10", "Model_11", "Model_12"};

// Fills arrTableNumbers from PriceList_Count in ascending order. When that table is empty it
// returns false and leaves both the array and lngTableNumberCount as they were, so every caller
// must stop on false.
bool ReadTableNumbers(frmBrisvale& f) {
  f.strSQL = "Select Count From PriceList_Count Order By Count";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  if (f.rsList->Eof()) {
    f.rsList->Close();
    return false;
  }
  f.arrTableNumbers.clear();
  f.arrTableNumbers.reserve(static_cast<std::size_t>(f.rsList->RecordCount()));
  while (!f.rsList->Eof()) {
    f.arrTableNumbers.push_back(TableNumberOf(f.rsList->Fields("Count").value(), "PriceList_Count"));
    f.rsList->MoveNext();
  }
  // The loops over tables run to this count, not to the array's size.
  f.lngTableNumberCount = static_cast<std::int32_t>(f.arrTableNumbers.size());
  f.rsList->Close();
  return true;
}

// Gives the floor of j * 100 / total; for example j = 2 and total = 3 gives 66. A total of zero or
// less gives 100 instead of dividing by zero. The 64-bit product avoids overflowing j * 100.
std::int32_t ProgressPercent(std::int32_t j, std::int32_t total) {
  if (total <= 0) return 100;
  const double share = static_cast<double>(std::int64_t{j} * 100) / static_cast<double>(total);
  return static_cast<std::int32_t>(std::floor(share));
}

// Kind "1" with part "AB12" shows as "1-AB12"; a blank or all-space kind shows the part number
// alone.
std::string DisplayPartNo(const std::string& kind, const std::string& partNo) {
  if (Trim(kind).empty()) return partNo;
  return kind + "-" + partNo;
}

std::string DisplayName(const std::string& eName, const std::string& tName,
                        const std::string& modelText) {
  // Prefers the Thai name and falls back to the English name when the Thai one is blank. Three
  // blanks separate the name from the model text.
  const std::string& name = Trim(tName).empty() ? eName : tName;
  return name + "   " + modelText;
}

std::string RowModelText(const UpdateRow& row) {
  return MakeModelText(row.Model_1, row.Model_2, row.Model_3, row.Model_4, row.Model_5, row.Model_6,
                       row.Model_7, row.Model_8, row.Model_9, row.Model_10, row.Model_11, row.Model_12);
}

void FetchRowModels(frmBrisvale& f, UpdateRow& row) {
  std::string* models[12] = {&row.Model_1, &row.Model_2, &row.Model_3, &row.Model_4,
                             &row.Model_5, &row.Model_6, &row.Model_7, &row.Model_8,
                             &row.Model_9, &row.Model_10, &row.Model_11, &row.Model_12};
  for (int m = 0; m < 12; ++m) *models[m] = FieldText(f, kModelColumns[m]);
}

// Any std::exception from the work goes to RethrowWithContext with the prefix "table, part number
// X: ", so the error says where it happened. Exceptions not derived from std::exception pass
// through untouched.
void ForPriceListRow(const std::string& table, const std::string& kind, const std::string& partNo,
                     const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception&) {
    ado::RethrowWithContext(table + ", part number " + DisplayPartNo(kind, partNo) + ": ");
  }
}

// Wraps what ado::Quote returns in single quotes, giving a complete SQL text literal.
std::string Quoted(const std::string& text) { return "'" + ado::Quote(text) + "'"; }

// Always reads from f.rsList, so that recordset must already be on the wanted row. The text comes
// back trimmed.
std::string FieldText(frmBrisvale& f, const char* name) { return Trim(TextField(*f.rsList, name)); }

ado::Currency FieldCurrency(frmBrisvale& f, const char* name) { return AmountField(*f.rsList, name); }

// Returns today's Thai date as a number, which the caller stores in each row's ThaiDateNumber.
std::int32_t BeginTransferPass(frmBrisvale& f) {
  f.txtQTY.Text = "กำลังย้ายข้อมูล  " + f.strBrandName;
  DoEvents(f);
  return DateTextToNumber(ThaiDateText(Today()));
}

// Deletes only this brand's staged rows on the Parvex connection. TransferChunkTables calls it
// again before each numbered table.
void ClearStagedRows(frmBrisvale& f) {
  f.strSQL = "Delete From PriceList Where BrandID = " + ado::SqlNumber(std::int64_t{f.lngBrandID});
  f.cnADO2->Execute(f.strSQL);
}

void FetchRowNamesAndPrices(frmBrisvale& f, UpdateRow& row) {
  row.EName = FieldText(f, "EName");
  row.TName = FieldText(f, "TName");
  FetchRowModels(f, row);
  row.Description = FieldText(f, "Description");
  row.Import = FieldText(f, "Import");
  row.Price = FieldCurrency(f, "Price");
  row.DisPrice = FieldText(f, "DisPrice");
  row.Sale = FieldCurrency(f, "Sale");
  row.DisSale = FieldText(f, "DisSale");
}

void TakePriceForMissingSale(UpdateRow& row) {
  // A zero sale price takes the list price: Price 120 with Sale 0 becomes Sale 120. A nonzero sale
  // is kept.
  if (row.Sale == ado::Currency{}) row.Sale = row.Price;
}

void ShowTransferProgress(frmBrisvale& f, const UpdateRow& row, const std::string& tableName,
                          std::int32_t j, std::int32_t total) {
  // The bracketed number counts the rows still to come, total - j, followed by the percent from
  // ProgressPercent.
  f.txtQTY.Text = "กำลังเปลี่ยนราคา  " + f.strBrandName + "_" + tableName + "  (" + std::to_string(total - j) +
                  ")  " + std::to_string(ProgressPercent(j, total)) + " %";
  f.txtPartNO.Text =
      DisplayPartNo(row.Kind, row.PartNO) + " - " + DisplayName(row.EName, row.TName, RowModelText(row));
  DoEvents(f);
}

void UpdateEntry(frmBrisvale& f, UpdateRow& entry,
                 std::int16_t (*routine)(frmBrisvale&, UpdateRow&)) {
  // The routine runs inside RunEntryTransaction, and its int16 result is dropped.
  RunEntryTransaction(f, [&] { routine(f, entry); });
}

void EndTransferPass(frmBrisvale& f) {
  // Commits the pending batches before the 100 % text is shown.
  CommitBatches(f);
  f.txtQTY.Text = "กำลังเพิ่มข้อมูลใหม่  " + f.strBrandName + "  100 %";
}

}  // namespace corrisel::staging
