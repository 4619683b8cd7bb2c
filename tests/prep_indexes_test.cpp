// The per-row lookups of the preparation tools find their rows through an
// index, whatever indexes the price-list file came with: each tool makes
// sure the ones its own queries need exist. Without them every lookup reads
// the whole table, and a tool's time grows with the square of the rows.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/failing_disk.h"
#include "fixtures/prep_fixture.h"
#include "prep/prep.h"

namespace {

using fixtures::PrepFixture;

struct IndexCase {
  const char* name;
  fixtures::PrepPriceListOptions options;
  std::vector<std::pair<std::string, fixtures::RowValues>> rows;  // table, row
  std::function<void(corrisel::frmBrisvale&)> tool;
  std::vector<std::string> lookups;  // statements the tool runs per row
};

// Shown by name when a case fails.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

// Drops every index of the file, as a list prepared elsewhere may have none.
void DropIndexes(fixtures::SqliteFile& db) {
  for (const auto& row : db.Rows("Select name From sqlite_master Where type = 'index' And sql Is Not Null"))
    db.Exec("DROP INDEX \"" + row[0].ToText() + "\"");
}

std::string Plan(fixtures::SqliteFile& db, const std::string& sql) {
  std::string plan;
  for (const auto& row : db.Rows("EXPLAIN QUERY PLAN " + sql)) plan += row.back().ToText() + "; ";
  return plan;
}

class ToolIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ToolIndexTest, EveryPerRowLookupUsesAnIndex) {
  const IndexCase& c = GetParam();
  PrepFixture fx(c.options);
  {
    auto db = fx.Db();
    DropIndexes(*db);
    for (const auto& [table, row] : c.rows) fixtures::InsertValues(*db, table, row);
  }
  c.tool(*fx.form);
  auto db = fx.Db();
  for (const std::string& sql : c.lookups) {
    const std::string plan = Plan(*db, sql);
    EXPECT_NE(plan.find("USING"), std::string::npos) << sql << "\n  " << plan;
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n  " << plan;
  }
}

fixtures::RowValues Row(const std::string& partNo, const std::string& eName = "") {
  fixtures::RowValues v = fixtures::GeneratedRawRow(1);
  v["PartNO"] = partNo;
  v["EName"] = eName;
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolIndexTest,
    ::testing::Values(
        IndexCase{"BuildChunkTables",
                  {.chunksListed = {1}},
                  {{"PriceNew_1", Row("A-1")}},
                  corrisel::BuildChunkTables,
                  {"Select Kind, FPartNew, Price From PriceList Where Kind = 'K' And FPartNew = 'A1' Order By Price Desc",
                   "Delete From PriceList Where Kind = 'K' And FPartNew = 'A1' And Price = 5",
                   "Select PartNO From PriceList Where Kind = 'K' And PartNO = 'A-1'",
                   "Delete From PriceList Where Kind = 'K' And PartNO = 'A-1'",
                   "Select PartNO From PriceList_1 Where Kind = 'K' And PartNO = 'A-1'"}},
        IndexCase{"MergePriceListNewToPriceNew",
                  {},
                  {{"PriceList_New", Row("A-1")}},
                  corrisel::MergePriceListNewToPriceNew,
                  {"Select PartNO From PriceNew_1 Where Kind = 'K' And PartNO = 'A-1' And Price = 100 And Sale = 100",
                   "Select Kind From PriceList_New Where Kind = 'K' And PartNO = 'A-1'"}},
        IndexCase{"MergePriceListNewToChunkTables",
                  {.chunksListed = {1, 2}},
                  {},
                  corrisel::MergePriceListNewToChunkTables,
                  {"Select PartNO From PriceList_1 Where Kind = 'K' And FPartNew = 'A1'",
                   "Select PartNO From PriceList_2 Where FPartNew = 'A1'"}},
        IndexCase{"MergePriceLastToPriceNew_Ford",
                  {.priceLast = {1}},
                  {},
                  corrisel::MergePriceLastToPriceNew_Ford,
                  {"Select PartNO From PriceNew_1 Where PartNO = 'A1'"}},
        IndexCase{"CopyPadENames",
                  {},
                  {{"PriceNew_O", {{"PartNO", "A-1"}, {"EName", "PAD X"}}}, {"PriceNew_1", Row("A-1")}},
                  corrisel::CopyPadENames,
                  {"Select PartNO, EName From PriceNew_1 Where PartNO = 'A-1' And EName = 'PAD X' "}},
        IndexCase{"StripENameStars",
                  {},
                  {{"PriceNew_1", Row("A-1", "X*")}},
                  corrisel::StripENameStars,
                  {"Update PriceNew_1 Set EName = 'X' Where PartNO = 'A-1' "}}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// An index already there, or a table that is not, is no reason to stop; an
// I/O error that ends the run's transaction while the index is written is,
// and it is that error the run stops with.
TEST(EnsureIndex, RaisesOnlyWhatEndedTheTransaction) {
  fixtures::FailingDisk disk;  // outlives the connections of the fixture
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    DropIndexes(*db);
    for (int i = 0; i < 3000; ++i) fixtures::InsertValues(*db, "PriceList_1", Row("P" + std::to_string(i)));
  }
  corrisel::frmBrisvale& f = *fx.form;
  ado::Connection& cn = *f.cnADO1;
  EXPECT_NO_THROW(corrisel::EnsureIndex(f, "Missing_Table", "PartNO"));
  corrisel::EnsureIndex(f, "PriceList_1", "Kind");
  EXPECT_NO_THROW(corrisel::EnsureIndex(f, "PriceList_1", "Kind"));  // there already

  // A small page cache: the index's pages go to the log while it is built.
  cn.Execute("PRAGMA cache_size = 10");
  cn.BeginTrans();
  cn.Execute("Delete From PriceList_1 Where PartNO = 'P1'");
  disk.Fail(true);
  try {
    corrisel::EnsureIndex(f, "PriceList_1", "PartNO, EName, TName, Description");
    ADD_FAILURE() << "no error";
  } catch (const ado::DatabaseFailure& e) {
    EXPECT_NE(std::string(e.what()).find("I/O"), std::string::npos) << e.what();
    // A run's one transaction: nothing committed before it was lost.
    EXPECT_EQ(dynamic_cast<const ado::EntriesNotSaved*>(&e), nullptr) << e.what();
  }
  disk.Fail(false);
  EXPECT_GT(disk.refused(), 0);
  EXPECT_THROW(cn.RollbackTrans(), ado::DatabaseFailure);
  cn.Close();
  EXPECT_EQ(fx.Db()->Count("PriceList_1", "PartNO = 'P1'"), 1);  // the run's delete is undone
}

}  // namespace
