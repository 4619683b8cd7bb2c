// ISUZU corrections of the raw tables PriceNew_<n>: the kind codes "0.00"
// and "1.00" written as "0" and "1", part numbers shorter than ten
// characters dropped, and empty kinds filled from the brand's Parvex parts.
#include <optional>

#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

// Name of the raw table with number n, e.g. 3 gives "PriceNew_3".
std::string TableName(std::int16_t n) { return "PriceNew_" + std::to_string(n); }

// Runs twelve updates, one for each code and column pair: in the six kind columns "0.00" becomes
// "0" and "1.00" becomes "1", and other values stay as they are. A second run finds nothing left
// to change.
void RewriteKindCodes(frmBrisvale& f, std::int16_t n) {
  static const char* const kColumns[] = {"Kind", "AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"};
  for (const char* code : {"0", "1"}) {
    for (const char* column : kColumns) {
      f.strSQL = "Update " + TableName(n) + " Set " + column + " = '" + code + "' Where " + column + " = '" +
                 code + ".00' ";
      f.cnADO1->Execute(f.strSQL);
    }
  }
}

// The number of the tables, or false when PriceNew_Count is empty.
bool ReadPriceNewNumbers(frmBrisvale& f) {
  // Fills arrPriceNewNumbers and lngPriceNewNumberCount, which TableAt and the public passes below
  // read.
  return ReadTableNumbers(f, "PriceNew_Count", f.arrPriceNewNumbers, f.lngPriceNewNumberCount);
}

// i must be below lngPriceNewNumberCount as set by ReadPriceNewNumbers.
std::int16_t TableAt(frmBrisvale& f, std::int32_t i) { return f.arrPriceNewNumbers[static_cast<std::size_t>(i)]; }

// Part and alternate numbers shorter than this are dropped, e.g. a PartNO of 9 characters removes
// its whole row, while one of 10 characters stays.
constexpr long kShortestPartNo = 10;
const char* const kShortStep = "กำลัง PartNO ที่จำนวนเพียง 9 ตัวอักษร ของ ISUZU";

void DropShortPartNosOfTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = TableName(n);
  // The Null clean-up of this tool writes each statement with a blank at its end.
  for (const char* column : {"PartNO", "Kind", "AltNO_1", "AKind_1", "AltNO_2", "AKind_2", "AltNO_3", "AKind_3",
                             "AltNO_4", "AKind_4", "AltNO_5", "AKind_5"}) {
    // Null becomes '', so the Delete below and the blank tests in the loop catch those rows.
    f.strSQL = "Update " + table + " Set " + column + " = '' Where " + column + " Is Null ";
    f.cnADO1->Execute(f.strSQL);
  }
  // Rows without any part number are removed before the kind rewrite and before the snapshot.
  f.strSQL = "Delete From " + table + " Where PartNO = '' ";
  f.cnADO1->Execute(f.strSQL);
  // Kinds are rewritten before the snapshot, so the Where clauses built from r.Kind match the
  // stored values.
  RewriteKindCodes(f, n);

  static const std::vector<std::string> kRead = {"Kind",    "PartNO",  "AKind_1", "AltNO_1",
                                                 "AKind_2", "AltNO_2", "AKind_3", "AltNO_3",
                                                 "AKind_4", "AltNO_4", "AKind_5", "AltNO_5"};
  f.strSQL = "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, "
             "AKind_5, AltNO_5 From " + table + " Order By Kind, PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  f.lngPriceRowCount = static_cast<std::int32_t>(f.rsList->RecordCount());
  // The whole table is copied into arrPriceRows and the recordset closed before any Delete or
  // Update runs, so those statements never act under an open rsList; the vector holds one more
  // slot than the row count.
  f.arrPriceRows.assign(static_cast<std::size_t>(f.lngPriceRowCount) + 1, PriceRow{});
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    ReadPriceRowFields(f, f.arrPriceRows[i], kRead, table);
    f.rsList->MoveNext();
  }
  f.rsList->Close();

  std::int32_t done = 0;
  for (std::int32_t i = 0; i < f.lngPriceRowCount; ++i) {
    const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(i)];
    ProgressLineFrom(f, std::string(kShortStep) + " (", f.lngPriceRowCount, done, KindAndPartNo(r.Kind, r.PartNO));
    if (Trim(r.PartNO).empty()) continue;
    // Rows are addressed by kind and part number, so every row that shares both is deleted or
    // updated together.
    const std::string where = " Where Kind = '" + ado::Quote(r.Kind) + "' And PartNO = '" + ado::Quote(r.PartNO) + "' ";
    if (Len(r.PartNO) < kShortestPartNo) {
      f.strSQL = "Delete From " + table + where;
      f.cnADO1->Execute(f.strSQL);
      continue;
    }
    const std::string* alternates[5] = {&r.AltNO_1, &r.AltNO_2, &r.AltNO_3, &r.AltNO_4, &r.AltNO_5};
    for (int k = 1; k <= 5; ++k) {
      const std::string& alt = *alternates[k - 1];
      // Empty alternates stay as they are; only a filled alternate shorter than ten characters is
      // cleared, together with the AKind of the same number.
      if (Trim(alt).empty() || Len(alt) >= kShortestPartNo) continue;
      const std::string K = std::to_string(k);
      f.strSQL = "Update " + table + " Set AKind_" + K + " = '', AltNO_" + K + " = ''" + where;
      f.cnADO1->Execute(f.strSQL);
    }
  }
}

// The kind of the one Parvex part of this number, or of this number and Thai
// name; none when no single part fits. A part whose kind is Null is not taken.
std::optional<std::string> KindOfPart(frmBrisvale& f, const std::string& key, const std::string& name) {
  // Parts are looked up in the brand's Pta table over cnADO2 while rsList on cnADO1 stays open;
  // the trailing blank keeps the table name apart from the Where clause.
  const std::string pta = "Pta" + std::to_string(f.lngBrandID) + " ";
  const std::string byNumber = "Where PartNO = '" + ado::Quote(key) + "' ";
  const std::string byName = "Where PartNO = '" + ado::Quote(key) + "' And TName = '" + ado::Quote(name) + "'";
  auto count = [&](const std::string& where) {
    // Count(Kind) counts only the rows whose Kind is not Null.
    f.strSQL = "Select Count(Kind) As Rec_Count From " + pta + where;
    f.rsCheck->Open(f.strSQL, *f.cnADO2);
    const std::int32_t c = f.rsCheck->Eof() ? 0 : f.rsCheck->Fields("Rec_Count").ToLong();
    f.rsCheck->Close();
    return c;
  };
  // Whether any part matches, and the first kind that is not Null.
  auto kinds = [&](const std::string& where, std::optional<std::string>& kind) {
    f.strSQL = "Select Kind From " + pta + where;
    f.rsCheck->Open(f.strSQL, *f.cnADO2);
    const bool any = !f.rsCheck->Eof();
    for (; !f.rsCheck->Eof() && !kind; f.rsCheck->MoveNext()) {
      const ado::Value v = f.rsCheck->Fields("Kind").value();
      if (!v.IsNull()) kind = v.ToText();
    }
    f.rsCheck->Close();
    return any;
  };

  // Example: a single part with this number and a non-Null kind gives first == 1 and returns that
  // kind. With two such parts the search is narrowed to number and Thai name, and it succeeds only
  // when exactly one of those has a non-Null kind.
  const std::int32_t first = count(byNumber);
  std::optional<std::string> kind;
  // When no part has the number, the search ends without the query by name.
  if (!kinds(byNumber, kind)) return std::nullopt;
  if (first == 1) return kind;
  const std::int32_t second = count(byName);
  // The kind from the search by number alone is dropped, so only a kind that also fits the name
  // can be returned.
  kind.reset();
  if (kinds(byName, kind) && second == 1) return kind;
  return std::nullopt;
}

// Fills the empty `kindColumn` of table n from the parts of `keyColumn`, then
// gives every kind still empty the code 0.
void FillKindColumn(frmBrisvale& f, std::int16_t n, const std::string& kindColumn, const std::string& keyColumn,
                    const std::string& step) {
  // Only rows whose kindColumn is empty are visited; a row for which no single part fits stays
  // empty here and gets 0 from the Update at the end.
  const std::string table = TableName(n);
  f.strSQL = "Select " + kindColumn + ", " + keyColumn + ", TName From " + table + " Where " + kindColumn +
             " = '' Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  std::int32_t done = 0;
  while (!f.rsList->Eof()) {
    // keyColumn is PartNO for Kind and AltNO_1 for AKind_1, so an alternate kind is looked up by
    // the alternate number together with the row's Thai name.
    const std::string key = f.rsList->Fields(keyColumn).ToText();
    const std::string name = f.rsList->Fields("TName").ToText();
    ProgressLine(f, step + std::to_string(n) + ")", total, done, key + " - " + name);
    if (const auto kind = KindOfPart(f, key, name)) {
      f.rsList->Fields(kindColumn) = ado::Value(*kind);
      f.rsList->Update();
    }
    f.rsList->MoveNext();
  }
  f.rsList->Close();
  // After this Update no kind in kindColumn is left empty.
  f.strSQL = "Update " + table + " Set " + kindColumn + " = 0 Where " + kindColumn + " = '' ";
  f.cnADO1->Execute(f.strSQL);
}

}  // namespace

// Rewrites "0.00" and "1.00" in every table listed in PriceNew_Count, and stops early when none
// can be read.
void NormalizeKindCodes_Isuzu(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  f.txtQTY.Text = "กำลังแก้ไข Kind ของ ISUZU";
  f.txtPartNO.Text.clear();
  DoEvents(f);
  if (!ReadPriceNewNumbers(f)) return;
  for (std::int32_t i = 0; i < f.lngPriceNewNumberCount; ++i) RewriteKindCodes(f, TableAt(f, i));
}

// Runs DropShortPartNosOfTable on every listed table, in the listed order.
void DropShortPartNos_Isuzu(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  f.txtQTY.Text = kShortStep;
  f.txtPartNO.Text.clear();
  DoEvents(f);
  if (!ReadPriceNewNumbers(f)) return;
  for (std::int32_t i = 0; i < f.lngPriceNewNumberCount; ++i) DropShortPartNosOfTable(f, TableAt(f, i));
}

// For each table, Nulls are turned into '' first so that Null kinds count as empty and
// FillKindColumn visits them; only Kind and AKind_1 are filled, and AKind_2 to AKind_5 are not.
void FillKindsFromParts_Isuzu(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  if (!ReadPriceNewNumbers(f)) return;
  for (std::int32_t i = 0; i < f.lngPriceNewNumberCount; ++i) {
    const std::int16_t n = TableAt(f, i);
    NullCleanup(f, TableName(n), {"Kind", "PartNO", "AKind_1", "AltNO_1", "AKind_2", "AltNO_2", "AKind_3",
                                  "AltNO_3", "AKind_4", "AltNO_4", "AKind_5", "AltNO_5", "TName"});
    RewriteKindCodes(f, n);
    FillKindColumn(f, n, "Kind", "PartNO", "กำลังแก้ไข Kind (ISUZU_ ");
    FillKindColumn(f, n, "AKind_1", "AltNO_1", "กำลังแก้ไข AKind (ISUZU_ ");
  }
}

}  // namespace corrisel
