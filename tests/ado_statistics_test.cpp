// A database that has never been analysed: the embedded engine gathers the
// planner's statistics when it opens the file, so that a lookup by kind and
// part number searches the part-number index, not the index on Kind that
// nearly every part shares. Nothing but the engine's own statistics table is
// written, and a file another program is writing still opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ado/ado.h"
#include "fixtures/access_connection.h"
#include "fixtures/transfer_fixture.h"
#include "fixtures/transfer_parts.h"
#include "insert/insertion_loop.h"
#include "update/update_steps.h"

using namespace fixtures;

namespace {

std::unique_ptr<ado::Connection> Open(const std::string& path) { return OpenAccessConnection(path, 2); }

// The plan's lines, one text.
std::string PlanThrough(ado::Connection& cn, const std::string& sql) {
  ado::Recordset rs;
  rs.Open("Explain Query Plan " + sql, cn);
  std::string plan;
  for (; !rs.Eof(); rs.MoveNext()) plan += rs.Fields("detail").ToText() + "\n";
  rs.Close();
  return plan;
}

std::string PlanDirect(SqliteFile& db, const std::string& sql) {
  std::string plan;
  for (const auto& row : db.Rows("EXPLAIN QUERY PLAN " + sql)) plan += row.back().ToText() + "\n";
  return plan;
}

// Every row of every table that the fixture made, as text.
std::vector<std::string> UserRows(SqliteFile& db) {
  std::vector<std::string> rows;
  for (const auto& t : db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                               "ORDER BY name")) {
    const std::string table = t[0].ToText();
    for (const auto& row : db.Rows("SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
      std::string line = table;
      for (const auto& v : row) line += "|" + (v.IsNull() ? std::string("<null>") : v.ToText());
      rows.push_back(line);
    }
  }
  return rows;
}

// A V.31 database of a few hundred parts of one kind, with staged rows, and
// no statistics.
class Statistics : public ::testing::Test {
 protected:
  Statistics() {
    auto db = fx.Parvex();
    std::vector<PartRow> parts;
    for (int i = 1; i <= 300; ++i) {
      const std::string no = "P" + std::to_string(1000 + i);
      parts.push_back({i, "G", no, 100, 110, 0, "NAME", "ชื่อ", "M"});
      db->Exec("INSERT INTO PriceList (BrandID, PartNO, Kind) VALUES (7, '" + no + "', 'G')");
    }
    AddParts(*db, fx.options, parts);
  }

  std::string Table() const { return PartsTable(fx.options); }

  TransferFixture fx;
};

struct LookupCase {
  const char* what;
  std::string (*sql)(const std::string& table);
  std::vector<std::string> indexes;  // the plan searches one of these (a leading "_" follows the parts table's name)
};

const LookupCase kLookups[] = {
    {"update, by kind and part number",
     [](const std::string& t) { return "Select UpRec, PartID From " + t + " " + corrisel::update_steps::PartMatchWhere("G", "PartNO", "P1150"); },
     {"_PartNO "}},
    {"update, by kind and key",
     [](const std::string& t) { return "Select UpRec, PartID From " + t + " " + corrisel::update_steps::PartMatchWhere("G", "FPartNO", "P1150"); },
     {"_FPartNO "}},
    {"insertion, by kind and part number",
     [](const std::string& t) { return "Select PartID From " + t + " " + corrisel::PartNOLookup("G", "P1150"); },
     {"_PartNO "}},
    {"insertion, by kind and key",
     [](const std::string& t) { return "Select PartID From " + t + " " + corrisel::FPartNOLookup("G", "P1150"); },
     {"_FPartNO "}},
    {"staged row read back",
     [](const std::string&) { return std::string("Select PartNO From PriceList Where BrandID = 7 And Kind = 'G' And PartNO = 'P1150'"); },
     {"PriceList_BrandID_PartNO ", "PriceList_PartNO "}},
};

TEST_F(Statistics, LookupsSearchTheSelectiveIndexOnceOpened) {
  {
    // Without statistics the planner takes the index on Kind: the fault the
    // statistics mend shows in this database.
    auto db = fx.Parvex();
    ASSERT_EQ(db->Count("sqlite_master", "name = 'sqlite_stat1'"), 0);
    EXPECT_NE(PlanDirect(*db, kLookups[0].sql(Table())).find(Table() + "_Kind "), std::string::npos);
  }
  auto cn = Open(fx.parvexPath);
  for (const auto& c : kLookups) {
    SCOPED_TRACE(c.what);
    const std::string plan = PlanThrough(*cn, c.sql(Table()));
    bool selective = false;
    for (const std::string& index : c.indexes)
      selective = selective || plan.find("USING INDEX " + (index[0] == '_' ? Table() + index : index)) != std::string::npos;
    EXPECT_TRUE(selective) << plan;
  }
}

TEST_F(Statistics, OnlyTheStatisticsTableIsWritten) {
  std::vector<std::string> before;
  std::vector<std::string> schemaBefore;
  {
    auto db = fx.Parvex();
    before = UserRows(*db);
    for (const auto& r : db->Rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
      schemaBefore.push_back(r[0].ToText() + " " + r[1].ToText());
  }
  Open(fx.parvexPath)->Close();
  auto db = fx.Parvex();
  EXPECT_EQ(UserRows(*db), before);
  std::vector<std::string> schemaAfter;
  for (const auto& r : db->Rows("SELECT type, name, sql FROM sqlite_master WHERE name <> 'sqlite_stat1' ORDER BY name"))
    schemaAfter.push_back(r[0].ToText() + " " + r[1].ToText());
  EXPECT_EQ(schemaAfter, schemaBefore);
  EXPECT_GT(db->Count("sqlite_stat1", "tbl = '" + Table() + "'"), 0);
}

// Statistics a database already has are kept as they are; a table that has
// none among them gets its own.
TEST_F(Statistics, KeepsExistingStatisticsAndAddsMissingOnes) {
  {
    auto db = fx.Parvex();
    db->Exec("ANALYZE PriceList");
    db->Exec("UPDATE sqlite_stat1 SET stat = '12345 6' WHERE idx = 'PriceList_PartNO'");
    ASSERT_EQ(db->Count("sqlite_stat1", "tbl = '" + Table() + "'"), 0);
  }
  Open(fx.parvexPath)->Close();
  auto db = fx.Parvex();
  EXPECT_EQ(db->Scalar("SELECT stat FROM sqlite_stat1 WHERE idx = 'PriceList_PartNO'").ToText(), "12345 6");
  EXPECT_GT(db->Count("sqlite_stat1", "tbl = '" + Table() + "'"), 0);
}

// Another program holds the write lock: the file opens at once without
// statistics (waiting would run into the busy timeout and fail), works, and
// gets them at a later open.
TEST_F(Statistics, OpensWhileAnotherConnectionHoldsTheWriteLock) {
  {
    SqliteFile holder(fx.parvexPath, false);
    holder.Exec("PRAGMA journal_mode=WAL");
    holder.Exec("BEGIN IMMEDIATE");
    holder.Exec("UPDATE " + Table() + " SET UpRec = 1 WHERE PartID = 1");
    auto cn = Open(fx.parvexPath);
    EXPECT_EQ(cn->State(), 1);
    ado::Recordset rs;
    rs.Open("Select Count(*) As N From " + Table(), *cn);
    EXPECT_EQ(rs.Fields("N").ToLong(), 300);
    rs.Close();
    cn->Close();
    holder.Exec("COMMIT");
    EXPECT_EQ(holder.Count("sqlite_master", "name = 'sqlite_stat1'"), 0);
  }
  Open(fx.parvexPath)->Close();
  EXPECT_GT(fx.Parvex()->Count("sqlite_stat1", "tbl = '" + Table() + "'"), 0);
}

}  // namespace
