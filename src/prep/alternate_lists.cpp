// Alternate numbers of the raw tables PriceNew_<n>: a comma-separated list
// in AltNO_1 spread over AltNO_1 to AltNO_5, and AltNO_1 rewritten as its
// search key.
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {

// Trims each comma-separated item and skips empty ones so they take no slot; the fifth slot keeps
// the whole remainder. Example: "A, ,B,C,D,E,F" gives A, B, C, D and "E,F", while "A,B" gives A, B
// and three empty slots.
std::array<std::string, 5> SplitAlternateItems(const std::string& list) {
  std::array<std::string, 5> items;
  std::size_t filled = 0;
  std::size_t start = 0;
  while (filled < items.size()) {
    const std::size_t comma = list.find(',', start);
    if (filled == items.size() - 1) {
      // The last column takes the rest of the list, so nothing is lost.
      std::string rest = Trim(list.substr(start));
      // Empty items ahead of the fifth and after the last are passed over
      // like the others.
      while (!rest.empty() && rest.front() == ',') rest = Trim(rest.substr(1));
      while (!rest.empty() && rest.back() == ',') rest = Trim(rest.substr(0, rest.size() - 1));
      items[filled] = rest;
      break;
    }
    // With no further comma the item runs to the end of the list.
    const std::string item =
        Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!item.empty()) items[filled++] = item;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

namespace {

// Only rows whose AltNO_1 holds a comma are rewritten, and their AltNO_2 to AltNO_5 are
// overwritten with the split items, empty ones included.
void SplitListsOfTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = "PriceNew_" + std::to_string(n);
  for (int k = 1; k <= 5; ++k) {
    // Blanks AKind_1 to AKind_5 on every row of the table, not only on rows that hold a list.
    f.strSQL = "Update " + table + " Set AKind_" + std::to_string(k) + " = '' ";
    f.cnADO1->Execute(f.strSQL);
  }
  NullCleanup(f, table, {"AltNO_1", "AltNO_2", "AltNO_3", "AltNO_4", "AltNO_5"});
  f.strSQL = "Select ID, AltNO_1, AltNO_2, AltNO_3, AltNO_4, AltNO_5 From " + table + " Where AltNO_1 <> '' ";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  while (!f.rsList->Eof()) {
    const std::string list = f.rsList->Fields("AltNO_1").ToText();
    if (list.find(',') != std::string::npos) {
      const auto items = SplitAlternateItems(list);
      f.strSQL = "Update " + table + " Set AltNO_1 = '" + ado::Quote(items[0]) + "', AltNO_2 = '" +
                 ado::Quote(items[1]) + "', AltNO_3 = '" + ado::Quote(items[2]) + "', AltNO_4 = '" +
                 ado::Quote(items[3]) + "', AltNO_5 = '" + ado::Quote(items[4]) +
                 "' Where ID = " + std::to_string(f.rsList->Fields("ID").ToLong());
      f.cnADO1->Execute(f.strSQL);
    }
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

void NormalizeFirstAlternateOfTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = "PriceNew_" + std::to_string(n);
  // Null values become '', so the select below passes them over like blank ones.
  f.strSQL = "Update " + table + " Set AltNO_1 = '' Where AltNO_1 Is Null";
  f.cnADO1->Execute(f.strSQL);
  f.strSQL = "Select ID, AltNO_1, AltNO_2, AltNO_3, AltNO_4, AltNO_5 From " + table + " Where AltNO_1 <> '' ";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  while (!f.rsList->Eof()) {
    // Writes through the open recordset with Update rather than a statement, replacing each
    // AltNO_1 with MakeSearchKey of itself.
    f.rsList->Fields("AltNO_1") = ado::Value(MakeSearchKey(f.rsList->Fields("AltNO_1").ToText()));
    f.rsList->Update();
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

}  // namespace

void SplitAlternateList(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  // ReadTableNumbers returns false when PriceNew_Count lists nothing, and then no table is
  // touched.
  if (!ReadTableNumbers(f, "PriceNew_Count", f.arrTableNumbers, f.lngTableNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i)
    SplitListsOfTable(f, f.arrTableNumbers[static_cast<std::size_t>(i)]);
}

void NormalizeFirstAlternate(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  if (!ReadTableNumbers(f, "PriceNew_Count", f.arrTableNumbers, f.lngTableNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i)
    NormalizeFirstAlternateOfTable(f, f.arrTableNumbers[static_cast<std::size_t>(i)]);
}

}  // namespace corrisel
