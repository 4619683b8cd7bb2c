// First pass: every numbered price table, row by row. Each row, and then each
// of its usable alternate numbers as an entry of its own, goes to the update
// routine of the label; after each table the queued rows become new parts.
#include <array>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel {

using namespace staging;

namespace {

std::string ChunkSelect(std::int16_t n) {
  return "Select Kind, PartNO, PartNew, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, "
         "AKind_4, AltNO_4, AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, "
         "Model_5, Model_6, Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, "
         "Import, Price, DisPrice, Sale, DisSale From PriceList_" +
         std::to_string(n) + " Order By PartNO";
}

// The alternate pairs of a row as slots 1 to 5.
std::array<std::string*, 5> AltKinds(UpdateRow& r) {
  return {&r.AKind_1, &r.AKind_2, &r.AKind_3, &r.AKind_4, &r.AKind_5};
}
std::array<std::string*, 5> AltNumbers(UpdateRow& r) {
  return {&r.AltNO_1, &r.AltNO_2, &r.AltNO_3, &r.AltNO_4, &r.AltNO_5};
}

// Reads the current row of rsList. BENZ price lists carry the part number
// in PartNew; the other column is then not read at all.
void FetchChunkRow(frmBrisvale& f, UpdateRow& row) {
  row.Kind = FieldText(f, "Kind");
  if (f.strBrandName == "BENZ")
    row.PartNO = FieldText(f, "PartNew");
  else
    row.PartNO = FieldText(f, "PartNO");
  static const char* const kKindNames[5] = {"AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"};
  static const char* const kAltNames[5] = {"AltNO_1", "AltNO_2", "AltNO_3", "AltNO_4", "AltNO_5"};
  const auto kinds = AltKinds(row);
  const auto numbers = AltNumbers(row);
  for (int k = 0; k < 5; ++k) {
    *kinds[k] = FieldText(f, kKindNames[k]);
    *numbers[k] = FieldText(f, kAltNames[k]);
  }
  FetchRowNamesAndPrices(f, row);
}

// The entry of alternate `number`: the row's names, models and prices under
// the alternate's kind and number, without alternates of its own.
UpdateRow AlternateEntry(const UpdateRow& row, const std::string& kind, const std::string& number) {
  UpdateRow entry = row;
  entry.Kind = kind;
  entry.PartNO = number;
  for (std::string* s : AltKinds(entry)) s->clear();
  for (std::string* s : AltNumbers(entry)) s->clear();
  return entry;
}

void TransferRow(frmBrisvale& f, UpdateRow& row, std::int16_t n, std::int32_t j, std::int32_t total) {
  PackAlternates(row);
  TakePriceForMissingSale(row);
  ShowTransferProgress(f, row, std::to_string(n), j, total);

  UpdateEntry(f, row, UpdateExistingPart);
  const auto kinds = AltKinds(row);
  const auto numbers = AltNumbers(row);
  for (int k = 0; k < 5; ++k) {
    if (!IsUsableAlternate(row, *kinds[k], *numbers[k])) continue;
    UpdateRow entry = AlternateEntry(row, *kinds[k], *numbers[k]);
    UpdateEntry(f, entry, UpdateExistingPart);
  }
}

}  // namespace

namespace staging {

void PackAlternates(UpdateRow& row) {
  const auto kinds = AltKinds(row);
  const auto numbers = AltNumbers(row);
  for (int k = 0; k < 4; ++k) {
    if (!Trim(*numbers[k]).empty()) continue;
    for (int m = k + 1; m < 5; ++m) {
      if (Trim(*numbers[m]).empty()) continue;
      *kinds[k] = *kinds[m];
      *numbers[k] = *numbers[m];
      kinds[m]->clear();
      numbers[m]->clear();
      break;
    }
  }
}

bool IsUsableAlternate(const UpdateRow& row, const std::string& kind, const std::string& number) {
  if (number.empty() || number == row.PartNO) return false;
  return kind.empty() || kind != row.Kind;
}

}  // namespace staging

void TransferChunkTables(frmBrisvale& f) {
  const std::int32_t thaiDate = BeginTransferPass(f);

  if (!ReadTableNumbers(f)) return;

  for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
    const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(i)];
    ReopenParvexConnection(f);
    ClearStagedRows(f);

    std::int32_t j = 0;
    f.strSQL = ChunkSelect(n);
    f.rsList->Open(f.strSQL, *f.cnADO1);
    const RowSource source{*f.rsList, *f.cnADO1, "PriceList_" + std::to_string(n), f.strSQL};
    const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
    while (!f.rsList->Eof()) {
      UpdateRow row;
      ReadRowOf(f, source, [&] { FetchChunkRow(f, row); });
      row.ThaiDateNumber = thaiDate;
      ++j;
      ForPriceListRow("PriceList_" + std::to_string(n), row.Kind, row.PartNO,
                      [&] { TransferRow(f, row, n, j, total); });
      f.rsList->MoveNext();
    }
    f.rsList->Close();

    std::int16_t chunkNumber = n;
    InsertNewParts(f, chunkNumber);
    EndTransferPass(f);
  }
}

}  // namespace corrisel
