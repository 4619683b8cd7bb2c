// Final price check after the second pass: every priced row of the numbered
// tables is compared with its part once more, and what still differs is
// listed in msgDetail. No data changes.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel {

using namespace staging;

namespace {

void BeginListing(frmBrisvale& f) {
  f.txtQTY.Text = "กำลังครวจสอบข้อมูล  " + f.strBrandName;
  DoEvents(f);
}

void EndListing(frmBrisvale& f) {
  DoEvents(f);
  f.txtQTY.Text = "กำลังตรวจสอบข้อมูล  " + f.strBrandName + "  100 %";
}

}  // namespace

void ShowPriceDifferences(frmBrisvale& f) {
  const std::string label = Trim(f.strSchemaLabel);
  if (label == "P.66 (Bar)" || label == "P.68 (Bar)")
    ShowPriceDifferences_P66Bar(f);
  else
    ShowPriceDifferences_Default(f);
}

void ShowPriceDifferences_Default(frmBrisvale& f) {
  BeginListing(f);
  std::int32_t r = 1;  // the grid row of the next listed row, across all tables
  if (ReadTableNumbers(f)) {
    for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
      const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(i)];
      ReopenParvexConnection(f);
      f.strSQL = PriceCheckSelect(n);
      f.rsList->Open(f.strSQL, *f.cnADO1);
      const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
      std::int32_t j = 0;
      while (!f.rsList->Eof()) {
        const PriceCheckRow row = ReadPriceCheckRow(f);
        ShowPriceCheckProgress(f, row, n, "  ", ++j, total);
        if (IsPriced(row)) {
          const PartPrices part = LookUpPartPrices_Default(f, row);
          const PriceDifference difference = JudgePrices(row, part);
          if (difference != PriceDifference::None) ListPriceDifference(f, r++, row, difference, part);
        }
        f.rsList->MoveNext();
      }
      f.rsList->Close();
    }
  }
  EndListing(f);
}

void ShowPriceDifferences_P66Bar(frmBrisvale& f) {
  BeginListing(f);
  const std::string code = P66BarTableCode(f);
  std::int32_t r = 1;
  if (ReadTableNumbers(f)) {
    for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
      const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(i)];
      ReopenParvexConnection(f);
      f.strSQL = PriceCheckSelect(n);
      f.rsList->Open(f.strSQL, *f.cnADO1);
      const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
      std::int32_t j = 0;
      while (!f.rsList->Eof()) {
        const PriceCheckRow row = ReadPriceCheckRow(f);
        ShowPriceCheckProgress(f, row, n, "  ", ++j, total);
        if (IsPriced(row)) {
          const PartPrices part = LookUpPartPrices_P66Bar(f, code, row);
          const PriceDifference difference = JudgePrices(row, part);
          if (difference != PriceDifference::None) ListPriceDifference(f, r++, row, difference, part);
        }
        f.rsList->MoveNext();
      }
      f.rsList->Close();
    }
  }
  EndListing(f);
}

}  // namespace corrisel
