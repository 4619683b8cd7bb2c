// Finding a row's parts, queueing a row that matches none, and collecting the
// parts that match.
#include "frame/frame.h"
#include "helpers/helpers.h"
#include "update/update.h"
#include "update/update_steps.h"

namespace corrisel::update_steps {

// The parts table of the frame's brand: "Pta" followed by the brand number as SQL number text.
std::string PartsTable(const frmBrisvale& f) { return "Pta" + BrandIdText(f); }

std::string BrandIdText(const frmBrisvale& f) {
  return ado::SqlNumber(std::int64_t{f.lngBrandID});
}

std::string PartIdText(std::int32_t partId) { return ado::SqlNumber(std::int64_t{partId}); }

std::string Quoted(std::string_view text) { return "'" + ado::Quote(text) + "'"; }

// f.strSQL keeps the statement even when Execute throws.
void RunStatement(frmBrisvale& f, std::string sql) {
  f.strSQL = std::move(sql);
  f.cnADO2->Execute(f.strSQL);
}

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// The kind condition is added only for a non-blank kind, and then trimmed; the key is used as
// given. Kind "A" with key "123" gives "Where Kind = 'A' And PartNO = '123'".
std::string PartMatchWhere(const std::string& kind, std::string_view keyColumn,
                           const std::string& key) {
  std::string where = "Where ";
  if (!IsBlank(kind)) where += "Kind = " + Quoted(Trim(kind)) + " And ";
  where += std::string(keyColumn) + " = " + Quoted(key);
  return where;
}

bool PartExists(frmBrisvale& f, const std::string& where) {
  return PartExistsIn(f, PartsTable(f), where);
}

// True when the lookup through rsFind finds at least one row.
bool PartExistsIn(frmBrisvale& f, const std::string& table, const std::string& where) {
  return FindsRow(f, f.rsFind, *f.cnADO2, "Select UpRec, PartID From " + table + " " + where);
}

namespace {

// The 33 values of the row in the column order of PriceList: the part number
// before its kind, each alternate number before its kind.
std::string StagingInsert(const frmBrisvale& f, const UpdateRow& r) {
  // The brand number comes first, then 28 quoted texts, then Price and Sale as numbers with the
  // display prices quoted between them: 33 values in all.
  std::string sql = "Insert Into PriceList Values( " + BrandIdText(f);
  for (const std::string* text :
       {&r.PartNO, &r.Kind, &r.AltNO_1, &r.AKind_1, &r.AltNO_2, &r.AKind_2, &r.AltNO_3, &r.AKind_3,
        &r.AltNO_4, &r.AKind_4, &r.AltNO_5, &r.AKind_5, &r.EName, &r.TName, &r.Model_1, &r.Model_2,
        &r.Model_3, &r.Model_4, &r.Model_5, &r.Model_6, &r.Model_7, &r.Model_8, &r.Model_9,
        &r.Model_10, &r.Model_11, &r.Model_12, &r.Description, &r.Import})
    sql += ", " + Quoted(*text);
  return sql + ", " + ado::SqlNumber(r.Price) + ", " + Quoted(r.DisPrice) + ", " +
         ado::SqlNumber(r.Sale) + ", " + Quoted(r.DisSale) + " )";
}

// Finds the queued row by brand, by the trimmed kind when one is given, and by the trimmed part
// number.
std::string StagingReadBack(const frmBrisvale& f, const UpdateRow& r) {
  std::string sql = "Select PartNO From PriceList Where BrandID = " + BrandIdText(f);
  if (!IsBlank(r.Kind)) sql += " And Kind = " + Quoted(Trim(r.Kind));
  return sql + " And PartNO = " + Quoted(Trim(r.PartNO));
}

}  // namespace

void QueueUpdateRow(frmBrisvale& f, const UpdateRow& row) {
  // When the staged row never reads back, the failure becomes an ado::Error that names the part
  // and the attempt count.
  if (WriteUntilReadBack(f, *f.cnADO2, StagingInsert(f, row), StagingReadBack(f, row))) return;
  throw ado::Error("PriceList: the queued row of part " + Trim(row.PartNO) +
                   " could not be read back after " + std::to_string(kUpdateAttempts) +
                   " attempts");
}

bool CollectMatchedParts(frmBrisvale& f, const std::string& where) {
  return CollectMatchedPartsIn(f, PartsTable(f), where);
}

bool CollectMatchedPartsIn(frmBrisvale& f, const std::string& table, const std::string& where) {
  // Counting first sizes the array before the rows are read.
  f.strSQL = "Select Count(PartID) As Rec_Count From " + table + " " + where;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return false;
  }
  if (!f.rsFind->Fields("Rec_Count").IsNull())
    f.lngMatchedPartCount = f.rsFind->Fields("Rec_Count").ToLong();
  f.rsFind->Close();
  // A count below one means no part to work, so nothing is collected.
  if (f.lngMatchedPartCount < 1) return false;

  // One entry more than the count is kept; parts fill the entries from index 0.
  f.arrMatchedParts.assign(static_cast<std::size_t>(f.lngMatchedPartCount) + 1, MatchedPartRow{});
  f.strSQL = "Select UpRec, PartID From " + table + " " + where;
  f.rsFind->Open(f.strSQL, *f.cnADO2);
  // The rows may have gone since the count, so an empty lookup also reports no match.
  if (f.rsFind->Eof()) {
    f.rsFind->Close();
    return false;
  }
  std::int32_t read = 0;
  while (!f.rsFind->Eof()) {
    MatchedPartRow part;
    part.UpRec = f.rsFind->Fields("UpRec").ToInteger();
    part.PartID = f.rsFind->Fields("PartID").ToLong();
    // More rows than counted grow the array instead of writing past its end.
    if (static_cast<std::size_t>(read) >= f.arrMatchedParts.size()) f.arrMatchedParts.emplace_back();
    f.arrMatchedParts[static_cast<std::size_t>(read)] = part;
    ++read;
    f.rsFind->MoveNext();
  }
  f.rsFind->Close();
  // The parts table may have changed between the count and the lookup: the
  // parts actually read are the ones worked, never empty entries.
  if (read != f.lngMatchedPartCount) {
    f.lngMatchedPartCount = read;
    // The spare entry is kept. A count of 3 with 2 rows read leaves a count of 2 and 3 entries.
    f.arrMatchedParts.resize(static_cast<std::size_t>(read) + 1);
  }
  return true;
}

}  // namespace corrisel::update_steps
