// Second pass: the rows of PriceListAll that the price check found missing
// or priced differently are applied once more, then queued rows become new
// parts in one run of the insertion.
#include "frame/frame.h"
#include "frame/schema_routines.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel {

using namespace staging;

namespace {

const char* const kSourceSelect =
    "Select Kind, PartNO, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, "
    "Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, "
    "Sale, DisSale From PriceListAll";

// Reads the current row of rsList; it carries no alternates, and the part
// number is always PartNO.
void FetchDifferenceRow(frmBrisvale& f, UpdateRow& row) {
  row.Kind = FieldText(f, "Kind");
  row.PartNO = FieldText(f, "PartNO");
  FetchRowNamesAndPrices(f, row);
}

}  // namespace

// This pass has its own choice of update routine, the label's second-pass
// entry (under "P.61 (Bar)" the default routine, not the first pass's).
std::int16_t UpdatePriceDifferenceRow(frmBrisvale& f, UpdateRow& row) {
  return CheckedRoutines(f).secondPassUpdate(f, row);
}

void TransferPriceDifferences(frmBrisvale& f) {
  const std::int32_t thaiDate = BeginTransferPass(f);
  ClearStagedRows(f);

  std::int32_t j = 0;
  f.strSQL = kSourceSelect;
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const RowSource source{*f.rsList, *f.cnADO1, "PriceListAll", f.strSQL};
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  while (!f.rsList->Eof()) {
    UpdateRow row;
    ReadRowOf(f, source, [&] { FetchDifferenceRow(f, row); });
    row.ThaiDateNumber = thaiDate;
    TakePriceForMissingSale(row);
    ++j;
    ShowTransferProgress(f, row, "All", j, total);
    ForPriceListRow("PriceListAll", row.Kind, row.PartNO, [&] { UpdateEntry(f, row, UpdatePriceDifferenceRow); });
    f.rsList->MoveNext();
  }
  f.rsList->Close();

  std::int16_t chunkNumber = 0;
  InsertNewParts(f, chunkNumber);
  EndTransferPass(f);
}

}  // namespace corrisel
