#pragma once
// The passes that carry the numbered price tables into the Parvex database
// and check the prices afterwards.
#include <cstdint>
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
// ascending order. False (and the list untouched) when it has no row.
bool ReadTableNumbers(frmBrisvale& f);

// The whole part of j * 100 / total; 100 when there is nothing to count.
std::int32_t ProgressPercent(std::int32_t j, std::int32_t total);
// Kind, "-" and part number, or the part number alone when the kind is blank.
std::string DisplayPartNo(const std::string& kind, const std::string& partNo);
// The Thai name (the English one when it is blank), three blanks, the model text.
std::string DisplayName(const std::string& eName, const std::string& tName,
                        const std::string& modelText);
std::string RowModelText(const UpdateRow& row);

// Reads the current row of rsList (a numbered table or PriceListAll) by
// column name: texts trimmed, prices as currency.
std::string FieldText(frmBrisvale& f, const char* name);
ado::Currency FieldCurrency(frmBrisvale& f, const char* name);
// Model_1 to Model_12 of the current row of rsList into the row.
void FetchRowModels(frmBrisvale& f, UpdateRow& row);
extern const char* const kModelColumns[12];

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

// Progress of a price check; `gap` is the blanks before the row count.
void ShowPriceCheckProgress(frmBrisvale& f, const PriceCheckRow& row, std::int16_t tableNumber,
                            const std::string& gap, std::int32_t j, std::int32_t total);

// Writes the row into PriceListAll and reads it back (at most three times).
void RecordPriceDifference(frmBrisvale& f, const PriceCheckRow& row);
// Writes grid row r of msgDetail, adding a row first when the grid is full.
void ListPriceDifference(frmBrisvale& f, std::int32_t r, const PriceCheckRow& row,
                         PriceDifference difference, const PartPrices& part);

}  // namespace staging
}  // namespace corrisel
