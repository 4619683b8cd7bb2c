// A shop's database indexes little: before its first pass the transfer makes
// sure an index covers every column set its per-row lookups filter on, and
// creates the missing ones once, outside any entry, named as this program's.
// An index of the shop's own serves as it is when it begins with the lookup's
// first column, compares it by the column's collation and holds every row; a
// table that is missing is passed over; an index of the program's own name
// that does not serve (there already, or made by another program meanwhile)
// is passed over and the progress line says so; a database reached through
// ODBC (SQL Server) gets no index from the program. Planner statistics the
// database already has never keep the lookups from searching those indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ado/sql_text.h"
#include "fixtures/odbc_driver.h"
#include "fixtures/shop_as_found.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "fixtures/transfer_workload.h"
#include "frame/frame.h"
#include "transfer/transfer.h"

using namespace fixtures;
using ado::detail::Lower;

namespace {

// The indexes of the file that this program created.
std::set<std::string> OwnIndexes(SqliteFile& db) {
  std::set<std::string> names;
  for (const auto& row : db.Rows("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'Corrisel!_%' "
                                 "ESCAPE '!'"))
    names.insert(row[0].ToText());
  return names;
}

// What EXPLAIN QUERY PLAN says of a statement, its steps joined by "; ".
std::string PlanOf(SqliteFile& db, const std::string& sql) {
  std::string plan;
  for (const auto& row : db.Rows("EXPLAIN QUERY PLAN " + sql)) plan += row.back().ToText() + "; ";
  return plan;
}

// The progress text of an index of the program's name that is passed over.
std::string PassedOver(const std::string& index, const std::string& table, const std::string& columns) {
  return "ข้ามดัชนี  " + index + "  ที่มีอยู่แล้วแต่ไม่ครอบคลุม  " + table + " (" + columns + ")";
}

bool Said(const RecordingHost& host, const std::string& text) {
  return std::any_of(host.progress.begin(), host.progress.end(), [&](const Progress& p) { return p.qty == text; });
}

bool SaidPassedOver(const RecordingHost& host) {
  return std::any_of(host.progress.begin(), host.progress.end(),
                     [](const Progress& p) { return p.qty.rfind("ข้ามดัชนี  ", 0) == 0; });
}

using StatementHook = std::function<void(const std::string& connectionString, const std::string& sql)>;
using StatementsByFile = std::map<std::string, std::vector<std::string>>;

// A workload of `rows` price-list rows (new parts with alternates, updates,
// repeats across tables) on a database of the label as a shop brings it, or
// (`asFound` false) with every index of the fixture.
struct ShopFiles {
  ShopFiles(const std::string& label, int rows, bool asFound = true) {
    options.label = label;
    BuildWorkload(priceList, parvex, options, rows, 100);
    if (asFound) StripToShopIndexes(parvex, options);
  }

  // One click on the window of `host`; `onStatement` sees every statement.
  void Click(RecordingHost& host, const StatementHook& onStatement, bool reorganizeGroups = false) {
    corrisel::frmBrisvale f(host);
    LoadFormForTransfer(f, dir.path().string(), priceList, parvex);
    if (reorganizeGroups) f.chkLikelAt.Value = 1;
    f.connectionHooks->onStatement = onStatement;
    corrisel::cmdUpDate_Click(f);
    f.connectionHooks->onStatement = nullptr;
  }

  // A hook that keeps every statement in `statements`, by database file.
  StatementHook ByFile(StatementsByFile& statements) const {
    return [this, &statements](const std::string& cs, const std::string& sql) {
      statements[cs.find(parvex) != std::string::npos ? parvex : priceList].push_back(sql);
    };
  }

  TempDir dir;
  ParvexOptions options;
  std::string parvex = dir.file("Parvex.accdb"), priceList = dir.file("PriceList_SUBARU.mdb");
};

// A few hundred rows on a database of the label as a shop brings it, with the
// groups reorganized at the end; every statement of the click, by database file.
class AsFound : public ::testing::TestWithParam<std::string> {
 protected:
  void Click() {
    shop.Click(host, shop.ByFile(statements), true);
  }

  ShopFiles shop{GetParam(), 300};
  RecordingHost host;
  StatementsByFile statements;
};

// Read once per click, not per row.
bool ReadOncePerClick(const std::string& table) {
  return table == "System" || table == "Brand" || table == "Pta_BrandID";
}

// Every statement of a click that filters its rows finds them through an
// index: none reads a table whole (EXPLAIN QUERY PLAN on the end state, with
// whatever statistics the transfer left).
void ExpectEveryLookupSearchesAnIndex(const StatementsByFile& statements) {
  for (const auto& [path, run] : statements) {
    SqliteFile db(path, false);
    std::set<std::string> seen;
    for (const std::string& sql : run) {
      const std::string lower = Lower(sql);
      // The reads of the schema before the first pass are no lookups.
      if (lower.find(" where ") == std::string::npos || lower.find("sqlite_master") != std::string::npos) continue;
      if (!seen.insert(sql).second) continue;
      const std::string plan = PlanOf(db, sql);
      for (std::size_t at = plan.find("SCAN "); at != std::string::npos; at = plan.find("SCAN ", at + 5)) {
        const std::string table = plan.substr(at + 5, plan.find_first_of(" ;", at + 5) - at - 5);
        EXPECT_TRUE(ReadOncePerClick(table)) << sql << "\n  " << plan;
      }
    }
  }
}

TEST_P(AsFound, EveryLookupOfATransferSearchesAnIndex) {
  Click();
  ASSERT_FALSE(host.messages.empty());
  ASSERT_EQ(host.messages.back().text, "เสร็จแล้วจ้า") << host.messages.back().details;
  ExpectEveryLookupSearchesAnIndex(statements);
}

INSTANTIATE_TEST_SUITE_P(Labels, AsFound, ::testing::ValuesIn(AllSchemaLabels()),
                         [](const auto& i) { return LabelTestName("", i.param); });

// Statistics the file already has of the parts table, taken before one of
// its columns was filled in: they say that every part shares one value of it.
// V.31: one part number, with the right row count, and Kind's figure as four
// kinds give it, so that the lookups by kind and part number search the index
// on Kind. P.68: one FEName and one FTName, so that the planner reads the
// table whole for each lookup of a name; taken when the table was smaller,
// they may also say too few rows. A transfer analyzes the table afresh: after
// it every lookup searches its index, those by part number the index on
// PartNO, every line of the parts table is the program's own, and none of the
// lines that said every part shares one value says so any longer.
struct OldStatisticsCase {
  const char* name;
  const char* label;
  const char* rows;                        // what the statistics say of the table's 100 rows
  std::map<std::string, std::string> lines;  // of the parts table's indexes, by suffix: what they say per key
  std::vector<std::string> shared;         // the suffixes of those that say every part shares one value
  std::string before;                      // what the plan of a lookup by part number, or by name, says before
};

void PrintTo(const OldStatisticsCase& c, std::ostream* os) { *os << c.name; }

class OldStatistics : public ::testing::TestWithParam<OldStatisticsCase> {};

std::vector<std::string> WordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_P(OldStatistics, AreTakenAfreshAndTheLookupsSearchTheirIndexes) {
  const OldStatisticsCase& c = GetParam();
  ShopFiles shop(c.label, 300, false);
  const std::string parts = PartsTable(shop.options);
  const bool byName = shop.options.label != "V.31";
  const std::string lookup = byName ? "Select ENameID From " + parts + " Where FEName = 'X'"
                                    : "Select UpRec, PartID From " + parts + " Where Kind = 'G' And PartNO = 'E000005'";
  {
    SqliteFile db(shop.parvex, false);
    ASSERT_EQ(db.Count(parts), 100);
    db.Exec("ANALYZE " + parts);
    db.Exec("UPDATE sqlite_stat1 SET stat = '" + std::string(c.rows) + " 1' WHERE tbl = '" + parts + "'");
    for (const auto& [suffix, perKey] : c.lines)
      db.Exec("UPDATE sqlite_stat1 SET stat = '" + std::string(c.rows) + " " + perKey + "' WHERE idx = '" + parts +
              suffix + "'");
    db.Exec("ANALYZE sqlite_master");
    const std::string plan = PlanOf(db, lookup);
    ASSERT_NE(plan.find(c.before == "SCAN" ? "SCAN " + parts : "INDEX " + parts + c.before), std::string::npos)
        << plan;
  }
  RecordingHost host;
  StatementsByFile statements;
  shop.Click(host, shop.ByFile(statements), true);
  ASSERT_FALSE(host.messages.empty());
  ASSERT_EQ(host.messages.back().text, "เสร็จแล้วจ้า") << host.messages.back().details;
  ExpectEveryLookupSearchesAnIndex(statements);
  SqliteFile db(shop.parvex, false);
  if (!byName) {
    int byPartNumber = 0;
    for (const std::string& sql : statements[shop.parvex]) {
      if (sql.find("From " + parts + " ") == std::string::npos || sql.find(" PartNO = ") == std::string::npos) continue;
      ++byPartNumber;
      const std::string plan = PlanOf(db, sql);
      EXPECT_NE(plan.find("INDEX " + parts + "_PartNO "), std::string::npos) << sql << "\n  " << plan;
    }
    EXPECT_GT(byPartNumber, 0);
  }
  const long now = db.Count(parts);
  for (const auto& row : db.Rows("SELECT idx, stat FROM sqlite_stat1 WHERE tbl = '" + parts + "'")) {
    const std::string index = row[0].ToText();
    SCOPED_TRACE(index + " " + row[1].ToText());
    const std::vector<std::string> words = WordsOf(row[1].ToText());
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words.back(), "corrisel");
    const long said = std::stol(words[0]);
    EXPECT_GE(said, 100);
    EXPECT_LE(said, now);
    if (std::any_of(c.shared.begin(), c.shared.end(), [&](const std::string& s) { return index == parts + s; })) {
      EXPECT_LE(std::stol(words[1]), std::max(1L, said / 4));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldStatistics,
    ::testing::Values(
        OldStatisticsCase{"OnePartNumberBesideFourKinds", "V.31", "100", {{"_PartNO", "100"}, {"_Kind", "25"}},
                          {"_PartNO"}, "_Kind "},
        OldStatisticsCase{"FewerRowsAndOneSharedName", "P.68 (Bar)", "60", {{"_FEName", "60"}, {"_FTName", "60"}},
                          {"_FEName", "_FTName"}, "SCAN"},
        OldStatisticsCase{"OneSharedName", "P.68 (Bar)", "100", {{"_FEName", "100"}, {"_FTName", "100"}},
                          {"_FEName", "_FTName"}, "SCAN"}),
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
  ShopFiles shop(c.label, 30);
  {
    // The first entry (the update of an existing part) fails: what it wrote is
    // undone, the indexes made before it stay.
    SqliteFile db(shop.parvex, false);
    db.Exec("CREATE TRIGGER Refused BEFORE UPDATE ON " + PartsTable(shop.options) +
            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  std::vector<std::string> created;
  auto click = [&] {
    RecordingHost host;
    shop.Click(host, [&](const std::string&, const std::string& sql) {
      if (sql.rfind("Create Index ", 0) == 0) created.push_back(sql);
    });
    return host;
  };
  const RecordingHost failed = click();
  ASSERT_FALSE(failed.messages.empty());
  EXPECT_NE(failed.messages.back().details.find("refused"), std::string::npos) << failed.messages.back().details;
  {
    SqliteFile parvexDb(shop.parvex, false), priceListDb(shop.priceList, false);
    EXPECT_EQ(OwnIndexes(parvexDb), c.parvex);
    EXPECT_EQ(OwnIndexes(priceListDb), c.priceList);
  }
  EXPECT_EQ(created.size(), c.parvex.size() + c.priceList.size());
  // The progress line said what it was doing.
  bool said = false;
  for (const auto& p : failed.progress) said = said || p.qty.rfind("กำลังสร้างดัชนี  ", 0) == 0;
  EXPECT_TRUE(said);

  SqliteFile(shop.parvex, false).Exec("DROP TRIGGER Refused");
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
// case changes first; afterwards the plan of one of the label's lookups
// shows the index that serves it.
struct ShopCase {
  const char* name;
  const char* label;
  std::function<void(SqliteFile&)> change;
  std::set<std::string> made;     // among the program's indexes
  std::set<std::string> notMade;  // none of these
  const char* lookup;             // a lookup of the label
  const char* plan;               // in its EXPLAIN QUERY PLAN afterwards
  std::string passedOver = {};    // the progress text of an index passed over, if one is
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
  const auto db = fx.Parvex();
  const std::set<std::string> own = OwnIndexes(*db);
  for (const std::string& index : c.made) EXPECT_EQ(own.count(index), 1u) << index;
  for (const std::string& index : c.notMade) EXPECT_EQ(own.count(index), 0u) << index;
  const std::string plan = PlanOf(*db, c.lookup);
  EXPECT_NE(plan.find(c.plan), std::string::npos) << plan;
  if (!c.passedOver.empty())
    EXPECT_TRUE(Said(fx.host, c.passedOver));
  else
    EXPECT_FALSE(SaidPassedOver(fx.host));
}

constexpr char kPartLookup[] = "Select PartID From Pta7 Where PartNO = 'A-1' And Kind = '1'";
constexpr char kOwnPartSeek[] = "SEARCH Pta7 USING INDEX Corrisel_Pta7_PartNO_Kind (PartNO=? AND Kind=?)";

INSTANTIATE_TEST_SUITE_P(
    Cases, ShopIndexes,
    ::testing::Values(
        ShopCase{"AnIndexOnTheFirstColumnIsUsed", "V.31",
                 [](SqliteFile& db) {
                   db.Exec("CREATE INDEX ShopPartNo ON Pta7 (PartNO)");
                   db.Exec("CREATE INDEX ShopGroups ON AltG7 (PartID, AltID)");
                 },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Pta7_PartNO_Kind", "Corrisel_AltG7_PartID"},
                 kPartLookup,
                 "SEARCH Pta7 USING INDEX ShopPartNo (PartNO=?)"},
        ShopCase{"NamesAreComparedAsTheDatabaseDoes", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopPartNo ON pta7 (partno)"); },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Pta7_PartNO_Kind"},
                 kPartLookup,
                 "USING INDEX ShopPartNo (PartNO=?)"},
        // An index that begins with another column does not serve the lookup.
        ShopCase{"AnIndexOnAnotherFirstColumnIsNot", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopKindNo ON Pta7 (Kind, PartNO)"); },
                 {"Corrisel_Pta7_PartNO_Kind"},
                 {},
                 "Select PartID From Pta7 Where PartNO = 'A-1'",
                 "SEARCH Pta7 USING INDEX Corrisel_Pta7_PartNO_Kind (PartNO=?)"},
        // A partial index holds only some rows: a lookup whose filter does
        // not imply its condition cannot use it.
        ShopCase{"APartialIndexIsNot", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopPartNo ON Pta7 (PartNO, Kind) WHERE PartID > 0"); },
                 {"Corrisel_Pta7_PartNO_Kind"},
                 {},
                 kPartLookup,
                 kOwnPartSeek},
        // The part number is compared without regard to case: an index that
        // orders it by its bytes cannot find 'a-1' for 'A-1'.
        ShopCase{"AnIndexOfAnotherCollationIsNot", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopPartNo ON Pta7 (PartNO COLLATE BINARY, Kind)"); },
                 {"Corrisel_Pta7_PartNO_Kind"},
                 {},
                 kPartLookup,
                 kOwnPartSeek},
        ShopCase{"AnIndexOfTheColumnsCollationIsUsed", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX ShopPartNo ON Pta7 (PartNO COLLATE nocase)"); },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Pta7_PartNO_Kind"},
                 kPartLookup,
                 "SEARCH Pta7 USING INDEX ShopPartNo (PartNO=?)"},
        ShopCase{"ACollationThatIgnoresTrailingBlanksIsTold", "V.31",
                 [](SqliteFile& db) {
                   db.Exec("DROP TABLE Fac");
                   db.Exec("CREATE TABLE Fac (FacID Long COLLATE RTRIM, Unnamed_FacName Text(50))");
                   db.Exec("CREATE INDEX ShopFacRtrim ON Fac (FacID COLLATE RTRIM)");
                   db.Exec("CREATE INDEX ShopPartNo ON Pta7 (PartNO COLLATE RTRIM)");
                 },
                 {"Corrisel_Pta7_PartNO_Kind"},
                 {"Corrisel_Fac_FacID"},
                 "Select Unnamed_FacName From Fac Where FacID = 3",
                 "SEARCH Fac USING INDEX ShopFacRtrim (FacID=?)"},
        // The key of a table whose rows it numbers needs no index.
        ShopCase{"AnIntegerPrimaryKeyIsUsed", "V.31",
                 [](SqliteFile& db) {
                   db.Exec("DROP TABLE Fac");
                   db.Exec("CREATE TABLE Fac (FacID INTEGER PRIMARY KEY, Unnamed_FacName Text(50))");
                 },
                 {"Corrisel_Alt7_AltID"},
                 {"Corrisel_Fac_FacID"},
                 "Select Unnamed_FacName From Fac Where FacID = 3",
                 "SEARCH Fac USING INTEGER PRIMARY KEY (rowid=?)"},
        // An index of the program's name there already: used where it
        // serves, else passed over, the progress line naming it, its table
        // and the lookup's columns.
        ShopCase{"AnIndexOfTheProgramsNameThatServesIsUsed", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX corrisel_pta7_partno_kind ON Pta7 (PartNO)"); },
                 {"Corrisel_Alt7_AltID", "corrisel_pta7_partno_kind"},
                 {},
                 kPartLookup,
                 "SEARCH Pta7 USING INDEX corrisel_pta7_partno_kind (PartNO=?)"},
        ShopCase{"AnIndexOfTheProgramsNameOverOtherColumnsIsPassedOver", "V.31",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX Corrisel_Pta7_PartNO_Kind ON Pta7 (Kind)"); },
                 {"Corrisel_Alt7_AltID"},
                 {},
                 kPartLookup,
                 "SEARCH Pta7 USING INDEX Corrisel_Pta7_PartNO_Kind (Kind=?)",
                 PassedOver("Corrisel_Pta7_PartNO_Kind", "Pta7", "PartNO, Kind")},
        ShopCase{"AnIndexOfTheProgramsNameOnAnotherTableIsPassedOver", "P.68 (Bar)",
                 [](SqliteFile& db) { db.Exec("CREATE INDEX Corrisel_Pta_Doc_PartID ON Pta_Model (PartID)"); },
                 {"Corrisel_Pta_BrandCar_PartID", "Corrisel_Pta_Doc_PartID"},
                 {"Corrisel_Pta_Model_PartID"},
                 "Select PartID From Pta_Doc Where PartID = 3",
                 "SCAN Pta_Doc",
                 PassedOver("Corrisel_Pta_Doc_PartID", "Pta_Doc", "PartID")},
        // The updates of a part write the tables of every brand of its group:
        // each brand's parts by id and price rows by id, whatever its code; a
        // table whose code has another number of digits is no brand's.
        ShopCase{"EveryBrandsTablesAreCovered", "P.68 (Bar)",
                 [](SqliteFile& db) {
                   for (const char* table : {"Pta_012", "Pta_12", "PTA_ALT_345"})
                     db.Exec(std::string("CREATE TABLE ") + table + " (PartID INTEGER, AltID INTEGER, Price REAL)");
                 },
                 {"Corrisel_Pta_012_PartID", "Corrisel_PTA_ALT_345_AltID"},
                 {"Corrisel_Pta_12_PartID", "Corrisel_Pta_012_AltID", "Corrisel_PTA_ALT_345_PartID"},
                 "Select PartID From Pta_012 Where PartID = 3 And Price = 100",
                 "SEARCH Pta_012 USING INDEX Corrisel_Pta_012_PartID (PartID=?)"},
        ShopCase{"AMissingTableIsPassedOver", "P.68 (Bar)",
                 [](SqliteFile& db) { db.Exec("DROP TABLE Pta_Model"); },
                 {"Corrisel_Pta_BrandCar_PartID", "Corrisel_Pta_ModelID_FBModel"},
                 {"Corrisel_Pta_Model_PartID"},
                 "Select PartID From Pta_BrandCar Where PartID = 3",
                 "SEARCH Pta_BrandCar USING COVERING INDEX Corrisel_Pta_BrandCar_PartID (PartID=?)"},
        ShopCase{"ATableWithoutTheColumnIsPassedOver", "P.68 (Bar)",
                 [](SqliteFile& db) { db.Exec("ALTER TABLE DetailSaleRem DROP COLUMN PartID"); },
                 {"Corrisel_Pta_Doc_PartID"},
                 {"Corrisel_DetailSaleRem_PartID"},
                 "Select PartID From Pta_Doc Where PartID = 3",
                 "SEARCH Pta_Doc USING COVERING INDEX Corrisel_Pta_Doc_PartID (PartID=?)"}),
    [](const auto& i) { return std::string(i.param.name); });

// Another program, or a second transfer, makes an index of the program's
// name between the transfer's reading of the schema and its Create Index:
// the click goes on, using the index where it serves and passing over it,
// saying so, where it does not.
struct RaceCase {
  const char* name;
  const char* otherIndex;  // what the other program creates
  const char* plan;        // of the lookup by part number and kind afterwards
  bool passedOver;
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class MadeMeanwhile : public ::testing::TestWithParam<RaceCase> {};

TEST_P(MadeMeanwhile, DoesNotStopTheTransfer) {
  const RaceCase& c = GetParam();
  ShopFiles shop("V.31", 30);
  RecordingHost host;
  bool made = false;
  shop.Click(host, [&](const std::string&, const std::string& sql) {
    if (sql.rfind("Create Index If Not Exists Corrisel_Pta7_PartNO_Kind ", 0) != 0) return;
    SqliteFile(shop.parvex, false).Exec(c.otherIndex);
    made = true;
  });
  ASSERT_TRUE(made);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "เสร็จแล้วจ้า") << host.messages.back().details;
  EXPECT_EQ(Said(host, PassedOver("Corrisel_Pta7_PartNO_Kind", "Pta7", "PartNO, Kind")), c.passedOver);
  SqliteFile db(shop.parvex, false);
  const std::string plan = PlanOf(db, kPartLookup);
  EXPECT_NE(plan.find(c.plan), std::string::npos) << plan;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MadeMeanwhile,
    ::testing::Values(RaceCase{"TheSameIndex", "CREATE INDEX Corrisel_Pta7_PartNO_Kind ON Pta7 (PartNO, Kind)",
                               kOwnPartSeek, false},
                      RaceCase{"OneOverOtherColumns", "CREATE INDEX Corrisel_Pta7_PartNO_Kind ON Pta7 (Kind)",
                               "SEARCH Pta7 USING INDEX Corrisel_Pta7_PartNO_Kind (Kind=?)", true}),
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
