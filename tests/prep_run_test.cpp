// One run of a preparation tool as corrisel-prep runs it: one transaction on
// each database the tool writes. A run that fails, that is stopped, whose
// disk fills up or whose process is killed leaves every table as it was; a
// run that leaves entries it lists keeps the rest of its work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "fixtures/failing_disk.h"
#include "fixtures/parvex_db.h"
#include "fixtures/parvex_models.h"
#include "fixtures/prep_fixture.h"
#include "fixtures/prep_support.h"
#include "fixtures/transfer_fixture.h"
#include "frame/frame.h"
#include "prep/prep.h"
#include "prep/tools.h"

namespace {

using corrisel::ToolRunResult;
using fixtures::PrepFixture;
using fixtures::RowValues;
using fixtures::SqliteFile;
using Ending = ToolRunResult::Ending;

// Every test leaves no stop request behind for the next.
class ToolRun : public ::testing::Test {
 protected:
  void TearDown() override { corrisel::ClearToolStop(); }
};

// Raw rows that every tool on the raw tables rewrites: a kind to cut, Nulls
// to clear, a model placeholder.
RowValues RawRow(const std::string& partNo) {
  return {{"Kind", "SUB"}, {"PartNO", partNo}, {"Price", 10}, {"Model_1", "-"}, {"EName", "NAME*"}};
}

// A tool that cannot finish: what it changed before the failure is undone.
struct FaultCase {
  const char* name;
  const char* tool;
  fixtures::PrepPriceListOptions layout;
  std::function<void(SqliteFile&)> setUp;  // rows, and the fault
  std::string message;                     // in the error
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class ToolFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ToolFault, LeavesEveryTableAsItWas) {
  const FaultCase& c = GetParam();
  PrepFixture fx(c.layout);
  fixtures::RunFailingTool(fx, c.setUp, c.tool, c.message);
  EXPECT_EQ(fx.form->rsCheck->State(), 0);
  EXPECT_FALSE(fx.form->cnADO1->InTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolFault,
    ::testing::Values(
        // The build empties the numbered tables and cleans PriceNew_1 before
        // it reaches the raw table that lacks columns.
        FaultCase{"BuildWithARawTableLackingColumns", "build-chunk-tables", {.priceNew = {1, 2}, .chunksListed = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_1", RawRow("A-1"));
                    fixtures::InsertValues(db, "PriceList_1", RawRow("OLD"));
                    db.Exec("DROP TABLE PriceNew_2");
                    db.Exec("CREATE TABLE PriceNew_2 (ID INTEGER PRIMARY KEY, Kind TEXT, PartNO TEXT)");
                  },
                  "no such column: AKind_1"},
        // ... or the numbered table with one column too many, in the split.
        FaultCase{"BuildIntoANumberedTableWithAColumnTooMany", "build-chunk-tables", {.chunksListed = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_1", RawRow("A-1"));
                    fixtures::InsertValues(db, "PriceList_1", RawRow("OLD"));
                    db.Exec("ALTER TABLE PriceList_1 ADD COLUMN Extra TEXT");
                  },
                  "PriceList_1 has 35 columns but 34 values were supplied"},
        FaultCase{"FixKindsWithAListedTableMissing", "fix-kind-first-char", {.priceNew = {1, 5}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_1", RawRow("A-1"));
                    db.Exec("DROP TABLE PriceNew_5");
                  },
                  "PriceNew_5"},
        FaultCase{"ClearWithAListedTableMissing", "clear-chunk-tables", {.chunksListed = {1, 60}},
                  [](SqliteFile& db) { fixtures::InsertValues(db, "PriceList_1", RawRow("OLD")); }, "PriceList_60"},
        FaultCase{"FordMergeWithAListedTableMissing", "merge-pricelast-ford", {.priceLast = {1, 2}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceLast_1", RawRow("12-34"));
                    fixtures::InsertValues(db, "PriceNew_1", RawRow("1234"));
                    db.Exec("DROP TABLE PriceLast_2");
                  },
                  "PriceLast_2"},
        // The merge rewrites the Nulls of PriceList_New before it reaches the
        // column PriceList_New lacks.
        FaultCase{"MergeWithAColumnMissing", "merge-pricelist-new", {},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceList_New", RawRow("N-1"));
                    db.Exec("ALTER TABLE PriceList_New DROP COLUMN DisSale");
                  },
                  "DisSale"},
        FaultCase{"ANullInACountTable", "fix-kind-first-char", {},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceNew_1", RawRow("A-1"));
                    db.Exec("INSERT INTO PriceNew_Count (Count) VALUES (NULL)");
                  },
                  "PriceNew_Count: a row holds Null in Count"},
        FaultCase{"ATextInACountTable", "clear-chunk-tables", {.chunksListed = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceList_1", RawRow("OLD"));
                    db.Exec("INSERT INTO PriceList_Count (Count) VALUES ('two')");
                  },
                  "PriceList_Count: Count holds the text 'two', which is no table number"},
        FaultCase{"AFractionInACountTable", "merge-pricelast-ford", {.priceLast = {1}},
                  [](SqliteFile& db) {
                    fixtures::InsertValues(db, "PriceLast_1", RawRow("12-34"));
                    db.Exec("INSERT INTO PriceLast_Count (Count) VALUES (2.5)");
                  },
                  "PriceLast_Count: Count holds 2.5, which is no table number"}),
    [](const auto& i) { return std::string(i.param.name); });

// A Null part number read by a tool names the row: by its ID where the
// table has one.
TEST_F(ToolRun, ANullPartNumberIsNamedByTheIdOfItsRow) {
  PrepFixture fx;
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"PartNO", "P1"}, {"EName", "A*"}});
  fixtures::InsertValues(*fx.Db(), "PriceNew_1", {{"EName", "B*"}});
  const auto before = fixtures::TableContents(fx.path);
  const ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "strip-ename-stars");
  EXPECT_EQ(r.ending, Ending::kFailed);
  EXPECT_NE(r.message.find("PriceNew_1: PartNO is Null in the row of ID 2 (Invalid use of Null)"), std::string::npos)
      << r.message;
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
}

// The Parvex tools: a refused link draws no number from the counter, however
// often it is run; a purge that fails half-way deletes nothing.
TEST_F(ToolRun, ARefusedLinkLeavesTheModelCounterAsItWas) {
  fixtures::TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::AddModelLinkTables(*db);
    fixtures::AddParts(*db, fx.options, {{11, "G", "P11"}});
    db->Exec("INSERT INTO Pta_ModelID (ModelID, FBModel) VALUES (3, 'SUBARUIMPREZA')");
    fixtures::SetCounter(*db, "ModelID", 2);
  }
  const auto before = fixtures::TableContents(fx.parvexPath);
  for (int run = 1; run <= 2; ++run) {
    const ToolRunResult r =
        fixtures::RunAsCorriselPrep(*fx.form, "link-part-to-model", {{"part-id", "11"}, {"model", "OUTBACK"}});
    EXPECT_EQ(r.ending, Ending::kFailed) << run;
    EXPECT_NE(r.message.find("Counter ModelID gave 3"), std::string::npos) << r.message;
    EXPECT_EQ(fx.Parvex()->Scalar("Select LastID From LastID Where NameID = 'ModelID'").ToLong(), 2) << run;
    EXPECT_EQ(fixtures::TableContents(fx.parvexPath), before) << run;
  }
}

TEST_F(ToolRun, APurgeThatFailsHalfWayDeletesNothing) {
  fixtures::TransferFixture fx;
  {
    auto db = fx.Parvex();
    fixtures::AddModelLinkTables(*db);
    db->Exec("INSERT INTO Pta7 (PartID, PartNO) VALUES (1, 'A'), (2, ''), (3, '')");
    db->Exec("DROP TABLE AltG7");
  }
  const auto before = fixtures::TableContents(fx.parvexPath);
  const ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "purge-parts-without-partno");
  EXPECT_EQ(r.ending, Ending::kFailed);
  EXPECT_NE(r.message.find("AltG7"), std::string::npos) << r.message;
  EXPECT_EQ(fixtures::TableContents(fx.parvexPath), before);
}

// Entries a tool could not merge or name are no failure: they are listed,
// and the rest of the run is kept.
TEST_F(ToolRun, EntriesLeftAreListedAndTheRestIsKept) {
  PrepFixture fx;
  {
    auto db = fx.Db();
    db->Exec("CREATE TRIGGER refuse_b2 BEFORE INSERT ON PriceNew_1 WHEN NEW.PartNO = 'B2' "
             "BEGIN SELECT RAISE(IGNORE); END");
    fixtures::InsertValues(*db, "PriceList_New", {{"Kind", "G"}, {"PartNO", "A1"}, {"Price", 1}, {"Sale", 1}});
    fixtures::InsertValues(*db, "PriceList_New", {{"Kind", "G"}, {"PartNO", "B2"}, {"Price", 2}, {"Sale", 2}});
  }
  const ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "merge-pricelist-new");
  EXPECT_EQ(r.ending, Ending::kEntriesLeft);
  EXPECT_NE(r.message.find("1 entry of PriceList_New not merged"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("\n  G-B2  (looked for: "), std::string::npos) << r.message;
  fx.form->cnADO1->Close();
  auto db = fx.Db();
  EXPECT_EQ(fixtures::TextColumn(*db, "Select PartNO From PriceNew_1"), std::vector<std::string>{"A1"});
  EXPECT_EQ(db->Count("PriceList_New", "EName = '' And DisSale = ''"), 2);  // its Nulls rewritten
}

// A stop asked for during the run, or after its last row, is a rollback.
struct StopCase {
  const char* name;
  std::function<bool(const corrisel::frmBrisvale&)> when;  // at a processing of events
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class ToolStop : public ::testing::TestWithParam<StopCase> {
 protected:
  void TearDown() override { corrisel::ClearToolStop(); }
};

TEST_P(ToolStop, RollsBackAndSaysWhichSignalStoppedIt) {
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    for (int i = 1; i <= 10; ++i) fixtures::InsertValues(*db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    fixtures::InsertValues(*db, "PriceList_1", RawRow("OLD"));
  }
  const auto before = fixtures::TableContents(fx.path);
  fx.host.onEvents = [&](corrisel::frmBrisvale& f) {
    if (!corrisel::ToolStopRequested() && GetParam().when(f)) corrisel::RequestToolStop(SIGTERM);
  };
  const ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "build-chunk-tables");
  EXPECT_EQ(r.ending, Ending::kStopped);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
  EXPECT_EQ(fx.form->rsList->State(), 0);
}

bool Splitting(const corrisel::frmBrisvale& f) { return f.txtQTY.Text.rfind("กำลังแยกรายการสินค้า", 0) == 0; }

INSTANTIATE_TEST_SUITE_P(
    Moments, ToolStop,
    ::testing::Values(StopCase{"InTheSplit", [](const corrisel::frmBrisvale& f) {
                                 return Splitting(f) && f.txtQTY.Text.find("(6)") != std::string::npos;
                               }},
                      // The stop comes as the last row is written: the tool ends
                      // normally, and the run still commits nothing.
                      StopCase{"AtTheLastRow",
                               [](const corrisel::frmBrisvale& f) {
                                 return Splitting(f) && f.txtQTY.Text.find("100 %") != std::string::npos;
                               }}),
    [](const auto& i) { return std::string(i.param.name); });

// A stop asked for as a long statement starts interrupts it: the statement
// is the last the run starts, and the run rolls back as at any other stop.
// (Emptying PriceList_2 first counts a join of three copies of a table of 300
// rows: a second or so of work when it is not interrupted, after which the
// tool would go on to PriceList_3.)
TEST_F(ToolRun, AStopInterruptsTheStatementGoingOn) {
  PrepFixture fx({.chunksListed = {1, 2, 3}});
  {
    auto db = fx.Db();
    for (int n = 1; n <= 3; ++n)
      fixtures::InsertValues(*db, "PriceList_" + std::to_string(n), RawRow("OLD" + std::to_string(n)));
    db->Exec("CREATE TABLE Spin (N INTEGER)");
    db->Exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 300) INSERT INTO Spin SELECT x FROM c");
    db->Exec("CREATE TRIGGER Spin_Before_Delete BEFORE DELETE ON PriceList_2 "
             "BEGIN SELECT Count(*) FROM Spin a, Spin b, Spin c; END");
  }
  const auto before = fixtures::TableContents(fx.path);
  const std::string slow = "Delete From PriceList_2";
  std::vector<std::string> ran;
  fx.form->connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    ran.push_back(sql);
    if (sql == slow) corrisel::RequestToolStop(SIGINT);
  };
  const ToolRunResult r = fixtures::RunAsCorriselPrep(*fx.form, "clear-chunk-tables");
  fx.form->connectionHooks->onStatement = nullptr;
  EXPECT_EQ(r.ending, Ending::kStopped) << r.message;
  EXPECT_EQ(r.signal, SIGINT);
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.back(), slow);
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
}

// The disk fills up while the build writes its FPartNew index, and the engine
// ends the run's transaction itself. The build passes over a failed index as
// a mere missing one, but not this: it stops at that write, and nothing after
// it runs (it would run outside the transaction, each statement committed on
// its own). The run fails naming the full disk, every table is as it was,
// and the next run on a disk with room builds.
TEST_F(ToolRun, AFullDiskInTheMiddleOfABuildChangesNothing) {
  fixtures::FailingDisk disk;  // outlives the connections of the fixture
  PrepFixture fx({.chunksListed = {1}});
  {
    auto db = fx.Db();
    db->Exec("BEGIN");
    for (int i = 1; i <= 2000; ++i) {
      RowValues v = fixtures::GeneratedRawRow(i);
      v["PartNO"] = std::string(40, 'Q') + std::to_string(i);  // an index of many pages
      v["EName"] = std::string(30, 'e');
      fixtures::InsertValues(*db, "PriceNew_1", v);
    }
    fixtures::InsertValues(*db, "PriceList_1", RawRow("OLD"));
    db->Exec("COMMIT");
  }
  const auto before = fixtures::TableContents(fx.path);
  auto& f = *fx.form;
  const corrisel::PrepTool& build = *corrisel::FindPrepTool("build-chunk-tables");
  f.cnADO1->Close();
  corrisel::OpenToolConnections(f, build);
  // A small page cache: the pages of the index have to go to the log as it is built.
  f.cnADO1->Execute("PRAGMA cache_size = 10");
  const std::string index = "Create Index PriceList_FPartNew On PriceList (FPartNew)";
  std::vector<std::string> ran;
  f.connectionHooks->onStatement = [&](const std::string&, const std::string& sql) {
    ran.push_back(sql);
    if (sql == index) disk.Fill(true);  // no room left for it
  };
  const ToolRunResult r = corrisel::RunTool(f, build, {});
  disk.Fill(false);
  f.connectionHooks->onStatement = nullptr;
  EXPECT_GT(disk.refused(), 0);
  EXPECT_EQ(r.ending, Ending::kFailed);
  EXPECT_NE(r.message.find("database or disk is full"), std::string::npos) << r.message;
  EXPECT_EQ(r.statement, index);
  ASSERT_FALSE(ran.empty());
  EXPECT_EQ(ran.back(), index) << "statements ran after the failing write";
  EXPECT_EQ(fixtures::TableContents(fx.path), before);
  EXPECT_EQ(fx.Db()->Scalar("PRAGMA integrity_check").ToText(), "ok");

  const ToolRunResult again = fixtures::RunAsCorriselPrep(f, "build-chunk-tables");
  EXPECT_EQ(again.ending, Ending::kDone) << again.message;
  EXPECT_EQ(fx.Db()->Count("PriceList_1"), 2000);
}

// The process of a run killed outright (SIGKILL, a power cut): the engine
// never keeps what was not committed. The child's screen kills its own
// process at the given progress event of the split.
class KillingHost : public corrisel::FormHost {
 public:
  explicit KillingHost(int killAt) : killAt_(killAt) {}
  void ShowMessage(const corrisel::frmBrisvale&, const std::string&, int) override {}
  void ProcessEvents(corrisel::frmBrisvale& f) override {
    if (Splitting(f) && ++splitEvents_ == killAt_) kill(getpid(), SIGKILL);
  }

 private:
  int killAt_;
  int splitEvents_ = 0;
};

TEST_F(ToolRun, AKilledBuildLeavesEveryTableAsItWas) {
  fixtures::TempDir dir;
  const std::string path = dir.file("PriceList_SUBARU.mdb");
  fixtures::BuildPrepPriceList(path, {.chunksListed = {1, 2}});
  {
    SqliteFile db(path, false);
    db.Exec("BEGIN");
    for (int i = 1; i <= 3000; ++i) fixtures::InsertValues(db, "PriceNew_1", fixtures::GeneratedRawRow(i));
    fixtures::InsertValues(db, "PriceNew_1", RawRow("X-1"));
    fixtures::InsertValues(db, "PriceList_1", RawRow("OLD"));
    fixtures::InsertValues(db, "PriceList_2", RawRow("OLD2"));
    db.Exec("COMMIT");
  }
  const auto before = fixtures::TableContents(path);
  // Every connection of the test is closed here: the child must not inherit one.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      KillingHost host(2500);  // well into the split: the raw table cleaned, the numbered tables emptied, half refilled
      corrisel::frmBrisvale f(host);
      corrisel::RunTool(f, fixtures::LoadWindowForTool(f, dir.path().string(), path, "build-chunk-tables"), {});
    } catch (...) {
    }
    _exit(0);  // not reached when the kill came; no destructors: the temporary folder is the parent's
  }
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFSIGNALED(raw)) << raw;
  EXPECT_EQ(WTERMSIG(raw), SIGKILL);
  EXPECT_EQ(fixtures::TableContents(path), before);
  EXPECT_EQ(SqliteFile(path, false).Scalar("PRAGMA integrity_check").ToText(), "ok");
}

}  // namespace
