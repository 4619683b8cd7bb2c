// Pieces of the two price checks: their row loop over the numbered tables,
// reading a row with all its columns, looking its part up in the Parvex
// database and judging the prices.
#include "ado/sql_literal.h"
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "staging/staging.h"

namespace corrisel::staging {

namespace {

// Column names by slot; ReadLeadingTexts fills AKind[k] and AltNO[k] from slot k.
const char* const kAltKindColumns[5] = {"AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"};
const char* const kAltNoColumns[5] = {"AltNO_1", "AltNO_2", "AltNO_3", "AltNO_4", "AltNO_5"};

// The text columns from Kind to Import, in the order of the price tables.
void ReadLeadingTexts(frmBrisvale& f, PriceCheckRow& row) {
  // Every text goes through FieldText, so all of them arrive trimmed.
  row.Kind = FieldText(f, "Kind");
  row.PartNO = FieldText(f, "PartNO");
  row.PartNew = FieldText(f, "PartNew");
  row.FPartNew = FieldText(f, "FPartNew");
  for (int k = 0; k < 5; ++k) {
    row.AKind[k] = FieldText(f, kAltKindColumns[k]);
    row.AltNO[k] = FieldText(f, kAltNoColumns[k]);
  }
  row.EName = FieldText(f, "EName");
  row.TName = FieldText(f, "TName");
  for (int m = 0; m < 12; ++m) row.Model[m] = FieldText(f, kModelColumns[m]);
  row.Description = FieldText(f, "Description");
  row.Import = FieldText(f, "Import");
}

void WorkOutModelText(PriceCheckRow& row) {
  row.ModelText = MakeModelText(row.Model[0], row.Model[1], row.Model[2], row.Model[3], row.Model[4],
                                row.Model[5], row.Model[6], row.Model[7], row.Model[8], row.Model[9],
                                row.Model[10], row.Model[11]);
}

// Opens the lookup in strSQL on cnADO2 and reads the first part's prices.
PartPrices ReadPartPrices(frmBrisvale& f, const char* priceColumn, const char* saleColumn) {
  // The caller must have put the lookup in strSQL. With no matching row the part is returned
  // untouched, and JudgePrices reads Found to treat it as new. Only the first matching row is
  // read.
  PartPrices part;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return part;
  }
  part.Found = true;
  part.Price = f.rsFind->Fields(priceColumn).ToCurrency();
  part.Sale = f.rsFind->Fields(saleColumn).ToCurrency();
  f.rsFind->Close();
  return part;
}

// Under these four labels the part is looked up by FPartNO, using the number with its separators
// stripped.
bool LooksUpByStrippedPartNo(const std::string& label) {
  return label == "P.48 (Bar)" || label == "P.49 (Bar)" || label == "P.64 (Bar)" || label == "P.65 (Bar)";
}

}  // namespace

// The same columns as the first pass reads, with FPartNew added. Rows come in PartNO order.
std::string PriceCheckSelect(std::int16_t tableNumber) {
  return "Select Kind, PartNO, PartNew, FPartNew, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, "
         "AKind_4, AltNO_4, AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, "
         "Model_5, Model_6, Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, "
         "Import, Price, DisPrice, Sale, DisSale From PriceList_" +
         std::to_string(tableNumber) + " Order By PartNO";
}

PriceCheckRow ReadPriceCheckRow(frmBrisvale& f) {
  PriceCheckRow row;
  ReadLeadingTexts(f, row);
  row.Price = FieldCurrency(f, "Price");
  row.DisPrice = FieldText(f, "DisPrice");
  row.Sale = FieldCurrency(f, "Sale");
  row.DisSale = FieldText(f, "DisSale");
  WorkOutModelText(row);
  return row;
}

// Yields the same values as ReadPriceCheckRow; only the order in which the four price columns are
// read from the recordset differs.
PriceCheckRow ReadPriceCheckRow_DisplayFirst(frmBrisvale& f) {
  PriceCheckRow row;
  ReadLeadingTexts(f, row);
  row.DisPrice = FieldText(f, "DisPrice");
  row.DisSale = FieldText(f, "DisSale");
  row.Price = FieldCurrency(f, "Price");
  row.Sale = FieldCurrency(f, "Sale");
  WorkOutModelText(row);
  return row;
}

// Kind is tested only when it is not blank. Otherwise the part number alone decides, and the first
// row found gives the prices.
PartPrices LookUpPartPrices_Default(frmBrisvale& f, const PriceCheckRow& row) {
  const std::string label = Trim(f.strSchemaLabel);
  const std::string table = "Pta" + std::to_string(f.lngBrandID);
  const bool withKind = !Trim(row.Kind).empty();
  const std::string kindTest = withKind ? "Kind = " + Quoted(row.Kind) + " And " : "";
  // This label keeps its prices in Price1 and Sale1 and is searched by the stripped FPartNO.
  if (label == "P.45 (Bar)") {
    f.strSQL = "Select Price1, Sale1 From " + table + " Where " + kindTest +
               "FPartNO = " + Quoted(StripSeparators(row.PartNO));
    return ReadPartPrices(f, "Price1", "Sale1");
  }
  if (LooksUpByStrippedPartNo(label)) {
    f.strSQL = "Select Price, Sale From " + table + " Where " + kindTest +
               "FPartNO = " + Quoted(StripSeparators(row.PartNO));
    return ReadPartPrices(f, "Price", "Sale");
  }
  // Every other label is searched by the part number exactly as the price list has it.
  f.strSQL = "Select Price, Sale From " + table + " Where " + kindTest + "PartNO = " + Quoted(row.PartNO);
  return ReadPartPrices(f, "Price", "Sale");
}

// Gives the brand ID padded to 2 digits for P.66 (Bar) and to 3 digits for P.68 (Bar). Any other
// label gives an empty code.
std::string P66BarTableCode(frmBrisvale& f) {
  const std::string label = Trim(f.strSchemaLabel);
  if (label == "P.66 (Bar)") return Pad2(f.lngBrandID);
  if (label == "P.68 (Bar)") return Pad3(f.lngBrandID);
  return {};
}

PartPrices LookUpPartPrices_P66Bar(frmBrisvale& f, const std::string& code, const PriceCheckRow& row) {
  // The parts table keeps the key of part number and kind together, as the
  // search key drops the "-" between them.
  f.strSQL = "Select Price, Sale From Pta_" + code + " " + NewestPartKindWhere(row.PartNO, row.Kind);
  return ReadPartPrices(f, "Price", "Sale");
}

// A row with both prices zero isn't priced. CheckNumberedTables still shows it in the progress
// line but never checks it.
bool IsPriced(const PriceCheckRow& row) {
  return row.Price != ado::Currency{} || row.Sale != ado::Currency{};
}

// Worked case: Price 100 against 100, Sale 90 against 95, gives Sale. A zero price or sale on the
// row never counts as a difference, and a part not found is always New.
PriceDifference JudgePrices(const PriceCheckRow& row, const PartPrices& part) {
  const ado::Currency zero{};
  if (!part.Found) return PriceDifference::New;
  if (row.Price != part.Price) return row.Price == zero ? PriceDifference::None : PriceDifference::Price;
  if (row.Sale != part.Sale && row.Sale != zero) return PriceDifference::Sale;
  return PriceDifference::None;
}

void ShowPriceCheckProgress(frmBrisvale& f, const PriceCheckRow& row, std::int16_t tableNumber,
                            const std::string& gap, std::int32_t j, std::int32_t total) {
  // The gap goes between the table number and the bracketed count of rows left.
  f.txtQTY.Text = "กำลังตรวจสอบข้อมูล  " + f.strBrandName + "_" + std::to_string(tableNumber) + gap + "(" +
                  std::to_string(total - j) + ")  " + std::to_string(ProgressPercent(j, total)) + " %";
  f.txtPartNO.Text =
      DisplayPartNo(row.Kind, row.PartNO) + " - " + DisplayName(row.EName, row.TName, row.ModelText);
  DoEvents(f);
}

void BeginPriceCheck(frmBrisvale& f) {
  f.txtQTY.Text = "กำลังครวจสอบข้อมูล  " + f.strBrandName;
  DoEvents(f);
}

void EndPriceCheck(frmBrisvale& f) {
  DoEvents(f);
  f.txtQTY.Text = "กำลังตรวจสอบข้อมูล  " + f.strBrandName + "  100 %";
}

void CheckNumberedTables(frmBrisvale& f, ParvexPerTable connection, const std::string& gap,
                         PriceCheckRowReader read, const PricedRowCheck& check) {
  // An empty PriceList_Count ends the check before any table is opened.
  if (!ReadTableNumbers(f)) return;
  for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
    const std::int16_t n = f.arrTableNumbers[static_cast<std::size_t>(i)];
    if (connection == ParvexPerTable::Reopened) ReopenParvexConnection(f);
    f.strSQL = PriceCheckSelect(n);
    f.rsList->Open(f.strSQL, *f.cnADO1);
    const RowSource source{*f.rsList, *f.cnADO1, "PriceList_" + std::to_string(n), f.strSQL};
    const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
    std::int32_t j = 0;
    while (!f.rsList->Eof()) {
      PriceCheckRow row;
      ReadRowOf(f, source, [&] { row = read(f); });
      // j is raised before the progress is shown, so the first row already shows total - 1 rows
      // left.
      ShowPriceCheckProgress(f, row, n, gap, ++j, total);
      // Errors from the check are labelled with the table and part number by ForPriceListRow;
      // errors from reading go through ReadRowOf with the row's source.
      if (IsPriced(row)) ForPriceListRow("PriceList_" + std::to_string(n), row.Kind, row.PartNO, [&] { check(row); });
      f.rsList->MoveNext();
    }
    f.rsList->Close();
  }
}

}  // namespace corrisel::staging
