// The staging table PriceList of the Parvex database: its two definitions,
// the count of the brand's queued rows, and the opening of those rows.
#include "frame/frame.h"

namespace corrisel {

namespace {

// Taking the brand's next staged row (by part number), reading a queued row
// back and deleting a consumed one all look rows up by brand and part
// number: with this index each is one seek instead of a walk over every
// staged row of the brand, and the insertion stays linear in the rows.
const char kBrandPartIndex[] = "CREATE INDEX PriceList_BrandID_PartNO ON PriceList (BrandID, PartNO) ";

// Whether the staging table is there: a read of it that fails with an error
// of its statement (a missing table) means it is not (the read needs no lock
// that another writer holds). A database that fails the read cannot tell, and
// the table counts as there.
bool HasStagingTable(frmBrisvale& f) {
  try {
    ado::Recordset probe;
    probe.Open("Select BrandID From PriceList Where BrandID = 0", *f.cnADO2);
    probe.Close();
    return true;
  } catch (const ado::DatabaseFailure&) {
    return true;
  } catch (const ado::Error&) {
    return false;
  }
}

void CreatePriceListTable(frmBrisvale& f, const std::string& createStatement) {
  // A database without the table yet is no error: the drop may fail then.
  // Any other failure (another program writing the database, say) is the
  // error shown, not the create's "already exists" that would follow it.
  f.strSQL = "DROP TABLE PriceList";
  try {
    f.cnADO2->Execute(f.strSQL);
  } catch (const ado::Error&) {
    if (HasStagingTable(f)) {
      f.strSQL = "DROP TABLE PriceList";
      throw;
    }
  }
  f.strSQL = createStatement;
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "CREATE INDEX PriceList_BrandID ON PriceList (BrandID) ";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "CREATE INDEX PriceList_PartNO ON PriceList (PartNO) ";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = "CREATE INDEX PriceList_Kind ON PriceList (Kind) ";
  f.cnADO2->Execute(f.strSQL);
  f.strSQL = kBrandPartIndex;
  f.cnADO2->Execute(f.strSQL);
}

std::string BrandIdText(const frmBrisvale& f) { return ado::SqlNumber(std::int64_t{f.lngBrandID}); }

}  // namespace

// A table that is missing altogether has already failed the delete before this.
void AddStagingBrandPartIndex(frmBrisvale& f) { CreateIndexUnlessThere(f, *f.cnADO2, kBrandPartIndex); }

void CreateIndexUnlessThere(frmBrisvale& f, ado::Connection& cn, const std::string& sql) {
  f.strSQL = sql;
  (void)RunsWithoutStatementError([&] { cn.Execute(f.strSQL); });
}

bool RunsWithoutStatementError(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const ado::DatabaseFailure&) {
    // The database failed (a full disk, an I/O error, a lock that was not
    // given up): its own error says why the run stops.
    throw;
  } catch (const ado::Error&) {
    return false;
  }
}

void CreatePriceListTable_Access(frmBrisvale& f) {
  CreatePriceListTable(
      f,
      "Create Table PriceList (BrandID Long, PartNO Text(40), Kind Text(1), AltNO_1 Text(40), "
      "AKind_1 Text(1), AltNO_2 Text(40), AKind_2 Text(1), AltNO_3 Text(40), AKind_3 Text(1), "
      "AltNO_4 Text(40), AKind_4 Text(1), AltNO_5 Text(40), AKind_5 Text(1), EName Text(40), "
      "TName Text(60), Model_1 Text(30), Model_2 Text(30), Model_3 Text(30), Model_4 Text(30), "
      "Model_5 Text(30), Model_6 Text(30), Model_7 Text(30), Model_8 Text(30), Model_9 Text(30), "
      "Model_10 Text(30), Model_11 Text(30), Model_12 Text(30), Description Text(60), "
      "Import Text(20), Price Currency, DisPrice Text(30), Sale Currency, DisSale Text(30))");
}

void CreatePriceListTable_SQL(frmBrisvale& f) {
  CreatePriceListTable(
      f,
      "Create Table PriceList (BrandID int, PartNO nvarchar(40), Kind nvarchar(1), "
      "AltNO_1 nvarchar(40), AKind_1 nvarchar(1), AltNO_2 nvarchar(40), AKind_2 nvarchar(1), "
      "AltNO_3 nvarchar(40), AKind_3 nvarchar(1), AltNO_4 nvarchar(40), AKind_4 nvarchar(1), "
      "AltNO_5 nvarchar(40), AKind_5 nvarchar(1), EName nvarchar(40), TName nvarchar(60), "
      "Model_1 nvarchar(30), Model_2 nvarchar(30), Model_3 nvarchar(30), Model_4 nvarchar(30), "
      "Model_5 nvarchar(30), Model_6 nvarchar(30), Model_7 nvarchar(30), Model_8 nvarchar(30), "
      "Model_9 nvarchar(30), Model_10 nvarchar(30), Model_11 nvarchar(30), Model_12 nvarchar(30), "
      "Description nvarchar(60), Import nvarchar(20), Price money, DisPrice nvarchar(30), "
      "Sale money, DisSale nvarchar(30))");
}

std::int32_t CountStagedRows(frmBrisvale& f) {
  f.strSQL = "Select Count(PartNO) As Rec_Count From PriceList Where BrandID = " + BrandIdText(f);
  f.rsList->Open(f.strSQL, *f.cnADO2);
  std::int32_t count = 0;
  if (!f.rsList->Eof() && !f.rsList->Fields("Rec_Count").IsNull())
    count = f.rsList->Fields("Rec_Count").ToLong();
  f.rsList->Close();
  return count;
}

std::int16_t OpenStagedRows(frmBrisvale& f) {
  f.strSQL =
      "Select Kind, PartNO, AKind_1, AltNO_1, AKind_2, AltNO_2, AKind_3, AltNO_3, AKind_4, AltNO_4, "
      "AKind_5, AltNO_5, EName, TName, Model_1, Model_2, Model_3, Model_4, Model_5, Model_6, "
      "Model_7, Model_8, Model_9, Model_10, Model_11, Model_12, Description, Import, Price, "
      "DisPrice, Sale, DisSale From PriceList Where BrandID = " +
      BrandIdText(f) + " Order By PartNO";
  f.rsList->Open(f.strSQL, *f.cnADO2);
  if (f.rsList->Eof()) {
    f.rsList->Close();
    return 0;
  }
  return 1;
}

}  // namespace corrisel
