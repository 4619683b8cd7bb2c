// FORD: the tables PriceLast_<n> merged into PriceNew_1. Each table is
// cleaned in place first; then each of its rows either becomes a new row of
// PriceNew_1 or updates every PriceNew_1 row of its part number. Part
// numbers are merged without blanks, "/" and "-".
#include <array>

#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {
namespace {

// One PriceLast row after cleaning, in the order of the insert.
struct FordRow {
  // Kind and PartNO come first, as they do in the column list of the insert.
  std::string Kind, PartNO;
  // Index k-1 holds AKind_k and AltNO_k.
  std::array<std::string, 5> AKind, AltNO;
  std::string EName, TName, Import;
  std::array<std::string, 12> Model;
  // Price and Sale are read through AmountField and written as unquoted SQL numbers; DisPrice and
  // DisSale stay text.
  ado::Currency Price;
  std::string DisPrice;
  ado::Currency Sale;
  std::string DisSale;
};

std::string Numbered(const char* prefix, int k) { return prefix + std::to_string(k); }

// The columns of PriceNew_1 the insert fills, in the order of its values:
// no ID, no Description, Import right after TName.
std::string InsertColumns() {
  // The order must match the values in InsertRow one for one: Kind, PartNO, five AKind/AltNO
  // pairs, EName, TName, Import, twelve models and the four price columns, 31 columns in all.
  std::string s = "Kind, PartNO";
  for (int k = 1; k <= 5; ++k) s += ", " + Numbered("AKind_", k) + ", " + Numbered("AltNO_", k);
  s += ", EName, TName, Import";
  for (int k = 1; k <= 12; ++k) s += ", " + Numbered("Model_", k);
  return s + ", Price, DisPrice, Sale, DisSale";
}

// Null becomes '', rows without a part number are removed, and a lone "-" in a model column
// becomes blank, so the reads and the blank tests of UpdateRow see ''.
void CleanTable(frmBrisvale& f, const std::string& table) {
  NullCleanup(f, table, RawPriceColumns());
  f.strSQL = "Delete From " + table + " Where PartNO = ''";
  f.cnADO1->Execute(f.strSQL);
  for (int k = 1; k <= 12; ++k) {
    const std::string m = Numbered("Model_", k);
    f.strSQL = "Update " + table + " Set " + m + " = '' Where " + m + " = '-'";
    f.cnADO1->Execute(f.strSQL);
  }
}

// Reads the current row of rsList; part and alternate numbers lose their separators so they match
// the separator-free PartNO used in PriceNew_1, and the other text columns pass through
// CleanFieldText.
FordRow ReadFordRow(frmBrisvale& f) {
  auto field = [&f](const std::string& name) { return f.rsList->Fields(name).value(); };
  FordRow r;
  r.Kind = CleanFieldText(field("Kind"));
  r.PartNO = StripSeparators(field("PartNO").ToText());
  for (int k = 1; k <= 5; ++k) {
    r.AKind[k - 1] = CleanFieldText(field(Numbered("AKind_", k)));
    r.AltNO[k - 1] = StripSeparators(field(Numbered("AltNO_", k)).ToText());
  }
  r.EName = CleanFieldText(field("EName"));
  r.TName = CleanFieldText(field("TName"));
  r.Import = CleanFieldText(field("Import"));
  for (int k = 1; k <= 12; ++k) r.Model[k - 1] = CleanFieldText(field(Numbered("Model_", k)));
  r.Price = AmountField(*f.rsList, "Price");
  r.DisPrice = CleanFieldText(field("DisPrice"));
  r.Sale = AmountField(*f.rsList, "Sale");
  r.DisSale = CleanFieldText(field("DisSale"));
  return r;
}

// Wraps the result of ado::Quote in single quotes, so it can be used as a SQL text literal.
std::string Q(const std::string& s) { return "'" + ado::Quote(s) + "'"; }

void InsertRow(frmBrisvale& f, const FordRow& r) {
  std::string values = Q(r.Kind) + ", " + Q(r.PartNO);
  for (int k = 0; k < 5; ++k) values += ", " + Q(r.AKind[k]) + ", " + Q(r.AltNO[k]);
  values += ", " + Q(r.EName) + ", " + Q(r.TName) + ", " + Q(r.Import);
  for (const auto& m : r.Model) values += ", " + Q(m);
  values += ", " + ado::SqlNumber(r.Price) + ", " + Q(r.DisPrice) + ", " + ado::SqlNumber(r.Sale) + ", " +
            Q(r.DisSale);
  f.strSQL = "Insert Into PriceNew_1 (" + InsertColumns() + ") Values( " + values + " )";
  f.cnADO1->Execute(f.strSQL);
}

// Every PriceNew_1 row with this part number is updated. A blank text value leaves the stored
// column as it is, while Price and Sale are always overwritten, zero included; Kind and the AKind
// columns are never set here.
void UpdateRow(frmBrisvale& f, const FordRow& r) {
  const std::string where = " Where PartNO = " + Q(r.PartNO);
  auto setWhenFilled = [&](const std::string& column, const std::string& value) {
    if (Trim(value).empty()) return;
    f.strSQL = "Update PriceNew_1 Set " + column + " = " + Q(value) + where;
    f.cnADO1->Execute(f.strSQL);
  };
  for (int k = 1; k <= 5; ++k) setWhenFilled(Numbered("AltNO_", k), r.AltNO[k - 1]);
  setWhenFilled("EName", r.EName);
  setWhenFilled("TName", r.TName);
  setWhenFilled("Import", r.Import);
  for (int k = 1; k <= 12; ++k) setWhenFilled(Numbered("Model_", k), r.Model[k - 1]);
  setWhenFilled("DisPrice", r.DisPrice);
  f.strSQL = "Update PriceNew_1 Set Price = " + ado::SqlNumber(r.Price) + ", Sale = " + ado::SqlNumber(r.Sale) +
             where;
  f.cnADO1->Execute(f.strSQL);
  setWhenFilled("DisSale", r.DisSale);
}

// True when PriceNew_1 already has at least one row with this part number; the probe uses rsCheck
// on the same connection as rsList.
bool PriceNewHolds(frmBrisvale& f, const std::string& partNo) {
  return FindsRow(f, f.rsCheck, *f.cnADO1, "Select PartNO From PriceNew_1 Where PartNO = " + Q(partNo));
}

void MergeTable(frmBrisvale& f, std::int16_t n) {
  const std::string table = "PriceLast_" + std::to_string(n);
  // Cleaning comes first, so the Select below sees no Null and no empty part number.
  CleanTable(f, table);

  f.strSQL = "Select " + ColumnList(RawPriceColumns()) + " From " + table + " Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  const RowSource source{*f.rsList, *f.cnADO1, table, f.strSQL};
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  std::int32_t done = 0;
  while (!f.rsList->Eof()) {
    FordRow r;
    ReadRowOf(f, source, [&] { r = ReadFordRow(f); });
    ProgressLineFrom(f, "กำลังรวมข้อมูล FORD (", total, done, r.PartNO + " - " + r.TName);
    // Inserts made earlier in the run count here too, so a part number that comes again, in this
    // table or a later one, updates the row added before instead of adding a second one.
    if (PriceNewHolds(f, r.PartNO))
      UpdateRow(f, r);
    else
      InsertRow(f, r);
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

}  // namespace

// Tables are merged in the order PriceLast_Count lists them, so when several tables hold a part,
// the prices of the last one processed remain in PriceNew_1.
void MergePriceLastToPriceNew_Ford(frmBrisvale& f) {
  ToolRecordsets recordsets(f);
  if (!ReadTableNumbers(f, "PriceLast_Count", f.arrPriceLastNumbers, f.lngPriceLastNumberCount)) return;
  // Every row is looked up and written in PriceNew_1 by its part number.
  EnsureIndex(f, "PriceNew_1", "PartNO");
  for (std::int32_t i = 0; i < f.lngPriceLastNumberCount; ++i)
    MergeTable(f, f.arrPriceLastNumbers[static_cast<std::size_t>(i)]);
}

}  // namespace corrisel
