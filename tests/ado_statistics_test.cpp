// The query planner's statistics of the embedded engine. A connection that
// commits changes takes them, inside the transaction that carries its
// changes, for the tables its statements read or wrote: then a lookup by kind
// and part number searches the part-number index, not the index on Kind that
// nearly every part shares. None are taken of a table of a few rows; they are
// taken again once a table has grown fourfold past the rows the program
// counted when it last took them, and when a line the program did not write
// says a key is shared by more than a quarter of the rows; those it took
// itself are not taken again for what they truly say. A run that changes
// nothing, or whose changes are never committed, leaves the file as it was,
// byte for byte; a file another program is writing still opens and closes
// without waiting for it; a failure while taking them names their statement.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ado/ado.h"
#include "ado/sqlite_statistics.h"
#include "fixtures/access_connection.h"
#include "fixtures/failing_disk.h"
#include "fixtures/sqlite_file.h"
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

std::string PlanThrough(const std::string& path, const std::string& sql) {
  auto cn = Open(path);
  const std::string plan = PlanThrough(*cn, sql);
  cn->Close();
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

long StatisticsRows(SqliteFile& db, const std::string& table) {
  if (!db.HasTable("sqlite_stat1")) return 0;
  return db.Count("sqlite_stat1", "tbl = '" + table + "'");
}

std::string StatisticsOf(SqliteFile& db, const std::string& index) {
  return db.Scalar("SELECT stat FROM sqlite_stat1 WHERE idx = '" + index + "'").ToText();
}

// The statistics driven on a handle of the test's own as the engine drives
// them on its connection's; the engine's hooks are taken off the handle again
// when they go.
class OwnStatistics {
 public:
  explicit OwnStatistics(sqlite3* db) : db_(db), statistics_(db) {}
  ~OwnStatistics() {
    sqlite3_commit_hook(db_, nullptr, nullptr);
    sqlite3_rollback_hook(db_, nullptr, nullptr);
    sqlite3_set_authorizer(db_, nullptr, nullptr);
    sqlite3_update_hook(db_, nullptr, nullptr);
  }
  ado::detail::PlannerStatistics* operator->() { return &statistics_; }

 private:
  sqlite3* db_;
  ado::detail::PlannerStatistics statistics_;
};

// One run on the file: `work` inside a transaction, the statistics brought
// up to date before its commit and again at the close, as a connection of the
// engine does. Returns how many tables the statistics analyzed.
int AnalysesOfARun(const std::string& path, const std::function<void(SqliteFile&)>& work) {
  SqliteFile db(path, false);
  int analyses = 0;
  sqlite3_trace_v2(
      db.handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* count, void* st, void*) {
        // An analysis of one table; "ANALYZE sqlite_master" only reloads.
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
        if (sql && sqlite3_strnicmp(sql, "ANALYZE \"", 9) == 0) ++*static_cast<int*>(count);
        return 0;
      },
      &analyses);
  {
    OwnStatistics statistics(db.handle());
    db.Exec("BEGIN IMMEDIATE");
    work(db);
    EXPECT_FALSE(statistics->Refresh().has_value());
    db.Exec("COMMIT");
    statistics->Committed();
    statistics->AtClose();
  }
  sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
  return analyses;
}

// The words of a line of sqlite_stat1.
std::vector<std::string> Words(const std::string& stat) {
  std::istringstream in(stat);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A table of the test's own, indexed on N, of `rows` rows.
void AddSideTable(SqliteFile& db, int rows) {
  db.Exec("CREATE TABLE Side (N INTEGER, K TEXT)");
  db.Exec("CREATE INDEX Side_N ON Side (N)");
  db.Exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(rows) +
          ") INSERT INTO Side SELECT i, 'k' FROM c");
}

// AltG7 of 3000 groups, one row each, whose statistics say that every row
// shares one PartID: the planner reads it whole for a lookup by PartID.
void AddGroupsSharingOneKey(SqliteFile& db) {
  db.Exec("WITH RECURSIVE c(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM c WHERE i < 3009) "
          "INSERT INTO AltG7 (PartID, AltID) SELECT i, 1 FROM c");
  db.Exec("ANALYZE AltG7");
  db.Exec("UPDATE sqlite_stat1 SET stat = '3000 3000' WHERE idx = 'AltG7_PartID'");
}

const char* const kGroupLookup = "Select PartID From AltG7 Where PartID = 5 And AltID = 1";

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

// A V.31 database of a few hundred parts of one kind, with staged rows, a
// group table of one row and a table of the test's own, and no statistics.
class Statistics : public ::testing::Test {
 protected:
  Statistics() {
    auto db = fx.Parvex();
    std::vector<PartRow> parts;
    db->Exec("BEGIN");
    for (int i = 1; i <= 300; ++i) {
      const std::string no = "P" + std::to_string(1000 + i);
      parts.push_back({i, "G", no, 100, 110, 0, "NAME", "ชื่อ", "M"});
      db->Exec("INSERT INTO PriceList (BrandID, PartNO, Kind) VALUES (7, '" + no + "', 'G')");
    }
    db->Exec("COMMIT");
    AddParts(*db, fx.options, parts);
    db->Exec("INSERT INTO AltG7 (PartID, AltID) VALUES (1, 2)");
    db->Exec("CREATE TABLE Scratch (N INTEGER)");
  }

  std::string Table() const { return PartsTable(fx.options); }

 public:
  // The lookups of kLookups and of the group table, opened on `cn`.
  void LookUp(ado::Connection& cn) {
    std::vector<std::string> sqls = {"Select PartID From AltG7 Where PartID = 5"};
    for (const auto& c : kLookups) sqls.push_back(c.sql(Table()));
    for (const std::string& sql : sqls) {
      ado::Recordset rs;
      rs.Open(sql, cn);
      rs.Close();
    }
  }

 protected:
  // A run that looks its rows up and commits a change.
  void CommittedRun() {
    auto cn = Open(fx.parvexPath);
    cn->BeginTrans();
    LookUp(*cn);
    cn->Execute("Insert Into Scratch Values( 1 )");
    cn->CommitTrans();
    cn->Close();
  }

  // Puts the file in the engine's journal mode, which the first open does.
  void OpenedOnce() { Open(fx.parvexPath)->Close(); }

  TransferFixture fx;
};

TEST_F(Statistics, LookupsSearchTheSelectiveIndexAfterACommittedRun) {
  {
    // Without statistics the planner takes the index on Kind: the fault the
    // statistics mend shows in this database.
    auto db = fx.Parvex();
    ASSERT_EQ(db->Count("sqlite_master", "name = 'sqlite_stat1'"), 0);
    EXPECT_NE(PlanDirect(*db, kLookups[0].sql(Table())).find(Table() + "_Kind "), std::string::npos);
  }
  CommittedRun();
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

TEST_F(Statistics, OnlyTheStatisticsTableIsWrittenBesideTheRunsOwnChange) {
  std::vector<std::string> before;
  std::vector<std::string> schemaBefore;
  {
    auto db = fx.Parvex();
    before = UserRows(*db);
    before.push_back("Scratch|1");
    for (const auto& r : db->Rows("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
      schemaBefore.push_back(r[0].ToText() + " " + r[1].ToText());
  }
  CommittedRun();
  auto db = fx.Parvex();
  std::vector<std::string> after = UserRows(*db);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_TRUE(after == before);
  std::vector<std::string> schemaAfter;
  for (const auto& r : db->Rows("SELECT type, name, sql FROM sqlite_master WHERE name <> 'sqlite_stat1' ORDER BY name"))
    schemaAfter.push_back(r[0].ToText() + " " + r[1].ToText());
  EXPECT_EQ(schemaAfter, schemaBefore);
  EXPECT_GT(StatisticsRows(*db, Table()), 0);
}

// Statistics a database already has are kept as they are; a table that has
// none among them gets its own.
TEST_F(Statistics, KeepsExistingStatisticsAndAddsMissingOnes) {
  {
    auto db = fx.Parvex();
    db->Exec("ANALYZE PriceList");
    db->Exec("DELETE FROM sqlite_stat1 WHERE idx <> 'PriceList_PartNO'");
    db->Exec("UPDATE sqlite_stat1 SET stat = '12345 6' WHERE idx = 'PriceList_PartNO'");
    ASSERT_EQ(StatisticsRows(*db, Table()), 0);
  }
  CommittedRun();
  auto db = fx.Parvex();
  EXPECT_EQ(db->Scalar("SELECT stat FROM sqlite_stat1 WHERE idx = 'PriceList_PartNO'").ToText(), "12345 6");
  EXPECT_GT(StatisticsRows(*db, Table()), 0);
}

// A run that changes nothing, however it ends, writes no statistics either;
// nor does one whose only commit the disk refused, when it closes after the
// disk is well again: the file is as it was, byte for byte.
struct UnchangedCase {
  const char* name;
  bool batched;
  std::function<void(Statistics&, ado::Connection&, FailingDisk&)> run;
};

void PrintTo(const UnchangedCase& c, std::ostream* os) { *os << c.name; }

class StatisticsUnchanged : public Statistics, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(StatisticsUnchanged, TheFileStaysAsItWas) {
  OpenedOnce();
  const std::string before = FileBytes(fx.parvexPath);
  {
    FailingDisk disk;
    auto cn = std::make_unique<ado::Connection>();
    cn->SetConnectionString(AccessConnectionString(fx.parvexPath));
    cn->BatchTransactions = GetParam().batched;
    cn->Open();
    GetParam().run(*this, *cn, disk);
    cn->Close();
  }
  EXPECT_TRUE(FileBytes(fx.parvexPath) == before);
  EXPECT_EQ(fx.Parvex()->Count("sqlite_master", "name = 'sqlite_stat1'"), 0);
}

// One entry released into the batch, then the lookups (their tables due at
// the close), then the batch's commit, which the disk refuses.
void BatchCommitRefused(Statistics& t, ado::Connection& cn, FailingDisk& disk, void (FailingDisk::*refuse)(bool)) {
  cn.BeginTrans();
  cn.Execute("Insert Into Scratch Values( 1 )");
  cn.CommitTrans();
  t.LookUp(cn);
  (disk.*refuse)(true);
  EXPECT_THROW(cn.CommitBatch(), ado::EntriesNotSaved);
  EXPECT_GT(disk.refused(), 0);
  (disk.*refuse)(false);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StatisticsUnchanged,
    ::testing::Values(UnchangedCase{"ReadsOnly", false,
                                    [](Statistics& t, ado::Connection& cn, FailingDisk&) { t.LookUp(cn); }},
                      UnchangedCase{"RolledBack", false,
                                    [](Statistics& t, ado::Connection& cn, FailingDisk&) {
                                      t.LookUp(cn);
                                      cn.BeginTrans();
                                      cn.Execute("Insert Into Scratch Values( 1 )");
                                      cn.RollbackTrans();
                                    }},
                      UnchangedCase{"CommitsNoChange", false,
                                    [](Statistics& t, ado::Connection& cn, FailingDisk&) {
                                      t.LookUp(cn);
                                      cn.BeginTrans();
                                      cn.Execute("Update Scratch Set N = 2 Where N = 1");
                                      cn.CommitTrans();
                                    }},
                      // The batch's only entry is undone; the batch itself is committed.
                      UnchangedCase{"BatchedEntryRolledBack", true,
                                    [](Statistics& t, ado::Connection& cn, FailingDisk&) {
                                      t.LookUp(cn);
                                      cn.BeginTrans();
                                      cn.Execute("Insert Into Scratch Values( 1 )");
                                      cn.RollbackTrans();
                                      cn.CommitBatch();
                                    }},
                      UnchangedCase{"OnlyBatchCommitOnAFullDisk", true,
                                    [](Statistics& t, ado::Connection& cn, FailingDisk& disk) {
                                      BatchCommitRefused(t, cn, disk, &FailingDisk::Fill);
                                    }},
                      UnchangedCase{"OnlyBatchCommitFailsToWrite", true,
                                    [](Statistics& t, ado::Connection& cn, FailingDisk& disk) {
                                      BatchCommitRefused(t, cn, disk, &FailingDisk::Fail);
                                    }}),
    [](const auto& i) { return std::string(i.param.name); });

// The tables that get statistics are those the run's statements read or
// wrote, and only those, when they hold rows enough.
struct TableCase {
  const char* name;
  int rows;              // of the side table
  const char* statement;  // of the run, beside its own change; may be empty
  bool gets;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class StatisticsTables : public Statistics, public ::testing::WithParamInterface<TableCase> {};

TEST_P(StatisticsTables, AreThoseTheRunReadOrWrote) {
  AddSideTable(*fx.Parvex(), GetParam().rows);
  auto cn = Open(fx.parvexPath);
  cn->BeginTrans();
  if (*GetParam().statement) {
    ado::Recordset rs;
    rs.Open(GetParam().statement, *cn);
    rs.Close();
  }
  cn->Execute("Insert Into Scratch Values( 1 )");
  cn->CommitTrans();
  cn->Close();
  EXPECT_EQ(StatisticsRows(*fx.Parvex(), "Side") > 0, GetParam().gets);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsTables,
    ::testing::Values(TableCase{"LookedUp", 200, "Select K From Side Where N = 5", true},
                      TableCase{"ReadThroughAJoin", 200,
                                "Select Scratch.N From Scratch Inner Join Side On Side.N = Scratch.N", true},
                      TableCase{"WrittenOnly", 200, "Insert Into Side (N, K) Values( 7, 'x' )", true},
                      // An index without statistics is no reason: the run did not use it.
                      TableCase{"NotTouched", 200, "", false},
                      TableCase{"TooFewRows", 60, "Select K From Side Where N = 5", false}),
    [](const auto& i) { return std::string(i.param.name); });

// A table whose statistics were found up to date when the run's first commit
// took them is then emptied, or nearly, by the run: at the close the
// statistics it no longer deserves are gone, however the rows went.
class StatisticsShrunk : public Statistics, public ::testing::WithParamInterface<const char*> {};

TEST_P(StatisticsShrunk, LoseThemAtTheClose) {
  {
    auto db = fx.Parvex();
    AddSideTable(*db, 200);
    db->Exec("ANALYZE Side");
  }
  auto cn = Open(fx.parvexPath);
  cn->BeginTrans();
  ado::Recordset rs;
  rs.Open("Select K From Side Where N = 5", *cn);
  rs.Close();
  cn->Execute("Insert Into Scratch Values( 1 )");
  cn->CommitTrans();
  EXPECT_EQ(StatisticsRows(*fx.Parvex(), "Side"), 1);
  cn->BeginTrans();
  cn->Execute(GetParam());
  cn->CommitTrans();
  cn->Close();
  EXPECT_EQ(StatisticsRows(*fx.Parvex(), "Side"), 0);
}

INSTANTIATE_TEST_SUITE_P(Deletes, StatisticsShrunk,
                         ::testing::Values("Delete From Side Where N > 50", "Delete From Side"),
                         [](const auto& i) { return std::string(i.index ? "AllAtOnce" : "RowByRow"); });

// Statistics in the file that say a key is shared by every row make the
// planner read the table whole; those of a table the run looked up are taken
// afresh, and the same connection's next lookups already search the index.
// Those of a table the run did not touch stay as they are.
TEST_F(Statistics, ThoseOfOthersThatSayEveryRowSharesAKeyAreTakenAfresh) {
  {
    auto db = fx.Parvex();
    AddGroupsSharingOneKey(*db);
    AddSideTable(*db, 200);
    db->Exec("ANALYZE Side");
    db->Exec("UPDATE sqlite_stat1 SET stat = '200 200' WHERE idx = 'Side_N'");
  }
  EXPECT_NE(PlanThrough(fx.parvexPath, kGroupLookup).find("SCAN AltG7"), std::string::npos);
  auto cn = Open(fx.parvexPath);
  cn->BeginTrans();
  LookUp(*cn);
  cn->Execute("Insert Into Scratch Values( 1 )");
  cn->CommitTrans();
  const std::string plan = PlanThrough(*cn, kGroupLookup);
  EXPECT_NE(plan.find("USING INDEX AltG7_PartID"), std::string::npos) << plan;
  cn->Close();
  auto db = fx.Parvex();
  EXPECT_EQ(StatisticsOf(*db, "AltG7_PartID"), "3001 1 corrisel");
  EXPECT_EQ(StatisticsOf(*db, "Side_N"), "200 200");
}

// Statements the connection compiled before the statistics were corrected
// are compiled again, with them, when they next run.
TEST_F(Statistics, StatementsCompiledBeforeAreCompiledAgain) {
  AddGroupsSharingOneKey(*fx.Parvex());
  SqliteFile db(fx.parvexPath, false);
  sqlite3_stmt* lookup = nullptr;
  {
    OwnStatistics statistics(db.handle());
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), kGroupLookup, -1, &lookup, nullptr), SQLITE_OK);
    sqlite3_step(lookup);
    sqlite3_reset(lookup);
    db.Exec("BEGIN IMMEDIATE");
    db.Exec("INSERT INTO Scratch VALUES (1)");
    EXPECT_FALSE(statistics->Refresh().has_value());
    EXPECT_EQ(sqlite3_stmt_status(lookup, SQLITE_STMTSTATUS_REPREPARE, 0), 0);
    sqlite3_step(lookup);
    sqlite3_reset(lookup);
    EXPECT_EQ(sqlite3_stmt_status(lookup, SQLITE_STMTSTATUS_REPREPARE, 0), 1);
    db.Exec("COMMIT");
    sqlite3_finalize(lookup);
  }
  EXPECT_EQ(StatisticsOf(db, "AltG7_PartID"), "3001 1 corrisel");
}

// A read of the disk fails while the statistics are taken, and the engine
// ends the transaction with it: the commit fails, its error naming the
// statement of the statistics that failed and the disk's error, not the
// run's own last statement. The run's change is gone with its transaction.
class StatisticsReadFails : public Statistics, public ::testing::WithParamInterface<bool> {};

TEST_P(StatisticsReadFails, TheCommitFailsNamingTheirStatement) {
  const bool batched = GetParam();
  {
    FailingDisk disk;
    auto cn = std::make_unique<ado::Connection>();
    cn->SetConnectionString(AccessConnectionString(fx.parvexPath));
    cn->BatchTransactions = batched;
    cn->Open();
    cn->BeginTrans();
    LookUp(*cn);
    cn->Execute("Insert Into Scratch Values( 1 )");
    // The pages the lookups read are read from the disk again.
    cn->Execute("PRAGMA shrink_memory");
    disk.FailReads(1);
    try {
      cn->CommitTrans();
      if (batched) cn->CommitBatch();
      ADD_FAILURE() << "the commit succeeded";
    } catch (const ado::DatabaseFailure& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find("planner statistics failed at "), std::string::npos) << text;
      EXPECT_NE(text.find("disk I/O error"), std::string::npos) << text;
      EXPECT_EQ(text.find("Scratch"), std::string::npos) << text;
      // The engine's code of the disk's error goes with it.
      EXPECT_EQ(e.codes().sqliteCode, SQLITE_IOERR_READ) << text;
    }
    EXPECT_EQ(disk.refused(), 1);
    try {
      cn->RollbackTrans();
    } catch (const ado::Error&) {
    }
    cn->Close();
  }
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Scratch"), 0);
  EXPECT_EQ(db->Scalar("PRAGMA integrity_check").ToText(), "ok");
}

INSTANTIATE_TEST_SUITE_P(Runs, StatisticsReadFails, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Batched" : "OwnTransaction"); });

// A table of one row when the statistics are taken gets none, so that once
// it has grown its lookups still search its index.
TEST_F(Statistics, ATableOfOneRowGetsNoneAndItsIndexIsSearchedOnceItHasGrown) {
  CommittedRun();
  {
    auto db = fx.Parvex();
    EXPECT_GT(StatisticsRows(*db, Table()), 0);  // the run did take statistics
    EXPECT_EQ(StatisticsRows(*db, "AltG7"), 0);
    db->Exec("BEGIN");
    for (int i = 10; i < 5000; ++i)
      db->Exec("INSERT INTO AltG7 (PartID, AltID) VALUES (" + std::to_string(i) + ", 1)");
    db->Exec("COMMIT");
  }
  const std::string plan = PlanThrough(fx.parvexPath, "Select PartID From AltG7 Where PartID = 5");
  EXPECT_NE(plan.find("USING COVERING INDEX AltG7_PartID"), std::string::npos) << plan;
}

// Statistics that an earlier run took of a smaller table: once the table has
// grown fourfold past them, the next run that commits changes refreshes them,
// or drops them while the table is still small; short of that they stay.
struct GrownCase {
  const char* name;
  int rows;
  const char* said;  // what the statistics say of the table's PartID index
  enum class Then { Refreshed, Dropped, Kept } then;
};

void PrintTo(const GrownCase& c, std::ostream* os) { *os << c.name; }

class StatisticsOutgrown : public Statistics, public ::testing::WithParamInterface<GrownCase> {};

TEST_P(StatisticsOutgrown, AreRefreshedOrDropped) {
  {
    auto db = fx.Parvex();
    db->Exec("BEGIN");
    for (int i = 10; i < 10 + GetParam().rows; ++i)
      db->Exec("INSERT INTO AltG7 (PartID, AltID) VALUES (" + std::to_string(i) + ", 1)");
    db->Exec("COMMIT");
    db->Exec("ANALYZE AltG7");
    db->Exec("UPDATE sqlite_stat1 SET stat = '" + std::string(GetParam().said) + "' WHERE tbl = 'AltG7'");
  }
  using Then = GrownCase::Then;
  if (GetParam().then == Then::Refreshed) {
    // Believed to hold one row, the table is read whole for each lookup.
    const std::string plan = PlanThrough(fx.parvexPath, "Select PartID From AltG7 Where PartID = 5 And AltID = 1");
    EXPECT_NE(plan.find("SCAN AltG7"), std::string::npos) << plan;
  }
  CommittedRun();
  auto db = fx.Parvex();
  switch (GetParam().then) {
    case Then::Refreshed:
      ASSERT_EQ(StatisticsRows(*db, "AltG7"), 1);
      EXPECT_EQ(StatisticsOf(*db, "AltG7_PartID"), std::to_string(GetParam().rows + 1) + " 1 corrisel");
      break;
    case Then::Dropped: EXPECT_EQ(StatisticsRows(*db, "AltG7"), 0); break;
    case Then::Kept: EXPECT_EQ(StatisticsOf(*db, "AltG7_PartID"), GetParam().said); break;
  }
  const std::string plan = PlanThrough(fx.parvexPath, "Select PartID From AltG7 Where PartID = 5 And AltID = 1");
  EXPECT_NE(plan.find("USING INDEX AltG7_PartID"), std::string::npos) << plan;
}

INSTANTIATE_TEST_SUITE_P(Tables, StatisticsOutgrown,
                         ::testing::Values(GrownCase{"ThousandsOfRows", 3000, "1 1", GrownCase::Then::Refreshed},
                                           GrownCase{"StillAFewRows", 60, "1 1", GrownCase::Then::Dropped},
                                           GrownCase{"GrownLessThanFourfold", 1500, "1000 1", GrownCase::Then::Kept}),
                         [](const auto& i) { return std::string(i.param.name); });

// A disk without room for the statistics table: the run's own change is
// committed all the same, without statistics.
TEST_F(Statistics, ADiskWithoutRoomForThemStillCommitsTheRun) {
  {
    auto db = fx.Parvex();
    db->Exec("INSERT INTO Scratch VALUES (0)");
  }
  auto cn = Open(fx.parvexPath);
  ado::Recordset rs;
  rs.Open("PRAGMA page_count", *cn);
  const long pages = rs.Fields("page_count").ToLong();
  rs.Close();
  cn->Execute("PRAGMA max_page_count = " + std::to_string(pages));
  cn->BeginTrans();
  LookUp(*cn);
  cn->Execute("Update Scratch Set N = 1");
  EXPECT_NO_THROW(cn->CommitTrans());
  cn->Close();
  auto db = fx.Parvex();
  EXPECT_EQ(db->Scalar("SELECT N FROM Scratch").ToLong(), 1);
  EXPECT_EQ(db->Count("sqlite_master", "name = 'sqlite_stat1'"), 0);
  EXPECT_EQ(db->Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// A write the disk refuses as the run commits: the run is lost, and the
// statistics with it; the file stays whole.
TEST_F(Statistics, AFailedCommitTakesTheStatisticsWithIt) {
  const std::vector<std::string> before = UserRows(*fx.Parvex());
  {
    FailingDisk disk;
    auto cn = Open(fx.parvexPath);
    cn->BeginTrans();
    LookUp(*cn);
    cn->Execute("Insert Into Scratch Values( 1 )");
    disk.Fail(true);
    EXPECT_THROW(cn->CommitTrans(), ado::Error);
    EXPECT_GT(disk.refused(), 0);
    disk.Fail(false);
    try {
      cn->RollbackTrans();
    } catch (const ado::Error&) {
    }
    cn->Close();
  }
  auto db = fx.Parvex();
  EXPECT_EQ(UserRows(*db), before);
  EXPECT_EQ(db->Count("sqlite_master", "name = 'sqlite_stat1'"), 0);
  EXPECT_EQ(db->Scalar("PRAGMA integrity_check").ToText(), "ok");
}

// A stop request interrupts the run's own statements, never the statistics
// taken as its transaction commits: the commit goes through with them.
TEST_F(Statistics, AStopRequestDoesNotInterruptThem) {
  bool stop = false;
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  hooks->endStatement = [&] { return stop; };
  auto cn = std::make_unique<ado::Connection>(hooks);
  cn->SetConnectionString(AccessConnectionString(fx.parvexPath));
  cn->Open();
  cn->BeginTrans();
  LookUp(*cn);
  cn->Execute("Insert Into Scratch Values( 1 )");
  stop = true;
  EXPECT_NO_THROW(cn->CommitTrans());
  cn->Close();
  auto db = fx.Parvex();
  EXPECT_EQ(db->Count("Scratch"), 1);
  EXPECT_GT(StatisticsRows(*db, Table()), 0);
}

// Another program holds the write lock when a connection that committed
// changes closes with statistics still due: the close neither waits for it
// nor fails, and a later run takes them.
TEST_F(Statistics, AClosingConnectionNeverWaitsForTheLockForThem) {
  bool waited = false;
  auto hooks = std::make_shared<ado::ConnectionHooks>();
  hooks->onWaitForWriter = [&](const std::string&, int) { waited = true; };
  auto cn = std::make_unique<ado::Connection>(hooks);
  cn->SetConnectionString(AccessConnectionString(fx.parvexPath));
  cn->CommandTimeout = 2;
  cn->Open();
  cn->BeginTrans();
  cn->Execute("Insert Into Scratch Values( 1 )");
  cn->CommitTrans();
  LookUp(*cn);  // due only now, after the commit: left for the close
  {
    SqliteFile holder(fx.parvexPath, false);
    holder.Exec("BEGIN IMMEDIATE");
    holder.Exec("UPDATE " + Table() + " SET UpRec = 1 WHERE PartID = 1");
    EXPECT_NO_THROW(cn->Close());
    holder.Exec("COMMIT");
  }
  EXPECT_FALSE(waited);
  EXPECT_EQ(StatisticsRows(*fx.Parvex(), Table()), 0);
  CommittedRun();
  EXPECT_GT(StatisticsRows(*fx.Parvex(), Table()), 0);
}

// A table whose key is truly shared by every row (one kind in a small
// table): the run that analyzes it finds that and marks the line as the
// program's own; later runs take it as true and do not analyze the table
// again, whether the first statistics were the program's or another's.
class StatisticsOfAKeyAllShare : public Statistics, public ::testing::WithParamInterface<bool> {};

TEST_P(StatisticsOfAKeyAllShare, AreTakenOnceAndThenStand) {
  const bool othersFirst = GetParam();
  {
    auto db = fx.Parvex();
    db->Exec("CREATE TABLE Same (N INTEGER, K TEXT)");
    db->Exec("CREATE INDEX Same_K ON Same (K)");
    db->Exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200) "
             "INSERT INTO Same SELECT i, 'k' FROM c");
    if (othersFirst) {
      db->Exec("ANALYZE Same");
      ASSERT_EQ(StatisticsOf(*db, "Same_K"), "200 200");
    }
  }
  const auto work = [](SqliteFile& db) {
    db.Exec("SELECT N FROM Same WHERE K = 'k'");
    db.Exec("INSERT INTO Scratch VALUES (1)");
  };
  EXPECT_EQ(AnalysesOfARun(fx.parvexPath, work), 1);
  EXPECT_EQ(StatisticsOf(*fx.Parvex(), "Same_K"), "200 200 corrisel");
  for (int run = 2; run <= 4; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(AnalysesOfARun(fx.parvexPath, work), 0);
  }
  EXPECT_EQ(StatisticsOf(*fx.Parvex(), "Same_K"), "200 200 corrisel");
}

INSTANTIATE_TEST_SUITE_P(First, StatisticsOfAKeyAllShare, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Others" : "None"); });

// The program's own statistics say every row shares one K, as it was when
// they were taken; a later run fills K in. A run that changes fewer than a
// quarter of the rows leaves them; one that changes more analyzes the table
// afresh, and then they say what K now holds.
TEST_F(Statistics, OwnStatisticsOfAKeyARunFillsInAreTakenAfresh) {
  {
    auto db = fx.Parvex();
    db->Exec("CREATE TABLE Same (N INTEGER, K TEXT)");
    db->Exec("CREATE INDEX Same_K ON Same (K)");
    db->Exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200) "
             "INSERT INTO Same SELECT i, 'k' FROM c");
  }
  const auto fill = [](const char* where) {
    return [where](SqliteFile& db) { db.Exec(std::string("UPDATE Same SET K = 'k' || N WHERE ") + where); };
  };
  EXPECT_EQ(AnalysesOfARun(fx.parvexPath,
                           [](SqliteFile& db) {
                             db.Exec("SELECT N FROM Same WHERE K = 'k'");
                             db.Exec("INSERT INTO Scratch VALUES (1)");
                           }),
            1);
  EXPECT_EQ(StatisticsOf(*fx.Parvex(), "Same_K"), "200 200 corrisel");
  EXPECT_EQ(AnalysesOfARun(fx.parvexPath, fill("N <= 40")), 0);
  EXPECT_EQ(StatisticsOf(*fx.Parvex(), "Same_K"), "200 200 corrisel");
  EXPECT_EQ(AnalysesOfARun(fx.parvexPath, fill("N > 40")), 1);
  EXPECT_EQ(StatisticsOf(*fx.Parvex(), "Same_K"), "200 1 corrisel");
}

// A table of 5015 rows whose first pages were thinned out (three quarters of
// its rows deleted from the low end of its index): a sampled analysis
// estimates its rows from one path down that index and puts them far too
// low. Its partial index holds 100 rows.
void AddThinTable(SqliteFile& db) {
  db.Exec("CREATE TABLE Thin (N INTEGER, K TEXT)");
  db.Exec("CREATE INDEX Thin_K ON Thin (K)");
  db.Exec("CREATE INDEX Thin_Few ON Thin (N) WHERE N BETWEEN 19900 AND 19999");
  db.Exec("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 19999) "
          "INSERT INTO Thin SELECT (i * 7919) % 20000, printf('%08d', (i * 7919) % 20000) || "
          "hex(zeroblob(50)) FROM c");
  db.Exec("DELETE FROM Thin WHERE N < 15000 AND N % 1000 <> 0");
}

// The thin table grows by 2000 rows a run, at the high end of its index,
// over eight runs, to four times its first size: it is analyzed when the
// first run finds it without statistics, and then only once it has grown
// fourfold past the rows counted then (log4 of the growth), not on every run
// because a sampled estimate stays far below its rows. The rows counted are
// the first number of its lines, that of its partial index aside.
TEST_F(Statistics, ATableThatGrowsIsAnalyzedAsOftenAsItGrowsFourfold) {
  long first = 0;
  {
    auto db = fx.Parvex();
    AddThinTable(*db);
    first = db->Count("Thin");
    // The estimate the fault goes by: short of a quarter of the rows.
    db->Exec("PRAGMA analysis_limit = 1000");
    db->Exec("ANALYZE Thin");
    ASSERT_LT(db->Scalar("SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE idx = 'Thin_K'").ToLong() * 4, first);
    db->Exec("DELETE FROM sqlite_stat1");
  }
  int analyses = 0;
  long next = 20000;
  long countedFirst = 0;
  for (int run = 1; run <= 8; ++run) {
    analyses += AnalysesOfARun(fx.parvexPath, [&](SqliteFile& db) {
      db.Exec("SELECT N FROM Thin WHERE K = '00000005'");
      db.Exec("WITH RECURSIVE c(i) AS (SELECT " + std::to_string(next) + " UNION ALL SELECT i + 1 FROM c WHERE i < " +
              std::to_string(next + 1999) + ") INSERT INTO Thin SELECT i, printf('%08d', i) || hex(zeroblob(50)) FROM c");
    });
    next += 2000;
    if (run == 1) countedFirst = fx.Parvex()->Count("Thin");
  }
  auto db = fx.Parvex();
  const long last = db->Count("Thin");
  ASSERT_GE(last, 4 * first);
  EXPECT_GE(analyses, 1);
  EXPECT_LE(analyses, 1 + static_cast<int>(std::log(double(last) / first) / std::log(4.0)));
  // Analyzed at the first run only: 5015 rows grew to 7015 before it, and to
  // 21015 in all, short of four times 7015.
  EXPECT_EQ(Words(StatisticsOf(*db, "Thin_K")), (std::vector<std::string>{std::to_string(countedFirst), "1", "corrisel"}));
  EXPECT_EQ(Words(StatisticsOf(*db, "Thin_Few")), (std::vector<std::string>{"100", "1", "corrisel"}));
}

}  // namespace
