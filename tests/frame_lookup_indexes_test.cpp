// A shop's database indexes little: before its first pass the transfer makes
// sure an index covers every column set its per-row lookups filter on, and
// creates the missing ones once, outside any entry, named as this program's.
// An index of the shop's own whose first column fits is used as it is; a
// table that is missing is passed over; a database reached through ODBC (SQL
// Server) gets no index from the program. Planner statistics the database
// already has never keep the lookups from searching those indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/odbc_driver.h"
#include "fixtures/shop_as_found.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "fixtures/transfer_workload.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;

namespace {

// The indexes of the file that this program created.
std::set<std::string> OwnIndexes(SqliteFile& db) {
  std::set<std::string> names;
  for (const auto& row : db.Rows("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'Corrisel!_%' "
                                 "ESCAPE '!'"))
    names.insert(row[0].ToText());
  return names;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A workload of a few hundred rows (new parts with alternates, updates,
// repeats across tables) on a database of a label, with the groups
// reorganized at the end.
class Workload300 : public ::testing::Test {
 protected:
  void Build(const std::string& label) {
    options.label = label;
    parvexPath = dir.file("Parvex.accdb");
    priceListPath = dir.file("PriceList_SUBARU.mdb");
    BuildWorkload(priceListPath, parvexPath, options, 300, 100);
  }

  // One click; every statement it runs, by database file.
  void Click(corrisel::frmBrisvale& f) {
    LoadFormForTransfer(f, dir.path().string(), priceListPath, parvexPath);
    f.chkLikelAt.Value = 1;
    f.connectionHooks->onStatement = [&](const std::string& cs, const std::string& sql) {
      statements[cs.find(parvexPath) != std::string::npos ? parvexPath : priceListPath].push_back(sql);
    };
    corrisel::cmdUpDate_Click(f);
    f.connectionHooks->onStatement = nullptr;
  }

  // Every statement of the click that filters its rows finds them through an
  // index: none reads a table whole (EXPLAIN QUERY PLAN on the end state, with
  // whatever statistics the transfer left).
  void ExpectEveryLookupSearchesAnIndex();

  TempDir dir;
  ParvexOptions options;
  std::string parvexPath, priceListPath;
  RecordingHost host;
  std::map<std::string, std::vector<std::string>> statements;
};

// Read once per click, not per row.
bool ReadOncePerClick(const std::string& table) {
  return table == "System" || table == "Brand" || table == "Pta_BrandID";
}

void Workload300::ExpectEveryLookupSearchesAnIndex() {
  for (const auto& [path, run] : statements) {
    SqliteFile db(path, false);
    std::set<std::string> seen;
    for (const std::string& sql : run) {
      const std::string lower = Lower(sql);
      // The reads of the schema before the first pass are no lookups.
      if (lower.find(" where ") == std::string::npos || lower.find("sqlite_master") != std::string::npos) continue;
      if (!seen.insert(sql).second) continue;
      std::string plan;
      for (const auto& row : db.Rows("EXPLAIN QUERY PLAN " + sql)) plan += row.back().ToText() + "; ";
      for (std::size_t at = plan.find("SCAN "); at != std::string::npos; at = plan.find("SCAN ", at + 5)) {
        const std::string table = plan.substr(at + 5, plan.find_first_of(" ;", at + 5) - at - 5);
        EXPECT_TRUE(ReadOncePerClick(table)) << sql << "\n  " << plan;
      }
    }
  }
}

// The database as a shop brings it.
class AsFound : public Workload300, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    Build(GetParam());
    StripToShopIndexes(parvexPath, options);
  }
};

TEST_P(AsFound, EveryLookupOfATransferSearchesAnIndex) {
  corrisel::frmBrisvale f(host);
  Click(f);
  ASSERT_FALSE(host.messages.empty());
  ASSERT_EQ(host.messages.back().text, "เสร็จแล้วจ้า") << host.messages.back().details;
  ExpectEveryLookupSearchesAnIndex();
}

INSTANTIATE_TEST_SUITE_P(Labels, AsFound, ::testing::ValuesIn(AllSchemaLabels()),
                         [](const auto& i) { return LabelTestName("", i.param); });

// Statistics the file already has of the parts table, taken while its names
// were not filled in: they say that every part shares one FEName and one
// FTName, so the planner reads the table whole for each lookup of a name.
// Taken when the table was smaller, they also say too few rows. A transfer
// takes them again once the table has grown fourfold past them, and corrects
// them where it has not: after it every lookup searches its index, and no
// line of the parts table says a key is shared by more than a quarter of its
// rows.
struct OldStatisticsCase {
  const char* name;
  bool fewerRows;  // they say 60 rows, not the 100 the table holds
};

void PrintTo(const OldStatisticsCase& c, std::ostream* os) { *os << c.name; }

class OldStatistics : public Workload300, public ::testing::WithParamInterface<OldStatisticsCase> {};

TEST_P(OldStatistics, AreTakenAgainOrCorrectedAndTheLookupsSearchTheirIndexes) {
  Build("P.68 (Bar)");
  const std::string parts = PartsTable(options);
  const std::string rows = GetParam().fewerRows ? "60" : "100";
  {
    SqliteFile db(parvexPath, false);
    ASSERT_EQ(db.Count(parts), 100);
    db.Exec("ANALYZE " + parts);
    db.Exec("UPDATE sqlite_stat1 SET stat = '" + rows + " 1' WHERE tbl = '" + parts + "'");
    db.Exec("UPDATE sqlite_stat1 SET stat = '" + rows + " " + rows + "' WHERE idx IN ('" + parts + "_FEName', '" +
            parts + "_FTName')");
    std::string plan;
    for (const auto& row : db.Rows("EXPLAIN QUERY PLAN Select ENameID From " + parts + " Where FEName = 'X'"))
      plan += row.back().ToText();
    ASSERT_NE(plan.find("SCAN " + parts), std::string::npos) << plan;
  }
  corrisel::frmBrisvale f(host);
  Click(f);
  ASSERT_FALSE(host.messages.empty());
  ASSERT_EQ(host.messages.back().text, "เสร็จแล้วจ้า") << host.messages.back().details;
  ExpectEveryLookupSearchesAnIndex();
  SqliteFile db(parvexPath, false);
  const long now = db.Count(parts);
  for (const auto& row : db.Rows("SELECT idx, stat FROM sqlite_stat1 WHERE tbl = '" + parts + "'")) {
    SCOPED_TRACE(row[0].ToText() + " " + row[1].ToText());
    std::istringstream words(row[1].ToText());
    long said = 0, perKey = 0;
    words >> said;
    if (GetParam().fewerRows) {
      EXPECT_GT(said, 60);
      EXPECT_GT(said * 4, now);
    }
    while (words >> perKey) EXPECT_LE(perKey, std::max(1L, said / 4));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OldStatistics,
                         ::testing::Values(OldStatisticsCase{"SayFewerRowsAndOneSharedName", true},
                                           OldStatisticsCase{"SayOneSharedName", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The indexes a transfer creates on a database as found, for a label of each
// family of tables.
struct CreatedCase {
  const char* label;
  std::set<std::string> parvex;     // in the Parvex database
  std::set<std::string> priceList;  // in the brand price list
};

void PrintTo(const CreatedCase& c, std::ostream* os) { *os << c.label; }

class CreatedOnce : public ::testing::TestWithParam<CreatedCase> {};

TEST_P(CreatedOnce, NamedAsThisProgramsOnceOutsideAnyEntry) {
  const CreatedCase& c = GetParam();
  TempDir dir;
  ParvexOptions o;
  o.label = c.label;
  const std::string parvex = dir.file("Parvex.accdb"), priceList = dir.file("PriceList_SUBARU.mdb");
  BuildWorkload(priceList, parvex, o, 30, 100);
  StripToShopIndexes(parvex, o);
  {
    // The first entry (the update of an existing part) fails: what it wrote is
    // undone, the indexes made before it stay.
    SqliteFile db(parvex, false);
    db.Exec("CREATE TRIGGER Refused BEFORE UPDATE ON " + PartsTable(o) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  std::vector<std::string> created;
  auto click = [&] {
    RecordingHost host;
    corrisel::frmBrisvale f(host);
    LoadFormForTransfer(f, dir.path().string(), priceList, parvex);
    f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
      if (sql.rfind("Create Index ", 0) == 0) created.push_back(sql);
    };
    corrisel::cmdUpDate_Click(f);
    return host;
  };
  const RecordingHost failed = click();
  ASSERT_FALSE(failed.messages.empty());
  EXPECT_NE(failed.messages.back().details.find("refused"), std::string::npos) << failed.messages.back().details;
  {
    SqliteFile parvexDb(parvex, false), priceListDb(priceList, false);
    EXPECT_EQ(OwnIndexes(parvexDb), c.parvex);
    EXPECT_EQ(OwnIndexes(priceListDb), c.priceList);
  }
  EXPECT_EQ(created.size(), c.parvex.size() + c.priceList.size());
  // The progress line said what it was doing.
  bool said = false;
  for (const auto& p : failed.progress) said = said || p.qty.rfind("กำลังสร้างดัชนี  ", 0) == 0;
  EXPECT_TRUE(said);

  SqliteFile(parvex, false).Exec("DROP TRIGGER Refused");
  created.clear();
  const RecordingHost done = click();
  ASSERT_FALSE(done.messages.empty());
  EXPECT_EQ(done.messages.back().text, "เสร็จแล้วจ้า") << done.messages.back().details;
  EXPECT_TRUE(created.empty()) << created.front();
}

INSTANTIATE_TEST_SUITE_P(
    Labels, CreatedOnce,
    ::testing::Values(
        CreatedCase{"V.31",
                    {"Corrisel_Pta7_PartNO_Kind", "Corrisel_Alt7_AltID", "Corrisel_AltG7_PartID",
                     "Corrisel_FacD7_PartID", "Corrisel_Fac_FacID", "Corrisel_AltGX_PartID",
                     "Corrisel_MovementStock_PartID_BrandID", "Corrisel_SPG_PartID_BrandID",
                     "Corrisel_Price_PartID_BrandID", "Corrisel_Sale_PartID_BrandID", "Corrisel_LastID_NameID"},
                    {"Corrisel_PriceListAll_PartNO_Kind"}},
        CreatedCase{"P.64 (Bar)",
                    {"Corrisel_Pta7_PartNO_Kind", "Corrisel_Alt7_AltID", "Corrisel_AltG7_PartID",
                     "Corrisel_FacD7_PartID", "Corrisel_Fac_FacID", "Corrisel_AltGX_PartID",
                     "Corrisel_MovementStock_PartID_BrandID", "Corrisel_SPG_PartID_BrandID",
                     "Corrisel_Price_PartID_BrandID", "Corrisel_Sale_PartID_BrandID", "Corrisel_LastID_NameID"},
                    {"Corrisel_PriceListAll_PartNO_Kind"}},
        CreatedCase{"P.68 (Bar)",
                    {"Corrisel_Pta_007_PartNO", "Corrisel_Pta_007_FEName", "Corrisel_Pta_007_FTName",
                     "Corrisel_Pta_Alt_007_AltID", "Corrisel_Pta_AltG_007_PartID", "Corrisel_Pta_AltGX_PartID",
                     "Corrisel_Pta_Doc_PartID", "Corrisel_DetailSaleRem_PartID", "Corrisel_Pta_BrandCar_PartID",
                     "Corrisel_Pta_Model_PartID", "Corrisel_Pta_ModelID_FBModel", "Corrisel_Pta_ModelID_ModelID",
                     "Corrisel_LastID_NameID"},
                    {"Corrisel_PriceListAll_PartNO_Kind"}}),
    [](const auto& i) { return LabelTestName("", i.param.label); });

// EnsureLookupIndexes on its own, on a V.31 or P.68 database as found that a
// case changes first.
struct ShopCase {
  const char* name;
  const char* label;
  std::function<void(SqliteFile&)> change;
  std::set<std::string> made;     // among the program's indexes
  std::set<std::string> notMade;  // none of these
};

void PrintTo(const ShopCase& c, std::ostream* os) { *os << c.name; }

class ShopIndexes : public ::testing::TestWithParam<ShopCase> {};

TEST_P(ShopIndexes, AreUsedWhereTheyFitAndMadeWhereMissing) {
  const ShopCase& c = GetParam();
  ParvexOptions o;
  o.label = c.label;
  TransferFixture fx(o);
  StripToShopIndexes(fx.parvexPath, o);
  c.change(*fx.Parvex());
  fx.OpenConnections();
  EXPECT_NO_THROW(corrisel::EnsureLookupIndexes(*fx.form));
  fx.form->cnADO1->Close();
  fx.form->cnADO2->Close();
  const std::set<std::string> own = OwnIndexes(*fx.Parvex());
  for (const std::string& index : c.made) EXPECT_EQ(own.count(index), 1u) << index;
  for (const std::string& index : c.notMade) EXPECT_EQ(own.count(index), 0u) << index;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopIndexes,
    ::testing::Values(
        ShopCase{"AnIndexOnTheFirstColumnIsUsed", "V.31",
                 [](SqliteFile& db) {
                   db.Exec("CREATE INDEX ShopPartNo ON Pta7 (PartNO)");
                   db.Exec("CREATE INDEX ShopGroups ON AltG7 (PartID, AltID)");
                 },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Pta7_PartNO_Kind", "Corrisel_AltG7_PartID"}},
        ShopCase{"NamesAreComparedAsTheDatabaseDoes", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopPartNo ON pta7 (partno)"); },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Pta7_PartNO_Kind"}},
        // An index that begins with another column does not serve the lookup.
        ShopCase{"AnIndexOnAnotherFirstColumnIsNot", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopKindNo ON Pta7 (Kind, PartNO)"); },
                 {"Corrisel_Pta7_PartNO_Kind"},
                 {}},
        // The key of a table whose rows it numbers needs no index.
        ShopCase{"AnIntegerPrimaryKeyIsUsed", "V.31",
                 [](SqliteFile& db) {
                   db.Exec("DROP TABLE Fac");
                   db.Exec("CREATE TABLE Fac (FacID INTEGER PRIMARY KEY, Unnamed_FacName Text(50))");
                 },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Fac_FacID"}},
        ShopCase{"AMissingTableIsPassedOver", "P.68 (Bar)",
                 [](SqliteFile& db) { db.Exec("DROP TABLE Pta_Model"); },
                 {"Corrisel_Pta_BrandCar_PartID", "Corrisel_Pta_ModelID_FBModel"},
                 {"Corrisel_Pta_Model_PartID"}},
        ShopCase{"ATableWithoutTheColumnIsPassedOver", "P.68 (Bar)",
                 [](SqliteFile& db) { db.Exec("ALTER TABLE DetailSaleRem DROP COLUMN PartID"); },
                 {"Corrisel_Pta_Doc_PartID"},
                 {"Corrisel_DetailSaleRem_PartID"}}),
    [](const auto& i) { return std::string(i.param.name); });

// Through the SQL Server connection string the Parvex database is the
// server's: the program adds no index to it (the price list, a file of the
// embedded engine, still gets the one its lookups need).
TEST(LookupIndexesOnSqlServer, TheServerDatabaseGetsNone) {
  if (!OdbcDriver::Get().available()) GTEST_SKIP() << "SQLite ODBC driver not installed";
  TransferFixture fx;
  StripToShopIndexes(fx.parvexPath, fx.options);
  auto& f = *fx.form;
  f.optAccess.Value = false;
  f.optSQL.Value = true;
  f.txtServer.Text = "localhost";
  f.txtuid.Text = "sa";
  f.txtpwd.Text = "Tev6093";
  f.txtdbq.Text = fx.parvexPath;
  fx.OpenConnections();
  corrisel::EnsureLookupIndexes(f);
  f.cnADO1->Close();
  f.cnADO2->Close();
  EXPECT_TRUE(OwnIndexes(*fx.Parvex()).empty());
  EXPECT_EQ(OwnIndexes(*fx.PriceList()), std::set<std::string>{"Corrisel_PriceListAll_PartNO_Kind"});
}

}  // namespace
