// A newer price list (PriceList_New) merged into the numbered tables that a
// transfer reads: a part found by its kind and FPartNew gets the new prices
// in the first table that holds it; a part no table holds is added to the
// highest-numbered table.
#include <algorithm>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

void LoadPriceListNew(frmBrisvale& f) {
  f.strSQL = "Select " + ColumnList(PriceColumns()) + " From PriceList_New Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  f.lngPriceRowCount = static_cast<std::int32_t>(f.rsList->RecordCount());
  f.arrPriceRows.assign(static_cast<std::size_t>(f.lngPriceRowCount) + 1, PriceRow{});
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    PriceRow& r = f.arrPriceRows[i];
    ReadPriceRowFields(f, r, PriceColumns(), "PriceList_New");
    r.ModelText = RowModelText(r);
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

// The condition on the trimmed kind and FPartNew; by FPartNew alone when the
// kind is blank.
std::string KeyCondition(const PriceRow& r) {
  const std::string kind = Trim(r.Kind);
  const std::string key = "FPartNew = '" + ado::Quote(Trim(r.FPartNew)) + "'";
  if (kind.empty()) return "Where " + key;
  return "Where Kind = '" + ado::Quote(kind) + "' And " + key;
}

bool TableHolds(frmBrisvale& f, std::int16_t n, const PriceRow& r) {
  return FindsRow(f, f.rsCheck, *f.cnADO1, "Select PartNO From PriceList_" + std::to_string(n) + " " + KeyCondition(r));
}

void MergeRow(frmBrisvale& f, const PriceRow& r, std::int16_t insertTarget) {
  for (std::int32_t t = 0; t < f.lngTableNumberCount; ++t) {
    const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(t)];
    if (!TableHolds(f, n, r)) continue;
    f.strSQL = "Update PriceList_" + std::to_string(n) + " Set Price = " + ado::SqlNumber(r.Price) +
               ", DisPrice = '" + ado::Quote(r.DisPrice) + "', Sale = " + ado::SqlNumber(r.Sale) +
               ", DisSale = '" + ado::Quote(r.DisSale) + "' " + KeyCondition(r);
    f.cnADO1->Execute(f.strSQL);
    return;
  }
  f.strSQL = "Insert Into PriceList_" + std::to_string(insertTarget) + " Values( " + PriceRowValues(r) + " )";
  f.cnADO1->Execute(f.strSQL);
}

}  // namespace

void MergePriceListNewToChunkTables(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  if (!ReadTableNumbers(f, "PriceList_Count", f.arrTableNumbers, f.lngTableNumberCount)) return;
  std::int16_t insertTarget = 0;
  for (std::int32_t t = 0; t < f.lngTableNumberCount; ++t)
    insertTarget = std::max(insertTarget, f.arrTableNumbers[static_cast<std::size_t>(t)]);

  LoadPriceListNew(f);
  // Every entry probes the listed tables by its kind and FPartNew.
  for (std::int32_t t = 0; t < f.lngTableNumberCount; ++t)
    EnsureIndex(f, "PriceList_" + std::to_string(f.arrTableNumbers[static_cast<std::size_t>(t)]), "FPartNew");

  std::int32_t done = 0;
  for (std::int32_t i = 0; i < f.lngPriceRowCount; ++i) {
    const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(i)];
    ProgressLine(f, "กำลังแก้ไขราคา", f.lngPriceRowCount, done,
                 KindAndPartNo(r.Kind, r.PartNO) + "  " + r.TName + "  " + r.ModelText);
    if (r.PartNO.empty()) continue;
    MergeRow(f, r, insertTarget);
  }
}

}  // namespace corrisel
