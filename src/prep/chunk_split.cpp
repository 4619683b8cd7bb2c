// Stages 2 and 3 of the chunk-table build: one price per kind and part key,
// then the split of the intermediate table into the numbered tables.
#include <set>

#include "helpers/helpers.h"
#include "prep/prep.h"

namespace corrisel {

namespace {

const char* const kLookingForRepeats = "กำลังหา PartNO ซ้ำ  ";
const char* const kSplitting = "กำลังแยกรายการสินค้า";

std::string Quoted(const std::string& s) { return "'" + ado::Quote(s) + "'"; }

// "Kind = 'K' And <column> = 'V'", or "<column> = 'V'" for a blank kind.
std::string KindAnd(const std::string& kind, const std::string& column, const std::string& value) {
  // A blank kind drops the Kind condition, so rows of every kind with that value match.
  if (Trim(kind).empty()) return column + " = " + Quoted(value);
  return "Kind = " + Quoted(kind) + " And " + column + " = " + Quoted(value);
}

// Relies on RecordCount giving the real row count, since the loop fills one slot per row. The
// array holds one slot more than the count, and that slot stays default. Closes rsList.
void LoadDistinctKeys(frmBrisvale& f) {
  f.lngDistinctKeyCount = static_cast<std::int32_t>(f.rsList->RecordCount());
  f.arrDistinctKeys.assign(static_cast<std::size_t>(f.lngDistinctKeyCount) + 1, KindPartKey{});
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    f.arrDistinctKeys[i].Kind = f.rsList->Fields("Kind").ToText();
    f.arrDistinctKeys[i].FPartNew = f.rsList->Fields("FPartNew").ToText();
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

// Deletes the rows of one pair below its top price.
void DropCheaperRows(frmBrisvale& f, const KindPartKey& key) {
  // Descending price order puts the top price in the first row.
  f.strSQL = "Select Kind, FPartNew, Price From PriceList Where " + KindAnd(key.Kind, "FPartNew", key.FPartNew) +
             " Order By Price Desc";
  f.rsCheck->Open(f.strSQL, *f.cnADO1);
  // Zero or one row leaves nothing to drop.
  if (f.rsCheck->RecordCount() <= 1) {
    f.rsCheck->Close();
    return;
  }
  const ado::Currency top = f.rsCheck->Fields("Price").ToCurrency();
  f.rsCheck->MoveNext();
  // The remaining rows are copied out and rsCheck is closed before any delete runs.
  f.lngDuplicateRowCount = static_cast<std::int32_t>(f.rsCheck->RecordCount() - 1);
  f.arrDuplicateRows.assign(static_cast<std::size_t>(f.lngDuplicateRowCount) + 1, DuplicateRow{});
  for (std::size_t i = 0; !f.rsCheck->Eof(); ++i) {
    f.arrDuplicateRows[i].Kind = f.rsCheck->Fields("Kind").ToText();
    f.arrDuplicateRows[i].FPartNew = f.rsCheck->Fields("FPartNew").ToText();
    f.arrDuplicateRows[i].Price = f.rsCheck->Fields("Price").ToCurrency();
    f.rsCheck->MoveNext();
  }
  f.rsCheck->Close();
  for (std::int32_t n = 0; n < f.lngDuplicateRowCount; ++n) {
    const DuplicateRow& d = f.arrDuplicateRows[static_cast<std::size_t>(n)];
    // Rows priced the same as the top are kept, so ties at the top survive. One delete removes
    // every row of that kind, key and price. With prices 100, 80, 80, 100, both 80 rows issue the
    // same delete, the second matches nothing, and both 100 rows remain. For a blank kind, rows of
    // all kinds sharing the key are compared together.
    if (Trim(d.FPartNew).empty() || d.Price == top) continue;
    f.strSQL = "Delete From PriceList Where " + KindAnd(d.Kind, "FPartNew", d.FPartNew) +
               " And Price = " + ado::SqlNumber(d.Price);
    f.cnADO1->Execute(f.strSQL);
  }
}

// Relies on RecordCount, like LoadDistinctKeys. The array holds one slot more than the count, and
// rsList is closed at the end.
void LoadStagedRows(frmBrisvale& f) {
  f.lngPriceRowCount = static_cast<std::int32_t>(f.rsList->RecordCount());
  f.arrPriceRows.assign(static_cast<std::size_t>(f.lngPriceRowCount) + 1, PriceRow{});
  auto text = [&f](const char* column) { return f.rsList->Fields(column).ToText(); };
  for (std::size_t i = 0; !f.rsList->Eof(); ++i) {
    PriceRow& r = f.arrPriceRows[i];
    r.Kind = text("Kind");
    r.PartNO = text("PartNO");
    r.PartNew = text("PartNew");
    r.FPartNew = text("FPartNew");
    r.AKind_1 = text("AKind_1");
    r.AltNO_1 = text("AltNO_1");
    r.AKind_2 = text("AKind_2");
    r.AltNO_2 = text("AltNO_2");
    r.AKind_3 = text("AKind_3");
    r.AltNO_3 = text("AltNO_3");
    r.AKind_4 = text("AKind_4");
    r.AltNO_4 = text("AltNO_4");
    r.AKind_5 = text("AKind_5");
    r.AltNO_5 = text("AltNO_5");
    r.EName = text("EName");
    r.TName = text("TName");
    std::string* models[12] = {&r.Model_1, &r.Model_2, &r.Model_3, &r.Model_4,  &r.Model_5,  &r.Model_6,
                               &r.Model_7, &r.Model_8, &r.Model_9, &r.Model_10, &r.Model_11, &r.Model_12};
    for (int m = 0; m < 12; ++m) *models[m] = text(("Model_" + std::to_string(m + 1)).c_str());
    r.Description = text("Description");
    r.Import = text("Import");
    // The amounts are read as currency; every other field is read as text.
    r.Price = f.rsList->Fields("Price").ToCurrency();
    r.DisPrice = text("DisPrice");
    r.Sale = f.rsList->Fields("Sale").ToCurrency();
    r.DisSale = text("DisSale");
    r.ModelText = MakeModelText(r.Model_1, r.Model_2, r.Model_3, r.Model_4, r.Model_5, r.Model_6, r.Model_7,
                                r.Model_8, r.Model_9, r.Model_10, r.Model_11, r.Model_12);
    f.rsList->MoveNext();
  }
  f.rsList->Close();
}

// The numbers PriceList_Count lists. A row written to a table it does not
// list would never reach a transfer.
std::set<std::int16_t> ListedChunkTables(frmBrisvale& f) {
  // Uses ListedNumbers, which reads through rsCheck, so a duplicate number in PriceList_Count
  // collapses in the set.
  const std::vector<std::int16_t> listed = ListedNumbers(f, "PriceList_Count");
  return {listed.begin(), listed.end()};
}

// Stops with an error naming the missing tables unless PriceList_Count lists
// every table that `rows` rows fill, `rowsPerTable` to a table.
void RequireListedChunkTables(frmBrisvale& f, std::int32_t rows, std::int32_t rowsPerTable) {
  const std::set<std::int16_t> listed = ListedChunkTables(f);
  // Example: 2,500 rows at 1,000 per table give ChunkNumber(2499, 1000) = 3, so PriceList_1 to
  // PriceList_3 must be listed. ChunkNumber caps the number at 51.
  const std::int16_t last = ChunkNumber(rows - 1, rowsPerTable);
  std::string missing;
  for (std::int16_t c = 1; c <= last; ++c)
    if (!listed.count(c)) missing += (missing.empty() ? "PriceList_" : ", PriceList_") + std::to_string(c);
  if (!missing.empty())
    throw ado::Error("PriceList_Count does not list " + missing + "; the intermediate table PriceList holds " +
                     std::to_string(rows) + " rows, which need PriceList_1 to PriceList_" + std::to_string(last) +
                     " listed there");
}

}  // namespace

void KeepTopPrices(frmBrisvale& f) {
  ToolRecordsets guard(f);
  // Every pair is looked up by its FPartNew: without an index each lookup
  // reads the whole table and the stage grows with the square of the rows.
  EnsureIndex(f, "PriceList", "FPartNew");
  // An empty PriceList returns before anything is loaded, so the distinct-key array keeps its
  // earlier contents.
  f.strSQL = "Select Distinct Kind, FPartNew From PriceList Order By FPartNew";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  if (f.rsList->Eof()) {
    f.rsList->Close();
    return;
  }
  LoadDistinctKeys(f);
  const std::int32_t total = f.lngDistinctKeyCount;
  std::int32_t done = 0;
  const std::string head = kLookingForRepeats + f.strBrandName;
  for (std::int32_t i = 0; i < total; ++i) {
    const KindPartKey key = f.arrDistinctKeys[static_cast<std::size_t>(i)];
    ProgressLine(f, head, total, done, KindAndPartNo(key.Kind, key.FPartNew));
    DropCheaperRows(f, key);
  }
}

void SplitIntoChunkTables(frmBrisvale& f, std::int32_t rowsPerTable) {
  ToolRecordsets guard(f);
  std::int32_t done = 0;
  f.strSQL =
      "Select Kind, PartNO, PartNew, FPartNew, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, "
      "AltNO_4, AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, Model_7, "
      "Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, DisPrice, Sale, DisSale From "
      "PriceList Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO1);
  LoadStagedRows(f);
  const std::int32_t total = f.lngPriceRowCount;
  // Checked before any row moves, so a missing table stops the split with PriceList still whole.
  if (total > 0) RequireListedChunkTables(f, total, rowsPerTable);
  // Each row is read back from its table and then deleted from PriceList by
  // its kind and part number.
  EnsureIndex(f, "PriceList", "PartNO");
  // The total > 0 guard keeps ChunkNumber(-1, ...) from being evaluated, since it would yield 1
  // and index PriceList_1 for an empty build.
  for (std::int16_t c = 1; total > 0 && c <= ChunkNumber(total - 1, rowsPerTable); ++c)
    EnsureIndex(f, "PriceList_" + std::to_string(c), "PartNO");
  for (std::int32_t l = 0; l < total; ++l) {
    const PriceRow& r = f.arrPriceRows[static_cast<std::size_t>(l)];
    const std::string k = Trim(r.Kind);
    const std::string p = Trim(r.PartNO);
    ProgressLine(f, kSplitting, total, done,
                 KindAndPartNo(r.Kind, r.PartNO) + "  " + r.TName + "  " + r.ModelText);
    // Row l goes to ChunkNumber(l, rowsPerTable). At 1,000 rows per table, rows 0 to 999 go to
    // PriceList_1 and row 1000 to PriceList_2; from position 50 * rowsPerTable on, every row lands
    // in PriceList_51.
    const std::string table = "PriceList_" + std::to_string(ChunkNumber(l, rowsPerTable));
    ConfirmedInsert(f, "Insert Into " + table + " Values( " + PriceRowValues(r) + " )", table, r.Kind, r.PartNO);
    // Deletes every PriceList row with this trimmed kind and part number. The rows come from
    // memory, so a later row with the same pair is still inserted after its PriceList copy is
    // gone.
    f.strSQL = "Delete From PriceList Where " + KindAnd(k, "PartNO", p);
    f.cnADO1->Execute(f.strSQL);
  }
}

}  // namespace corrisel
