// Price check after the first pass: every priced row of the numbered tables
// is compared with its part in the Parvex database, and the rows missing
// there or still priced differently are written to PriceListAll.
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel {

using namespace staging;

namespace {

void BeginCollection(frmBrisvale& f) {
  f.txtQTY.Text = "กำลังครวจสอบข้อมูล  " + f.strBrandName;
  DoEvents(f);
  f.strSQL = "Delete From PriceListAll";
  f.cnADO1->Execute(f.strSQL);
}

void EndPriceCheck(frmBrisvale& f) {
  DoEvents(f);
  f.txtQTY.Text = "กำลังตรวจสอบข้อมูล  " + f.strBrandName + "  100 %";
}

}  // namespace

void CollectPriceDifferences(frmBrisvale& f) {
  const std::string label = Trim(f.strSchemaLabel);
  if (label == "P.66 (Bar)" || label == "P.68 (Bar)")
    CollectPriceDifferences_P66Bar(f);
  else
    CollectPriceDifferences_Default(f);
}

void CollectPriceDifferences_Default(frmBrisvale& f) {
  BeginCollection(f);
  if (ReadTableNumbers(f)) {
    for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
      const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(i)];
      f.strSQL = PriceCheckSelect(n);
      f.rsList->Open(f.strSQL, *f.cnADO1);
      const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
      std::int32_t j = 0;
      while (!f.rsList->Eof()) {
        const PriceCheckRow row = ReadPriceCheckRow(f);
        ShowPriceCheckProgress(f, row, n, " ", ++j, total);
        if (IsPriced(row) && JudgePrices(row, LookUpPartPrices_Default(f, row)) != PriceDifference::None)
          RecordPriceDifference(f, row);
        f.rsList->MoveNext();
      }
      f.rsList->Close();
    }
  }
  EndPriceCheck(f);
}

void CollectPriceDifferences_P66Bar(frmBrisvale& f) {
  BeginCollection(f);
  const std::string code = P66BarTableCode(f);
  if (ReadTableNumbers(f)) {
    for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
      const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(i)];
      f.strSQL = PriceCheckSelect(n);
      f.rsList->Open(f.strSQL, *f.cnADO1);
      const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
      std::int32_t j = 0;
      while (!f.rsList->Eof()) {
        const PriceCheckRow row = ReadPriceCheckRow_DisplayFirst(f);
        ShowPriceCheckProgress(f, row, n, " ", ++j, total);
        if (IsPriced(row) &&
            JudgePrices(row, LookUpPartPrices_P66Bar(f, code, row)) != PriceDifference::None)
          RecordPriceDifference(f, row);
        f.rsList->MoveNext();
      }
      f.rsList->Close();
    }
  }
  EndPriceCheck(f);
}

}  // namespace corrisel
