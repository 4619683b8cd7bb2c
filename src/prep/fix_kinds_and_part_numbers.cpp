// Corrections of the raw tables PriceNew_<n>, row by row through the open
// row set: kind codes cut to their first character, HONDA part numbers with
// the Parvex form of the number, FORD part numbers without separators.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

// Builds a column name from a prefix and a one-based number, e.g. ("Model_", 3) gives "Model_3".
std::string Numbered(const char* prefix, int k) { return prefix + std::to_string(k); }

// The main kind column followed by AKind_1 to AKind_5, six names in all; FixKindsOfTable both
// selects and rewrites exactly these.
std::vector<std::string> KindColumns() {
  std::vector<std::string> c = {"Kind"};
  for (int k = 1; k <= 5; ++k) c.push_back(Numbered("AKind_", k));
  return c;
}

// Model_1 to Model_12, the twelve model columns whose text goes into the progress line.
std::vector<std::string> ModelColumns() {
  std::vector<std::string> c;
  for (int k = 1; k <= 12; ++k) c.push_back(Numbered("Model_", k));
  return c;
}

std::vector<std::string> AltNoColumns() {
  std::vector<std::string> c;
  for (int k = 1; k <= 5; ++k) c.push_back(Numbered("AltNO_", k));
  return c;
}

// Reads a column of the current row of the shared list recordset as text, so it only has a meaning
// while rsList is open and not past its end.
std::string FieldText(frmBrisvale& f, const std::string& column) { return f.rsList->Fields(column).ToText(); }

// Cuts every kind column of one table to its first character, e.g. a stored kind "1.00" becomes
// "1".
void FixKindsOfTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = "PriceNew_" + std::to_string(n);
  std::vector<std::string> columns = KindColumns();
  columns.insert(columns.end(), {"PartNO", "TName"});
  for (const auto& m : ModelColumns()) columns.push_back(m);
  // Nulls are turned into '' in every column the loop reads, so each field yields text; this has
  // to happen before the Select.
  NullCleanup(f, table, columns);

  f.strSQL = "Select " + ColumnList(columns) + " From " + table;
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  std::int32_t done = 0;
  while (!f.rsList->Eof()) {
    // The cut is assigned before the reads below, so kind holds the one-character value that the
    // progress line shows.
    for (const auto& k : KindColumns()) f.rsList->Fields(k) = ado::Value(Left(FieldText(f, k), 1));
    const std::string kind = FieldText(f, "Kind");
    const std::string partNo = FieldText(f, "PartNO");
    const std::string tName = FieldText(f, "TName");
    std::string m[12];
    for (int k = 0; k < 12; ++k) m[k] = FieldText(f, Numbered("Model_", k + 1));
    // Commits the cut kinds of this row; the other fields are only read.
    f.rsList->Update();
    const std::string modelText =
        MakeModelText(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
    ProgressLine(f, "กำลังแก้ Kind  " + f.strBrandName + "_" + std::to_string(n), total, done,
                 KindAndPartNo(kind, partNo) + "  " + tName + "  " + modelText);
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

// Kind, FPartNO, PartNew and PartNO, the alternates, then the rest of the raw
// columns without Description.
std::vector<std::string> HondaNullColumns() {
  // The columns cleared of Null before the HONDA pass, which the Select below reads and filters on
  // through PartNew.
  std::vector<std::string> c = {"Kind", "FPartNO", "PartNew", "PartNO"};
  for (int k = 1; k <= 5; ++k) {
    c.push_back(Numbered("AKind_", k));
    c.push_back(Numbered("AltNO_", k));
  }
  c.insert(c.end(), {"EName", "TName"});
  for (const auto& m : ModelColumns()) c.push_back(m);
  c.insert(c.end(), {"Import", "Price", "DisPrice", "Sale", "DisSale"});
  return c;
}

// The Parvex part number kept under the key, trimmed; empty when none.
std::string ParvexPartNo(frmBrisvale& f, const std::string& key) {
  // Looks the stripped number up in the brand's Pta table over the second connection, so rsList on
  // cnADO1 stays open meanwhile; only the first matching row counts.
  f.strSQL = "Select PartNO From Pta" + std::to_string(f.lngBrandID) + " Where FPartNO = '" + ado::Quote(key) + "'";
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  std::string found;
  if (!f.rsFind->Eof()) found = Trim(f.rsFind->Fields("PartNO").ToText());
  f.rsFind->Close();
  return found;
}

// For each row whose PartNew is still empty, stores the separator-free number in FPartNO and the
// Parvex number in PartNew.
void FixHondaTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = "PriceNew_" + std::to_string(n);
  NullCleanup(f, table, HondaNullColumns());
  // Only rows with an empty PartNew are visited, so rows that already have a Parvex number are
  // left alone on a second run; the Null cleanup above turns Null PartNew into '' so those rows
  // are caught too.
  f.strSQL = "Select FPartNO, PartNew, PartNO From " + table + " Where PartNew = '' Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  std::int32_t done = 0;
  while (!f.rsList->Eof()) {
    const std::string part = FieldText(f, "PartNO");
    const std::string key = StripSeparators(part);
    ProgressLine(f, "กำลังแก้ไข PartNO (HONDA)", total, done, part);
    // found is empty when Pta has no row for key; the Update after the loop then fills PartNew for
    // such rows.
    const std::string found = ParvexPartNo(f, key);
    f.rsList->Fields("FPartNO") = ado::Value(key);
    f.rsList->Fields("PartNew") = ado::Value(found);
    f.rsList->Update();
    f.rsList->MoveNext();
  }
  f.rsList->Close();
  // Rows without a Parvex part keep their own number.
  f.strSQL = "Update " + table + " Set PartNew = PartNO Where PartNew = '' ";
  f.cnADO1->Execute(f.strSQL);
}

// Removes separators from PartNO and from AltNO_1 to AltNO_5 of every row, in place.
void FixFordTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = "PriceNew_" + std::to_string(n);
  std::vector<std::string> columns = {"PartNO"};
  for (const auto& a : AltNoColumns()) columns.push_back(a);
  NullCleanup(f, table, columns);
  f.strSQL = "Select " + ColumnList(columns) + " From " + table + " Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  std::int32_t done = 0;
  while (!f.rsList->Eof()) {
    const std::string partNo = FieldText(f, "PartNO");
    std::vector<std::string> alternates;
    for (const auto& a : AltNoColumns()) {
      const std::string v = FieldText(f, a);
      // A blank alternate is written back as '' rather than passed through StripSeparators;
      // alternates keeps one slot per AltNO column, so index k below lines up with AltNO_(k+1).
      alternates.push_back(Trim(v).empty() ? std::string() : StripSeparators(v));
    }
    // The progress line shows the part number as read, before stripping.
    ProgressLine(f, "กำลังแก้ไข PartNO (FORD)", total, done, partNo);
    f.rsList->Fields("PartNO") = ado::Value(StripSeparators(partNo));
    for (int k = 0; k < 5; ++k) f.rsList->Fields(AltNoColumns()[k]) = ado::Value(alternates[k]);
    f.rsList->Update();
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

}  // namespace

// The tables come from PriceNew_Count; when ReadTableNumbers returns false, no table is touched.
void FixKindFirstChar(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  if (!ReadTableNumbers(f, "PriceNew_Count", f.arrTableNumbers, f.lngTableNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i)
    FixKindsOfTable(f, f.arrTableNumbers[static_cast<std::size_t>(i)]);
}

// Same table list as the kind pass, but it is kept in arrPriceNewNumbers; each table gets
// FixHondaTable in the listed order.
void FixPartNo_Honda(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  f.txtQTY.Text = "กำลังแก้ไข PartNO (HONDA)";
  if (!ReadTableNumbers(f, "PriceNew_Count", f.arrPriceNewNumbers, f.lngPriceNewNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngPriceNewNumberCount; ++i)
    FixHondaTable(f, f.arrPriceNewNumbers[static_cast<std::size_t>(i)]);
}

// Like the HONDA pass but with FixFordTable, which rewrites every row rather than only rows with
// an empty PartNew.
void FixPartNo_Ford(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  f.txtQTY.Text = "กำลังแก้ไข PartNO (FORD)";
  if (!ReadTableNumbers(f, "PriceNew_Count", f.arrPriceNewNumbers, f.lngPriceNewNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngPriceNewNumberCount; ++i)
    FixFordTable(f, f.arrPriceNewNumbers[static_cast<std::size_t>(i)]);
}

}  // namespace corrisel
