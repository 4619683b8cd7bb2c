// Final price check after the second pass: every priced row of the numbered
// tables is compared with its part once more, and what still differs is
// listed in msgDetail. No data changes.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel {

using namespace staging;

namespace {

// Two blanks before the rows left in the row progress of this check.
const char* const kRowGap = "  ";

}  // namespace

void ShowPriceDifferences(frmBrisvale& f) {
  if (IsPtaCodeLabel(f.strSchemaLabel))
    ShowPriceDifferences_P66Bar(f);
  else
    ShowPriceDifferences_Default(f);
}

// The grid row r of the next listed row runs on across all tables of a call
// and starts again at 1 at the next call.
void ShowPriceDifferences_Default(frmBrisvale& f) {
  BeginPriceCheck(f);
  std::int32_t r = 1;
  CheckNumberedTables(f, ParvexPerTable::Reopened, kRowGap, ReadPriceCheckRow,
                      [&f, &r](const PriceCheckRow& row) {
                        ListWhenDifferent(f, r, row, LookUpPartPrices_Default(f, row));
                      });
  EndPriceCheck(f);
}

void ShowPriceDifferences_P66Bar(frmBrisvale& f) {
  BeginPriceCheck(f);
  const std::string code = P66BarTableCode(f);
  std::int32_t r = 1;
  CheckNumberedTables(f, ParvexPerTable::Reopened, kRowGap, ReadPriceCheckRow,
                      [&f, &r, &code](const PriceCheckRow& row) {
                        ListWhenDifferent(f, r, row, LookUpPartPrices_P66Bar(f, code, row));
                      });
  EndPriceCheck(f);
}

namespace staging {

void ListWhenDifferent(frmBrisvale& f, std::int32_t& r, const PriceCheckRow& row, const PartPrices& part) {
  const PriceDifference difference = JudgePrices(row, part);
  if (difference == PriceDifference::None) return;
  ListPriceDifference(f, r, row, difference, part);
  ++r;
}

void ListPriceDifference(frmBrisvale& f, std::int32_t r, const PriceCheckRow& row,
                         PriceDifference difference, const PartPrices& part) {
  FlexGrid& grid = f.msgDetail;
  // The grid keeps one empty row below the last one written.
  if (r >= grid.Rows() - 1) grid.SetRows(r + 2);
  const bool isNew = difference == PriceDifference::New;
  std::string itemCode;
  if (isNew)
    itemCode = Trim(row.Kind).empty() ? row.PartNO : row.Kind + " - " + row.PartNO;
  else
    itemCode = DisplayPartNo(row.Kind, row.PartNO);
  std::string oldPrice;
  std::string newPrice = row.Price.ToText();
  if (difference == PriceDifference::Price) oldPrice = part.Price.ToText();
  if (difference == PriceDifference::Sale) {
    oldPrice = part.Sale.ToText();
    newPrice = row.Sale.ToText();
  }
  grid.TextMatrix(r, 1) = std::to_string(r);
  grid.TextMatrix(r, 2) = isNew ? "New" : "";
  grid.TextMatrix(r, 3) = itemCode;
  grid.TextMatrix(r, 4) = row.TName;
  grid.TextMatrix(r, 5) = row.ModelText;
  grid.TextMatrix(r, 6) = oldPrice;
  grid.TextMatrix(r, 7) = newPrice;
  DoEvents(f);
}

}  // namespace staging
}  // namespace corrisel
