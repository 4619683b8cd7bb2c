// The chunk-table build: its entry, the emptying of its tables and the
// staging of the raw rows in the intermediate table PriceList.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {

namespace {

const char* const kLookingForRepeats = "กำลังหา PartNO ซ้ำ";
const char* const kBuildingFPartNew = "กำลังสร้าง FPartNew  ";

// Model_1 to Model_12, rebuilt on each call.
std::vector<std::string> Models() {
  std::vector<std::string> m;
  for (int i = 1; i <= 12; ++i) m.push_back("Model_" + std::to_string(i));
  return m;
}

// The Null clean-up of a raw table around the ISUZU kind rule.
void CleanRawTable(frmBrisvale& f, const std::string& n) {
  const std::string table = "PriceNew_" + n;
  const std::vector<std::string>& raw = RawPriceColumns();
  // Kind, PartNO and the five alternate pairs come first ...
  NullCleanup(f, table, std::vector<std::string>(raw.begin(), raw.begin() + 12));
  // The brand match is exact. Kind codes stored as '0.00' or '1.00' become '0' and '1', after
  // their Nulls have been blanked.
  if (f.strBrandName == "ISUZU") {
    for (const char* column : {"Kind", "AKind_1", "AKind_2", "AKind_3", "AKind_4", "AKind_5"}) {
      for (const char* code : {"0", "1"}) {
        f.strSQL = "Update " + table + " Set " + column + " = '" + code + "' Where " + column + " = '" + code +
                   ".00' ";
        f.cnADO1->Execute(f.strSQL);
      }
    }
  }
  // ... then the names, models, texts and amounts.
  NullCleanup(f, table, std::vector<std::string>(raw.begin() + 12, raw.end()));
  // Runs after the Null clean-up, so a row whose PartNO was Null, now '', is deleted too.
  f.strSQL = "Delete From " + table + " Where PartNO = ''";
  f.cnADO1->Execute(f.strSQL);
  // Model cells holding only '-' or 'xxxx' are blanked: 2 placeholders times 12 models make 24
  // statements per table.
  for (const char* placeholder : {"-", "xxxx"}) {
    for (const std::string& model : Models()) {
      f.strSQL = "Update " + table + " Set " + model + " = '' Where " + model + " = '" + placeholder + "'";
      f.cnADO1->Execute(f.strSQL);
    }
  }
}

// A part number of the raw row in the written form of the build's brand.
std::string ShapedPartNo(frmBrisvale& f, const std::string& column) {
  // FORD strips separators from the raw text and skips CleanFieldText; every other brand is
  // cleaned first. The brand names compare exactly, so the ISUZU label with its suffix takes its
  // own branch, apart from plain ISUZU.
  const ado::Value raw = f.rsList->Fields(column).value();
  const std::string& brand = f.strBrandName;
  if (brand == "FORD") return StripSeparators(raw.ToText());
  const std::string cleaned = CleanFieldText(raw);
  if (brand == "NISSAN" || brand == "TOYOTA" || brand == "UD") return FormatPartNoDashed(cleaned);
  if (brand == "UD_VOLVO") return FormatPartNoDashedV(cleaned);
  if (brand == "ISUZU (ใหม่)") return FormatPartNoPlain(cleaned);
  return cleaned;
}

std::string CleanField(frmBrisvale& f, const std::string& column) {
  return CleanFieldText(f.rsList->Fields(column).value());
}

// The current raw row as it is staged.
PriceRow ReadRawRow(frmBrisvale& f) {
  PriceRow r;
  r.Kind = CleanField(f, "Kind");
  r.PartNO = ShapedPartNo(f, "PartNO");
  std::string* alts[5] = {&r.AltNO_1, &r.AltNO_2, &r.AltNO_3, &r.AltNO_4, &r.AltNO_5};
  for (int i = 0; i < 5; ++i) *alts[i] = ShapedPartNo(f, "AltNO_" + std::to_string(i + 1));
  // For BENZ, PartNew is the part number cut by TrimToFirstDigit; FPartNew, the key that
  // KeepTopPrices later groups on, is PartNew without separators.
  r.PartNew = f.strBrandName == "BENZ" ? TrimToFirstDigit(r.PartNO) : Trim(r.PartNO);
  r.FPartNew = StripSeparators(r.PartNew);

  std::string* kinds[5] = {&r.AKind_1, &r.AKind_2, &r.AKind_3, &r.AKind_4, &r.AKind_5};
  for (int i = 0; i < 5; ++i) *kinds[i] = CleanField(f, "AKind_" + std::to_string(i + 1));
  // Left cuts the texts to 40, 60, 30 per model, 60 and 20 characters.
  r.EName = Left(CleanField(f, "EName"), 40);
  r.TName = Left(CleanField(f, "TName"), 60);
  std::string* models[12] = {&r.Model_1, &r.Model_2, &r.Model_3, &r.Model_4,  &r.Model_5,  &r.Model_6,
                             &r.Model_7, &r.Model_8, &r.Model_9, &r.Model_10, &r.Model_11, &r.Model_12};
  for (int i = 0; i < 12; ++i) *models[i] = Left(CleanField(f, "Model_" + std::to_string(i + 1)), 30);
  r.Description = Left(CleanField(f, "Description"), 60);
  r.Import = Left(CleanField(f, "Import"), 20);
  r.DisPrice = CleanField(f, "DisPrice");
  r.DisSale = CleanField(f, "DisSale");
  r.Price = AmountField(*f.rsList, "Price");
  r.Sale = AmountField(*f.rsList, "Sale");
  // A zero sale amount takes the price: Price 120 with Sale 0 is staged as Sale 120.
  if (r.Sale.raw == 0) r.Sale = r.Price;
  r.ModelText = MakeModelText(r.Model_1, r.Model_2, r.Model_3, r.Model_4, r.Model_5, r.Model_6, r.Model_7,
                              r.Model_8, r.Model_9, r.Model_10, r.Model_11, r.Model_12);
  return r;
}

void StageRawTable(frmBrisvale& f, std::int16_t number) {
  const std::string n = std::to_string(number);
  CleanRawTable(f, n);
  f.strSQL =
      "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, AKind_5, "
      "AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, Model_8, Model_9, "
      "Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From PriceNew_" +
      n;
  f.rsList->Open(f.strSQL, *f.cnADO1);
  // Bundles the open recordset, its connection, table name and statement for ReadRowOf, which runs
  // ReadRawRow on the current row.
  const RowSource source{*f.rsList, *f.cnADO1, "PriceNew_" + n, f.strSQL};
  // The count is taken once, before the loop, and is the total shown on the progress line.
  const auto total = static_cast<std::int32_t>(f.rsList->RecordCount());
  std::int32_t done = 0;
  const std::string head = kBuildingFPartNew + f.strBrandName + "_" + n;
  while (!f.rsList->Eof()) {
    PriceRow r;
    ReadRowOf(f, source, [&] { r = ReadRawRow(f); });
    ProgressLine(f, head, total, done, KindAndPartNo(r.Kind, r.PartNO) + "  " + r.TName + "  " + r.ModelText);
    // Rows whose FPartNew is blank after trimming are not staged. ConfirmedInsert reads each row
    // back by kind and part number and throws if it is missing.
    if (!Trim(r.FPartNew).empty())
      ConfirmedInsert(f, "Insert Into PriceList Values( " + PriceRowValues(r) + " )", "PriceList", r.Kind,
                      r.PartNO);
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

}  // namespace

// The order matters: KeepTopPrices works on what StageRawRows put into PriceList, and
// SplitIntoChunkTables moves the remaining PriceList rows into the numbered tables.
void BuildChunkTables(frmBrisvale& f) {
  ToolRecordsets guard(f);
  EmptyBuildTables(f);
  StageRawRows(f);
  KeepTopPrices(f);
  SplitIntoChunkTables(f);
}

void EmptyBuildTables(frmBrisvale& f) {
  ToolRecordsets guard(f);
  f.txtQTY.Text = kLookingForRepeats;
  DoEvents(f);
  // PriceList is emptied even when PriceList_Count lists nothing; the early return only skips the
  // numbered tables.
  f.strSQL = "Delete From PriceList";
  f.cnADO1->Execute(f.strSQL);
  if (!ReadTableNumbers(f, "PriceList_Count", f.arrTableNumbers, f.lngTableNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngTableNumberCount; ++i) {
    f.strSQL = "Delete From PriceList_" + std::to_string(f.arrTableNumbers[static_cast<std::size_t>(i)]);
    f.cnADO1->Execute(f.strSQL);
  }
}

void StageRawRows(frmBrisvale& f) {
  ToolRecordsets guard(f);
  // Each staged row is read back by its kind and part number.
  EnsureIndex(f, "PriceList", "PartNO");
  // Uses arrPriceNewNumbers rather than arrTableNumbers; with an empty PriceNew_Count nothing is
  // staged.
  if (!ReadTableNumbers(f, "PriceNew_Count", f.arrPriceNewNumbers, f.lngPriceNewNumberCount)) return;
  for (std::int32_t i = 0; i < f.lngPriceNewNumberCount; ++i)
    StageRawTable(f, f.arrPriceNewNumbers[static_cast<std::size_t>(i)]);
}

}  // namespace corrisel
