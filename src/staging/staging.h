#pragma once
// The passes that carry the numbered price tables into the Parvex database
// and check the prices afterwards.
#include <cstdint>
#include <functional>
#include <string>

#include "ado/value.h"
#include "frame/form.h"
#include "frame/update_row.h"

namespace corrisel {

// First pass: every numbered price table, row by row, then the new parts.
void TransferChunkTables(frmBrisvale& f);

// Second pass over PriceListAll, with its own choice of update routine.
void TransferPriceDifferences(frmBrisvale& f);
std::int16_t UpdatePriceDifferenceRow(frmBrisvale& f, UpdateRow& row);

// Price check that rewrites PriceListAll.
void CollectPriceDifferences(frmBrisvale& f);
void CollectPriceDifferences_Default(frmBrisvale& f);
void CollectPriceDifferences_P66Bar(frmBrisvale& f);

// Final price check that lists what still differs in msgDetail.
void ShowPriceDifferences(frmBrisvale& f);
void ShowPriceDifferences_Default(frmBrisvale& f);
void ShowPriceDifferences_P66Bar(frmBrisvale& f);

// ---- Pieces shared by the passes ----
namespace staging {

// Reads PriceList_Count into arrTableNumbers and lngTableNumberCount, in
// ascending order. False (and the list untouched) when it has no row. A
// Count that is no table number is an error naming it (TableNumberOf).
bool ReadTableNumbers(frmBrisvale& f);

// The whole part of j * 100 / total; 100 when there is nothing to count.
std::int32_t ProgressPercent(std::int32_t j, std::int32_t total);
// Kind, "-" and part number, or the part number alone when the kind is blank.
std::string DisplayPartNo(const std::string& kind, const std::string& partNo);
// The Thai name (the English one when it is blank), three blanks, the model text.
std::string DisplayName(const std::string& eName, const std::string& tName,
                        const std::string& modelText);
std::string RowModelText(const UpdateRow& row);

// The text between single quotes, its own quotes doubled, to splice into SQL.
std::string Quoted(const std::string& text);

// Reads the current row of rsList (a numbered table or PriceListAll) by
// column name: texts trimmed, prices as currency. A Null, or a price that is
// no number, raises BadFieldValue (frame.h); the row loops read each row
// through ReadRowOf, so that the error names the table and the row.
std::string FieldText(frmBrisvale& f, const char* name);
ado::Currency FieldCurrency(frmBrisvale& f, const char* name);
// Model_1 to Model_12 of the current row of rsList into the row.
void FetchRowModels(frmBrisvale& f, UpdateRow& row);
extern const char* const kModelColumns[12];

// Runs `work` for one row of a price-list table. An error it raises comes
// out naming the table and the row's part number (with its kind) before the
// error's own text, so the user can find the row that ended the transfer.
void ForPriceListRow(const std::string& table, const std::string& kind, const std::string& partNo,
                     const std::function<void()>& work);

// ---- The two transfer passes ----

// The start of a transfer pass: its status line, pending events, and today's
// date number that every row of the pass carries.
std::int32_t BeginTransferPass(frmBrisvale& f);
// Deletes the brand's rows from the staging table PriceList.
void ClearStagedRows(frmBrisvale& f);
// EName to DisSale of the current row of rsList, in the order of the columns.
void FetchRowNamesAndPrices(frmBrisvale& f, UpdateRow& row);
// A row with no sale price is sent with its price as sale price.
void TakePriceForMissingSale(UpdateRow& row);
// Row progress of a transfer pass over table `tableName` (a number or "All"),
// then pending events.
void ShowTransferProgress(frmBrisvale& f, const UpdateRow& row, const std::string& tableName,
                          std::int32_t j, std::int32_t total);
// After the insertion of the queued rows.
void EndTransferPass(frmBrisvale& f);
// Runs one entry's update (a row, or one alternate entry of a row) in one
// transaction on cnADO2, committed after its last statement. An error leaves
// the transaction to the click's error handler, which rolls that entry back;
// the entries before it stay committed.
void UpdateEntry(frmBrisvale& f, UpdateRow& entry,
                 std::int16_t (*routine)(frmBrisvale&, UpdateRow&));

// Moves the filled alternate numbers to the front, keeping their order. A
// slot without a number takes the pair of the first filled slot behind it;
// with none behind, it keeps what it had (a kind without a number included).
void PackAlternates(UpdateRow& row);
// An alternate is sent on its own when it has a number other than the row's
// and is not of the row's own kind.
bool IsUsableAlternate(const UpdateRow& row, const std::string& kind, const std::string& number);

// ---- The two price checks ----

// One row of a numbered table with all 34 price columns, as the price checks read it.
struct PriceCheckRow {
  std::string Kind, PartNO, PartNew, FPartNew;
  std::string AKind[5], AltNO[5];
  std::string EName, TName;
  std::string Model[12];
  std::string Description, Import;
  ado::Currency Price;
  std::string DisPrice;
  ado::Currency Sale;
  std::string DisSale;
  std::string ModelText;  // worked out from the models
};

// The statement that opens a numbered table with the 34 columns.
std::string PriceCheckSelect(std::int16_t tableNumber);
// Reads the current row of rsList, prices before the display prices ...
PriceCheckRow ReadPriceCheckRow(frmBrisvale& f);
// ... or the display prices first.
PriceCheckRow ReadPriceCheckRow_DisplayFirst(frmBrisvale& f);

// The part a price-list row was compared with.
struct PartPrices {
  bool Found = false;
  ado::Currency Price;
  ado::Currency Sale;
};

// Looks the row's part up in Pta<BrandID> (by label) or Pta_<code>.
PartPrices LookUpPartPrices_Default(frmBrisvale& f, const PriceCheckRow& row);
PartPrices LookUpPartPrices_P66Bar(frmBrisvale& f, const std::string& code, const PriceCheckRow& row);
// Pad2 or Pad3 of the brand number, by the label.
std::string P66BarTableCode(frmBrisvale& f);

// A row with a price or a sale price; the checks pass over the others.
bool IsPriced(const PriceCheckRow& row);

enum class PriceDifference { None, New, Price, Sale };
// What the check makes of a priced row and its part.
PriceDifference JudgePrices(const PriceCheckRow& row, const PartPrices& part);

// The start and end texts of a price check, each with pending events.
void BeginPriceCheck(frmBrisvale& f);
void EndPriceCheck(frmBrisvale& f);

// Progress of a price check; `gap` is the blanks before the rows left.
void ShowPriceCheckProgress(frmBrisvale& f, const PriceCheckRow& row, std::int16_t tableNumber,
                            const std::string& gap, std::int32_t j, std::int32_t total);

// Whether a price check opens cnADO2 afresh before each numbered table.
enum class ParvexPerTable { AsLeft, Reopened };
using PriceCheckRowReader = PriceCheckRow (*)(frmBrisvale&);
using PricedRowCheck = std::function<void(const PriceCheckRow&)>;

// The row loop of the price checks: the table list, then each numbered table
// in turn, each of its rows read with `read` and shown as progress, and each
// priced row handed to `check`. Nothing happens without a table list.
void CheckNumberedTables(frmBrisvale& f, ParvexPerTable connection, const std::string& gap,
                         PriceCheckRowReader read, const PricedRowCheck& check);

// Writes the row into PriceListAll when it differs from its part, and reads
// it back (at most three times).
void RecordWhenDifferent(frmBrisvale& f, const PriceCheckRow& row, const PartPrices& part);
void RecordPriceDifference(frmBrisvale& f, const PriceCheckRow& row);
// Lists the row in grid row r of msgDetail when it differs from its part,
// then moves r on.
void ListWhenDifferent(frmBrisvale& f, std::int32_t& r, const PriceCheckRow& row, const PartPrices& part);
// Writes grid row r of msgDetail, adding a row first when the grid is full.
void ListPriceDifference(frmBrisvale& f, std::int32_t r, const PriceCheckRow& row,
                         PriceDifference difference, const PartPrices& part);

}  // namespace staging
}  // namespace corrisel
