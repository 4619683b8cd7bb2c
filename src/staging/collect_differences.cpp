// Price check after the first pass: every priced row of the numbered tables
// is compared with its part in the Parvex database, and the rows missing
// there or still priced differently are written to PriceListAll.
#include "ado/error.h"
#include "ado/sql_literal.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel {

using namespace staging;

namespace {

// One blank before the rows left in the row progress of this check.
const char* const kRowGap = " ";

// Shows the start text, then empties PriceListAll on the price list connection. Each check
// therefore lists only the differences it finds itself; rows from an earlier check would otherwise
// stay in the table beside the new ones.
void BeginCollection(frmBrisvale& f) {
  BeginPriceCheck(f);
  f.strSQL = "Delete From PriceListAll";
  f.cnADO1->Execute(f.strSQL);
}

}  // namespace

// Chooses the lookup by the trimmed schema label: the two Bar labels keep their parts in
// Pta_<code>, every other label in Pta<BrandID>.
void CollectPriceDifferences(frmBrisvale& f) {
  const std::string label = Trim(f.strSchemaLabel);
  if (label == "P.66 (Bar)" || label == "P.68 (Bar)")
    CollectPriceDifferences_P66Bar(f);
  else
    CollectPriceDifferences_Default(f);
}

void CollectPriceDifferences_Default(frmBrisvale& f) {
  BeginCollection(f);
  // AsLeft keeps the Parvex connection open across tables, because CheckNumberedTables reopens it
  // only for ParvexPerTable::Reopened.
  CheckNumberedTables(f, ParvexPerTable::AsLeft, kRowGap, ReadPriceCheckRow,
                      [&f](const PriceCheckRow& row) {
                        RecordWhenDifferent(f, row, LookUpPartPrices_Default(f, row));
                      });
  EndPriceCheck(f);
}

void CollectPriceDifferences_P66Bar(frmBrisvale& f) {
  BeginCollection(f);
  // The table code is worked out once, before any table is read. The lambda borrows it by
  // reference, which holds because the lambda is only called inside CheckNumberedTables.
  const std::string code = P66BarTableCode(f);
  CheckNumberedTables(f, ParvexPerTable::AsLeft, kRowGap, ReadPriceCheckRow_DisplayFirst,
                      [&f, &code](const PriceCheckRow& row) {
                        RecordWhenDifferent(f, row, LookUpPartPrices_P66Bar(f, code, row));
                      });
  EndPriceCheck(f);
}

namespace staging {

void RecordWhenDifferent(frmBrisvale& f, const PriceCheckRow& row, const PartPrices& part) {
  // Only rows that JudgePrices marks New, Price or Sale are written; None writes nothing.
  if (JudgePrices(row, part) != PriceDifference::None) RecordPriceDifference(f, row);
}

void RecordPriceDifference(frmBrisvale& f, const PriceCheckRow& row) {
  // The insert names no columns, so this order must match the columns of PriceListAll. The order
  // is Kind, PartNO, PartNew, FPartNew, then the five kind and number pairs, the names, each
  // model, Description, Import and the four price columns.
  std::string values = Quoted(row.Kind) + ", " + Quoted(row.PartNO) + ", " + Quoted(row.PartNew) + ", " +
                       Quoted(row.FPartNew);
  for (int k = 0; k < 5; ++k) values += ", " + Quoted(row.AKind[k]) + ", " + Quoted(row.AltNO[k]);
  values += ", " + Quoted(row.EName) + ", " + Quoted(row.TName);
  for (const std::string& m : row.Model) values += ", " + Quoted(m);
  // Price and Sale go in as SQL numbers; DisPrice and DisSale are texts and are quoted.
  values += ", " + Quoted(row.Description) + ", " + Quoted(row.Import) + ", " + ado::SqlNumber(row.Price) +
            ", " + Quoted(row.DisPrice) + ", " + ado::SqlNumber(row.Sale) + ", " + Quoted(row.DisSale);
  const std::string insert = "Insert Into PriceListAll Values( " + values + " )";
  // With a blank kind the row is found again by part number alone. Otherwise both kind and part
  // number must match.
  const std::string readBack =
      Trim(row.Kind).empty()
          ? "Select PartNO From PriceListAll Where PartNO = " + Quoted(row.PartNO)
          : "Select PartNO From PriceListAll Where Kind = " + Quoted(row.Kind) + " And PartNO = " +
                Quoted(row.PartNO);

  // Returns as soon as the row is read back. If it still isn't after kReadBackAttempts attempts,
  // the error carries the displayed part number. The caller's ForPriceListRow then adds the table
  // name to it.
  if (WriteUntilReadBack(f, *f.cnADO1, insert, readBack)) return;
  throw ado::Error("PriceListAll: the row of part number " + DisplayPartNo(row.Kind, row.PartNO) +
                   " was not read back after " + std::to_string(kReadBackAttempts) + " attempts");
}

}  // namespace staging
}  // namespace corrisel
